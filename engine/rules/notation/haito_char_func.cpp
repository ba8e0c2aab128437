#include "engine/rules/notation/haito_char_func.h"

#include <string_view>

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/foundation/map_string.h"
#include "engine/rules/notation/kanji_reading.h"
#include "engine/text/construction.h"
#include "engine/text/iterator.h"
#include "engine/text/morpheme.h"

namespace zmprf {

namespace {
constexpr char16_t kOption[] = u"学年別配当漢字";
constexpr const char16_t* kGradeNames[] = {u"１年", u"２年", u"３年", u"４年", u"５年", u"６年"};

bool isKanjiUnit(char16_t c) { return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || c == u'々'; }

// The word the analyser reads across a boundary inside a run of kanji when it reads the kanji before the
// boundary and the first kanji after it on their own (日|付値: 日付 ヒヅケ), and where that word starts in the text
// read; an empty word when it makes none. The analyser's split of the run is then doubtful, and with it the
// readings of the words it made (日付値 is ひづけち, not ひ + つけね): only the word read across has a known reading.
HaitoCharFunc::AcrossWord wordAcross(MorphEngine& engine, const std::u16string& before, char16_t after) {
    MorphemeSequencePtr sequence = make_counted<MorphemeSequence>();
    const std::u16string text = before + after;
    engine.analyze(sequence, text, static_cast<int32_t>(text.size()));
    std::size_t start = 0;
    for (std::uint32_t i = 0; i < sequence->count(); ++i) {
        const MorphemeImplPtr& m = (*sequence)[i];
        const std::size_t length = m->text().size();
        if (start + length >= text.size()) {
            if (start >= before.size()) break;
            return {m->text(), m->reading(), start};
        }
        start += length;
    }
    return {};
}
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
    engine_ = engine;
    table_ = kanji::kanjiStandardTable(*engine);
    if (table_ == nullptr) {
        releaseMorphEngine();
        engine_ = nullptr;
        setEnabled(false);
        return;
    }
    detail_ = kanji::messageTexts(kanji::messageTable(*engine), 7).detail;
    setEnabled(true);
}

void HaitoCharFunc::release() {
    releaseMorphEngine();
    table_ = nullptr;
    engine_ = nullptr;
}

bool HaitoCharFunc::acceptMorpheme(MorphemeIterator& it) {
    wordSurface_ = (*it).text();
    wordReading_ = (*it).reading();
    // A word goes on from a noun, a numeral or an affix just before it (宝 + 箱 バコ, 3 + 本 ボン), and a suffix
    // from any word (安定 + 版 バン), so its first kanji may be voiced; not after a particle or at the start.
    const Morpheme& before = it.at(-1);
    joined_ = (*it).testClass(kClassBase, 0x0400) || before.testClass(kClassBase, 0x8000) ||
              before.testClass(kClassBase, 0x0800) || before.testClass(kClassBase, 0x0400);
    // A run of kanji that goes on across either boundary of the morpheme.
    const std::u16string& previous = before.elementCount() != 0 ? before.text() : std::u16string();
    const Morpheme& next = it.at(1);
    const std::u16string& following = next.elementCount() != 0 ? next.text() : std::u16string();
    const bool startsKanji = !wordSurface_.empty() && isKanjiUnit(wordSurface_.front());
    const bool endsKanji = !wordSurface_.empty() && isKanjiUnit(wordSurface_.back());
    before_ = startsKanji && !previous.empty() && isKanjiUnit(previous.back()) ? previous : std::u16string();
    after_ = endsKanji && !following.empty() && isKanjiUnit(following.front()) ? following.front() : 0;
    doubtful_ = -1;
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
    if (g < 7 && inWord && doubtful_ < 0) {
        // Whether the analyser reads a word across one of the morpheme's boundaries in a run of kanji.
        leftAcross_ = before_.empty() ? HaitoCharFunc::AcrossWord{} : wordAcross(*engine_, before_, wordSurface_.front());
        rightAcross_ = after_ == 0 ? HaitoCharFunc::AcrossWord{} : wordAcross(*engine_, wordSurface_, after_);
        doubtful_ = !leftAcross_.surface.empty() || !rightAcross_.surface.empty() ? 1 : 0;
    }
    // The word whose reading the kanji's part comes from: the morpheme itself, or where its split is doubtful the
    // word read across the boundary when it holds the kanji (日 and 付 of 日付 in 日|付値); else none is known.
    const std::u16string* surface = &wordSurface_;
    const std::u16string* reading = &wordReading_;
    std::size_t index = chars.index();
    if (doubtful_ == 1) {
        surface = nullptr;
        if (!leftAcross_.surface.empty() && index == 0) {
            surface = &leftAcross_.surface;
            reading = &leftAcross_.reading;
            index = leftAcross_.surface.size() - 1;
        } else if (!rightAcross_.surface.empty() && index >= rightAcross_.start) {
            surface = &rightAcross_.surface;
            reading = &rightAcross_.reading;
            index -= rightAcross_.start;
        }
    }
    // A kanji that 々 repeats takes no part: 々 after kana repeats nothing (時々 → とき々).
    const bool repeated = inWord && chars.restLength() > 1 && chars.text()[1] == u'々';
    if (g < 7 && inWord && surface != nullptr && !repeated) {
        // The part of the word's reading the kanji stands for, among the kanji's readings (届ける: とど of
        // 届, not the whole word とどける, nor かい, a reading of another word).
        const auto readings = [this](char16_t k) {
            std::vector<std::u16string> words;
            table_->getReplaceWords(k, words);
            return words;
        };
        const auto parts = kanji::readingPartsOf(*surface, *reading, index, readings, joined_);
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
