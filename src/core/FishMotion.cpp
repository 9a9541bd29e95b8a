/*
 * Advances one fish by one time step, working only on the caller's State, so equal inputs give
 * equal results. step() settles the boost first because it sets the target speed, then eases the
 * velocity, moves, clamps to the arena and finally charges the boost. Since the charge comes last,
 * the step that uses up the score still moves at boost speed.
 */
#include "core/FishMotion.h"

#include <algorithm>
#include <cmath>

namespace gw {

bool FishMotion::may_boost(int score, double since_bitten) {
    return score > START_SCORE || since_bitten < BITTEN_BOOST_WINDOW;
}

bool FishMotion::boost_in_effect(const Input& in, int score, double since_bitten) {
    const double m_len_sq = in.mx * in.mx + in.my * in.my + in.mz * in.mz;
    // Stricter than STEER_THRESHOLD: a move vector must be longer than 0.1 to boost, so one of
    // length 0.07 steers without boosting.
    return in.boost && may_boost(score, since_bitten) && m_len_sq > 0.01;
}

double FishMotion::speed(double species_speed, double size_factor, bool boosting) {
    // A size factor of 2.25 gives about 0.67, and from about 2.37 upward the floor of 0.65 holds.
    const double size = std::max(MIN_SPEED_FACTOR, 1.0 / std::sqrt(std::max(0.1, size_factor)));
    return species_speed * size * (boosting ? BOOST_FACTOR : 1.0);
}

Vec3d FishMotion::clamp_to_arena(const Vec3d& p) {
    return {std::clamp(p.x, ARENA_MIN_X, ARENA_MAX_X), std::clamp(p.y, ARENA_MIN_Y, ARENA_MAX_Y),
            std::clamp(p.z, ARENA_MIN_Z, ARENA_MAX_Z)};
}

bool FishMotion::step(State& s, const Input& in, double species_speed, double size_factor,
                      double dt) {
    const double m_len_sq = in.mx * in.mx + in.my * in.my + in.mz * in.mz;
    s.boosting = boost_in_effect(in, s.score, s.since_bitten);

    const double v = speed(species_speed, size_factor, s.boosting);
    const double rate = m_len_sq > STEER_THRESHOLD * STEER_THRESHOLD ? STEER_RATE : COAST_RATE;
    // Stays below 1 for any positive dt, so the velocity cannot overshoot; at rate 7.5 and dt 0.05
    // it is about 0.31.
    const double k = 1.0 - std::exp(-rate * dt);
    s.vel.x += (in.mx * v - s.vel.x) * k;
    s.vel.y += (in.my * v - s.vel.y) * k;
    s.vel.z += (in.mz * v - s.vel.z) * k;
    // Easing alone would only creep toward zero, so a slow fish with no steering at all is stopped
    // outright.
    if (m_len_sq == 0.0 &&
        std::sqrt(s.vel.x * s.vel.x + s.vel.y * s.vel.y + s.vel.z * s.vel.z) < STOP_SPEED) {
        s.vel = {};
    }
    s.pos.x += s.vel.x * dt;
    s.pos.y += s.vel.y * dt;
    s.pos.z += s.vel.z * dt;
    const Vec3d inside = clamp_to_arena(s.pos);
    // A wall stops the motion into it, so a fish does not press on for a while after turning.
    if (inside.x != s.pos.x) {
        s.vel.x = 0;
    }
    if (inside.y != s.pos.y) {
        s.vel.y = 0;
    }
    if (inside.z != s.pos.z) {
        s.vel.z = 0;
    }
    s.pos = inside;

    if (!s.boosting) {
        return false;
    }
    s.boost_debt += BOOST_COST_PER_SECOND * dt;
    // The score is whole, so fractions wait in the debt: steps of 0.05 s add 0.2 each, taking one
    // point about every fifth step.
    const int whole = int(s.boost_debt);
    if (whole <= 0) {
        return false;
    }
    s.boost_debt -= whole;
    const int before = s.score;
    s.score = std::max(START_SCORE, s.score - whole);
    // A fish boosting at START_SCORE after a bite pays nothing, and the answer is then false.
    return s.score != before;
}

} // namespace gw
