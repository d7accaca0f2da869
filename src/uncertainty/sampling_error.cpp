#include "uncertainty/sampling_error.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "uncertainty/covariance_kernel.hpp"

namespace velmor {
namespace {

// Eight-point Gauss-Legendre nodes and weights on [-1, 1], the positive half.
constexpr std::array<double, 4> gaussNode{0.1834346424956498, 0.5255324099163290,
                                          0.7966664774136267, 0.9602898564975363};
constexpr std::array<double, 4> gaussWeight{0.3626837833783620, 0.3137066458778873,
                                            0.2223810344533745, 0.1012285362903763};

}  // namespace

double straightPathMoment(double length, double lambda) {
    if (!(length > 0.0) || !(lambda > 0.0)) return 0.0;
    // K is smooth for r > 0 and the weight (L - r) linear, so pieces of a quarter of lambda,
    // eight nodes each, give the integral to rounding; a very long path takes longer pieces,
    // where K has long since become its slow algebraic tail.
    int const pieces = int(std::min(4096.0, std::ceil(4.0 * length / lambda)));
    double const width = length / double(pieces);
    double sum = 0.0;
    for (int p = 0; p < pieces; ++p) {
        double const centre = (double(p) + 0.5) * width;
        double piece = 0.0;
        for (std::size_t n = 0; n < gaussNode.size(); ++n)
            for (double const sign : {-1.0, 1.0}) {
                double const r = centre + sign * gaussNode[n] * 0.5 * width;
                piece += gaussWeight[n] * (length - r) * transverseVelocityCovariance(r / lambda);
            }
        sum += piece * 0.5 * width;
    }
    return 2.0 * sum;
}

double midpointExcess(double h, double length, double lambda) {
    double const ratio = length / lambda;
    return h * h * (ratio / 45.0 + (kernelAtZero - transverseVelocityCovariance(ratio)) / 6.0);
}

double samplingRelativeError(double h, double length, double lambda) {
    if (!(lambda > 0.0)) return std::numeric_limits<double>::quiet_NaN();
    if (!(h > 0.0) || !(length > 0.0)) return 0.0;
    return midpointExcess(h, length, lambda) / straightPathMoment(length, lambda);
}

}  // namespace velmor
