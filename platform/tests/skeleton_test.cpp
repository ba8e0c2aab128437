/*
 * Holds one trivial test that passes whenever the program builds.
 */
#include <gtest/gtest.h>
TEST(Skeleton, Builds) { EXPECT_TRUE(true); }
