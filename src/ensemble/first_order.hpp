#pragma once
// The first-order second transversal moment of a straight path in uniform mean flow, in closed
// form, the reference velmor's moment integral approximates.
namespace velmor {

// X22 / (sigma^2 lambda^2) after L = `travel` correlation lengths of travel:
// 2 times the integral from 0 to L of (L - r) K(r) dr, K the transverse velocity covariance of
// the moment integral (0.0893 at 1, 1.4098 at 10, 3.6827 at 100). By Gauss-Legendre quadrature
// on every quarter of a correlation length, where K is a polynomial: exact to rounding.
double straightPathMoment(double travel);

}  // namespace velmor
