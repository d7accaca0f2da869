#pragma once
// The random numbers of one realisation of the Monte Carlo study, fixed by the study's seed and
// the realisation's number alone, so that a realisation gives the same bits whichever thread or
// part of an array job draws it.
#include <cstdint>
#include <random>

namespace velmor {

// splitmix64's finaliser: a bijection of 64 bits that spreads neighbouring inputs apart.
std::uint64_t mixBits(std::uint64_t z);

class RealisationStream {
public:
    // Realisation k (1, 2, ...) of the study with this seed: a std::mt19937_64 seeded with
    // mixBits(mixBits(seed) + k * 0x9E3779B97F4A7C15), so that streams of neighbouring numbers
    // or seeds start far apart in the engine's state.
    RealisationStream(std::uint64_t seed, std::uint64_t k);
    // Uniform on (0, 1]: 53 random bits, never 0, so that its logarithm is finite.
    double uniform();
    // A standard normal deviate by the Box-Muller transform, the pair's second kept for the
    // next call: exact in distribution, and the same on every machine with this libm.
    double normal();

private:
    std::mt19937_64 engine_;
    double spare_ = 0.0;
    bool hasSpare_ = false;
};

}  // namespace velmor
