#include "uncertainty/moment_integral.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <ostream>
#include <vector>

#include "textio/layout.hpp"

namespace velmor {
namespace {

// Separations up to the single-precision value of 1e-20 count as none: the kernel is 1/8 there,
// which covers every segment paired with itself.
constexpr double noSeparation = 9.999999682655225e-21;

// Below this the kernel comes from its power series, above it from the closed form
//   K(r) = 9/r^4 - 1/(2 r^2) - e^-r (1/r + 4/r^2 + 9/r^3 + 9/r^4).
// The closed form cancels: its terms grow like 9/r^4 while K stays below 1/8, and in double
// arithmetic its error (about 1e-16 times those terms, plus the rounding of 1/r carried through
// them) is 2.4e-16 near r = 2 and 1.2e-16 near r = 2.5; from r = 3 on it stays below 5e-17.
// The series form below stays near 2e-17 everywhere under 3, so 3 is where both are good.
constexpr double seriesLimit = 3.0;
// Beyond this e^-r u (1 + ...) is below the last bit of K (e^-45 / 45 is 6e-22, K about -2.5e-4).
constexpr double noExponentialPart = 45.0;

// Collecting the series of K = sum (-1)^n (n+1)^2 (n+3)/(n+4)! r^n by powers of e^-r gives
//   K(r) = e^-r (1/8 - sum_{j>=1} a_j r^j),   a_j = ((j+3)(j+4)/2 - 9) / (j+4)!  (all > 0),
// whose only cancellation is the difference with 1/8, damped by e^-r: its error stays a few
// 1e-17. At r = 3, a_27 r^27 e^-r is below 1e-19, so 27 terms do.
constexpr int seriesTerms = 27;
constexpr std::array<double, seriesTerms + 1> seriesCoefficients = [] {
    std::array<double, seriesTerms + 1> a{};
    double factorial = 24.0;  // (j+4)! for j = 0
    for (int j = 1; j <= seriesTerms; ++j) {
        factorial *= double(j + 4);
        a[std::size_t(j)] = (double((j + 3) * (j + 4)) * 0.5 - 9.0) / factorial;
    }
    return a;
}();

inline double kernel(double r) {
    if (r < seriesLimit) {
        double p = seriesCoefficients[seriesTerms];
        for (int j = seriesTerms - 1; j >= 1; --j) p = p * r + seriesCoefficients[std::size_t(j)];
        return std::exp(-r) * (0.125 - r * p);
    }
    double const u = 1.0 / r, u2 = u * u;
    double const algebraic = u2 * (9.0 * u2 - 0.5);  // no overflow for huge r: u2 goes to 0
    if (r > noExponentialPart) return algebraic;
    return algebraic - std::exp(-r) * (u * (1.0 + u * (4.0 + u * (9.0 + 9.0 * u))));
}

inline double pairKernel(double r) { return r <= noSeparation ? 0.125 : kernel(r); }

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

    // The work of point k grows with k: hand out the largest first, in small chunks.
#pragma omp parallel for schedule(dynamic, 16) if (n > 256)
    for (std::int32_t q = 0; q < n - 1; ++q) {
        std::size_t const k = std::size_t(n - q);
        double const xk = xm[k], yk = ym[k];
        double cross = 0.0;  // sum over earlier segments i of the kernel, weighted
        if (split) {
            for (std::size_t i = 2; i < k; ++i) {
                double const dx = xk - xm[i], dy = yk - ym[i];
                double const r = std::sqrt(dx * dx + dy * dy) * inverseLambda;
                cross += weight[i] * pairKernel(r);
            }
            // The pair (k, i) appears twice in the double sum with the same kernel value.
            increments(std::int32_t(k)) = weight[k] * weight[k] * 0.125 + 2.0 * (weight[k] * cross);
        } else {
            for (std::size_t i = 2; i < k; ++i) {
                double const dx = xk - xm[i], dy = yk - ym[i];
                double const r = std::sqrt(dx * dx + dy * dy) * inverseLambda;
                cross += std::exp(-(em[k] + em[i])) * pairKernel(r) * ds[i];
            }
            increments(std::int32_t(k)) =
                std::exp(-(em[k] + em[k])) * 0.125 * ds[k] * ds[k] + 2.0 * (cross * ds[k]);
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
