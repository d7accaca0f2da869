#include "uncertainty/moment_integral.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <ostream>
#include <vector>

#include "textio/layout.hpp"
#include "uncertainty/worker_threads.hpp"

namespace velmor {
namespace {

// Separations up to the single-precision value of 1e-20 count as none: the kernel is 1/8 there,
// which covers every segment paired with itself.
constexpr double noSeparation = 9.999999682655225e-21;
constexpr double kernelAtZero = 0.125;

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
// stays within 4e-17 of K everywhere (checked against 113-bit values), against 2e-16 asked.
constexpr int intervalsPerUnit = 4;
constexpr int tableIntervals = 45 * intervalsPerUnit;  // up to r = 45
constexpr int tableTerms = 12;

struct KernelTable {
    std::array<std::array<double, tableTerms>, tableIntervals> power;
};

KernelTable buildKernelTable() {
    constexpr int n = tableTerms;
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
    long double const halfWidth = 0.5L / intervalsPerUnit;
    for (int interval = 0; interval < tableIntervals; ++interval) {
        long double const centre = ((long double)interval + 0.5L) / intervalsPerUnit;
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

KernelTable const kernelTable = buildKernelTable();

inline double kernel(double r) {
    double const s = r * double(intervalsPerUnit);
    if (s >= 0.0 && s < double(tableIntervals)) {
        int const interval = int(s);
        double const t = 2.0 * s - double(2 * interval + 1);
        double const* a = kernelTable.power[std::size_t(interval)].data();
        // Estrin's scheme: short chains of dependent operations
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

// "Not greater than" the threshold, so that a separation of 0 / 0 (a correlation length of 0)
// also counts as none, as a segment paired with itself always does.
inline double pairKernel(double r) { return !(r > noSeparation) ? kernelAtZero : kernel(r); }

// Segment i joins points i-1 and i: its midpoint, its length weight and its mean stretching.
struct Segment {
    double xm, ym, ds, em;
};

Segment segmentOf(Pathline const& path, std::int32_t i) {
    return {(path.pathX(i - 1) + path.pathX(i)) * 0.5, (path.pathY(i - 1) + path.pathY(i)) * 0.5,
            std::fabs(path.pathDistance(i) - path.pathDistance(i - 1)),
            (path.logStretch(i - 1) + path.logStretch(i)) * 0.5};
}

double pairTerm(Segment const& a, Segment const& b, double lambda) {
    double const dx = a.xm - b.xm, dy = a.ym - b.ym;
    double const r = std::sqrt(dx * dx + dy * dy) / lambda;
    return std::exp(-(a.em + b.em)) * pairKernel(r) * a.ds * b.ds;
}

// Up to this size of stretching exponent, exp(-em(a)) * exp(-em(b)) can neither overflow nor
// lose digits to underflow, so the factor of each pair splits into one factor per segment.
constexpr double splitExponentLimit = 300.0;

}  // namespace

double transverseVelocityCovariance(double r) { return kernel(r); }

double accumulateMoment(std::int32_t k, double& momentSum, Pathline const& path,
                        StatisticalParameters const& parameters, std::ostream& console) {
    double const lambda = parameters.lambda();
    Segment const last = segmentOf(path, k);
    for (std::int32_t i = 2; i <= k; ++i) momentSum += pairTerm(last, segmentOf(path, i), lambda);
    for (std::int32_t j = 2; j < k; ++j) momentSum += pairTerm(segmentOf(path, j), last, lambda);
    double const moment = integralMoment(k, momentSum, path, parameters);
    std::string line;
    putMomentLine(line, k, path, moment);
    line += '\n';
    console << line;
    return moment;
}

OneBased<double> momentIncrements(Pathline const& path, StatisticalParameters const& parameters) {
    std::int32_t const n = path.npoints;
    OneBased<double> increments(n);
    if (n < 2) return increments;

    // Per-segment values, formed once: index i holds segment i (index 0 and 1 unused).
    std::size_t const count = std::size_t(n) + 1;
    std::vector<double> xm(count), ym(count), ds(count), em(count), weight(count);
    bool split = true;
    for (std::int32_t i = 2; i <= n; ++i) {
        Segment const s = segmentOf(path, i);
        std::size_t const at = std::size_t(i);
        xm[at] = s.xm;
        ym[at] = s.ym;
        ds[at] = s.ds;
        em[at] = s.em;
        if (!(std::fabs(s.em) <= splitExponentLimit)) split = false;
    }
    if (split)
        for (std::size_t i = 2; i < count; ++i) weight[i] = std::exp(-em[i]) * ds[i];
    double const inverseLambda = 1.0 / parameters.lambda();
    // A segment paired with itself is no distance apart, whatever the correlation length (even
    // the 0 / 0 of a length of 0 counts as none), so its kernel is always 1/8.
    constexpr double self = kernelAtZero;

    // The work of point k grows with k: hand out the largest first, in small chunks.
#pragma omp parallel for schedule(dynamic, 16) if (n > 256) num_threads(n > 256 ? workerThreads() : 1)
    for (std::int32_t q = 0; q < n - 1; ++q) {
        std::size_t const k = std::size_t(n - q);
        double const xk = xm[k], yk = ym[k];
        auto kernelWith = [&](std::size_t i) {  // of segment k paired with segment i
            double const dx = xk - xm[i], dy = yk - ym[i];
            return pairKernel(std::sqrt(dx * dx + dy * dy) * inverseLambda);
        };
        double cross = 0.0;  // sum over earlier segments i of the kernel, weighted
        if (split) {
            for (std::size_t i = 2; i < k; ++i) cross += weight[i] * kernelWith(i);
            // The pair (k, i) appears twice in the double sum with the same kernel value.
            increments(std::int32_t(k)) = weight[k] * weight[k] * self + 2.0 * (weight[k] * cross);
        } else {
            for (std::size_t i = 2; i < k; ++i)
                cross += std::exp(-(em[k] + em[i])) * kernelWith(i) * ds[i];
            increments(std::int32_t(k)) =
                std::exp(-(em[k] + em[k])) * self * ds[k] * ds[k] + 2.0 * (cross * ds[k]);
        }
    }
    return increments;
}

double integralMoment(std::int32_t k, double momentSum, Pathline const& path,
                      StatisticalParameters const& parameters) {
    return (parameters.variance() * momentSum) * std::exp(2.0 * path.logStretch(k));
}

void putMomentLine(std::string& line, std::int32_t k, Pathline const& path, double moment) {
    // " I " I4 "  X " E10.4 "  Y " E15.7 "  T " E15.7 "  DM" E11.4
    putA(line, " I ");
    putI(line, k, 4);
    putA(line, "  X ");
    putE(line, path.pathX(k), 10, 4);
    putA(line, "  Y ");
    putE(line, path.pathY(k), 15, 7);
    putA(line, "  T ");
    putE(line, path.pathTime(k), 15, 7);
    putA(line, "  DM");
    putE(line, moment, 11, 4);
}

}  // namespace velmor
