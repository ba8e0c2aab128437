/*
 * Picks the katakana loanwords that SystemReplaceFunc may report, turning down those whose
 * neighbours suggest that a longer word was cut up. isTargetMorpheme applies the content-word
 * tests first and then asks isShortKatakanaWord about the morpheme on either side.
 */
#include "engine/rules/grammar/gairaigo_func.h"
#include "engine/core/rule_roster.h"

#include "engine/core/word_predicates.h"
#include "engine/foundation/char_class.h"

namespace zmprf {

GairaigoFunc::GairaigoFunc() : GairaigoFunc(rosterEntry("GairaigoFunc")) {}

GairaigoFunc::GairaigoFunc(const RosterEntry& entry) : SystemReplaceFunc(entry.functionId, entry.displayName, false) {}

bool GairaigoFunc::isTargetMorpheme(const MorphemeIterator& morpheme, bool& contentTest) {
    if (!isContentPosCode((*morpheme).posCode())) return false;
    if (contentTest && !matchContentWordOnce(morpheme)) return false;
    const Morpheme& before = morpheme.at(-1);
    // A neighbour without elements must be passed over first: isShortKatakanaWord answers true for
    // empty text, so it would rule the word out.
    if (before.elementCount() != 0 && isShortKatakanaWord(before)) return false;
    const Morpheme& after = morpheme.at(1);
    return !(after.elementCount() != 0 && isShortKatakanaWord(after));
}

const SystemReplaceMessages& GairaigoFunc::defaultMessages() const {
    static const SystemReplaceMessages messages = builtinMessages({166});
    return messages;
}

bool isShortKatakanaWord(const Morpheme& morpheme) {
    if ((morpheme.unknownClass() & 0x4200) != 0) return true;
    const std::u16string& text = morpheme.text();
    if (text.empty()) return true;
    int count = 0;
    for (char16_t unit : text) {
        switch (classifyChar(unit, 1)) {
            case 2:
            case -2:
            case 10:
            case -10:
                ++count;
                break;
            case 14:
            case 15:
            case -14:
            case -15:
                break;
            default:
                return false;
        }
    }
    // Any character outside the listed classes has already returned false, so two counted units
    // plus a voicing mark are short, and three counted units are not.
    return count < 3;
}

}  // namespace zmprf
