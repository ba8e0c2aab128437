// The dictionary compiler marks as forced the replacement-record words MeCab does not produce whole.
#include <gtest/gtest.h>

#include <sstream>

#include "tools/morvane-dic/forced_words.h"

namespace ferro::tools::mkdic {
namespace {

morvane::WordRecord word(std::u16string hyoki, std::u16string yomi, int code) {
    morvane::WordRecord w;
    w.hyoki = std::move(hyoki);
    w.yomi = std::move(yomi);
    w.code = code;
    return w;
}

SystemReplaceRow row(std::u16string surface, int code, std::u16string reading = {}) {
    SystemReplaceRow r;
    r.surface = std::move(surface);
    r.code = code;
    r.reading = std::move(reading);
    return r;
}

TEST(ForcedWords, OnlyWordsMeCabSplitsOrMiscodesAreMarked) {
    morvane::DicContents dic;
    dic.entries = {
        word(u"絶対絶命", u"絶対絶命", 1),  // 絶対 + 絶命; an added entry's reading is its notation
        word(u"シュミレーション", u"シュミレーション", 29),  // one unknown word (681), not a サ変 noun
        word(u"こんにちわ", u"コンニチワ", 83),              // MeCab gives it whole with this code
        word(u"完壁", u"カンペキ", 1),                       // the row names another reading
        word(u"書い", u"カイ", 697),                         // conjugating: never forced
    };
    const std::vector<SystemReplaceRow> rows = {row(u"絶対絶命", 1),    row(u"シュミレーション", 29),
                                                row(u"こんにちわ", 83), row(u"完壁", 1, u"カンカベ"),
                                                row(u"書い", 697),      row(u"絶対絶命", 1)};
    std::ostringstream log;
    EXPECT_EQ(markForcedWords(dic, rows, log), 2u);
    EXPECT_EQ(dic.forced, (std::vector<size_t>{0, 1}));
    EXPECT_EQ(dic.entries[0].yomi, u"ゼッタイゼツメイ");  // the readings MeCab gives the pieces
    EXPECT_EQ(dic.entries[1].yomi, u"シュミレーション");
    EXPECT_EQ(log.str(), "ferrolint-mkdic: 2 forced words\n");
}

}  // namespace
}  // namespace ferro::tools::mkdic
