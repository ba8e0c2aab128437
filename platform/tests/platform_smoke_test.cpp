/*
 * Passes whenever the test program links and starts.
 */
#include <gtest/gtest.h>
TEST(Platform, Links) { SUCCEED(); }
