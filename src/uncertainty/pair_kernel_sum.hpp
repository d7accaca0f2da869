#pragma once
// The innermost loop of the moment increments: one segment's kernel with each earlier segment,
// weighted and summed, in a plain form for every processor and a vectorised one for those with
// AVX2. Both add the same terms, formed by the same operations, in the same order, so they give
// the same bits.
#include <cstddef>

#include "uncertainty/covariance_kernel.hpp"

namespace velmor {

// The segments of a path by number: midpoint and weight of segment i at index i. Every array
// holds at least k + 3 values for each k summed (the vectorised form reads up to three values
// past the last it adds).
struct SegmentColumns {
    double const* xm;
    double const* ym;
    double const* weight;
};

// For i = 2, 3, ..., k - 1 in that order, sum += weight[i] * pairKernel(distance of the
// midpoints of i and k * inverseLambda); returns the sum, which starts at 0. The vectorised form
// takes an inverseLambda >= 0 or +infinity only (separations of 0 or more, or NaN); the plain
// form takes any, and is the one given the negative inverseLambda of a negative correlation
// length.
using PairKernelSum = double (*)(SegmentColumns const& segments, std::size_t k,
                                 double inverseLambda, KernelTable const& table);

double plainPairKernelSum(SegmentColumns const& segments, std::size_t k, double inverseLambda,
                          KernelTable const& table);

// The vectorised form where this processor can run it; nullptr elsewhere.
PairKernelSum vectorPairKernelSum();

}  // namespace velmor
