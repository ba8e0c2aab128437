#include "engine/rules/notation/haito_char_func.h"

#include <string_view>

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/foundation/map_string.h"
#include "engine/rules/notation/kanji_reading.h"
#include "engine/text/iterator.h"
#include "engine/text/morpheme.h"

namespace zmprf {

namespace {
constexpr char16_t kOption[] = u"学年別配当漢字";
constexpr const char16_t* kGradeNames[] = {u"１年", u"２年", u"３年", u"４年", u"５年", u"６年"};
}  // namespace

HaitoCharFunc::HaitoCharFunc() : HaitoCharFunc(rosterEntry("HaitoCharFunc")) {}
HaitoCharFunc::HaitoCharFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void HaitoCharFunc::configure(ProofCommand& command, const OptionMap& options) {
    table_ = nullptr;
    const uint32_t option = integerOptionOr(options, kOption, 0);
    grade_ = option & 15;
    widen_ = ((option >> 8) & 1) != 0;
    if (grade_ < 1 || grade_ > 6) {
        setEnabled(false);
        return;
    }
    reason_ = ruleMessage("HaitoCharFunc", "reason.before") + kGradeNames[grade_ - 1] +
              ruleMessage("HaitoCharFunc", "reason.after");
    MorphEngine* engine = kanji::bindMorphEngine(*this, command);
    table_ = kanji::kanjiStandardTable(*engine);
    if (table_ == nullptr) {
        releaseMorphEngine();
        setEnabled(false);
        return;
    }
    detail_ = kanji::messageTexts(kanji::messageTable(*engine), 7).detail;
    setEnabled(true);
}

void HaitoCharFunc::release() {
    releaseMorphEngine();
    table_ = nullptr;
}

bool HaitoCharFunc::acceptMorpheme(MorphemeIterator& it) {
    wordSurface_ = (*it).text();
    wordReading_ = (*it).reading();
    // A word goes on from a noun, a numeral or an affix just before it (宝 + 箱 バコ, 3 + 本 ボン), and a suffix
    // from any word (安定 + 版 バン), so its first kanji may be voiced; not after a particle or at the start.
    const Morpheme& before = it.at(-1);
    joined_ = (*it).testClass(kClassBase, 0x0400) || before.testClass(kClassBase, 0x8000) ||
              before.testClass(kClassBase, 0x0800) || before.testClass(kClassBase, 0x0400);
    if (widen_) return true;
    const uint32_t p = (*it).posCode();
    return p < 18 || p > 23;
}

bool HaitoCharFunc::checkChars(CharIterator& chars, EventManager& events) {
    if (table_ == nullptr || !kanji::isKanjiChar(chars)) return false;
    const char16_t c = chars.text()[0];
    if (c == u'々' || c == u'ヵ' || c == u'ヶ') return false;
    // A supplementary-plane kanji is outside the grade map (its first unit is no kanji of the map).
    const uint32_t g = chars.charLength() == 2 ? 7 : table_->getGrade(c);
    if (g == 0 || g <= grade_ || g > 7) return false;
    counted_ptr<ProofElementImpl> element(createElement());
    element->setRange(chars, chars);
    element->reason = reason_;
    element->detail = detail_;
    element->key.textKey = element->text;
    // The characters walked are those of the morpheme accepted last (not those of a sentence without phrases).
    const bool inWord = chars.index() + chars.restLength() == wordSurface_.size() &&
                        std::u16string_view(chars.text() - chars.index(), wordSurface_.size()) == wordSurface_;
    if (g < 7 && inWord) {
        // The part of the word's reading the kanji stands for, among the kanji's readings (届ける: とど of
        // 届, not the whole word とどける, nor かい, a reading of another word).
        const auto readings = [this](char16_t k) {
            std::vector<std::u16string> words;
            table_->getReplaceWords(k, words);
            return words;
        };
        const auto parts = kanji::readingPartsOf(wordSurface_, wordReading_, chars.index(), readings, joined_);
        for (const std::u16string& part : parts) {
            std::u16string kana;
            mapString(lcmapflag::kHiragana | lcmapflag::kFullWidth, part, kana);
            addCandidateWord(CandidateWordImpl(kana), element->candidates);
        }
    }
    events.notifyElement(element);
    return !element->rejected;
}

}  // namespace zmprf
