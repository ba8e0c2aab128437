#include "engine/rules/grammar/jukugo_func.h"

namespace zmprf {

JukugoFunc::JukugoFunc() : SystemReplaceFunc(256, u"間違い熟語", false) {}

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
