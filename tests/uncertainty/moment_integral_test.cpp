#include "uncertainty/moment_integral.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "uncertainty/path_builder.hpp"
#include "uncertainty/uncertainty_band.hpp"

namespace velmor {
namespace {

using testing_paths::makePath;
using testing_paths::PathPoint;

// Exact values of the kernel, worked out once in 113-bit arithmetic (the power series below
// r = 4, the closed form above) and rounded to 22 digits.
struct KernelValue {
    double r, k;
};
KernelValue const exactKernel[] = {
    {9.9999999999999998e-20, 1.249999999999999999867e-01},
    {9.9999999999999998e-13, 1.249999999998666666667e-01},
    {1e-08, 1.249999986666666729167e-01},
    {9.9999999999999995e-07, 1.249998666667291666476e-01},  // the closed form gives -3995 here
    {1.0000000000000001e-05, 1.249986666729166476190e-01},
    {0.0001, 1.249866672916476194810e-01},
    {0.001, 1.248667291476233871005e-01},
    {0.01, 1.236728976623711530862e-01},
    {0.10000000000000001, 1.122730452588317413272e-01},
    {0.25, 9.529150549844841323805e-02},
    {0.5, 7.182562724377887671091e-02},
    {1, 3.877285305682660330295e-02},
    {1.5, 1.843667453303895623740e-02},
    {2, 6.118784683297044587877e-03},
    {2.0604, 5.017543835560601148765e-03},
    {2.3995000000000002, 2.025638475896549068137e-07},  // near the zero crossing
    {2.5, -1.161741459166735401018e-03},
    {2.9999999900000001, -5.295305722894040278531e-03},  // either side of the change of form
    {3, -5.295305782944819196974e-03},
    {3.0407999999999999, -5.534024819185651604096e-03},
    {4.54, -8.748608406741778706030e-03},  // near the minimum
    {5, -8.607819540391752511938e-03},
    {7.5, -6.170891822224020264510e-03},
    {10, -4.106805449471396479245e-03},
    {20, -1.193750126103955062819e-03},
    {39.990000000000002, -3.091371657899227049363e-04},
    {40.009999999999998, -3.088316970030575256439e-04},
    {100, -4.991000000000000000000e-05},
    {10000, -4.999999100000000000000e-09},
    {100000000, -4.999999999999991000000e-17},
    {1e+20, -5.000000000000000000000e-41},
    {9.9999999999999997e+199, 0.0},  // -5e-401 is below the smallest double
};

TEST(TransverseVelocityCovariance, AgreesWithExactValuesToTwoParts1e16ForEverySeparation) {
    for (KernelValue const& v : exactKernel)
        EXPECT_NEAR(transverseVelocityCovariance(v.r), v.k, 2e-16) << "r = " << v.r;
}

TEST(TransverseVelocityCovariance, GivesTheTabulatedReferenceValues) {
    EXPECT_NEAR(transverseVelocityCovariance(0.1), 0.1122730453, 5e-11);
    EXPECT_NEAR(transverseVelocityCovariance(0.5), 0.07182562724, 5e-12);
    EXPECT_NEAR(transverseVelocityCovariance(1.0), 0.03877285306, 5e-12);
    EXPECT_NEAR(transverseVelocityCovariance(2.0), 0.006118784683, 5e-13);
    EXPECT_NEAR(transverseVelocityCovariance(5.0), -0.008607819540, 5e-13);
}

TEST(TransverseVelocityCovariance, StaysFiniteForHugeSeparationsAndLetsNaNThrough) {
    double const inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(transverseVelocityCovariance(inf), 0.0);
    EXPECT_EQ(transverseVelocityCovariance(std::numeric_limits<double>::max()), 0.0);
    EXPECT_TRUE(std::isnan(transverseVelocityCovariance(std::nan(""))));
}

// The two ways of running the moment integral along a path, as the result file runs it: the
// plain term-by-term sum and the increments formed up front. Either gives M(k) for k = 2..n,
// with the reset of a negative sum between points.
struct PlainSum {
    static std::vector<double> moments(Pathline const& path, StatisticalParameters const& p) {
        std::vector<double> m(std::size_t(std::max(path.npoints, 1)));
        std::ostringstream console;
        MomentSum sum;
        for (std::int32_t k = 2; k <= path.npoints; ++k) {
            m[std::size_t(k - 1)] = accumulateMoment(k, sum.value, path, p, console);
            sum.endPoint();
        }
        return m;
    }
};
struct Increments {
    static std::vector<double> moments(Pathline const& path, StatisticalParameters const& p) {
        std::vector<double> m(std::size_t(std::max(path.npoints, 1)));
        OneBased<double> const increments = momentIncrements(path, p);
        MomentSum sum;
        for (std::int32_t k = 2; k <= path.npoints; ++k)
            m[std::size_t(k - 1)] = integralMoment(k, sum.extend(increments(k)), path, p);
        return m;
    }
};

StatisticalParameters parameters(float variance, float lambda) {
    StatisticalParameters p;
    p.varianceY = variance;
    p.correlationLength = lambda;
    return p;
}

template <class Sum>
class MomentIntegral : public testing::Test {
protected:
    static std::vector<double> moments(Pathline const& path, StatisticalParameters const& p) {
        return Sum::moments(path, p);
    }
};
using Sums = testing::Types<PlainSum, Increments>;
TYPED_TEST_SUITE(MomentIntegral, Sums);

TYPED_TEST(MomentIntegral, TwoPointsGiveTheDiagonalTermWhateverTheCorrelationLength) {
    Pathline const path = makePath({{0.0, 0.0}, {10.0, 0.0}});
    for (float lambda : {0.01f, 3.7f, 1e6f})
        EXPECT_EQ(this->moments(path, parameters(1.0f, lambda))[1], 12.5) << lambda;
}

TYPED_TEST(MomentIntegral, ThreePointsAddTwiceTheCrossTerm) {
    Pathline const path = makePath({{0.0, 0.0}, {1.0, 0.0}, {2.0, 0.0}});
    std::vector<double> const m = this->moments(path, parameters(0.5f, 1.0f));
    EXPECT_EQ(m[1], 0.5 * 0.125);
    EXPECT_NEAR(m[2], 0.5 * (0.25 + 2.0 * 0.03877285305682660), 1e-16);
    EXPECT_NEAR(m[2], 0.5 * 0.32754570612, 1e-11);
}

TYPED_TEST(MomentIntegral, StretchingWeighsEachSegmentAndCarriesItToThePoint) {
    Pathline path = makePath({{0.0, 0.0}, {2.0, 0.0}, {4.0, 0.0}});
    path.logStretch(2) = 0.3;
    path.logStretch(3) = -0.2;
    std::vector<double> const m = this->moments(path, parameters(2.0f, 4.0f));
    // segment 2: em = 0.15, ds = 2; segment 3: em = 0.05; midpoints 2 apart, r = 0.5
    double const w2 = std::exp(-0.15) * 2.0, w3 = std::exp(-0.05) * 2.0;
    EXPECT_NEAR(m[1], 2.0 * (w2 * w2 / 8.0) * std::exp(0.6), 1e-14);
    EXPECT_NEAR(m[2],
                2.0 * (w2 * w2 / 8.0 + w3 * w3 / 8.0 + 2.0 * w2 * w3 * 0.07182562724377888) *
                    std::exp(-0.4),
                1e-14);
}

TYPED_TEST(MomentIntegral, ASegmentOfZeroLengthAddsNothing) {
    Pathline const path = makePath({{0.0, 0.0}, {1.0, 0.0}, {1.0, 0.0}, {2.0, 0.0}});
    std::vector<double> const m = this->moments(path, parameters(1.0f, 1.0f));
    EXPECT_EQ(m[2], m[1]);
    EXPECT_NEAR(m[3], 0.32754570612, 1e-11);  // segments 2 and 4 have midpoints 1 apart
}

TYPED_TEST(MomentIntegral, SegmentsWithCoincidentMidpointsPairAsOne) {
    Pathline const path = makePath({{0.0, 0.0}, {2.0, 0.0}, {0.0, 0.0}});
    EXPECT_EQ(this->moments(path, parameters(1.0f, 1.0f))[2], 2.0);  // (2 + 2)^2 / 8
}

TYPED_TEST(MomentIntegral, AZeroCorrelationLengthLeavesOnlyEachSegmentWithItself) {
    // A separation of 0/0 is no separation (1/8); d/0 is infinitely far (0): no NaN.
    Pathline const path = makePath({{0.0, 0.0}, {10.0, 0.0}, {20.0, 0.0}});
    std::vector<double> const m = this->moments(path, parameters(1.0f, 0.0f));
    EXPECT_EQ(m[1], 12.5);
    EXPECT_EQ(m[2], 25.0);
}

TYPED_TEST(MomentIntegral, ANaNStretchingEmptiesTheSumBetweenPoints) {
    Pathline path = makePath({{0.0, 0.0}, {1.0, 0.0}, {2.0, 0.0}});
    path.logStretch(3) = std::nan("");
    std::vector<double> const m = this->moments(path, parameters(1.0f, 1.0f));
    EXPECT_EQ(m[1], 0.125);
    EXPECT_TRUE(std::isnan(m[2]));
}

// A gently curving path of n points with a few repeated points, and a smooth stretching
// exponent swinging by `stretching` about `offset`.
Pathline curvingPath(std::int32_t n, double stretching, double offset, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> step(0.5, 1.5);
    std::vector<PathPoint> points;
    double x = 0.0, y = 0.0, heading = 0.3;
    for (std::int32_t k = 1; k <= n; ++k) {
        points.push_back({x, y, double(k)});
        if (k % 37 == 0) continue;  // the next point repeats this one
        double const ds = step(random);
        heading += 0.01 * ds;
        x += ds * std::cos(heading);
        y += ds * std::sin(heading);
    }
    Pathline path = makePath(points);
    for (std::int32_t k = 2; k <= n; ++k)
        path.logStretch(k) = stretching * std::sin(0.013 * double(k)) + offset;
    return path;
}

// For every point, the sum of the absolute values of the terms the plain sum has formed so far.
std::vector<double> absoluteTermSums(Pathline const& path, double lambda) {
    auto segment = [&](std::int32_t i, double& xm, double& ym, double& ds, double& em) {
        xm = (path.pathX(i - 1) + path.pathX(i)) * 0.5;
        ym = (path.pathY(i - 1) + path.pathY(i)) * 0.5;
        ds = std::fabs(path.pathDistance(i) - path.pathDistance(i - 1));
        em = (path.logStretch(i - 1) + path.logStretch(i)) * 0.5;
    };
    std::vector<double> sums(std::size_t(path.npoints), 0.0);
    double total = 0.0;
    for (std::int32_t k = 2; k <= path.npoints; ++k) {
        double xk, yk, dk, ek;
        segment(k, xk, yk, dk, ek);
        for (std::int32_t i = 2; i <= k; ++i) {
            double xi, yi, di, ei;
            segment(i, xi, yi, di, ei);
            double const r = std::hypot(xk - xi, yk - yi) / lambda;
            double const kernel = r <= 1e-20 ? 0.125 : transverseVelocityCovariance(r);
            total += std::fabs(std::exp(-(ek + ei)) * kernel * dk * di) * (i < k ? 2.0 : 1.0);
        }
        sums[std::size_t(k - 1)] = total;
    }
    return sums;
}

struct PathCase {
    char const* name;
    std::int32_t npoints;
    double stretching, offset;  // swing and middle of logStretch along the path
    float lambda;               // against steps of about 1 length unit
};
class IncrementsAgainstPlainSum : public testing::TestWithParam<PathCase> {};
TEST_P(IncrementsAgainstPlainSum, AgreeToElevenDigitsOfTheSumOfAbsoluteTerms) {
    PathCase const& c = GetParam();
    Pathline const path = curvingPath(c.npoints, c.stretching, c.offset, 42);
    StatisticalParameters const p = parameters(0.7f, c.lambda);
    std::vector<double> const plain = PlainSum::moments(path, p);
    std::vector<double> const fast = Increments::moments(path, p);
    std::vector<double> const bound = absoluteTermSums(path, p.lambda());
    for (std::int32_t k = 2; k <= path.npoints; ++k) {
        std::size_t const at = std::size_t(k - 1);
        double const scale = p.variance() * std::exp(2.0 * path.logStretch(k)) * bound[at];
        ASSERT_NEAR(fast[at], plain[at], 1e-11 * scale) << "point " << k;
    }
}
INSTANTIATE_TEST_SUITE_P(
    Paths, IncrementsAgainstPlainSum,
    testing::Values(PathCase{"ShortPathSerialLoop", 120, 0.5, 0.1, 20.0f},
                    PathCase{"SeparationsAcrossTheWholeKernelTable", 700, 2.0, 0.4, 15.0f},
                    PathCase{"CorrelationShortAgainstTheSteps", 700, 0.5, 0.1, 0.3f},
                    // exponents beyond 300 keep the factor of each pair whole
                    PathCase{"HugeStretchingKeepsThePairFactor", 400, 15.0, 320.0, 10.0f}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(MomentLine, HasTheLayoutOfTheConsole) {
    Pathline const path = makePath({{0.0, 0.0, 0.0}, {10.0, 0.0, 12.5}});
    std::string line;
    putMomentLine(line, 2, path, 12.5);
    EXPECT_EQ(line, " I    2  X 0.1000E+02  Y   0.0000000E+00  T   0.1250000E+02  DM 0.1250E+02");
    EXPECT_EQ(line.size(), 74u);
}

TEST(MomentLine, AccumulateMomentWritesOneLinePerPoint) {
    Pathline const path = makePath({{0.0, 0.0, 0.0}, {10.0, 0.0, 12.5}});
    std::ostringstream console;
    double sum = 0.0;
    accumulateMoment(2, sum, path, parameters(1.0f, 1.0f), console);
    EXPECT_EQ(console.str(),
              " I    2  X 0.1000E+02  Y   0.0000000E+00  T   0.1250000E+02  DM 0.1250E+02\n");
}

}  // namespace
}  // namespace velmor
