// The numeral morpheme helpers over sentences described in the compact analysis notation.
#include <gtest/gtest.h>

#include "engine/rules/notation/numeral/numeral_morphemes.h"
#include "engine/text/tests/support/sentence_builder.h"
#include "numeral_test_support.h"

namespace zmprf::numeraltest {
namespace {

using testsupport::SentenceBuilder;

// 約3人の第3回 at paragraph position 10: 約 and 第3 may hold numerals (word id 0x3300), 3 is a numeral.
class NumeralMorphemes : public ::testing::Test {
protected:
    counted_ptr<ConstructionImpl> sentence =
        SentenceBuilder(u"約:104{0x3300} 3:57 人:131 の:493 / 第3:104{0x3300} 回:131").build(10);
    MorphemeIterator at(std::int32_t n) const { return sentence->firstPhrase().firstMorpheme().locate(n, true); }
    CharIterator charAt(std::uint32_t index) const { return CharIterator(10, sentence->text(), index); }
};

TEST_F(NumeralMorphemes, WhichMorphemesAreNumerals) {
    EXPECT_TRUE(isNumeralMorpheme(at(0)));
    EXPECT_TRUE(isNumeralMorpheme(at(1)));
    EXPECT_FALSE(isNumeralMorpheme(at(2)));
    EXPECT_FALSE(isNumeralMorpheme(MorphemeIterator()));

    CharIterator c = charAt(0);
    EXPECT_TRUE(checkNumeralMorpheme(at(1), c));
    EXPECT_EQ(c.index(), 0u);  // codes 57 and 59 answer at once
    // 約 holds no digit of its own: the search stops at the start of the numeral after it.
    EXPECT_FALSE(checkNumeralMorpheme(at(0), c));
    EXPECT_EQ(c.index(), 1u);
    // 第3 holds one: the character moves onto it.
    c = charAt(4);
    EXPECT_TRUE(checkNumeralMorpheme(at(4), c));
    EXPECT_EQ(c.index(), 5u);
    c = charAt(2);
    EXPECT_FALSE(checkNumeralMorpheme(at(2), c));
    EXPECT_EQ(c.index(), 2u);
}

TEST_F(NumeralMorphemes, CharactersAndTheirMorphemes) {
    MorphemeIterator m = at(0);
    EXPECT_TRUE(syncMorphemeIterator(charAt(5), m));  // the second character of 第3
    EXPECT_EQ((*m).text(), u"第3");
    EXPECT_EQ(charOffsetInMorpheme(charAt(5), at(0)), 1);
    EXPECT_EQ(charOffsetInMorpheme(charAt(4), at(0)), 0);
    EXPECT_EQ(charOffsetInMorpheme(CharIterator(), at(0)), 0);
    EXPECT_EQ(charOffsetInMorpheme(charAt(1), MorphemeIterator()), -1);
    // A character before the morpheme leaves it where it is.
    m = at(2);
    EXPECT_TRUE(syncMorphemeIterator(charAt(0), m));
    EXPECT_EQ((*m).text(), u"人");
    // An invalid character runs the morpheme past the sentence's end.
    EXPECT_TRUE(syncMorphemeIterator(charAt(99), m));
    EXPECT_FALSE(m.isValid());
    EXPECT_FALSE(syncMorphemeIterator(charAt(0), m));

    EXPECT_EQ(morphemeLength(at(0)), 1);
    EXPECT_EQ(morphemeLength(at(4)), 2);
    EXPECT_EQ(morphemeLength(MorphemeIterator()), 0);
    auto pair = SentenceBuilder(u"𠮟:1").build();
    EXPECT_EQ(morphemeLength(pair->firstPhrase().firstMorpheme()), 1);  // a surrogate pair is one character
}

TEST(NumeralHelpers, RemoveDuplicateStringsKeepsTheFirstAndDropsTheExcluded) {
    std::vector<std::u16string> strings{u"a", u"b", u"a", u"c"};
    removeDuplicateStrings(strings, u"c");
    EXPECT_EQ(strings, (std::vector<std::u16string>{u"a", u"b"}));
}

TEST(NumeralHelpers, KanjiMatchersAskTheirTable) {
    CharSetMatcher matcher;
    EXPECT_FALSE(matcher(u"漢"));  // no table
    EXPECT_FALSE(SecondSetMatcher()(u"漢"));

    TblInfoKanjiKijyun table;
    table.firstKanjiSet = {0x6F22, 0x20BB7};  // 漢 𠮷
    table.secondKanjiSet = {0x9DD7};          // 鷗
    matcher.table = &table;
    EXPECT_TRUE(matcher(u"漢"));
    EXPECT_TRUE(matcher(u"𠮷"));  // a surrogate pair is one code point
    EXPECT_TRUE(matcher(u"鷗"));
    FoundFlag()(matcher);  // the table is loaded: the first list only
    EXPECT_FALSE(matcher(u"鷗"));
    EXPECT_TRUE(matcher(u"漢"));
    EXPECT_TRUE(SecondSetMatcher{&table}(u"鷗"));
    EXPECT_FALSE(SecondSetMatcher{&table}(u"漢"));
}

}  // namespace
}  // namespace zmprf::numeraltest
