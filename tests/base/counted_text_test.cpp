/*
 * Pins how a count is put before its noun: 1 takes the singular; 0, 3 and 636 take a plural made
 * with an s or given whole.
 */
#include "base/counted_text.hpp"

#include <gtest/gtest.h>

namespace velmor {
namespace {

TEST(CountedText, OneIsSingularEveryOtherCountPlural) {
    EXPECT_EQ(counted(1, "point"), "1 point");
    EXPECT_EQ(counted(0, "point"), "0 points");
    EXPECT_EQ(counted(636, "repeated point"), "636 repeated points");
    EXPECT_EQ(counted(1, "point lies", "points lie"), "1 point lies");
    EXPECT_EQ(counted(3, "point lies", "points lie"), "3 points lie");
}

}  // namespace
}  // namespace velmor
