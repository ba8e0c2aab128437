#include "engine/rules/notation/hb_gairaigo_func.h"

#include "engine/core/rule_messages.h"

#include "engine/options/option_map.h"

namespace zmprf {

HBGairaigoFunc::HBGairaigoFunc() : HBGairaigoFunc(rosterEntry("HBGairaigoFunc")) {}

HBGairaigoFunc::HBGairaigoFunc(const RosterEntry& entry)
    : SystemReplaceFunc(entry.functionId, entry.displayName, false) {}

void HBGairaigoFunc::configure(ProofCommand& command, const OptionMap& options) {
    configureWithValue(command, integerOptionOr(options, u"ハンドブック（外来語表記）"));
}

bool HBGairaigoFunc::isTargetMorpheme(const MorphemeIterator& morpheme, bool& contentTest) {
    return isContentWordTarget(morpheme, contentTest);
}

const SystemReplaceMessages& HBGairaigoFunc::defaultMessages() const {
    // Message 166 of the system dictionary is the misspelt-loanword rule's, so the handbook's texts of that
    // id are the rule's own.
    static const SystemReplaceMessages messages = {
        {166,
         {ruleMessage("HBGairaigoFunc", "reason"), ruleMessage("HBGairaigoFunc", "detail"),
          ruleMessage("HBGairaigoFunc", "title")}}};
    return messages;
}

}  // namespace zmprf
