/*
 * Supplies what the shared replacement rule needs for the handbook notations: its option value,
 * the morphemes to look at and the default messages.
 */
#include "engine/rules/notation/handbook_func.h"

#include "engine/core/word_predicates.h"
#include "engine/foundation/pos_codes.h"

#include "engine/options/option_map.h"

namespace zmprf {

HandbookFunc::HandbookFunc() : HandbookFunc(rosterEntry("HandbookFunc")) {}

HandbookFunc::HandbookFunc(const RosterEntry& entry) : SystemReplaceFunc(entry.functionId, entry.displayName, true) {}

void HandbookFunc::configure(ProofCommand& command, const OptionMap& options) {
    configureWithValue(command, integerOptionOr(options, u"ハンドブック"));
}

bool HandbookFunc::isTargetMorpheme(const MorphemeIterator& morpheme, bool& contentTest) {
    const uint32_t code = (*morpheme).posCode();
    if (isContentPosCode(code)) {
        contentTest = true;
        return true;
    }
    // Reached only by codes that are not content words, so contentTest is false just for function
    // words and endings; for other codes it is left unset.
    if ((code >= pos::kHandbookFunctionFirst && code <= pos::kHandbookFunctionLast) ||
        (code >= pos::kHandbookAuxFirst && code <= pos::kAuxDoruStem)) {
        contentTest = false;
        return true;
    }
    return false;
}

const SystemReplaceMessages& HandbookFunc::defaultMessages() const {
    // Built on the first call and kept, so the returned reference stays valid between calls.
    static const SystemReplaceMessages messages = builtinMessages({161, 162, 163});
    return messages;
}

}  // namespace zmprf
