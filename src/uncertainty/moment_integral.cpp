#include "uncertainty/moment_integral.hpp"

#include <cmath>
#include <cstddef>
#include <vector>

#include "uncertainty/covariance_kernel.hpp"
#include "uncertainty/pair_kernel_sum.hpp"
#include "uncertainty/worker_threads.hpp"

namespace velmor {
namespace {

// Segment i joins points i-1 and i: its midpoint, its length weight and its mean stretching.
struct Segment {
    double xm, ym, ds, em;
};

Segment segmentOf(Pathline const& path, OneBased<double> const& logStretch, std::int32_t i) {
    return {(path.pathX(i - 1) + path.pathX(i)) * 0.5, (path.pathY(i - 1) + path.pathY(i)) * 0.5,
            std::fabs(path.pathDistance(i) - path.pathDistance(i - 1)),
            (logStretch(i - 1) + logStretch(i)) * 0.5};
}

// Up to this size of the stretching exponents of both segments of a pair, exp(-em(a)) *
// exp(-em(b)) can neither overflow nor lose digits to underflow, so the pair's factor splits
// into one weight per segment; a pair with a larger (or NaN) exponent keeps its factor whole.
// The choice is the pair's own, so no point's increment depends on a later point.
constexpr double splitExponentLimit = 300.0;

bool splits(double em) { return std::fabs(em) <= splitExponentLimit; }

// A segment paired with itself is no distance apart, whatever the correlation length (even
// the 0 / 0 of a length of 0 counts as none), so its kernel is always 1/8.
constexpr double self = kernelAtZero;

// The per-segment values of a path, formed once: index i holds segment i (index 0 and 1
// unused), and three more past the last for the vectorised pair loop to read.
struct PathSegments {
    std::vector<double> xm, ym, ds, em;
    std::vector<double> weight;      // exp(-em) ds, or 0 where the pairs keep their factor whole
    std::vector<std::size_t> whole;  // the segments whose pairs keep their factor whole, in order
};

PathSegments segmentsOf(Pathline const& path, OneBased<double> const& logStretch) {
    std::size_t const count = std::size_t(path.npoints) + 4;
    PathSegments s{std::vector<double>(count), std::vector<double>(count),
                   std::vector<double>(count), std::vector<double>(count),
                   std::vector<double>(count), {}};
    for (std::int32_t i = 2; i <= path.npoints; ++i) {
        Segment const segment = segmentOf(path, logStretch, i);
        std::size_t const at = std::size_t(i);
        s.xm[at] = segment.xm;
        s.ym[at] = segment.ym;
        s.ds[at] = segment.ds;
        s.em[at] = segment.em;
        if (splits(segment.em))
            s.weight[at] = std::exp(-segment.em) * segment.ds;
        else
            s.whole.push_back(at);
    }
    return s;
}

// The increment of point k: the diagonal term and twice the cross terms with segments 2..k-1.
double incrementOf(std::size_t k, PathSegments const& s, double inverseLambda,
                   PairKernelSum pairSum, KernelTable const& table) {
    auto wholeTerm = [&](std::size_t i) {  // of segment k paired with segment i, but ds[k]
        double const dx = s.xm[k] - s.xm[i], dy = s.ym[k] - s.ym[i];
        double const kernel = pairKernel(std::sqrt(dx * dx + dy * dy) * inverseLambda, table);
        return std::exp(-(s.em[k] + s.em[i])) * kernel * s.ds[i];
    };
    if (!splits(s.em[k])) {
        double cross = 0.0;
        for (std::size_t i = 2; i < k; ++i) cross += wholeTerm(i);
        return std::exp(-(s.em[k] + s.em[k])) * self * s.ds[k] * s.ds[k] + 2.0 * (cross * s.ds[k]);
    }
    // The pair (k, i) appears twice in the double sum with the same kernel value. Segments whose
    // pairs keep their factor whole weigh 0 in the sum of the split pairs and come after it.
    SegmentColumns const columns{s.xm.data(), s.ym.data(), s.weight.data()};
    double const cross = pairSum(columns, k, inverseLambda, table);
    double increment = s.weight[k] * s.weight[k] * self + 2.0 * (s.weight[k] * cross);
    double crossWhole = 0.0;
    bool anyWhole = false;
    for (std::size_t const i : s.whole) {
        if (i >= k) break;
        crossWhole += wholeTerm(i);
        anyWhole = true;
    }
    if (anyWhole) increment += 2.0 * (crossWhole * s.ds[k]);
    return increment;
}

}  // namespace

OneBased<double> momentIncrements(Pathline const& path, OneBased<double> const& logStretch,
                                  StatisticalParameters const& parameters, PairLoop loop) {
    std::int32_t const n = path.npoints;
    OneBased<double> increments(n);
    if (n < 2) return increments;
    KernelTable const& table = kernelTable();
    PathSegments const segments = segmentsOf(path, logStretch);
    double const inverseLambda = 1.0 / parameters.lambda();
    // The vectorised kernel takes separations of 0 or more (or NaN): a negative correlation
    // length, which makes them negative, stays with the plain loop.
    PairKernelSum pairSum = plainPairKernelSum;
    if (loop == PairLoop::fastest && inverseLambda >= 0.0)
        if (PairKernelSum const vector = vectorPairKernelSum()) pairSum = vector;

            // The work of point k grows with k: hand out the largest first, in small chunks. A path
            // of up to 256 points stays on one thread: its increments take at most about 0.15 ms
            // there, and on a busy machine a team of every core can wait milliseconds for a thread
            // that the scheduler has put behind another program (bench/moment_bench.cpp,
            // BM_ShortPathIncrements).
#pragma omp parallel for schedule(dynamic, 16) if (n > 256) \
    num_threads(n > 256 ? workerThreads() : 1)
    for (std::int32_t q = 0; q < n - 1; ++q) {
        std::int32_t const k = n - q;
        increments(k) = incrementOf(std::size_t(k), segments, inverseLambda, pairSum, table);
    }
    return increments;
}

}  // namespace velmor
