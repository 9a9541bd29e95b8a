#pragma once

#include <array>
#include <cstdint>

namespace gw {

// Smooth 2D simplex-style gradient noise with fractal octaves; values in [-1, 1].
// Each octave doubles the frequency and halves the amplitude.
class GradientNoise {
public:
    GradientNoise() { configure(0, 0.05, 1); }
    GradientNoise(std::uint64_t seed, double frequency, int octaves) {
        configure(seed, frequency, octaves);
    }

    void configure(std::uint64_t seed, double frequency, int octaves);
    double sample(double x, double y) const;

    // One octave at unit frequency, for tests of the raw range.
    double simplex(double x, double y) const;

private:
    std::array<std::uint8_t, 512> _perm{};
    double _frequency = 0.05;
    int _octaves = 1;
};

} // namespace gw
