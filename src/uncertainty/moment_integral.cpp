#include "uncertainty/moment_integral.hpp"

#include <cmath>
#include <cstddef>
#include <ostream>
#include <vector>

#include "textio/layout.hpp"
#include "uncertainty/covariance_kernel.hpp"
#include "uncertainty/pair_kernel_sum.hpp"

namespace velmor {
namespace {

// Segment i joins points i-1 and i: its midpoint, its length weight and its mean stretching.
struct Segment {
    double xm, ym, ds, em;
};

Segment segmentOf(Pathline const& path, std::int32_t i) {
    return {(path.pathX(i - 1) + path.pathX(i)) * 0.5, (path.pathY(i - 1) + path.pathY(i)) * 0.5,
            std::fabs(path.pathDistance(i) - path.pathDistance(i - 1)),
            (path.logStretch(i - 1) + path.logStretch(i)) * 0.5};
}

double pairTerm(Segment const& a, Segment const& b, double lambda, KernelTable const& table) {
    double const dx = a.xm - b.xm, dy = a.ym - b.ym;
    double const r = std::sqrt(dx * dx + dy * dy) / lambda;
    return std::exp(-(a.em + b.em)) * pairKernel(r, table) * a.ds * b.ds;
}

// Up to this size of the stretching exponents of both segments of a pair, exp(-em(a)) *
// exp(-em(b)) can neither overflow nor lose digits to underflow, so the pair's factor splits
// into one weight per segment; a pair with a larger (or NaN) exponent keeps its factor whole.
// The choice is the pair's own, so no point's increment depends on a later point.
constexpr double splitExponentLimit = 300.0;

bool splits(double em) { return std::fabs(em) <= splitExponentLimit; }

}  // namespace

double accumulateMoment(std::int32_t k, double& momentSum, Pathline const& path,
                        StatisticalParameters const& parameters, std::ostream& console) {
    double const lambda = parameters.lambda();
    KernelTable const& table = kernelTable();
    Segment const last = segmentOf(path, k);
    for (std::int32_t i = 2; i <= k; ++i)
        momentSum += pairTerm(last, segmentOf(path, i), lambda, table);
    for (std::int32_t j = 2; j < k; ++j)
        momentSum += pairTerm(segmentOf(path, j), last, lambda, table);
    double const moment = integralMoment(k, momentSum, path, parameters);
    std::string line;
    putMomentLine(line, k, path, moment);
    line += '\n';
    console << line;
    return moment;
}

OneBased<double> momentIncrements(Pathline const& path, StatisticalParameters const& parameters,
                                  PairLoop loop) {
    std::int32_t const n = path.npoints;
    OneBased<double> increments(n);
    if (n < 2) return increments;
    KernelTable const& table = kernelTable();

    // Per-segment values, formed once: index i holds segment i (index 0 and 1 unused), and
    // three more past the last for the vectorised pair loop to read.
    std::size_t const count = std::size_t(n) + 4;
    std::vector<double> xm(count), ym(count), ds(count), em(count), weight(count);
    std::vector<std::size_t> whole;  // the segments whose pairs keep their factor whole
    for (std::int32_t i = 2; i <= n; ++i) {
        Segment const s = segmentOf(path, i);
        std::size_t const at = std::size_t(i);
        xm[at] = s.xm;
        ym[at] = s.ym;
        ds[at] = s.ds;
        em[at] = s.em;
        if (splits(s.em))
            weight[at] = std::exp(-s.em) * s.ds;
        else
            whole.push_back(at);  // and weighs 0 in the sum of split pairs
    }
    double const inverseLambda = 1.0 / parameters.lambda();
    // A segment paired with itself is no distance apart, whatever the correlation length (even
    // the 0 / 0 of a length of 0 counts as none), so its kernel is always 1/8.
    constexpr double self = kernelAtZero;
    PairKernelSum pairSum = plainPairKernelSum;
    if (loop == PairLoop::fastest && inverseLambda >= 0.0)
        if (PairKernelSum const vector = vectorPairKernelSum()) pairSum = vector;
    SegmentColumns const columns{xm.data(), ym.data(), weight.data()};

    // The work of point k grows with k: hand out the largest first, in small chunks.
#pragma omp parallel for schedule(dynamic, 16) if (n > 256)
    for (std::int32_t q = 0; q < n - 1; ++q) {
        std::size_t const k = std::size_t(n - q);
        auto wholeTerm = [&](std::size_t i) {  // of segment k paired with segment i, but ds[k]
            double const dx = xm[k] - xm[i], dy = ym[k] - ym[i];
            double const kernel = pairKernel(std::sqrt(dx * dx + dy * dy) * inverseLambda, table);
            return std::exp(-(em[k] + em[i])) * kernel * ds[i];
        };
        double increment = 0.0;
        if (splits(em[k])) {
            // The pair (k, i) appears twice in the double sum with the same kernel value.
            double const cross = pairSum(columns, k, inverseLambda, table);
            increment = weight[k] * weight[k] * self + 2.0 * (weight[k] * cross);
            double crossWhole = 0.0;
            bool anyWhole = false;
            for (std::size_t const i : whole) {
                if (i >= k) break;
                crossWhole += wholeTerm(i);
                anyWhole = true;
            }
            if (anyWhole) increment += 2.0 * (crossWhole * ds[k]);
        } else {
            double cross = 0.0;
            for (std::size_t i = 2; i < k; ++i) cross += wholeTerm(i);
            increment = std::exp(-(em[k] + em[k])) * self * ds[k] * ds[k] + 2.0 * (cross * ds[k]);
        }
        increments(std::int32_t(k)) = increment;
    }
    return increments;
}

double integralMoment(std::int32_t k, double momentSum, Pathline const& path,
                      StatisticalParameters const& parameters) {
    return (parameters.variance() * momentSum) * std::exp(2.0 * path.logStretch(k));
}

void putMomentLine(std::string& line, std::int32_t k, Pathline const& path, double moment) {
    // " I " I4 "  X " E10.4 "  Y " E15.7 "  T " E15.7 "  DM" E11.4
    putA(line, " I ");
    putI(line, k, 4);
    putA(line, "  X ");
    putE(line, path.pathX(k), 10, 4);
    putA(line, "  Y ");
    putE(line, path.pathY(k), 15, 7);
    putA(line, "  T ");
    putE(line, path.pathTime(k), 15, 7);
    putA(line, "  DM");
    putE(line, moment, 11, 4);
}

}  // namespace velmor
