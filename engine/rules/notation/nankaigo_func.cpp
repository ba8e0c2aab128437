/*
 * Supplies the target test and default message for a rule whose replacement work is inherited from
 * SystemReplaceFunc; both constructors end in the one that takes a roster row.
 */
#include "engine/rules/notation/nankaigo_func.h"

namespace zmprf {

NankaigoFunc::NankaigoFunc() : NankaigoFunc(rosterEntry("NankaigoFunc")) {}

NankaigoFunc::NankaigoFunc(const RosterEntry& entry) : SystemReplaceFunc(entry.functionId, entry.displayName, false) {}

bool NankaigoFunc::isTargetMorpheme(const MorphemeIterator& morpheme, bool& contentTest) {
    return isContentWordTarget(morpheme, contentTest);
}

const SystemReplaceMessages& NankaigoFunc::defaultMessages() const {
    // Built on the first call and shared by all instances.
    static const SystemReplaceMessages messages = builtinMessages({68});
    return messages;
}

}  // namespace zmprf
