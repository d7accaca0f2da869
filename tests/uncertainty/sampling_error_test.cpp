#include "uncertainty/sampling_error.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "uncertainty/moment_integral.hpp"
#include "uncertainty/path_builder.hpp"

namespace velmor {
namespace {

using testing_paths::makePath;
using testing_paths::PathPoint;

// The program's own midpoint double sum on a straight path of n segments of h, per unit
// variance (no stretching, so the sum is the moment).
double midpointSum(int segments, double h, double lambda) {
    std::vector<PathPoint> points;
    for (int k = 0; k <= segments; ++k) points.push_back({double(k) * h, 0.0});
    Pathline const path = makePath(points);
    StatisticalParameters parameters;
    parameters.varianceY = 1.0f;
    parameters.correlationLength = float(lambda);
    OneBased<double> const increments =
        momentIncrements(path, OneBased<double>(path.npoints), parameters, PairLoop::plain);
    double sum = 0.0;
    for (std::int32_t k = 2; k <= path.npoints; ++k) sum += increments(k);
    return sum;
}

// Against the short-path limit: for L much shorter than lambda K is 1/8 all along, so the
// integral is L^2 / 8.
TEST(StraightPathMoment, IsAnEighthOfTheSquaredLengthForAPathFarShorterThanLambda) {
    EXPECT_NEAR(straightPathMoment(1.0, 1e6), 0.125, 1e-6);
    EXPECT_EQ(straightPathMoment(0.0, 10.0), 0.0);
}

struct SamplingCase {
    int segments;
    double h, lambda;  // L = segments * h
};
class MidpointExcess : public testing::TestWithParam<SamplingCase> {};

// The leading term accounts for the difference between the midpoint sum and the integral: the
// rest is of higher order in h / lambda, so it is a few per cent of the term at a tenth of
// lambda and shrinks with the sampling.
TEST_P(MidpointExcess, AccountsForTheMidpointSumsExcessOverTheIntegral) {
    SamplingCase const& c = GetParam();
    double const length = c.segments * c.h;
    double const exact = straightPathMoment(length, c.lambda);
    double const excess = midpointSum(c.segments, c.h, c.lambda) - exact;
    double const term = midpointExcess(c.h, length, c.lambda);
    ASSERT_GT(term, 0.0);
    double const tolerance = c.h / c.lambda <= 0.1 ? 0.05 : 0.35;
    EXPECT_NEAR(excess / term, 1.0, tolerance) << "L/lambda " << length / c.lambda;
    EXPECT_NEAR(samplingRelativeError(c.h, length, c.lambda), term / exact, 1e-15);
}
INSTANTIATE_TEST_SUITE_P(
    StraightPaths, MidpointExcess,
    testing::Values(SamplingCase{100, 1.0, 10.0},   // L = 10 lambda, h = lambda / 10
                    SamplingCase{200, 0.5, 10.0},   // the same path, twice as fine
                    SamplingCase{20, 1.0, 10.0},    // L = 2 lambda
                    SamplingCase{40, 5.0, 10.0}));  // h = lambda / 2: coarse

TEST(SamplingRelativeError, GrowsWithTheSquareOfTheSegmentAndIsNaNWithoutACorrelationLength) {
    double const fine = samplingRelativeError(1.0, 100.0, 10.0);
    EXPECT_NEAR(samplingRelativeError(2.0, 100.0, 10.0) / fine, 4.0, 1e-12);
    EXPECT_TRUE(std::isnan(samplingRelativeError(1.0, 100.0, 0.0)));
    EXPECT_EQ(samplingRelativeError(0.0, 100.0, 10.0), 0.0);
}

}  // namespace
}  // namespace velmor
