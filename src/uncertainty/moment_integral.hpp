#pragma once
// The second transversal moment of the particle displacement that the variability of Y = ln K
// produces along the path: a midpoint-rule double integral over pairs of path segments of the
// transverse velocity covariance, extended one segment at a time.
#include <cstdint>

#include "base/one_based.hpp"
#include "input/pathline.hpp"
#include "params/statistical_parameters.hpp"

namespace velmor {

// The form of the loop over the pairs of segments: the fastest this processor runs (vectorised
// where it can be), or the plain loop. Both give the same bits.
enum class PairLoop { fastest, plain };

// The amount by which each point k = 2..npoints extends the running sum of the moment integral
// (MomentSum): the diagonal term of segment k and twice its cross terms with every earlier
// segment. It depends only on points 1 to k and not on the sum, so all points are formed at once,
// spread over the machine's cores, each summed by one thread in a fixed order: the same bits for
// any number of threads. Element 1 is 0. `logStretch` is the path's transverseStretching. The
// moments M(k) formed from them agree with those of the plain term-by-term sum in the original
// order (2k - 3 terms, 2k - 4 kernels at point k) to within 5e-14 of the sum of the absolute values
// of all their terms on paths of up to 700 points (the tests measure at most 2.6e-14): the
// difference is that of two orders of summation, and grows with the number of terms.
OneBased<double> momentIncrements(Pathline const& path, OneBased<double> const& logStretch,
                                  StatisticalParameters const& parameters,
                                  PairLoop loop = PairLoop::fastest);

}  // namespace velmor
