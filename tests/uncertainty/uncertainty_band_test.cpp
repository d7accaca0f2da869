/*
 * Checks two pieces of arithmetic: where the two edges of a band fall beside one segment of a
 * path, and how a running sum of moments restarts. Each row of a table gives a path, a 1-based
 * point index and two moments; the single parameterised body builds the path, calls
 * uncertaintyBand once and compares all six results. The MomentSum tests need no path and drive
 * the sum directly, through endPoint alone or through extend.
 */
#include "uncertainty/uncertainty_band.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "uncertainty/path_builder.hpp"

namespace velmor {
namespace {

using testing_paths::makePath;
using testing_paths::PathPoint;

struct BandCase {
    // Becomes the suffix of the test's name, so GoogleTest needs it to be unique in the table and
    // free of spaces and punctuation.
    char const* name;
    std::vector<PathPoint> points;
    // Counts from 1 and picks the segment that ends at point k: k = 2 gives the midpoint of the
    // first two points, so the rows start at 2.
    std::int32_t k;
    double moment, initialMoment;
    // Filled by position in the rows: left x and y, right x and y, then the total moment, then the
    // moment as passed in.
    BandPoint expected;
};
class UncertaintyBand : public testing::TestWithParam<BandCase> {};
TEST_P(UncertaintyBand, PlacesTwoStandardDeviationsAboutTheSegmentMidpoint) {
    BandCase const& c = GetParam();
    Pathline const path = makePath(c.points);
    BandPoint const band = uncertaintyBand(path, c.k, c.moment, c.initialMoment);
    // Near 7.07 neighbouring doubles lie about 9e-16 apart, so this tolerance allows roughly one
    // rounding step there.
    EXPECT_NEAR(band.xLeft, c.expected.xLeft, 1e-15);
    EXPECT_NEAR(band.yLeft, c.expected.yLeft, 1e-15);
    EXPECT_NEAR(band.xRight, c.expected.xRight, 1e-15);
    EXPECT_NEAR(band.yRight, c.expected.yRight, 1e-15);
    // Exact comparison works because the rows use sums that binary holds exactly, such as 0.75 +
    // 0.25, and a negative or NaN total must come out as exactly 0.
    EXPECT_EQ(band.totalMoment, c.expected.totalMoment);
    // M(k) is kept as given, NaN too, for the console line
    EXPECT_TRUE(band.moment == c.expected.moment ||
                (std::isnan(band.moment) && std::isnan(c.expected.moment)));
}
// Half-width is twice the root of the total moment. For the inner point the total is 1, so the
// half-width is 2; the chord runs along (1, 1), and its left normal (-1, 1)/sqrt(2) times 2 shifts
// x and y by sqrt(2) each.
double const h12 = 2.0 * std::sqrt(12.5), diagonal = std::sqrt(2.0);
// Left means counterclockwise from the direction of travel: along +x the left edge has the larger
// y, along +y the smaller x. An inner point takes its direction from points k-1 and k+1 but keeps
// the midpoint of k-1 and k. With no usable direction both edges collapse onto that midpoint while
// the total stays, here 4; with a negative or NaN total the total itself becomes 0.
INSTANTIATE_TEST_SUITE_P(Points, UncertaintyBand,
                         testing::Values(BandCase{"TwoPointsAlongX",
                                                  {{0.0, 0.0}, {10.0, 0.0}},
                                                  2,
                                                  12.5,
                                                  0.0,
                                                  {5.0, h12, 5.0, -h12, 12.5, 12.5}},
                                         BandCase{"InnerPointTakesTheChordOfItsNeighbours",
                                                  {{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}},
                                                  2,
                                                  0.75,
                                                  0.25,
                                                  {0.5 - diagonal, diagonal, 0.5 + diagonal,
                                                   -diagonal, 1.0, 0.75}},
                                         BandCase{"LastPointTakesTheLastSegment",
                                                  {{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}},
                                                  3,
                                                  0.25,
                                                  0.0,
                                                  {0.0, 0.5, 2.0, 0.5, 0.25, 0.25}},
                                         BandCase{"NeighboursThatCoincideGiveNoDirection",
                                                  {{0.0, 0.0}, {1.0, 0.0}, {0.0, 0.0}},
                                                  2,
                                                  4.0,
                                                  0.0,
                                                  {0.5, 0.0, 0.5, 0.0, 4.0, 4.0}},
                                         BandCase{"ShortChordsCountAsNone",
                                                  {{0.0, 0.0}, {1.0, 0.0}, {1e-11, 0.0}},
                                                  2,
                                                  4.0,
                                                  0.0,
                                                  {0.5, 0.0, 0.5, 0.0, 4.0, 4.0}},
                                         BandCase{"NegativeTotalGivesNoWidth",
                                                  {{0.0, 0.0}, {10.0, 0.0}},
                                                  2,
                                                  1.0,
                                                  -2.0,
                                                  {5.0, 0.0, 5.0, 0.0, 0.0, 1.0}},
                                         BandCase{"NaNMomentGivesNoWidth",
                                                  {{0.0, 0.0}, {10.0, 0.0}},
                                                  2,
                                                  std::nan(""),
                                                  0.0,
                                                  {5.0, 0.0, 5.0, 0.0, 0.0, std::nan("")}}),
                         [](auto const& row) { return std::string(row.param.name); });

TEST(MomentSum, ANegativeOrNaNRunningSumStartsAgainFromZero) {
    // The tiny -1e-30 shows that the reset has no tolerance below zero. NaN needs its own row
    // because it compares false with everything, so a plain "less than zero" test would let it
    // through.
    for (double before : {-1e-30, -3.0, std::nan("")}) {
        MomentSum sum{before};
        sum.endPoint();
        EXPECT_EQ(sum.value, 0.0) << before;
    }
    // A positive sum must survive endPoint, or moments would not accumulate from point to point.
    MomentSum sum{2.5};
    sum.endPoint();
    EXPECT_EQ(sum.value, 2.5);
}

// The point at which the sum turns negative still forms its moment from the negative sum.
TEST(MomentSum, APointFormsItsMomentFromTheSumBeforeTheReset) {
    MomentSum sum;
    EXPECT_EQ(sum.extend(1.5), 1.5);
    // 1.5 - 4.0 is returned as -2.5, and only afterwards is the stored sum set to 0. The next call
    // therefore gives 0.75, where a sum without the reset would give -1.75.
    EXPECT_EQ(sum.extend(-4.0), -2.5);
    EXPECT_EQ(sum.value, 0.0);
    EXPECT_EQ(sum.extend(0.75), 0.75);
}

}  // namespace
}  // namespace velmor
