#pragma once

#include <cstdint>

namespace gw {

// PCG-XSH-RR 32-bit generator. Every conversion to reals and ranges is written out here, so
// a seeded sequence is the same on every platform and standard library.
class Rng {
public:
    explicit Rng(std::uint64_t seed = 0x853c49e6748fea9bULL, std::uint64_t stream = 0xda3e39cb94b95bdbULL);

    // A generator seeded from the operating system's cryptographic source, for identities.
    static Rng from_entropy();

    void seed(std::uint64_t seed, std::uint64_t stream = 0xda3e39cb94b95bdbULL);

    std::uint32_t next_u32();
    // Uniform real in [0, 1) with 32 bits of resolution: next_u32() / 2^32.
    double randf();
    // Uniform real in [lo, hi).
    double randf_range(double lo, double hi);
    // Uniform integer in [lo, hi], both ends included; unbiased (rejection sampling).
    std::int64_t randi_range(std::int64_t lo, std::int64_t hi);
    // Uniform integer in [0, bound); bound 0 gives 0.
    std::uint32_t bounded(std::uint32_t bound);

private:
    std::uint64_t _state = 0;
    std::uint64_t _inc = 0;
};

} // namespace gw
