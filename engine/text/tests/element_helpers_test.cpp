/*
 * Checks small text helpers at their edges: where the end of a span lands, how a leading number is
 * read and capped, and how characters change width. Span lengths count UTF-16 units, so a
 * surrogate pair takes two.
 */
#include <gtest/gtest.h>

#include "engine/text/element_helpers.h"

namespace zmprf {
namespace {

TEST(ElementHelpers, SpanEndStandsOnTheCharacterHoldingTheLastUnit) {
    const std::u16string abc = u"abc";
    const CharIterator a(0, abc, 0);
    // Length 0 stays on the start, just as length 1 does. Length 3 lands on index 2, and length 4
    // runs past the text.
    EXPECT_EQ(spanEndIterator(a, 0).index(), 0u);
    EXPECT_EQ(spanEndIterator(a, 1).index(), 0u);
    EXPECT_EQ(spanEndIterator(a, 3).index(), 2u);
    EXPECT_FALSE(spanEndIterator(a, 4).isValid());
    const std::u16string pair = u"𠮟る";
    const CharIterator p(0, pair, 0);
    EXPECT_EQ(spanEndIterator(p, 2).index(), 0u);  // the pair holds units 1 and 2
    EXPECT_EQ(spanEndIterator(p, 3).index(), 2u);
}

TEST(ElementHelpers, ParseLongReadsTheLeadingNumber) {
    const struct {
        const char16_t* text;
        int32_t value;
        bool ok;
    } cases[] = {
        {u" 42abc", 42, true},
        {u"abc", 0, true},
        {u"99999999999", 2147483647, false},
        {u"-99999999999", -2147483647 - 1, false},
        {u"-2147483648", -2147483647 - 1, true},
        {u"+7", 7, true},
    };
    for (const auto& c : cases) {
        // Starting from the opposite of the expected value makes a call that does not write ok
        // fail.
        bool ok = !c.ok;
        EXPECT_EQ(parseLong(c.text, &ok), c.value);
        EXPECT_EQ(ok, c.ok);
    }
    EXPECT_EQ(parseLong(u"12"), 12);
}

TEST(ElementHelpers, WidthMappings) {
    EXPECT_EQ(toFullWidth(u"A1ｱ"), u"Ａ１ア");
    EXPECT_EQ(toHalfWidth(u"Ａ１"), u"A1");
    // A null pointer is taken as an empty text.
    EXPECT_EQ(toFullWidth(static_cast<const char16_t*>(nullptr)), u"");
}

}  // namespace
}  // namespace zmprf
