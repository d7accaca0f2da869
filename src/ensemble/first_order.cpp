/*
 * Integrates the weighted kernel panel by panel, each panel one table interval wide, because the
 * quadrature's exactness holds only where the kernel is a single polynomial.
 */
#include "ensemble/first_order.hpp"

#include <array>
#include <cmath>

#include "uncertainty/covariance_kernel.hpp"

namespace velmor {

double straightPathMoment(double travel) {
    // Written as a negation so that NaN returns 0 here too.
    if (!(travel > 0.0)) return 0.0;
    // Eight-point Gauss-Legendre: exact for degree 15, above the kernel table's 11 (+1 for the
    // weight L - r).
    static constexpr std::array<double, 4> node = {0.1834346424956498, 0.5255324099163290,
                                                    0.7966664774136267, 0.9602898564975363};
    static constexpr std::array<double, 4> weight = {0.3626837833783620, 0.3137066458778873,
                                                      0.2223810344533745, 0.1012285362903763};
    KernelTable const& table = kernelTable();
    double const step = 1.0 / double(kernelIntervalsPerUnit);
    double sum = 0.0;
    for (double a = 0.0; a < travel; a += step) {
        // The last panel is cut at `travel`: with steps of 0.25 and travel 0.6 it runs from 0.5 to
        // 0.6.
        double const b = std::fmin(a + step, travel);
        double const half = 0.5 * (b - a), middle = 0.5 * (a + b);
        for (std::size_t m = 0; m < node.size(); ++m)
            for (double sign : {-1.0, 1.0}) {
                // The nodes are symmetric about the middle, so four stored values give eight
                // points.
                double const r = middle + sign * half * node[m];
                sum += weight[m] * half * (travel - r) * tableKernel(r, table);
            }
    }
    return 2.0 * sum;
}

}  // namespace velmor
