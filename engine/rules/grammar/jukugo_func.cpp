/*
 * Narrows the shared dictionary-replacement rule to content words and message 65; the matching and
 * reporting stay in the base class.
 */
#include "engine/rules/grammar/jukugo_func.h"
#include "engine/core/rule_roster.h"

namespace zmprf {

JukugoFunc::JukugoFunc() : JukugoFunc(rosterEntry("JukugoFunc")) {}

JukugoFunc::JukugoFunc(const RosterEntry& entry) : SystemReplaceFunc(entry.functionId, entry.displayName, false) {}

bool JukugoFunc::isTargetMorpheme(const MorphemeIterator& morpheme, bool& contentTest) {
    return isContentWordTarget(morpheme, contentTest);
}

// The table is built on the first call and shared by all instances, so the returned reference
// outlives the rule object.
const SystemReplaceMessages& JukugoFunc::defaultMessages() const {
    static const SystemReplaceMessages messages = builtinMessages({65});
    return messages;
}

}  // namespace zmprf
