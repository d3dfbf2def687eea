#pragma once
// Random draws that come out the same on every platform and compiler:
// std::mt19937_64 is fully specified by the standard, but the algorithms of
// std::uniform_real_distribution and std::normal_distribution are not, so the
// transforms are written here.

#include "xmath/CorrectlyRounded.h"

#include <cmath>
#include <cstdint>
#include <random>

namespace gasflow::uncertainty {

class RandomDraws {
public:
    explicit RandomDraws(std::uint64_t seed) : engine_(seed) {}

    // Uniform in [0, 1): the top 53 bits of one output, exact in a double.
    double Unit() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

    // Uniform in (−1, 1): the rectangular distribution of half-width 1.
    double Rectangular() {
        for (;;) {
            const double x = 2.0 * Unit() - 1.0;
            if (x != -1.0) {
                return x;
            }
        }
    }

    // Standard normal by Marsaglia's polar method: a point (x, y) uniform in
    // the unit disc gives x·√(−2·ln s / s), s = x² + y². The second value of
    // each pair is kept for the next call.
    double Normal() {
        if (hasSpare_) {
            hasSpare_ = false;
            return spare_;
        }
        for (;;) {
            const double x = Rectangular();
            const double y = Rectangular();
            const double s = x * x + y * y;
            if (s > 0.0 && s < 1.0) {
                // ln from xmath: the same draws for a seed on every processor and system.
                const double f =
                    std::sqrt(-2.0 * static_cast<double>(xmath::Ln(static_cast<long double>(s))) / s);
                spare_ = y * f;
                hasSpare_ = true;
                return x * f;
            }
        }
    }

private:
    std::mt19937_64 engine_;
    double spare_ = 0;
    bool hasSpare_ = false;
};

// A seed for the stream of block `block` of a run seeded with `seed`
// (splitmix64 of their combination): each block of trials draws from its own
// stream, so the results do not depend on the number of threads.
inline std::uint64_t BlockSeed(std::uint64_t seed, std::uint64_t block) {
    std::uint64_t z = seed + (block + 1) * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace gasflow::uncertainty
