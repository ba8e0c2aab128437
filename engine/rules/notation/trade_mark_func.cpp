/*
 * Limits an inherited replacement check to morphemes with one classification bit and supplies its
 * message set; the rest of the behaviour comes from SystemReplaceFunc.
 */
#include "engine/rules/notation/trade_mark_func.h"

namespace zmprf {

TradeMarkFunc::TradeMarkFunc() : TradeMarkFunc(rosterEntry("TradeMarkFunc")) {}

TradeMarkFunc::TradeMarkFunc(const RosterEntry& entry)
    : SystemReplaceFunc(entry.functionId, entry.displayName, false) {}

bool TradeMarkFunc::isTargetMorpheme(const MorphemeIterator& morpheme, bool& contentTest) {
    contentTest = true;
    return (*morpheme).testClass(0, 0x8000);
}

const SystemReplaceMessages& TradeMarkFunc::defaultMessages() const {
    // Built on the first call, so the returned reference stays valid.
    static const SystemReplaceMessages messages = builtinMessages({69});
    return messages;
}

}  // namespace zmprf
