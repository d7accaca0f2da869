#include "uncertainty/covariance_kernel.hpp"

#include <cmath>
#include <limits>

namespace velmor {
namespace {

// The values the table is fitted to are formed, and the fit made, with the 64-bit significand
// of the x87 extended format: that keeps their errors near 1e-20 and leaves the table's own
// rounding the whole of its error. With a long double no wider than a double the evaluation
// below would be off by up to 2.4e-16, and the table with it.
static_assert(std::numeric_limits<long double>::digits >= 64,
              "the kernel table is fitted in 80-bit extended precision");

// The kernel K(r) = 9/r^4 - 1/(2 r^2) - e^-r (1/r + 4/r^2 + 9/r^3 + 9/r^4) is evaluated from a
// table of polynomials, one for each quarter of a correlation length up to r = 45, fitted once
// at start-up to an extended-precision evaluation; beyond 45 the exponential part is below the
// last bit of K (e^-45 / 45 is 6e-22, K about -2.5e-4) and the rest is cheap and exact enough.
//
// The extended-precision evaluation itself has two forms. The closed form cancels: its terms
// grow like 9/r^4 while K stays below 1/8, so it loses about log10(72 / r^4) digits; in 80-bit
// arithmetic that still leaves better than 1e-18 from r = 3 on (in double only from there
// would it stay below 5e-17, and near r = 2 its error reaches 2.4e-16). Below r = 3 the power
// series sum (-1)^n (n+1)^2 (n+3)/(n+4)! r^n, collected by powers of e^-r, gives
//   K(r) = e^-r (1/8 - sum_{j>=1} a_j r^j),   a_j = ((j+3)(j+4)/2 - 9) / (j+4)!  (all > 0),
// whose only cancellation is the difference with 1/8, damped by e^-r: it is good to a few
// times 1e-20. At r = 3, a_j r^j e^-r is below 1e-21 from j = 30 on.
constexpr double seriesLimit = 3.0;
constexpr int seriesTerms = 30;

long double preciseKernel(long double r) {
    if (r < (long double)seriesLimit) {
        static std::array<long double, seriesTerms + 1> const a = [] {
            std::array<long double, seriesTerms + 1> c{};
            long double factorial = 24.0L;  // (j+4)! for j = 0
            for (int j = 1; j <= seriesTerms; ++j) {
                factorial *= (long double)(j + 4);
                c[std::size_t(j)] = ((long double)((j + 3) * (j + 4)) * 0.5L - 9.0L) / factorial;
            }
            return c;
        }();
        long double p = a[seriesTerms];
        for (int j = seriesTerms - 1; j >= 1; --j) p = p * r + a[std::size_t(j)];
        return std::exp(-r) * (0.125L - r * p);
    }
    long double const u = 1.0L / r, u2 = u * u;
    return u2 * (9.0L * u2 - 0.5L) -
           std::exp(-r) * (u * (1.0L + u * (4.0L + u * (9.0L + 9.0L * u))));
}

// Four intervals per correlation length; on each, K is interpolated at 12 Chebyshev points and
// the interpolant rewritten in powers of t, the position in the interval scaled to [-1, 1].
// K is entire and varies little over a quarter: the degree-11 interpolant, evaluated in double,
// stays within 3e-17 of K everywhere (the tests check every interval against 113-bit values).
KernelTable buildKernelTable() {
    constexpr int n = kernelTableTerms;
    long double const pi = 3.141592653589793238462643383279502884L;
    long double node[n];  // the Chebyshev points on [-1, 1]
    for (int k = 0; k < n; ++k) node[k] = std::cos(pi * (k + 0.5L) / n);
    // The interpolant's coefficient of t^m is sum_k f(node k) weight[k][m]: the Chebyshev
    // coefficients c_j = (2 - [j = 0]) / n sum_k f_k T_j(node k), times the coefficient of t^m
    // in T_j, which follows from T_{j+1} = 2 t T_j - T_{j-1}.
    long double monomial[n][n] = {};  // monomial[j][m]: coefficient of t^m in T_j
    monomial[0][0] = 1.0L;
    monomial[1][1] = 1.0L;
    for (int j = 1; j + 1 < n; ++j)
        for (int m = 0; m < n; ++m)
            monomial[j + 1][m] = (m > 0 ? 2.0L * monomial[j][m - 1] : 0.0L) - monomial[j - 1][m];
    long double weight[n][n] = {};
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j) {
            long double const c = (j == 0 ? 1.0L : 2.0L) / n * std::cos(pi * j * (k + 0.5L) / n);
            for (int m = 0; m < n; ++m) weight[k][m] += c * monomial[j][m];
        }

    KernelTable table{};
    long double const halfWidth = 0.5L / kernelIntervalsPerUnit;
    for (int interval = 0; interval < kernelTableIntervals; ++interval) {
        long double const centre = ((long double)interval + 0.5L) / kernelIntervalsPerUnit;
        long double power[n] = {};
        for (int k = 0; k < n; ++k) {
            long double const f = preciseKernel(centre + halfWidth * node[k]);
            for (int m = 0; m < n; ++m) power[m] += f * weight[k][m];
        }
        for (int m = 0; m < n; ++m)
            table.power[std::size_t(interval)][std::size_t(m)] = double(power[m]);
    }
    return table;
}

// Built on first use, so that no order of initialisation between files can find it empty.
inline KernelTable const& theTable() {
    static KernelTable const table = buildKernelTable();
    return table;
}

}  // namespace

KernelTable const& kernelTable() { return theTable(); }

double transverseVelocityCovariance(double r) { return tableKernel(r, theTable()); }

}  // namespace velmor
