#include "engine/rules/notation/kyuujitai_func.h"

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/foundation/pos_codes.h"
#include "engine/text/iterator.h"

namespace zmprf {

namespace {
constexpr char16_t kOption[] = u"旧字体";

// How far after the name an e-mail address may begin (a given name and blanks between).
constexpr std::uint32_t kAddressReach = 12;

// The analyser's person names (人名: general, given name, family name), the last codes of the proper nouns.
bool isPersonName(const Morpheme& m) {
    return m.posCode() >= pos::kPersonNameFirst && m.posCode() <= pos::kProperNounLast;
}

// Whether an e-mail address in angle brackets (倉澤 望 <name@example.jp>) begins soon after the morpheme.
bool addressFollows(const MorphemeIterator& it) {
    const CharIterator sentence = it.charIterator(true);
    const std::uint32_t length = sentence.restLength();
    const char16_t* text = sentence.text();
    for (std::uint32_t i = 0; i < length && i < kAddressReach; ++i) {
        if (text[i] != u'<' && text[i] != u'＜') continue;
        for (std::uint32_t j = i + 1; j < length && text[j] != u'>' && text[j] != u'＞'; ++j) {
            if (text[j] == u'@' || text[j] == u'＠') return true;
        }
        return false;
    }
    return false;
}

// Whether the analyser reads the morpheme as part of a person's name and the text around confirms it: an
// honorific suffix after the name, or an e-mail address (the author or translator lines of a document).
// Names are kept as their owners write them, old forms included.
bool isConfirmedPersonName(const MorphemeIterator& it) {
    if (!isPersonName(*it)) return false;
    MorphemeIterator next = it;
    while (next.nextInSentence() && isPersonName(*next)) {}
    if (next.isValid() && (*next).posCode() == pos::kPersonSuffix) return true;
    return addressFollows(it);
}
}  // namespace

KyuujitaiFunc::KyuujitaiFunc() : KyuujitaiFunc(rosterEntry("KyuujitaiFunc")) {}
KyuujitaiFunc::KyuujitaiFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void KyuujitaiFunc::configure(ProofCommand& command, const OptionMap& options) {
    table_ = nullptr;
    const uint32_t option = integerOptionOr(options, kOption, 0);
    if ((option & 15) == 0) {
        setEnabled(false);
        return;
    }
    skipMarked_ = ((option >> 8) & 1) != 0;
    MorphEngine* engine = kanji::bindMorphEngine(*this, command);
    const kanji::MessageTexts texts = kanji::messageTexts(kanji::messageTable(*engine), 10);
    reason_ = texts.text;
    detail_ = texts.detail;
    table_ = kanji::oldFormTable(*engine);
    setEnabled(true);
}

void KyuujitaiFunc::release() {
    releaseMorphEngine();
    table_ = nullptr;
}

bool KyuujitaiFunc::acceptMorpheme(MorphemeIterator& it) {
    if (skipMarked_ && (*it).testClass(1, 0x1000)) return false;
    return !isConfirmedPersonName(it);
}

bool KyuujitaiFunc::checkChars(CharIterator& chars, EventManager& events) {
    if (table_ == nullptr || !kanji::isKanjiChar(chars)) return false;
    char16_t replacement = 0;
    if (chars.charLength() != 1 || !table_->getSinji(chars.text()[0], replacement)) return false;
    counted_ptr<ProofElementImpl> element(createElement());
    element->setRange(chars, chars);
    element->reason = reason_;
    element->detail = detail_;
    addCandidateWord(CandidateWordImpl(std::u16string(1, replacement)), element->candidates);
    element->key.textKey = element->text;
    events.notifyElement(element);
    return !element->rejected;
}

}  // namespace zmprf
