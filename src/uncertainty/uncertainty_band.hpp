#pragma once
// The band of two standard deviations of transversal displacement on either side of the path:
// from the moment increments to the band at every point, with no file and no console.
#include <cstdint>

#include "base/one_based.hpp"
#include "input/pathline.hpp"
#include "params/statistical_parameters.hpp"

namespace velmor {

// The two edges of the band at point k, placed about the midpoint of the segment ending there,
// and the moments that set its width.
struct BandPoint {
    double xLeft, yLeft, xRight, yRight;
    double totalMoment;  // M(k) + initialMoment, 0 when that is negative or NaN
    double moment;       // M(k), the moment integral carried to point k
};

// The band at point k (2 <= k <= npoints) for the moment integral M(k) = `moment`.
BandPoint uncertaintyBand(Pathline const& path, std::int32_t k, double moment,
                          double initialMoment);

// The running double sum of the moment integral along one path, point after point from 0. The
// one place where a sum that turned negative or NaN starts again from 0.
struct MomentSum {
    double value = 0.0;

    // Ends point k, whose terms `value` holds and whose M(k) was formed from it: a negative or
    // NaN sum is reset to 0, so that the sum of the points after it grows from 0 again.
    void endPoint() {
        if (!(value >= 0.0)) value = 0.0;
    }
    // Point k's terms added at once: returns the sum M(k) is formed from, and ends the point.
    double extend(double increment) {
        value += increment;
        double const sum = value;
        endPoint();
        return sum;
    }
};

// M(k) = (variance * sum) * exp(2 logStretch(k)): the running sum carried to point k by the
// stretching of the flow there.
double integralMoment(double sum, double logStretch, StatisticalParameters const& parameters);

// The band at every point 2..npoints (element 1 is left zero): `increments` (momentIncrements)
// run through in the order of the points by a MomentSum, each sum carried to its point by
// `logStretch` (transverseStretching) and widened by the initial moment.
OneBased<BandPoint> bandsAlongPath(Pathline const& path, OneBased<double> const& logStretch,
                                   OneBased<double> const& increments,
                                   StatisticalParameters const& parameters);

}  // namespace velmor
