#pragma once
// How far the midpoint double sum of the moment integral stands from the integral itself when
// the path is sampled in segments of a given length: the leading term of the difference on a
// straight path in uniform flow, and the integral it is measured against.
namespace velmor {

// The exact second transversal moment, per unit variance, of a straight path of `length` in
// uniform flow: the double integral of K(|s - s'| / lambda) over the path, 2 int_0^L (L - r)
// K(r / lambda) dr, by Gauss-Legendre quadrature on pieces of at most a quarter of lambda (at
// most 4096 pieces).
double straightPathMoment(double length, double lambda);

// The leading term of the midpoint sum's excess over that integral, per unit variance, for
// segments of length h: h^2 [L / (45 lambda) + (1/8 - K(L / lambda)) / 6].
double midpointExcess(double h, double length, double lambda);

// The relative error of the moment sum that a sampling of segments of h gives on a straight
// path of `length`: midpointExcess / straightPathMoment; 0 for a path or a segment of no
// length, NaN when the correlation length is not above 0.
double samplingRelativeError(double h, double length, double lambda);

}  // namespace velmor
