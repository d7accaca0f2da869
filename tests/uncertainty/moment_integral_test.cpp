#include "uncertainty/moment_integral.hpp"

#include <gtest/gtest.h>
#include <omp.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "run/particle_output.hpp"
#include "test_directory.hpp"
#include "uncertainty/covariance_kernel.hpp"
#include "uncertainty/pair_kernel_sum.hpp"
#include "uncertainty/path_builder.hpp"
#include "uncertainty/reference_moment.hpp"
#include "uncertainty/uncertainty_band.hpp"

namespace velmor {
namespace {

using testing_paths::accumulateMoment;
using testing_paths::makePath;
using testing_paths::PathPoint;
using testing_support::readFile;

// The two ways of running the moment integral along a path, as the result file runs it: the
// plain term-by-term sum and the increments formed up front. Either gives M(k) for k = 2..n,
// with the reset of a negative sum between points.
struct PlainSum {
    static std::vector<double> moments(Pathline const& path, OneBased<double> const& logStretch,
                                       StatisticalParameters const& p) {
        std::vector<double> m(std::size_t(std::max(path.npoints, 1)));
        MomentSum sum;
        for (std::int32_t k = 2; k <= path.npoints; ++k) {
            m[std::size_t(k - 1)] = accumulateMoment(k, sum.value, path, logStretch, p);
            sum.endPoint();
        }
        return m;
    }
};
struct Increments {
    static std::vector<double> moments(Pathline const& path, OneBased<double> const& logStretch,
                                       StatisticalParameters const& p) {
        std::vector<double> m(std::size_t(std::max(path.npoints, 1)));
        OneBased<BandPoint> const bands =
            bandsAlongPath(path, logStretch, momentIncrements(path, logStretch, p), p);
        for (std::int32_t k = 2; k <= path.npoints; ++k) m[std::size_t(k - 1)] = bands(k).moment;
        return m;
    }
};

// No stretching along the path.
OneBased<double> unstretched(Pathline const& path) { return OneBased<double>(path.npoints); }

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
        return Sum::moments(path, unstretched(path), p);
    }
    static std::vector<double> moments(Pathline const& path, OneBased<double> const& logStretch,
                                       StatisticalParameters const& p) {
        return Sum::moments(path, logStretch, p);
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
    Pathline const path = makePath({{0.0, 0.0}, {2.0, 0.0}, {4.0, 0.0}});
    OneBased<double> logStretch(3);
    logStretch(2) = 0.3;
    logStretch(3) = -0.2;
    std::vector<double> const m = this->moments(path, logStretch, parameters(2.0f, 4.0f));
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
    Pathline const path = makePath({{0.0, 0.0}, {1.0, 0.0}, {2.0, 0.0}});
    OneBased<double> logStretch(3);
    logStretch(3) = std::nan("");
    std::vector<double> const m = this->moments(path, logStretch, parameters(1.0f, 1.0f));
    EXPECT_EQ(m[1], 0.125);
    EXPECT_TRUE(std::isnan(m[2]));
}

// A gently curving path of n points with a few repeated points, and a smooth stretching
// exponent swinging by `stretching` about `offset`.
struct CurvingPath {
    Pathline path;
    OneBased<double> logStretch;
};
CurvingPath curvingPath(std::int32_t n, double stretching, double offset, std::uint64_t seed) {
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
    CurvingPath curving{makePath(points), OneBased<double>(n)};
    for (std::int32_t k = 2; k <= n; ++k)
        curving.logStretch(k) = stretching * std::sin(0.013 * double(k)) + offset;
    return curving;
}

// For every point, the sum of the absolute values of the terms the plain sum has formed so far.
std::vector<double> absoluteTermSums(Pathline const& path, OneBased<double> const& logStretch,
                                     double lambda) {
    auto segment = [&](std::int32_t i, double& xm, double& ym, double& ds, double& em) {
        xm = (path.pathX(i - 1) + path.pathX(i)) * 0.5;
        ym = (path.pathY(i - 1) + path.pathY(i)) * 0.5;
        ds = std::fabs(path.pathDistance(i) - path.pathDistance(i - 1));
        em = (logStretch(i - 1) + logStretch(i)) * 0.5;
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
// The tolerance that momentIncrements states; these paths give at most 2.6e-14.
TEST_P(IncrementsAgainstPlainSum, AgreeToWithin5e14OfTheSumOfAbsoluteTerms) {
    PathCase const& c = GetParam();
    auto const [path, logStretch] = curvingPath(c.npoints, c.stretching, c.offset, 42);
    StatisticalParameters const p = parameters(0.7f, c.lambda);
    std::vector<double> const plain = PlainSum::moments(path, logStretch, p);
    std::vector<double> const fast = Increments::moments(path, logStretch, p);
    std::vector<double> const bound = absoluteTermSums(path, logStretch, p.lambda());
    for (std::int32_t k = 2; k <= path.npoints; ++k) {
        std::size_t const at = std::size_t(k - 1);
        double const scale = p.variance() * std::exp(2.0 * logStretch(k)) * bound[at];
        ASSERT_NEAR(fast[at], plain[at], 5e-14 * scale) << "point " << k;
    }
}
INSTANTIATE_TEST_SUITE_P(
    Paths, IncrementsAgainstPlainSum,
    testing::Values(PathCase{"ShortPathSerialLoop", 120, 0.5, 0.1, 20.0f},
                    PathCase{"SeparationsAcrossTheWholeKernelTable", 700, 2.0, 0.4, 15.0f},
                    PathCase{"CorrelationShortAgainstTheSteps", 700, 0.5, 0.1, 0.3f},
                    // exponents beyond 300 keep the factor of each pair whole
                    PathCase{"HugeStretchingKeepsThePairFactor", 400, 15.0, 320.0, 10.0f}),
    [](auto const& row) { return std::string(row.param.name); });

// The increments' bits, NaN included, for comparisons that must be exact.
std::vector<std::uint64_t> bitsOf(OneBased<double> const& increments, std::int32_t last) {
    std::vector<std::uint64_t> bits;
    for (std::int32_t k = 1; k <= last; ++k)
        bits.push_back(std::bit_cast<std::uint64_t>(increments(k)));
    return bits;
}

// Runs `run` on the given number of OpenMP threads and restores the number after.
template <class Run>
auto onThreads(int threads, Run const& run) {
    int const before = omp_get_max_threads();
    omp_set_num_threads(threads);
    auto result = run();
    omp_set_num_threads(before);
    return result;
}

TEST(PairLoops, TheVectorisedOneIsTakenWhereTheProcessorHasAvx2) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no AVX2 on this processor";
    EXPECT_NE(vectorPairKernelSum(), nullptr);
#else
    EXPECT_EQ(vectorPairKernelSum(), nullptr);
#endif
}

// The vectorised pair loop against the plain one: the same bits for every point, on paths that
// take every branch of the vectorised kernel (separations all in one quarter of a correlation
// length, spread over several, beyond the table, none at all, and mixtures of them in one
// vector), lengths that leave one to three segments after the last whole vector, and pairs that
// keep their factor whole.
class PairLoopsAgree : public testing::TestWithParam<PathCase> {};
TEST_P(PairLoopsAgree, BitForBit) {
    PathCase const& c = GetParam();
    auto const [path, logStretch] = curvingPath(c.npoints, c.stretching, c.offset, 7);
    StatisticalParameters const p = parameters(0.7f, c.lambda);
    EXPECT_EQ(bitsOf(momentIncrements(path, logStretch, p, PairLoop::fastest), path.npoints),
              bitsOf(momentIncrements(path, logStretch, p, PairLoop::plain), path.npoints));
}
INSTANTIATE_TEST_SUITE_P(
    Paths, PairLoopsAgree,
    testing::Values(PathCase{"TwoPoints", 2, 0.5, 0.1, 5.0f},
                    PathCase{"OneSegmentPastAVector", 8, 0.5, 0.1, 5.0f},
                    PathCase{"TwoSegmentsPastAVector", 9, 0.5, 0.1, 5.0f},
                    PathCase{"ThreeSegmentsPastAVector", 10, 0.5, 0.1, 5.0f},
                    PathCase{"PastAWholeBlock", 600, 0.5, 0.1, 40.0f},
                    PathCase{"SeparationsAcrossTheWholeTable", 700, 2.0, 0.4, 15.0f},
                    PathCase{"MostlyBeyondTheTable", 700, 0.5, 0.1, 0.3f},
                    PathCase{"AroundTheEndOfTheTable", 500, 0.5, 0.1, 10.0f},
                    PathCase{"NoSeparationForAnyPair", 300, 0.5, 0.1, 3e38f},
                    PathCase{"ZeroCorrelationLength", 300, 0.5, 0.1, 0.0f},
                    PathCase{"SomePairsKeepTheirFactorWhole", 400, 400.0, 0.0, 10.0f},
                    PathCase{"AllPairsKeepTheirFactorWhole", 400, 15.0, 320.0, 10.0f},
                    // the long path of the benchmarks, whose result file depends on these bits
                    PathCase{"TwentyThousandPoints", 20'000, 0.4, 0.0, 2000.0f}),
    [](auto const& row) { return std::string(row.param.name); });

TEST(PairLoops, AgreeOnANaNStretchingAndOnNaNAndInfiniteCoordinates) {
    auto [path, logStretch] = curvingPath(200, 0.5, 0.1, 3);
    logStretch(50) = std::nan("");
    path.pathX(120) = std::numeric_limits<double>::infinity();
    path.pathY(150) = std::nan("");
    StatisticalParameters const p = parameters(0.7f, 5.0f);
    EXPECT_EQ(bitsOf(momentIncrements(path, logStretch, p, PairLoop::fastest), path.npoints),
              bitsOf(momentIncrements(path, logStretch, p, PairLoop::plain), path.npoints));
}

// An increment depends on the points up to its own only: a stretching that makes the pairs of
// the last segment keep their factor whole changes no earlier point's increment, not a bit.
TEST(MomentIncrements, OfEarlierPointsDoNotDependOnTheLastPoint) {
    auto const [path, logStretch] = curvingPath(400, 0.5, 0.1, 11);
    StatisticalParameters const p = parameters(0.7f, 10.0f);
    for (PairLoop const loop : {PairLoop::fastest, PairLoop::plain}) {
        OneBased<double> raised = logStretch;
        raised(400) = 700.0;
        OneBased<double> const before = momentIncrements(path, logStretch, p, loop);
        OneBased<double> const after = momentIncrements(path, raised, p, loop);
        EXPECT_EQ(bitsOf(after, 399), bitsOf(before, 399));
        EXPECT_NE(after(400), before(400));
    }
}

// Each increment is summed by one thread in a fixed order, whatever the number of threads.
TEST(MomentIncrements, AreTheSameBitsOnOneTwoOrAllThreads) {
    auto const [path, logStretch] = curvingPath(3000, 1.0, 0.2, 5);
    StatisticalParameters const p = parameters(0.7f, 12.0f);
    for (PairLoop const loop : {PairLoop::fastest, PairLoop::plain}) {
        auto const bits = [&](int threads) {
            return onThreads(
                threads, [&] { return bitsOf(momentIncrements(path, logStretch, p, loop), 3000); });
        };
        std::vector<std::uint64_t> const one = bits(1);
        EXPECT_EQ(bits(2), one);
        EXPECT_EQ(bits(omp_get_num_procs()), one);
    }
}

class ResultFileOnThreads : public testing_support::TestDirectory {};
TEST_F(ResultFileOnThreads, IsTheSameBytesOnOneTwoOrAllThreads) {
    auto const [path, logStretch] = curvingPath(3000, 1.0, 0.2, 5);
    StatisticalParameters const p = parameters(0.7f, 12.0f);
    auto const file = [&](int threads) {
        return onThreads(threads, [&] {
            std::istringstream keyboard("\n");
            std::ostringstream screen;
            Console console{keyboard, screen};
            writeResultFile(
                path, bandsAlongPath(path, logStretch, momentIncrements(path, logStretch, p), p),
                dir, console);
            return readFile(dir / "RESULT1.DAT");
        });
    };
    std::string const one = file(1);
    EXPECT_EQ(std::count(one.begin(), one.end(), '\n'), 2999);
    EXPECT_EQ(file(2), one);
    EXPECT_EQ(file(omp_get_num_procs()), one);
}

}  // namespace
}  // namespace velmor
