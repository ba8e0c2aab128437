#include "engine/rules/grammar/kanadukai_func.h"
#include "engine/core/rule_roster.h"

#include "engine/core/word_predicates.h"

namespace zmprf {

KanadukaiFunc::KanadukaiFunc() : KanadukaiFunc(rosterEntry("KanadukaiFunc")) {}

KanadukaiFunc::KanadukaiFunc(const RosterEntry& entry)
    : SystemReplaceFunc(entry.functionId, entry.displayName, false) {}

bool KanadukaiFunc::isTargetMorpheme(const MorphemeIterator& morpheme, bool& contentTest) {
    if (isContentPosCode((*morpheme).posCode())) {
        contentTest = true;
        return true;
    }
    if ((*morpheme).testClass(kClassBase, 0x2000)) {
        contentTest = false;
        return true;
    }
    return false;
}

const SystemReplaceMessages& KanadukaiFunc::defaultMessages() const {
    static const SystemReplaceMessages messages = builtinMessages({67});
    return messages;
}

}  // namespace zmprf
