#pragma once
// The transverse velocity covariance K(r) of the moment integral, evaluated from a table of
// polynomials built once, on first use, from an extended-precision evaluation.
#include <array>
#include <cmath>
#include <cstddef>

namespace velmor {

// First-order covariance of the velocity component transverse to the mean flow between two
// points r correlation lengths apart along it, normalised by the squared mean velocity and the
// variance, for an isotropic exponential Y field: tends to 1/8 at r = 0. Within 3e-17 absolute
// of the exact value for every r >= 0 (K lies between -0.009 and 1/8); NaN gives NaN.
double transverseVelocityCovariance(double r);

// Separations up to the single-precision value of 1e-20 count as none: the kernel is 1/8 there,
// which covers every segment paired with itself.
inline constexpr double noSeparation = 9.999999682655225e-21;
inline constexpr double kernelAtZero = 0.125;

// Up to r = 45 the kernel is a polynomial of degree 11 on each quarter of a correlation length,
// in powers of t, the position in the quarter scaled to [-1, 1]; beyond it is algebraic.
inline constexpr int kernelIntervalsPerUnit = 4;
inline constexpr int kernelTableIntervals = 45 * kernelIntervalsPerUnit;
inline constexpr int kernelTableTerms = 12;

struct KernelTable {
    // power[interval][m]: the coefficient of t^m on [interval / 4, (interval + 1) / 4]
    std::array<std::array<double, kernelTableTerms>, kernelTableIntervals> power;
};

// The table, built on the first call (safe from any thread).
KernelTable const& kernelTable();

// K(r) from the table: the polynomial of r's quarter, Estrin's scheme, each product rounded
// before it is added; beyond the table the algebraic part alone. Every evaluation of the kernel
// in the program takes exactly these operations in this order, so all give the same bits.
inline double tableKernel(double r, KernelTable const& table) {
    double const s = r * double(kernelIntervalsPerUnit);
    if (s >= 0.0 && s < double(kernelTableIntervals)) {
        int const interval = int(s);
        double const t = 2.0 * s - double(2 * interval + 1);
        double const* a = table.power[std::size_t(interval)].data();
        double const t2 = t * t, t4 = t2 * t2, t8 = t4 * t4;
        double const p0 = (a[0] + a[1] * t) + (a[2] + a[3] * t) * t2;
        double const p1 = (a[4] + a[5] * t) + (a[6] + a[7] * t) * t2;
        double const p2 = (a[8] + a[9] * t) + (a[10] + a[11] * t) * t2;
        return (p0 + p1 * t4) + p2 * t8;
    }
    double const u = 1.0 / r, u2 = u * u;
    double const algebraic = u2 * (9.0 * u2 - 0.5);  // no overflow for huge r: u2 goes to 0
    if (!(r < 0.0)) return algebraic;                // beyond the table, or NaN
    // A negative separation comes only from a negative correlation length.
    return algebraic - std::exp(-r) * (u * (1.0 + u * (4.0 + u * (9.0 + 9.0 * u))));
}

// The kernel of a pair of segments r correlation lengths apart. "Not greater than" the
// threshold, so that a separation of 0 / 0 (a correlation length of 0) also counts as none, as
// a segment paired with itself always does.
inline double pairKernel(double r, KernelTable const& table) {
    return !(r > noSeparation) ? kernelAtZero : tableKernel(r, table);
}

}  // namespace velmor
