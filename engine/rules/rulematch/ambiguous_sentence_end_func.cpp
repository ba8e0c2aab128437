#include "engine/rules/rulematch/ambiguous_sentence_end_func.h"

namespace zmprf {

AmbiguousSentenceEndFunc::AmbiguousSentenceEndFunc()
    : AmbiguousSentenceEndFunc(rosterEntry("AmbiguousSentenceEndFunc")) {}

AmbiguousSentenceEndFunc::AmbiguousSentenceEndFunc(const RosterEntry& entry)
    : RuleMatchFunc(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

}  // namespace zmprf
