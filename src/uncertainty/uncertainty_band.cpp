#include "uncertainty/uncertainty_band.hpp"

#include <cmath>

#include "uncertainty/worker_threads.hpp"

namespace velmor {

BandPoint uncertaintyBand(Pathline const& path, std::int32_t k, double moment,
                          double initialMoment) {
    BandPoint band{};
    band.moment = moment;
    band.totalMoment = moment + initialMoment;
    if (!(band.totalMoment >= 0.0)) band.totalMoment = 0.0;  // negative or NaN

    // The direction at point k: the chord between its neighbours, the last segment at the end.
    std::int32_t const after = k < path.npoints ? k + 1 : k;
    double const dx = path.pathX(after) - path.pathX(k - 1);
    double const dy = path.pathY(after) - path.pathY(k - 1);
    double const length = std::sqrt(dx * dx + dy * dy);
    double ux = 0.0, uy = 0.0;
    if (length > 1e-10) {
        ux = dx / length;
        uy = dy / length;
    }

    double const halfWidth = band.totalMoment > 0.0 ? 2.0 * std::sqrt(band.totalMoment) : 0.0;
    double const xm = (path.pathX(k - 1) + path.pathX(k)) * 0.5;
    double const ym = (path.pathY(k - 1) + path.pathY(k)) * 0.5;
    band.xLeft = xm - halfWidth * uy;
    band.yLeft = ym + halfWidth * ux;
    band.xRight = xm + halfWidth * uy;
    band.yRight = ym - halfWidth * ux;
    return band;
}

double integralMoment(double sum, double logStretch, StatisticalParameters const& parameters) {
    return (parameters.variance() * sum) * std::exp(2.0 * logStretch);
}

OneBased<BandPoint> bandsAlongPath(Pathline const& path, OneBased<double> const& logStretch,
                                   OneBased<double> const& increments,
                                   StatisticalParameters const& parameters) {
    std::int32_t const n = path.npoints;
    OneBased<BandPoint> bands(n);
    if (n < 2) return bands;
    // The sums are taken in the order of the points, the one step that cannot be shared out;
    // each is kept in its point's moment until the band replaces it.
    MomentSum sum;
    for (std::int32_t k = 2; k <= n; ++k) bands(k).moment = sum.extend(increments(k));
        // A point's band depends on its own sum alone; a short path stays on one thread, where a
        // team would cost more to wake than the points take.
#pragma omp parallel for schedule(static) if (n > 8192) num_threads(n > 8192 ? workerThreads() : 1)
    for (std::int32_t k = 2; k <= n; ++k) {
        double const moment = integralMoment(bands(k).moment, logStretch(k), parameters);
        bands(k) = uncertaintyBand(path, k, moment, parameters.initialMoment);
    }
    return bands;
}

}  // namespace velmor
