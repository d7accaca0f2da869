// The parts of the Monte Carlo study checked alone: the fields' covariance, the flow solver
// against the heads of a homogeneous rectangle and of a well (Thiem), the tracker against
// flows whose paths are known exactly, and the control-line statistics against known offsets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "base/failure.hpp"
#include "ensemble/cell_tracker.hpp"
#include "ensemble/control_lines.hpp"
#include "ensemble/flow_solver.hpp"
#include "ensemble/gaussian_field.hpp"
#include "ensemble/realisation_stream.hpp"

namespace velmor {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(RealisationStream, DependsOnSeedAndNumberAlone) {
    RealisationStream a(7, 3), b(7, 3), c(7, 4), d(8, 3);
    double const first = a.normal();
    EXPECT_EQ(first, b.normal());
    EXPECT_NE(first, c.normal());
    EXPECT_NE(first, d.normal());
}

// 40 fields of 96 x 96 cells at 4 cells a correlation length: about 24 x 24 lambda each. The
// sample covariance at a lag then scatters by about 0.02 sigma^2 (measured: the worst of the
// seven values below is 0.02 off); the tolerance is 0.06 sigma^2, three times that.
TEST(GaussianField, VarianceAndCovarianceAtLagsAreExponential) {
    double const variance = 2.0, lambda = 4.0;
    FieldGrid const grid{96, 96, 1.0};
    GaussianFieldGenerator const generator(grid, variance, lambda);
    EXPECT_LE(generator.clippedEigenvalue(), 1e-10);
    std::vector<int> const lags = {0, 2, 4, 8};  // cells: 0, 0.5, 1 and 2 lambda
    std::vector<double> sumX(lags.size()), sumY(lags.size());
    std::vector<double> countX(lags.size()), countY(lags.size());
    double mean = 0.0, cells = 0.0;
    std::vector<std::vector<double>> fields;
    for (std::uint64_t k = 1; k <= 40; ++k) {
        RealisationStream stream(11, k);
        fields.push_back(generator.field(stream));
        for (double v : fields.back()) mean += v, cells += 1.0;
    }
    mean /= cells;
    auto at = [&](std::vector<double> const& f, int r, int c) {
        return f[std::size_t(r) * 96 + std::size_t(c)] - mean;
    };
    for (auto const& f : fields)
        for (std::size_t l = 0; l < lags.size(); ++l)
            for (int r = 0; r < 96; ++r)
                for (int c = 0; c + lags[l] < 96; ++c) {
                    sumX[l] += at(f, r, c) * at(f, r, c + lags[l]);
                    countX[l] += 1.0;
                    sumY[l] += at(f, c, r) * at(f, c + lags[l], r);
                    countY[l] += 1.0;
                }
    for (std::size_t l = 0; l < lags.size(); ++l) {
        double const expected = variance * std::exp(-double(lags[l]) / lambda);
        EXPECT_NEAR(sumX[l] / countX[l], expected, 0.06 * variance)
            << "lag " << lags[l] << " along rows";
        if (l > 0) {
            EXPECT_NEAR(sumY[l] / countY[l], expected, 0.06 * variance)
                << "lag " << lags[l] << " along columns";
        }
    }
}

TEST(GaussianField, EmbeddingSizesHaveOnlySmallFactors) {
    EXPECT_EQ(fastTransformSize(1), 1);
    EXPECT_EQ(fastTransformSize(7), 8);
    EXPECT_EQ(fastTransformSize(1601), 1620);
    EXPECT_EQ(fastTransformSize(800), 800);
}

// A rectangle with fixed heads in its first and last columns.
FlowProblem rectangle(std::int32_t nrow, std::int32_t ncol, std::vector<double> k) {
    std::size_t const cells = std::size_t(nrow) * std::size_t(ncol);
    FlowProblem p{{nrow, ncol, 1.0},
                  std::move(k),
                  std::vector<double>(cells, nan),
                  std::vector<double>(cells, 0.0)};
    for (std::int32_t r = 0; r < nrow; ++r) {
        p.fixedHead[std::size_t(r * ncol)] = 10.0;
        p.fixedHead[std::size_t(r * ncol + ncol - 1)] = 0.0;
    }
    return p;
}

class FlowSolvers : public testing::TestWithParam<FlowSolver> {};

TEST_P(FlowSolvers, HomogeneousRectangleHasALinearHead) {
    FlowProblem const p = rectangle(7, 11, std::vector<double>(77, 3.0));
    FlowSolution const s = solveFlow(p, {}, GetParam());
    for (std::int32_t r = 0; r < 7; ++r)
        for (std::int32_t c = 0; c < 11; ++c)
            EXPECT_NEAR(s.head[std::size_t(r * 11 + c)], 10.0 - double(c), 1e-9);
    EXPECT_NEAR(s.right[3 * 11 + 4], 3.0, 1e-9);  // K times the unit gradient, a unit face
    EXPECT_NEAR(s.front[3 * 11 + 4], 0.0, 1e-9);
}

TEST_P(FlowSolvers, MaterialsInSeriesMeetByTheHarmonicMean) {
    // Columns 1-6 of K = 1, 7-12 of K = 4: one flux through both, the head drop shared 4 : 1,
    // across the contact the conductance of the two cells' harmonic mean, 1.6.
    std::vector<double> k(3 * 12, 1.0);
    for (std::int32_t r = 0; r < 3; ++r)
        for (std::int32_t c = 6; c < 12; ++c) k[std::size_t(r * 12 + c)] = 4.0;
    FlowSolution const s = solveFlow(rectangle(3, 12, k), {}, GetParam());
    // Resistances: 5.5 cells of K = 1 (from the centre of column 1 to the contact's face, with
    // the contact's half cell) and 5.5 of K = 4: flux = 10 / (5.5 + 5.5 / 4).
    double const flux = 10.0 / (5.5 + 5.5 / 4.0);
    for (std::int32_t c = 0; c < 11; ++c) EXPECT_NEAR(s.right[std::size_t(12 + c)], flux, 1e-9);
}

TEST_P(FlowSolvers, WellInAHomogeneousSquareFollowsThiem) {
    std::int32_t const n = 61;
    std::size_t const cells = std::size_t(n * n);
    FlowProblem p{{n, n, 1.0},
                  std::vector<double>(cells, 2.0),
                  std::vector<double>(cells, nan),
                  std::vector<double>(cells, 0.0)};
    for (std::int32_t i = 0; i < n; ++i)
        for (std::size_t c : {std::size_t(i), std::size_t((n - 1) * n + i), std::size_t(i * n),
                              std::size_t(i * n + n - 1)})
            p.fixedHead[c] = 0.0;
    std::int32_t const mid = n / 2;
    double const q = 50.0;
    p.source[std::size_t(mid * n + mid)] = -q;
    FlowSolution const s = solveFlow(p, {}, GetParam());
    // h(r2) - h(r1) = Q / (2 pi T) ln(r2 / r1), between 3 and 12 cells from the well, along a
    // row and along a diagonal; the square's corners and the grid make it differ by under 1 %.
    double const expected = q / (2.0 * std::numbers::pi * 2.0) * std::log(4.0);
    auto head = [&](std::int32_t dr, std::int32_t dc) {
        return s.head[std::size_t((mid + dr) * n + mid + dc)];
    };
    EXPECT_NEAR(head(0, 12) - head(0, 3), expected, 0.01 * expected);
    EXPECT_NEAR(head(8, 8) - head(2, 2), expected, 0.01 * expected);
}

INSTANTIATE_TEST_SUITE_P(Ensemble, FlowSolvers,
                         testing::Values(FlowSolver::conjugateGradient, FlowSolver::cholesky),
                         [](auto const& row) {
                             return row.param == FlowSolver::cholesky ? "Cholesky"
                                                                      : "ConjugateGradient";
                         });

TEST(FlowSolver, WithoutAFixedHeadFails) {
    FlowProblem const p{{2, 2, 1.0},
                        std::vector<double>(4, 1.0),
                        std::vector<double>(4, nan),
                        std::vector<double>(4, 0.0)};
    EXPECT_THROW(solveFlow(p), Failure);
}

// Face velocities set by a function of the position of each face.
FaceVelocities velocities(std::int32_t nrow, std::int32_t ncol, double h, auto u, auto v) {
    std::size_t const cells = std::size_t(nrow) * std::size_t(ncol);
    FaceVelocities f{{nrow, ncol, h},
                     std::vector<double>(cells),
                     std::vector<double>(cells),
                     std::vector<double>(cells),
                     std::vector<double>(cells),
                     std::vector<char>(cells, 0)};
    for (std::int32_t r = 0; r < nrow; ++r)
        for (std::int32_t c = 0; c < ncol; ++c) {
            std::size_t const n = std::size_t(r * ncol + c);
            double const x0 = c * h, y0 = (nrow - 1 - r) * h;
            f.left[n] = u(x0);
            f.rightFace[n] = u(x0 + h);
            f.bottom[n] = v(y0);
            f.top[n] = v(y0 + h);
        }
    return f;
}

TEST(CellTracker, UniformFlowGivesTheStraightPathAndItsTravelTime) {
    // u = 2, v = 0.5 in cells of 0.5: the path's direction is (4, 1)/sqrt(17) throughout.
    FaceVelocities const f = velocities(
        40, 40, 0.5, [](double) { return 2.0; }, [](double) { return 0.5; });
    double const x0 = 1.1, y0 = 2.3, length = 12.0;
    TrackedPath const p = trackParticle(f, x0, y0, length);
    ASSERT_GT(p.x.size(), 20u);
    for (std::size_t k = 0; k < p.x.size(); ++k) {
        EXPECT_NEAR(p.y[k] - y0, (p.x[k] - x0) / 4.0, 1e-12);
        EXPECT_NEAR(p.time[k], (p.x[k] - x0) / 2.0, 1e-12);
    }
    EXPECT_NEAR(p.length, length, 1e-12);
    EXPECT_NEAR(std::hypot(p.x.back() - x0, p.y.back() - y0), length, 1e-9);
    // The points are the crossings of the cell faces: one coordinate a multiple of 0.5.
    for (std::size_t k = 1; k + 1 < p.x.size(); ++k) {
        double const fx = std::fmod(p.x[k], 0.5), fy = std::fmod(p.y[k], 0.5);
        EXPECT_TRUE(std::min(fx, 0.5 - fx) < 1e-12 || std::min(fy, 0.5 - fy) < 1e-12) << k;
    }
}

TEST(CellTracker, LinearVelocityIsFollowedExactly) {
    // u = a x, v = -a y: x = x0 e^(a t), y = y0 e^(-a t), so x y stays x0 y0.
    double const a = 0.3;
    FaceVelocities const f = velocities(
        30, 30, 1.0, [&](double x) { return a * x; }, [&](double y) { return -a * y; });
    double const x0 = 2.5, y0 = 20.5;
    TrackedPath const p = trackParticle(f, x0, y0, 1e9);
    ASSERT_GT(p.x.size(), 10u);
    for (std::size_t k = 0; k < p.x.size(); ++k) {
        EXPECT_NEAR(p.x[k] * p.y[k], x0 * y0, 1e-9 * x0 * y0) << k;
        EXPECT_NEAR(p.time[k], std::log(p.x[k] / x0) / a, 1e-10) << k;
    }
    EXPECT_NEAR(p.x.back(), 30.0, 1e-12);  // it leaves the grid through its right edge
}

TEST(CellTracker, EndsInACellThatStopsIt) {
    FaceVelocities f = velocities(
        3, 10, 1.0, [](double) { return 1.0; }, [](double) { return 0.0; });
    f.stops[std::size_t(1 * 10 + 6)] = 1;
    TrackedPath const p = trackParticle(f, 0.5, 1.5, 100.0);
    EXPECT_DOUBLE_EQ(p.x.back(), 6.0);  // on the face where it enters column 7
    EXPECT_EQ(p.column.back(), 6);
}

// The straight mean path along x from (0, 0) to (10, 0), points one apart.
PlanPath straightMean() {
    PlanPath m;
    for (int k = 0; k <= 10; ++k) {
        m.x.push_back(k);
        m.y.push_back(0.0);
    }
    return m;
}

TEST(ControlLines, OffsetsAreTheSignedDistanceOfTheFirstForwardCrossing) {
    std::vector<ControlLine> const lines = controlLines(straightMean());
    ASSERT_EQ(lines.size(), 10u);
    // A path at y = 1.5 from x = 0 to 5.5, back to 2.5 at y = -1 (a backward crossing does not
    // count) and on to 12 at y = -1; and one that ends before the last lines.
    PlanPath const winding{{0.0, 5.5, 5.5, 2.5, 2.5, 12.0}, {1.5, 1.5, -1.0, -1.0, -1.0, -1.0}};
    std::vector<double> const o = firstCrossings(winding, lines, 5.0);
    for (std::size_t l = 0; l < 5; ++l) EXPECT_DOUBLE_EQ(o[l], 1.5) << l;  // lines at x = 1..5
    for (std::size_t l = 5; l < 10; ++l) EXPECT_DOUBLE_EQ(o[l], -1.0) << l;
    PlanPath const shortPath{{0.0, 3.5}, {0.0, -3.5}};
    std::vector<double> const s = firstCrossings(shortPath, lines, 2.5);
    EXPECT_DOUBLE_EQ(s[0], -1.0);
    EXPECT_DOUBLE_EQ(s[1], -2.0);
    EXPECT_TRUE(std::isnan(s[2]));  // 3 off: beyond the reach of 2.5
    EXPECT_TRUE(std::isnan(s[3]));  // never reached
}

TEST(ControlLines, StatisticsOfKnownOffsets) {
    // 40 realisations (4 batches of 10, realisation k in batch (k - 1) mod 4) with offsets
    // -3, -1, 1, 3 in turn, so each batch holds one value ten times; realisation 40 misses.
    std::vector<std::vector<double>> offsets;
    std::vector<std::int64_t> numbers;
    for (std::int64_t k = 1; k <= 40; ++k) {
        numbers.push_back(k);
        offsets.push_back({k == 40 ? nan : double(2 * ((k - 1) % 4) - 3)});
    }
    LineStatistics const s = lineStatistics(offsets, numbers, 0, 2.0);
    EXPECT_EQ(s.crossings, 39);
    double const mean = (-30.0 - 10.0 + 10.0 + 27.0) / 39.0;
    EXPECT_DOUBLE_EQ(s.mean, mean);
    double squares = 10 * (-3 - mean) * (-3 - mean) + 10 * (-1 - mean) * (-1 - mean) +
                     10 * (1 - mean) * (1 - mean) + 9 * (3 - mean) * (3 - mean);
    EXPECT_NEAR(s.variance, squares / 38.0, 1e-12);
    EXPECT_DOUBLE_EQ(s.coverage, 20.0 / 39.0);  // the offsets of +-1 lie inside +-2
    // Each batch's values are alike: a variance of 0 about its own... taken about the whole
    // mean, (x_b - mean)^2 n_b / (n_b - 1); their spread gives the standard error.
    std::vector<double> v = {(-3 - mean) * (-3 - mean) * 10 / 9, (-1 - mean) * (-1 - mean) * 10 / 9,
                             (1 - mean) * (1 - mean) * 10 / 9, (3 - mean) * (3 - mean) * 9 / 8};
    double const vm = (v[0] + v[1] + v[2] + v[3]) / 4.0;
    double ss = 0.0;
    for (double x : v) ss += (x - vm) * (x - vm);
    EXPECT_NEAR(s.standardError, std::sqrt(ss / 3.0 / 4.0), 1e-12);
    EXPECT_EQ(batchCount(40), 4);
    EXPECT_EQ(batchCount(5), 2);
    EXPECT_EQ(batchCount(5000), 20);
}

}  // namespace
}  // namespace velmor
