#include "engine/rules/grammar/jukugo_func.h"
#include "engine/core/rule_roster.h"

namespace zmprf {

JukugoFunc::JukugoFunc() : JukugoFunc(rosterEntry("JukugoFunc")) {}

JukugoFunc::JukugoFunc(const RosterEntry& entry) : SystemReplaceFunc(entry.functionId, entry.displayName, false) {}

bool JukugoFunc::isTargetMorpheme(const MorphemeIterator& morpheme, bool& contentTest) {
    return isContentWordTarget(morpheme, contentTest);
}

const SystemReplaceMessages& JukugoFunc::defaultMessages() const {
    static const SystemReplaceMessages messages = {
        {65, {u"表記がまちがっています", u"漢字がまちがっています。\n確認・訂正してください。", u"間違い熟語"}},
    };
    return messages;
}

}  // namespace zmprf
