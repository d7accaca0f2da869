#pragma once
// The plain evaluation of the moment integral, term by term in the original order (2k - 3 terms,
// 2k - 4 kernels at point k): the reference the fast increments are held to.
#include <cmath>
#include <cstdint>

#include "base/one_based.hpp"
#include "input/pathline.hpp"
#include "params/statistical_parameters.hpp"
#include "uncertainty/covariance_kernel.hpp"
#include "uncertainty/uncertainty_band.hpp"

namespace velmor::testing_paths {

// Adds the terms of segment k (the segment joining points k-1 and k) to momentSum and returns
// M(k). Calls must come for k = 2, 3, ..., npoints in turn, after momentSum was set to 0.
inline double accumulateMoment(std::int32_t k, double& momentSum, Pathline const& path,
                               OneBased<double> const& logStretch,
                               StatisticalParameters const& parameters) {
    struct Segment {
        double xm, ym, ds, em;
    };
    auto segmentOf = [&](std::int32_t i) {
        return Segment{(path.pathX(i - 1) + path.pathX(i)) * 0.5,
                       (path.pathY(i - 1) + path.pathY(i)) * 0.5,
                       std::fabs(path.pathDistance(i) - path.pathDistance(i - 1)),
                       (logStretch(i - 1) + logStretch(i)) * 0.5};
    };
    double const lambda = parameters.lambda();
    KernelTable const& table = kernelTable();
    auto pairTerm = [&](Segment const& a, Segment const& b) {
        double const dx = a.xm - b.xm, dy = a.ym - b.ym;
        double const r = std::sqrt(dx * dx + dy * dy) / lambda;
        return std::exp(-(a.em + b.em)) * pairKernel(r, table) * a.ds * b.ds;
    };
    Segment const last = segmentOf(k);
    for (std::int32_t i = 2; i <= k; ++i) momentSum += pairTerm(last, segmentOf(i));
    for (std::int32_t j = 2; j < k; ++j) momentSum += pairTerm(segmentOf(j), last);
    return integralMoment(momentSum, logStretch(k), parameters);
}

}  // namespace velmor::testing_paths
