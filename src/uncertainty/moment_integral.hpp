#pragma once
// The second transversal moment of the particle displacement that the variability of Y = ln K
// produces along the path: a midpoint-rule double integral over pairs of path segments of the
// transverse velocity covariance, extended one segment at a time.
#include <cstdint>
#include <iosfwd>

#include "input/pathline.hpp"
#include "params/statistical_parameters.hpp"

namespace velmor {

// First-order covariance of the velocity component transverse to the mean flow between two
// points r correlation lengths apart along it, normalised by the squared mean velocity and the
// variance, for an isotropic exponential Y field: tends to 1/8 at r = 0.
double transverseVelocityCovariance(double r);

// Adds the terms of segment k (the segment joining points k-1 and k) to momentSum, writes the
// point's console line and returns M(k). Calls must come for k = 2, 3, ..., npoints in turn,
// after momentSum was set to 0.
double accumulateMoment(std::int32_t k, double& momentSum, Pathline const& path,
                        StatisticalParameters const& parameters, std::ostream& console);

}  // namespace velmor
