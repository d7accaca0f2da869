#pragma once
// The long pathline the benchmarks of the moment integral and of the whole run share.
#include <cmath>
#include <cstdint>

#include "input/pathline.hpp"
#include "params/statistical_parameters.hpp"

namespace velmor::bench {

inline constexpr std::int32_t longPath = 20'000;

// A gently curving path of about one length unit per step from (x0, y0).
inline Pathline curvingPath(std::int32_t n, double x0 = 0.0, double y0 = 0.0) {
    Pathline p = sizedPathline(1, n);
    double x = x0, y = y0, heading = 0.0;
    for (std::int32_t k = 1; k <= n; ++k) {
        p.pathX(k) = x;
        p.pathY(k) = y;
        p.pathTime(k) = 3.0 * double(k - 1);
        if (k > 1)
            p.pathDistance(k) =
                p.pathDistance(k - 1) + std::hypot(x - p.pathX(k - 1), y - p.pathY(k - 1));
        double const ds = 0.8 + 0.4 * std::fabs(std::sin(double(k) * 0.37));
        heading += 2e-4 * std::cos(double(k) * 5e-4);
        x += ds * std::cos(heading);
        y += ds * std::sin(heading);
    }
    p.startX = p.pathX(1);
    p.startY = p.pathY(1);
    return p;
}

// A smooth stretching exponent of modest size along a path of n points.
inline OneBased<double> curvingStretch(std::int32_t n) {
    OneBased<double> s(n);
    for (std::int32_t k = 1; k <= n; ++k) s(k) = 0.4 * std::sin(double(k) * 1e-3);
    return s;
}

// The variance 0.5 and a correlation length of a tenth of the path: the program's defaults.
inline StatisticalParameters parametersFor(Pathline const& path) {
    StatisticalParameters s;
    s.varianceY = 0.5f;
    s.correlationLength = float(path.pathDistance(path.npoints) * 0.1);
    s.initialMoment = 0.0;
    return s;
}

}  // namespace velmor::bench
