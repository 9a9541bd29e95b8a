#pragma once

#include "core/FishMotion.h"

#include <QtGlobal>
#include <array>
#include <optional>

namespace gw {

// The own fish as the client predicts it. It is stepped at the server's 50 ms step with the
// server's own FishMotion and drawn between two steps, so it moves at the same pace at any frame
// rate. Each tick brings it back in line: from the server's state it replays the inputs the
// server has not applied yet, and the difference the replay finds goes into a visual offset that
// fades, so the drawn fish does not jump.
//
// Time runs on its own clock: the frame times summed, a stall cut to MAX_FRAME_S. A step n takes
// the last input sent before its boundary n * STEP_S + phase. A server that acknowledges inputs
// (its step number and the last input it applied) lets the boundaries line up with its steps as
// the inputs reach it: step n is then the server's tick n, and the replay after a tick is exact.
// Without acknowledgements the server's state is taken as that of the step a lead ago, the lead
// measured from the echo of a boost change where there is one.
class OwnFishPrediction {
public:
    static constexpr double STEP_S = FishMotion::STEP_S;
    // Sent inputs kept for the replay: about two seconds at thirty a second.
    static constexpr int INPUTS_KEPT = 64;
    // A state older than this many steps is too old to replay from: it is taken as it is.
    static constexpr int MAX_REPLAY_STEPS = 40;
    // More steps due in one frame than this is a stall: the rest is skipped and the next tick
    // puts the fish right.
    static constexpr int MAX_STEPS_PER_FRAME = 5;
    // Game units of a fish at size factor 1; tolerances grow with the size factor.
    static constexpr double BODY_LENGTH = 80.0;
    // Without acknowledgements, a difference within this share of a body length is in place.
    static constexpr double IN_PLACE_BODIES = 0.25;
    // A difference beyond this many body lengths is not blended away but taken at once.
    static constexpr double SNAP_BODIES = 4.0;
    // The visual offset fades at this rate per second.
    static constexpr double OFFSET_FADE = 10.0;
    // The age of the server's state until an echo measured it.
    static constexpr double DEFAULT_LEAD_S = 0.095;
    // How far the step boundaries move per tick toward what the acknowledgements show, and a
    // disagreement beyond which they are placed again at once.
    static constexpr double PHASE_NUDGE_S = 0.004;
    static constexpr double PHASE_RESYNC_S = 0.1;

    struct ServerState {
        Vec3d pos;
        Vec3d vel;
        int score = FishMotion::START_SCORE;
        bool boost = false;
        std::optional<qint64> tick;
        std::optional<qint64> ack_seq;
    };
    struct Outcome {
        // Distance between the prediction and what the replay from the server gives.
        double error = 0;
        bool snapped = false;
        // The step boundaries follow the server's acknowledgements.
        bool acknowledged = false;
    };

    // The species speed (at size 1) and the size factor of the fish, as the server has them.
    void set_motion(double species_speed, double size_factor);
    // The start of a frame; dt is its unclamped time.
    void advance_clock(double dt);
    double now() const { return _now; }
    // An input sent now.
    void record_input(qint64 seq, const FishMotion::Input& input);
    // After the frame's input went out: the steps whose boundaries have passed, the step in
    // progress and the fading offset.
    void step();

    // The server's state of a fish that has just come (back) to life: taken as it is.
    void seed(const ServerState& s);
    Outcome reconcile(const ServerState& s);
    // The server bit the own fish in the state of the last tick.
    void note_bitten();
    bool seeded() const { return _seeded; }
    void unseed() { _seeded = false; }

    // The boost rule of the server for the predicted fish; before any tick, for this score.
    bool may_boost(qint64 score_before_seeding) const;
    Vec3d drawn_position() const;
    Vec3d drawn_velocity() const;
    Vec3d offset() const { return _offset; }
    // The step the last tick's state belongs to, and the step now being drawn toward.
    qint64 server_step() const { return _state_step; }
    qint64 current_step() const { return _n; }
    bool acknowledged() const { return _aligned; }
    // Seconds from sending an input to the tick that acknowledges it (or, without
    // acknowledgements, shows its boost); 0 until measured.
    double round_trip_s() const;
    // The age of a server state without acknowledgements: from a boost's echo, else the default.
    double lead_s() const;
    double in_place_units() const { return IN_PLACE_BODIES * BODY_LENGTH * _size; }
    double snap_units() const { return SNAP_BODIES * BODY_LENGTH * _size; }

private:
    struct Sent {
        qint64 seq = 0;
        double t = 0;
        FishMotion::Input input;
    };
    const Sent& _sent(int i) const {
        return _log[static_cast<std::size_t>((_log_start + i) % INPUTS_KEPT)];
    }
    double _boundary(qint64 n) const { return static_cast<double>(n) * STEP_S + _phase; }
    qint64 _index_at(double t) const;
    FishMotion::Input _input_before(double t) const;
    FishMotion::Input _latest_input() const;
    void _step_once(FishMotion::State& s, qint64 n) const;
    void _refresh_next();
    Vec3d _base_position() const;
    void _align(qint64 tick, qint64 ack);
    Outcome _apply(const ServerState& s, bool take);
    static double _smoothed(double value, double sample);
    void _measure_echo(bool server_boost);

    double _species_speed = 240;
    double _size = 1;

    double _now = 0;
    double _frame_dt = 0;
    double _phase = 0;
    bool _aligned = false;

    std::array<Sent, INPUTS_KEPT> _log{};
    int _log_start = 0;
    int _log_count = 0;

    bool _seeded = false;
    // The state after step _n, and after the step in progress (_n + 1) with the latest input.
    FishMotion::State _state;
    FishMotion::State _next;
    qint64 _n = 0;
    qint64 _state_step = 0;
    Vec3d _offset;
    // The step in which the server last bit the fish.
    std::optional<qint64> _bitten_step;

    // A boost change waiting for its echo in a tick.
    std::optional<double> _echo_sent_at;
    bool _echo_boost = false;
    bool _echo_seen_other = false;
    double _lead_s = 0;
    // An acknowledged input's sending time, measured at the next frame's start.
    std::optional<double> _acked_sent_at;
    double _round_trip_s = 0;
};

} // namespace gw
