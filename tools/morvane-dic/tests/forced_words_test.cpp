// The dictionary compiler marks as forced the replacement-record words MeCab does not produce whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include <fstream>
#include <sstream>
#include <string>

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

// Era names become forced proper nouns where MeCab cuts them, alone, before a year or before 元年; names MeCab
// keeps whole are left as they are.
TEST(ForcedNames, EraNamesMeCabCutsAreAddedAndMarked) {
    morvane::DicContents dic;
    dic.entries = {word(u"平成", u"ヘイセイ", 17)};
    const std::vector<ForcedName> names = {{u"天暦", u"テンリャク", 17, {u"12年", u"元年"}},
                                           {u"平成", u"ヘイセイ", 17, {u"12年", u"元年"}},
                                           {u"大宝", u"タイホウ", 17, {u"12年"}},  // whole alone, cut before 12年
                                           {u"Ｈ．", u"ヘイセイ", 17, {u"12年"}},
                                           {u"建久", u"ケンキュウ", 17, {u"12年", u"元年"}}};  // 建+久元+年
    std::ostringstream log;
    EXPECT_EQ(markForcedNames(dic, names, log), 4u);
    ASSERT_EQ(dic.entries.size(), 5u);
    EXPECT_EQ(dic.entries[1].hyoki, u"天暦");
    EXPECT_EQ(dic.entries[1].yomi, u"テンリャク");
    EXPECT_EQ(dic.entries[1].code, 17);
    EXPECT_EQ(dic.entries[4].hyoki, u"建久");
    EXPECT_EQ(dic.forced, (std::vector<size_t>{1, 2, 3, 4}));
    EXPECT_EQ(log.str(), "ferrolint-mkdic: 4 forced names\n");
}

TEST(ForcedNames, TheEraTablesAreRead) {
    const std::string data = FERROLINT_DATA_SOURCES;
    const auto names = readEraNames(data + "/rules/eras.tsv", data + "/rules/era-abbreviations.tsv");
    ASSERT_EQ(names.size(), 254u + 10u);  // every era, then five letters with their stop in two widths
    EXPECT_EQ(names[41].surface, u"天暦");
    EXPECT_EQ(names[41].reading, u"テンリャク");
    EXPECT_EQ(names[254].surface, u"Ｒ．");
    EXPECT_EQ(names[255].surface, u"R.");
    EXPECT_EQ(names[255].reading, u"レイワ");
    const std::string bad = ::testing::TempDir() + "eras-" + std::to_string(::getpid()) + ".tsv";
    std::ofstream(bad) << "name\tfirst\tlast\tline\treading\n天暦\t947\t957\t0\tてんりゃく\n";
    EXPECT_THROW(readEraNames(bad, data + "/rules/era-abbreviations.tsv"), std::runtime_error);
    std::remove(bad.c_str());
}

}  // namespace
}  // namespace ferro::tools::mkdic
