/*
 * Checks that DualString keeps a text as UTF-16, as CP932 or as both, and makes the form it lacks
 * when narrow() or wide() asks for it.
 */
#include "engine/foundation/dual_string.h"

#include <gtest/gtest.h>

#include <string>

namespace zmprf {
namespace {

TEST(DualString, ConvertsBetweenCp932AndUtf16OnDemand) {
    DualString fromWide(u"校正①～");
    EXPECT_TRUE(fromWide.hasWide());
    EXPECT_FALSE(fromWide.hasNarrow());
    // This call is what makes hasNarrow() true, so the check before it must stay before it.
    EXPECT_EQ(fromWide.narrow(), std::string("\x8d\x5a\x90\xb3\x87\x40\x81\x60"));
    EXPECT_TRUE(fromWide.hasNarrow());

    DualString fromNarrow("\x8d\x5a\x90\xb3");
    EXPECT_EQ(fromNarrow.wide(), u"校正");

    // Embedded NULs survive with an explicit length.
    DualString withNul("a\0b", 3);
    EXPECT_EQ(withNul.wide(), std::u16string(u"a\0b", 3));

    // Characters CP932 lacks become '?'.
    DualString lossy(u"a\u00E9\U0002000Bz");
    // The ends and the presence of '?' are checked, leaving open how many '?' stand for the
    // surrogate pair.
    EXPECT_EQ(lossy.narrow().front(), 'a');
    EXPECT_EQ(lossy.narrow().back(), 'z');
    EXPECT_NE(lossy.narrow().find('?'), std::string::npos);

    DualString empty(u"");
    EXPECT_EQ(empty.narrow(), "");
    DualString none;
    EXPECT_EQ(none.wide(), u"");
    EXPECT_EQ(none.narrow(), "");

    DualString copy = fromWide;
    EXPECT_EQ(copy.narrow(), fromWide.narrow());
    EXPECT_EQ(copy.wide(), u"校正①～");
}

}  // namespace
}  // namespace zmprf
