#include <gtest/gtest.h>

#include "tools/morvane-dic/mkdic.h"

namespace ferro::tools::mkdic {
namespace {

// Person and place names that are also common words are marked; names alone, and other proper nouns, are not.
TEST(ProperNouns, NamesThatAreAlsoCommonWordsAreMarked) {
    std::vector<morvane::WordRecord> lexicon = {
        {u"文字", u"モジ", 1},   {u"文字", u"モンジ", 20}, {u"田中", u"タナカ", 23}, {u"田中", u"タナカ", 17},
        {u"一部", u"イチブ", 1}, {u"一部", u"イチブ", 17}, {u"正規", u"セイキ", 4},  {u"正規", u"マサキ", 22},
    };
    const std::vector<AuthoredEntry> marked = commonWordNames(lexicon);
    ASSERT_EQ(marked.size(), 2u);
    EXPECT_EQ(marked[0].surface, u"文字");
    EXPECT_EQ(marked[0].code, 20);
    EXPECT_EQ(marked[1].surface, u"正規");
    EXPECT_EQ(marked[1].reading, u"マサキ");
    EXPECT_EQ(marked[1].wordIds, std::vector<uint32_t>{0x3200});
}

}  // namespace
}  // namespace ferro::tools::mkdic
