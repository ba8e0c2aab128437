#include <gtest/gtest.h>

#include "engine/foundation/cp932_class.h"

namespace zmprf {
namespace {

TEST(Cp932ClassTest, ClassesOfCharacters) {
    const struct {
        char16_t c;
        int32_t expected;
    } cases[] = {
        {u'あ', 0},  {u'a', 0}, {u'漢', 0}, {u'①', 1},  // NEC row 13
        {u'髙', 1},                                     // IBM extension
        {0xE000, 2},                                    // private use
        {u'鷗', 3},                                     // outside the code page
        {0xD842, 3},                                    // a lone surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(classifyCp932Char(c.c), c.expected) << static_cast<int>(c.c);
}

}  // namespace
}  // namespace zmprf
