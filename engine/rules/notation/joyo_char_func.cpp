/*
 * Reports single kanji missing from the standard kanji table, one element per character. configure
 * reads the option, binds the morph engine and takes the table and texts from it, or disables the
 * rule. acceptMorpheme decides from the word data whether a morpheme's characters qualify,
 * refusing words that carry replacement forms; checkChars then tests a character against table_
 * and notifies the event manager.
 */
#include "engine/rules/notation/joyo_char_func.h"

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/core/word_predicates.h"
#include "engine/text/iterator.h"

namespace zmprf {

namespace {
constexpr char16_t kOption[] = u"常用漢字";

// Sums the counts of the three form records; a record the morpheme lacks adds nothing, so 0 means
// no forms.
uint32_t formCount(const Morpheme& m) {
    uint32_t n = 0;
    AddInfoHyougaijiDaitai a;
    AddInfoHyougaijiMaze b;
    AddInfoHyougaijiKakko c;
    if (m.getAddInfo(a)) n += a.getCount();
    if (m.getAddInfo(b)) n += b.getCount();
    if (m.getAddInfo(c)) n += c.getCount();
    return n;
}
}  // namespace

JoyoCharFunc::JoyoCharFunc() : JoyoCharFunc(rosterEntry("JoyoCharFunc")) {}
JoyoCharFunc::JoyoCharFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void JoyoCharFunc::configure(ProofCommand& command, const OptionMap& options) {
    // Mode and widening share one number: 0x102 gives mode 2 with widen_ set, while 0x100 gives
    // mode 0 and turns the rule off.
    const uint32_t option = integerOptionOr(options, kOption, 0);
    mode_ = option & 15;
    widen_ = ((option >> 8) & 1) != 0;
    table_ = nullptr;
    if (mode_ == 0) {
        setEnabled(false);
        return;
    }
    MorphEngine* engine = kanji::bindMorphEngine(*this, command);
    table_ = kanji::kanjiStandardTable(*engine);
    // The engine is already bound here, so it must be released before the rule is disabled.
    if (table_ == nullptr) {
        releaseMorphEngine();
        setEnabled(false);
        return;
    }
    texts_ = kanji::messageTexts(kanji::messageTable(*engine), 4);
    if (mode_ != 1) texts_.title = ruleMessage("JoyoCharFunc", "title.extended");
    setEnabled(true);
}

void JoyoCharFunc::release() {
    releaseMorphEngine();
    table_ = nullptr;
}

bool JoyoCharFunc::acceptMorpheme(MorphemeIterator& it) {
    const Morpheme& m = *it;
    const uint32_t p = m.posCode();
    if (m.testClass(0, 8) && (p == 684 || p == 690)) return true;
    if (isSystemReplaceTarget(m)) return true;
    // Matching works on a copy, so the caller's iterator keeps its place.
    MorphemeIterator w = it;
    std::u16string prefix;
    if (isContentPosCode(p) && !matchContentWord(w, prefix)) return false;
    const Morpheme& word = *w;
    if ((word.hasWordId(0x3000) || word.hasWordId(0x3001)) && formCount(m) != 0) return false;
    if (formCount(word) != 0) return false;
    // Words of every dictionary are checked: the system dictionary carries outside-list forms for the words
    // the word check reports, and the character check covers the rest. Proper nouns only when widened.
    if (hasSystemReplaceInfo(word)) return false;
    if (widen_) return true;
    // The class code 17 exception looks at the starting morpheme, while the 0x1000 bit is read
    // from the matched word.
    return !(word.testClass(1, 0x1000) && p != 17);
}

bool JoyoCharFunc::checkChars(CharIterator& chars, EventManager& events) {
    if (table_ == nullptr || !kanji::isKanjiChar(chars)) return false;
    if (table_->isInKanjiSet(chars.text(), true)) return false;
    counted_ptr<ProofElementImpl> element(createElement());
    element->setRange(chars, chars);
    element->reason = texts_.text;
    element->detail = texts_.detail;
    element->key.functionName = texts_.title;
    element->key.textKey = element->text;
    events.notifyElement(element);
    return !element->rejected;
}

}  // namespace zmprf
