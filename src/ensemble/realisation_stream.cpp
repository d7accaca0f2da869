/*
 * Derives an engine state from seed and number, then draws from it in sequence. Normals come in
 * pairs, so every second normal() call leaves the engine untouched.
 */
#include "ensemble/realisation_stream.hpp"

#include <cmath>

namespace velmor {

std::uint64_t mixBits(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

RealisationStream::RealisationStream(std::uint64_t seed, std::uint64_t k)
    : engine_(mixBits(mixBits(seed) + k * 0x9E3779B97F4A7C15ULL)) {}

// The 1 added shifts the range: 0 gives 2^-53, and 2^53 - 1 gives exactly 1.
double RealisationStream::uniform() { return double((engine_() >> 11) + 1) * 0x1.0p-53; }

double RealisationStream::normal() {
    if (hasSpare_) {
        hasSpare_ = false;
        return spare_;
    }
    double const radius = std::sqrt(-2.0 * std::log(uniform()));
    double const angle = 6.283185307179586 * uniform();
    spare_ = radius * std::sin(angle);
    hasSpare_ = true;
    return radius * std::cos(angle);
}

}  // namespace velmor
