/*
 * Generates random numbers from a 64-bit state and an increment that selects the stream. The other
 * draws are built on next_u32(), so they share one sequence, and the order of calls decides what
 * later ones return. The integer ranges may use several draws, because they reject some.
 */
#include "core/Rng.h"

#include <QRandomGenerator>

namespace gw {

Rng::Rng(std::uint64_t seed_value, std::uint64_t stream) { seed(seed_value, stream); }

Rng Rng::from_entropy() {
    auto* sys = QRandomGenerator::system();
    return Rng(sys->generate64(), sys->generate64());
}

void Rng::seed(std::uint64_t seed_value, std::uint64_t stream) {
    _state = 0;
    // The increment must be odd for the state to run through its full period. The shift drops the
    // stream's top bit.
    _inc = (stream << 1u) | 1u;
    // The order matters: one step from state zero, then the seed, then a step to mix it in.
    // Changing it changes every seeded sequence.
    next_u32();
    _state += seed_value;
    next_u32();
}

std::uint32_t Rng::next_u32() {
    const std::uint64_t old = _state;
    _state = old * 6364136223846793005ULL + _inc;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // Rotates right by rot; the mask keeps a rot of 0 from shifting by 32, which is undefined.
    return (xorshifted >> rot) | (xorshifted << ((0u - rot) & 31u));
}

double Rng::randf() { return static_cast<double>(next_u32()) * (1.0 / 4294967296.0); }

double Rng::randf_range(double lo, double hi) { return lo + (hi - lo) * randf(); }

std::uint32_t Rng::bounded(std::uint32_t bound) {
    if (bound == 0) {
        return 0;
    }
    // Reject the low values that would make the modulo uneven.
    const std::uint32_t threshold = (0u - bound) % bound;
    // For bound 10 the threshold is 6, leaving 4294967290 accepted values, an exact multiple of
    // 10.
    for (;;) {
        const std::uint32_t r = next_u32();
        if (r >= threshold) {
            return r % bound;
        }
    }
}

std::int64_t Rng::randi_range(std::int64_t lo, std::int64_t hi) {
    if (hi <= lo) {
        return lo;
    }
    const auto span = static_cast<std::uint64_t>(hi - lo) + 1u;
    // A span of 2^32 or more does not fit the argument of bounded().
    if (span <= 0xffffffffULL) {
        return lo + static_cast<std::int64_t>(bounded(static_cast<std::uint32_t>(span)));
    }
    // Wide ranges: combine two draws and reject the uneven tail.
    const std::uint64_t limit = span == 0 ? 0 : (0ULL - span) % span;
    for (;;) {
        const std::uint64_t r = (static_cast<std::uint64_t>(next_u32()) << 32u) | next_u32();
        if (span == 0) {
            return lo + static_cast<std::int64_t>(r);
        }
        if (r >= limit) {
            return lo + static_cast<std::int64_t>(r % span);
        }
    }
}

} // namespace gw
