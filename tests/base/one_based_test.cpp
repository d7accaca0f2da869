#include "base/one_based.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <new>
#include <vector>

namespace velmor {
namespace {

TEST(OneBased, CountsOfZeroOrLessGiveEmptyArraysAndValuesStartAtZero) {
    EXPECT_EQ(OneBased<double>(-5).size(), 0);
    OneBased<double> a(3);
    EXPECT_EQ(a(1) + a(2) + a(3), 0.0);
    a(3) = 2.5;
    EXPECT_EQ(a.values()[2], 2.5);
}

TEST(GridArray, IsStoredRowByRow) {
    GridArray<double> g(2, 3);
    g(2, 1) = 7.0;
    EXPECT_EQ(g.values()[3], 7.0);
    EXPECT_EQ(GridArray<double>(-1, 4).values().size(), 0u);
}

TEST(GridArray, AGridNoMemoryCanHoldIsInsufficientMemoryNotAnOverflow) {
    std::int32_t const big = std::numeric_limits<std::int32_t>::max();
    EXPECT_THROW(GridArray<double>(big, big), std::bad_alloc);
    EXPECT_THROW(GridArray<double>(big, 1 << 20), std::bad_alloc);
}

TEST(OneBased, ArraysTogetherBeyondTheMachinesMemoryAreInsufficientMemory) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizer's calloc fills what it hands out: gigabytes here";
#endif
    // Each of these alone could be had lazily; all of them could never be filled. The budget
    // says so at the first one too many instead of letting the run be killed later.
    std::vector<OneBased<double>> arrays;
    bool refused = false;
    for (int k = 0; k < 64 && !refused; ++k) {
        try {
            arrays.emplace_back(std::int32_t(1) << 30);  // 8 GiB
        } catch (std::bad_alloc const&) {
            refused = true;
        }
    }
    EXPECT_TRUE(refused);
    arrays.clear();
    EXPECT_NO_THROW(OneBased<double>(std::int32_t(1) << 30));  // released memory is free again
}

}  // namespace
}  // namespace velmor
