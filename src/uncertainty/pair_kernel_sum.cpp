/*
 * Sums one segment's weighted kernels with its predecessors, one pair at a time in index order.
 */
#include "uncertainty/pair_kernel_sum.hpp"

#include <cmath>

namespace velmor {

double plainPairKernelSum(SegmentColumns const& segments, std::size_t k, double inverseLambda,
                          KernelTable const& table) {
    double const xk = segments.xm[k], yk = segments.ym[k];
    double sum = 0.0;
    for (std::size_t i = 2; i < k; ++i) {
        double const dx = xk - segments.xm[i], dy = yk - segments.ym[i];
        // Coincident midpoints with an infinite inverseLambda give 0 * infinity, a NaN that
        // pairKernel turns into 1/8.
        sum += segments.weight[i] * pairKernel(std::sqrt(dx * dx + dy * dy) * inverseLambda, table);
    }
    return sum;
}

}  // namespace velmor
