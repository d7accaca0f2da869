/*
 * Holds the refinement of a path's sampling against closed forms and hand-counted pieces. One half
 * runs straight paths through refinedMomentIncrements and the plain momentIncrements, turns either
 * set of increments into a moment with lastMoment and compares it with straightPathMoment. The
 * other half looks at the cutting itself: refinedPieces decides how many pieces a segment gets,
 * and refinedPathline then builds the finer path from that count.
 */
#include "uncertainty/moment_refinement.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "uncertainty/moment_integral.hpp"
#include "uncertainty/path_builder.hpp"
#include "uncertainty/sampling_error.hpp"
#include "uncertainty/uncertainty_band.hpp"

namespace velmor {
namespace {

using testing_paths::makePath;
using testing_paths::PathPoint;

// M(npoints) of the increments, as the band has it.
double lastMoment(Pathline const& path, StatisticalParameters const& p,
                  OneBased<double> const& increments) {
    // The increments must be indexed by the path's own points, not by the finer ones, because the
    // band is read at path.npoints.
    OneBased<double> const noStretch(path.npoints);
    return bandsAlongPath(path, noStretch, increments, p)(path.npoints).moment;
}

// A straight path along x, L correlation lengths long, with a point every correlation length:
// the sampling at which the sum over the points is 17 % high at L = 10.
class StraightPathAtOneLambda : public testing::TestWithParam<int> {};

TEST_P(StraightPathAtOneLambda, RefinedMomentIsTheClosedFormWithinOnePercent) {
    int const length = GetParam();
    double const lambda = 20.0;
    std::vector<PathPoint> points;
    for (int k = 0; k <= length; ++k) points.push_back({k * lambda, 3.0});
    Pathline const path = makePath(points);
    // The closed form is per unit variance, hence the factor 0.5 below, which has to stay equal to
    // varianceY.
    StatisticalParameters p;
    p.varianceY = 0.5f;
    p.correlationLength = float(lambda);
    double const exact = 0.5 * straightPathMoment(length * lambda, lambda);
    double const refined =
        lastMoment(path, p, refinedMomentIncrements(path, OneBased<double>(path.npoints), p));
    EXPECT_NEAR(refined / exact, 1.0, 0.01);
    // At lengths 1 and 2 the plain sum is not held to an excess, so just the refined value is
    // tested there.
    if (length >= 5) {  // where the points alone are far off
        double const plain =
            lastMoment(path, p, momentIncrements(path, OneBased<double>(path.npoints), p));
        EXPECT_GT(plain / exact, 1.04);
    }
}

INSTANTIATE_TEST_SUITE_P(Refinement, StraightPathAtOneLambda,
                         testing::Values(1, 2, 5, 10, 20, 50, 100),
                         [](auto const& row) { return "L" + std::to_string(row.param); });

TEST(Refinement, PiecesKeepThePathsPointsAndInterpolateBetweenThem) {
    Pathline const path = makePath({{0, 0, 0}, {1, 0, 2}, {1, 0.35, 3}, {1, 0.35, 4}});
    OneBased<double> const logStretch = {0.0, 0.2, -0.4, -0.4};
    // The count for a segment is stored under its end point. With lambda 1 the pieces are at most
    // 0.1 long, so the 1.0 of segment 2 gives 10.
    RefinedPieces const pieces = refinedPieces(path, 1.0);
    EXPECT_EQ(pieces.pieces(2), 10);
    EXPECT_EQ(pieces.pieces(3), 4);  // 0.35 in pieces of at most 0.1
    EXPECT_EQ(pieces.pieces(4), 1);  // a segment of no length stays one
    EXPECT_EQ(pieces.total, 15);
    RefinedPath const refined = refinedPathline(path, logStretch, pieces);
    Pathline const& r = refined.path;
    ASSERT_EQ(r.npoints, 16);
    // A point's fine index is 1 plus the pieces before it: 1, 1 + 10 = 11, 11 + 4 = 15, 15 + 1 =
    // 16. Original points must come through exactly, hence EXPECT_EQ.
    for (auto [k, fine] : std::vector<std::pair<int, int>>{{1, 1}, {2, 11}, {3, 15}, {4, 16}}) {
        EXPECT_EQ(r.pathX(fine), path.pathX(k));
        EXPECT_EQ(r.pathY(fine), path.pathY(k));
        EXPECT_EQ(refined.logStretch(fine), logStretch(k));
        EXPECT_EQ(r.pathDistance(fine), path.pathDistance(k));
    }
    // Fine point 6 is 5 of 10 pieces into segment 2, so position, time and exponent are halfway;
    // fine point 13 is 2 of 4 pieces into segment 3.
    EXPECT_DOUBLE_EQ(r.pathX(6), 0.5);
    EXPECT_DOUBLE_EQ(r.pathTime(6), 1.0);
    EXPECT_DOUBLE_EQ(refined.logStretch(6), 0.1);
    EXPECT_DOUBLE_EQ(r.pathY(13), 0.175);
}

TEST(Refinement, APathTooLongForTenthsGetsLongerPiecesUpToTheCap) {
    // Tenths of lambda would take 2e6 / 0.1 = 2e7 pieces, which is over the cap; the count must
    // then stay within ten of it.
    Pathline const path = makePath({{0, 0}, {1e6, 0}, {2e6, 0}});
    RefinedPieces const pieces = refinedPieces(path, 1.0);
    EXPECT_TRUE(pieces.capped);
    EXPECT_LE(pieces.total, maxRefinedPieces);
    EXPECT_GT(pieces.total, maxRefinedPieces - 10);
    EXPECT_NEAR(pieces.longestPiece, 2e6 / double(maxRefinedPieces), 1.0);
}

TEST(Refinement, NoCorrelationLengthCutsNothing) {
    Pathline const path = makePath({{0, 0}, {10, 0}});
    // NaN needs its own case because it compares false with everything, so a check for lambda <= 0
    // would let it through.
    for (double lambda : {0.0, -1.0, std::nan("")}) {
        RefinedPieces const pieces = refinedPieces(path, lambda);
        EXPECT_EQ(pieces.total, 1) << lambda;
    }
}

}  // namespace
}  // namespace velmor
