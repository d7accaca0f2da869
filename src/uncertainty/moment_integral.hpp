#pragma once
// The second transversal moment of the particle displacement that the variability of Y = ln K
// produces along the path: a midpoint-rule double integral over pairs of path segments of the
// transverse velocity covariance, extended one segment at a time.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "base/one_based.hpp"
#include "input/pathline.hpp"
#include "params/statistical_parameters.hpp"

namespace velmor {

// Adds the terms of segment k (the segment joining points k-1 and k) to momentSum, writes the
// point's console line and returns M(k). Calls must come for k = 2, 3, ..., npoints in turn,
// after momentSum was set to 0.
//
// This is the plain evaluation, term by term in the original order (2k - 3 terms, 2k - 4
// kernels); the result file uses momentIncrements, which gives the same sums far faster.
double accumulateMoment(std::int32_t k, double& momentSum, Pathline const& path,
                        StatisticalParameters const& parameters, std::ostream& console);

// The form of the loop over the pairs of segments: the fastest this processor runs (vectorised
// where it can be), or the plain loop. Both give the same bits.
enum class PairLoop { fastest, plain };

// The amount by which each point k = 2..npoints extends momentSum: the diagonal term of
// segment k and twice its cross terms with every earlier segment. It depends only on points 1
// to k and not on momentSum, so all points are formed at once, spread over the machine's
// cores, each summed by one thread in a fixed order: the same bits for any number of threads.
// Element 1 is 0. The moments M(k) formed from them agree with those of accumulateMoment to
// within 5e-14 of the sum of the absolute values of all their terms on paths of up to 700
// points (the tests measure at most 2.6e-14): the difference is that of two orders of
// summation, and grows with the number of terms.
OneBased<double> momentIncrements(Pathline const& path, StatisticalParameters const& parameters,
                                  PairLoop loop = PairLoop::fastest);

// M(k) = (variance * momentSum) * exp(2 logStretch(k)): the running sum carried to point k by
// the stretching of the flow there.
double integralMoment(std::int32_t k, double momentSum, Pathline const& path,
                      StatisticalParameters const& parameters);

// Appends point k's console line (without its line end), M being M(k):
// " I " I4 "  X " E10.4 "  Y " E15.7 "  T " E15.7 "  DM" E11.4.
void putMomentLine(std::string& line, std::int32_t k, Pathline const& path, double moment);

}  // namespace velmor
