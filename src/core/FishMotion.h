#pragma once

namespace gw {

// A point or a velocity in game space (z is height), in double precision so that the client's
// prediction and the server's simulation compute the same numbers.
struct Vec3d {
    double x = 0, y = 0, z = 0;
};

// How one fish moves: the step the game server takes for every fish, and the boost rule. The
// client predicts its own fish with the very same step, so both agree to the last digit when
// fed the same inputs.
class FishMotion {
public:
    // The server's step at its default 20 ticks a second; the prediction steps by the same.
    static constexpr double STEP_S = 0.05;

    // Arena of game space.
    static constexpr double ARENA_MIN_X = -3790.0;
    static constexpr double ARENA_MAX_X = 3790.0;
    static constexpr double ARENA_MIN_Y = -2190.0;
    static constexpr double ARENA_MAX_Y = 2190.0;
    static constexpr double ARENA_MIN_Z = -240.0;
    static constexpr double ARENA_MAX_Z = 680.0;

    static constexpr double BOOST_FACTOR = 1.75;
    // Big fish slow down with the square root of their size factor, but never below this share.
    static constexpr double MIN_SPEED_FACTOR = 0.65;
    // Velocity approaches the steered one at STEER_RATE while the move vector is longer than
    // STEER_THRESHOLD, else it coasts down at COAST_RATE and stops below STOP_SPEED.
    static constexpr double STEER_RATE = 7.5;
    static constexpr double COAST_RATE = 6.0;
    static constexpr double STEER_THRESHOLD = 0.05;
    static constexpr double STOP_SPEED = 2.5;

    // Every fish starts with this score and never drops below it.
    static constexpr int START_SCORE = 15;
    // A boost is allowed above the start score, or this long after being bitten, and burns
    // score while it lasts.
    static constexpr double BITTEN_BOOST_WINDOW = 1.5;
    static constexpr double BOOST_COST_PER_SECOND = 4.0;

    // Steering: a move vector of length at most 1 in game axes, and the boost wish.
    struct Input {
        double mx = 0, my = 0, mz = 0;
        bool boost = false;
    };

    // What the step changes. `since_bitten` is the time from the last bite to this step, the
    // step's own dt included; the caller counts it.
    struct State {
        Vec3d pos;
        Vec3d vel;
        int score = START_SCORE;
        // Boost cost not yet taken from the score (below one point).
        double boost_debt = 0.0;
        double since_bitten = 1e9;
        // Whether the last step boosted.
        bool boosting = false;
    };

    static bool may_boost(int score, double since_bitten);
    // A boost takes effect only when allowed and while the fish is steered.
    static bool boost_in_effect(const Input& in, int score, double since_bitten);
    // Game units per second for a species speed (at size factor 1), a size factor and boost.
    static double speed(double species_speed, double size_factor, bool boosting);
    static Vec3d clamp_to_arena(const Vec3d& p);

    // One step of dt seconds: decides the boost, approaches the steered velocity, moves, stops
    // the motion into a wall, and burns the boost's cost. The size factor is the fish's before
    // the step. Answers whether the score changed (the caller's sizes then follow it).
    static bool step(State& s, const Input& in, double species_speed, double size_factor,
                     double dt);
};

} // namespace gw
