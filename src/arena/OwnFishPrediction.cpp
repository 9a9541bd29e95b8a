/*
 * Predicts the own fish in fixed steps and corrects it from server ticks. Sent inputs go into a
 * ring with their times, and a step looks up the input in force at its boundary, so the same
 * lookup serves first prediction and later replay. In a frame the clock advances first, then the
 * input is recorded, then the steps run. A tick replays from the server's state up to the current
 * step and moves the leftover difference into the drawn offset.
 */
#include "arena/OwnFishPrediction.h"

#include "core/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gw {

namespace {

// Used as the time since a bite when none is recorded; 0 would mean bitten just now.
constexpr double NEVER_BITTEN_S = 1e9;
// A round trip longer than this is a lost echo, not a measurement.
constexpr double ECHO_LIMIT_S = 1.5;

Vec3d mix(const Vec3d& a, const Vec3d& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vec3d minus(const Vec3d& a, const Vec3d& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3d plus(const Vec3d& a, const Vec3d& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

double length(const Vec3d& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

} // namespace

void OwnFishPrediction::set_motion(double species_speed, double size_factor) {
    _species_speed = species_speed;
    // The floor keeps the tolerances above zero: at 0.1 a fish is in place within 2 units and
    // snaps beyond 32.
    _size = std::max(0.1, size_factor);
}

void OwnFishPrediction::advance_clock(double dt) {
    _frame_dt = clamp_dt(dt);
    _now += _frame_dt;
    // A tick is read at the start of the frame it arrived in, before this frame's time is known.
    if (_acked_sent_at) {
        _round_trip_s = _smoothed(_round_trip_s, _now - *_acked_sent_at);
        _acked_sent_at.reset();
    }
}

void OwnFishPrediction::record_input(qint64 seq, const FishMotion::Input& input) {
    const bool boost_before = _log_count > 0 && _sent(_log_count - 1).input.boost;
    // A full ring drops its oldest input by moving the start on, which frees the slot written
    // next.
    if (_log_count == INPUTS_KEPT) {
        _log_start = (_log_start + 1) % INPUTS_KEPT;
        --_log_count;
    }
    _log[static_cast<std::size_t>((_log_start + _log_count) % INPUTS_KEPT)] =
        Sent{seq, _now, input};
    ++_log_count;
    // A new boost change replaces one still waiting for its echo.
    if (input.boost != boost_before) {
        _echo_sent_at = _now;
        _echo_boost = input.boost;
        _echo_seen_other = false;
    }
}

qint64 OwnFishPrediction::_index_at(double t) const {
    return static_cast<qint64>(std::floor((t - _phase) / STEP_S));
}

FishMotion::Input OwnFishPrediction::_input_before(double t) const {
    for (int i = _log_count - 1; i >= 0; --i) {
        if (_sent(i).t < t) {
            return _sent(i).input;
        }
    }
    // Before anything was sent the fish is not steered; before what is kept, the oldest kept is
    // the best guess.
    return _log_count == INPUTS_KEPT ? _sent(0).input : FishMotion::Input{};
}

void OwnFishPrediction::_step_once(FishMotion::State& s, qint64 n) const {
    // With a bite at step 100, step 103 gets 0.15 s. Counting in steps keeps a replay equal to the
    // first run.
    s.since_bitten =
        _bitten_step ? static_cast<double>(n - *_bitten_step) * STEP_S : NEVER_BITTEN_S;
    FishMotion::step(s, _input_before(_boundary(n)), _species_speed, _size, STEP_S);
}

void OwnFishPrediction::_refresh_next() {
    _next = _state;
    _step_once(_next, _n + 1);
}

Vec3d OwnFishPrediction::_base_position() const {
    // The clamp holds the fish at the step's end when the clock has run past it.
    const double alpha = std::clamp((_now - _boundary(_n)) / STEP_S, 0.0, 1.0);
    return mix(_state.pos, _next.pos, alpha);
}

Vec3d OwnFishPrediction::drawn_position() const {
    return plus(_base_position(), _offset);
}

Vec3d OwnFishPrediction::drawn_velocity() const {
    const double alpha = std::clamp((_now - _boundary(_n)) / STEP_S, 0.0, 1.0);
    return mix(_state.vel, _next.vel, alpha);
}

void OwnFishPrediction::step() {
    if (!_seeded) {
        return;
    }
    const qint64 due_to = _index_at(_now);
    // With 10 steps due after step 10, the count jumps to 15 and steps 16 to 20 are run.
    if (due_to - _n > MAX_STEPS_PER_FRAME) {
        _n = due_to - MAX_STEPS_PER_FRAME;
    }
    while (_n < due_to) {
        ++_n;
        _step_once(_state, _n);
    }
    _refresh_next();
    // The exponential makes the fade independent of frame rate: two frames of 8 ms shrink the
    // offset as much as one of 16 ms.
    const double fade = std::exp(-OFFSET_FADE * _frame_dt);
    _offset = {_offset.x * fade, _offset.y * fade, _offset.z * fade};
}

double OwnFishPrediction::lead_s() const {
    return _lead_s > 0 ? _lead_s : DEFAULT_LEAD_S;
}

double OwnFishPrediction::round_trip_s() const {
    return _round_trip_s > 0 ? _round_trip_s : _lead_s;
}

double OwnFishPrediction::_smoothed(double value, double sample) {
    // Zero means unmeasured, so the first sample is taken whole; after that 0.1 with a sample of
    // 0.2 gives 0.12.
    return value > 0 ? 0.8 * value + 0.2 * sample : sample;
}

bool OwnFishPrediction::may_boost(qint64 score_before_seeding) const {
    const int score = _seeded ? _state.score : static_cast<int>(score_before_seeding);
    const double since =
        _bitten_step ? static_cast<double>(_n + 1 - *_bitten_step) * STEP_S : NEVER_BITTEN_S;
    return FishMotion::may_boost(score, since);
}

void OwnFishPrediction::note_bitten() {
    // Dated to the step of the last applied tick, not the current one, so replays from that state
    // count the bite from there.
    _bitten_step = _state_step;
}

void OwnFishPrediction::_align(qint64 tick, qint64 ack) {
    int at = -1;
    for (int i = _log_count - 1; i >= 0; --i) {
        if (_sent(i).seq == ack) {
            at = i;
            break;
        }
    }
    if (at < 0) {
        // An acknowledged input no longer in the ring gives no bounds, so the phase stays.
        return;
    }
    _acked_sent_at = _sent(at).t;
    // The server's step `tick` took input `ack` and not the next one: in the client's time its
    // boundary lies between the two sendings.
    const double base = static_cast<double>(tick) * STEP_S;
    // For tick 100 (base 5.0 s) with inputs sent at 5.02 and 5.05, the phase belongs between 0.02
    // and 0.05; a fresh placement takes 0.035.
    const double lo = _sent(at).t - base;
    const double hi =
        at + 1 < _log_count ? _sent(at + 1).t - base : std::numeric_limits<double>::infinity();
    const bool far = _phase < lo - PHASE_RESYNC_S || _phase > hi + PHASE_RESYNC_S;
    if (!_aligned || far) {
        if (std::isinf(hi)) {
            return; // one bound only: wait for a tick that gives both
        }
        const qint64 old_n = _n;
        _phase = 0.5 * (lo + hi);
        _aligned = true;
        // Moving the phase renumbers the steps. The stored step numbers shift by the same amount,
        // so the age of the state and of the bite is kept.
        const qint64 shift = _index_at(_now) - old_n;
        _n += shift;
        _state_step += shift;
        if (_bitten_step) {
            *_bitten_step += shift;
        }
        return;
    }
    if (_phase < lo) {
        _phase += std::min(lo - _phase, PHASE_NUDGE_S);
    } else if (_phase >= hi) {
        // The extra 1e-6 lets the phase end just below hi, as hi itself still counts as outside.
        _phase -= std::min(_phase - hi + 1e-6, PHASE_NUDGE_S);
    }
}

void OwnFishPrediction::seed(const ServerState& s) {
    _seeded = true;
    _n = _index_at(_now);
    _state = FishMotion::State{};
    _bitten_step.reset();
    _apply(s, true);
}

OwnFishPrediction::Outcome OwnFishPrediction::reconcile(const ServerState& s) {
    if (!_seeded) {
        seed(s);
        return {0, false, _aligned};
    }
    return _apply(s, false);
}

OwnFishPrediction::Outcome OwnFishPrediction::_apply(const ServerState& s, bool take) {
    // Whatever changes below, the fish is drawn on from where it is drawn now.
    const Vec3d drawn_before = drawn_position();
    if (s.tick && s.ack_seq && *s.ack_seq > 0) {
        _align(*s.tick, *s.ack_seq);
    }
    const bool acked = _aligned && s.tick.has_value();
    qint64 j = acked ? *s.tick : _index_at(_now - lead_s());
    // Only a tick from 40 steps back to one step ahead is believed; otherwise its step is
    // estimated from the lead.
    if (acked && (j < _n - MAX_REPLAY_STEPS || j > _n + 1)) {
        // The numbering lost the server (a stall, a restarted server); the next acknowledgement
        // places it again.
        _aligned = false;
        j = _index_at(_now - lead_s());
    }
    if (!acked) {
        _measure_echo(s.boost);
    }

    FishMotion::State r;
    r.pos = s.pos;
    r.vel = s.vel;
    r.score = s.score;
    // The server's state carries no boost debt, so the predicted one is kept.
    r.boost_debt = _state.boost_debt;
    _n = std::max(_n, j);
    // Replays the steps after the server's, at most 40: a state of step 97 with the fish at 100
    // runs 98, 99 and 100.
    for (qint64 k = std::max(j, _n - MAX_REPLAY_STEPS) + 1; k <= _n; ++k) {
        _step_once(r, k);
    }
    _state_step = j;

    Outcome out;
    out.acknowledged = _aligned;
    out.error = length(minus(_state.pos, r.pos));
    out.snapped = !take && out.error > snap_units();
    // Without aligned steps the server's step is an estimate, so small differences (20 units at
    // size 1) are left alone and only the score is taken.
    const bool in_place = !take && !_aligned && out.error <= in_place_units();
    if (in_place) {
        _state.score = r.score;
        return out;
    }
    _state = r;
    _refresh_next();
    // The offset is what the new base lacks to reach the old drawn spot; a seeding or a snap
    // clears it, so the fish jumps.
    _offset = take || out.snapped ? Vec3d{} : minus(drawn_before, _base_position());
    return out;
}

void OwnFishPrediction::_measure_echo(bool server_boost) {
    if (!_echo_sent_at) {
        return;
    }
    const double waited = _now - *_echo_sent_at;
    if (waited > ECHO_LIMIT_S) {
        // A tick with the old boost must come first; otherwise a state that already matched would
        // pass for the echo.
        _echo_sent_at.reset();
    } else if (server_boost != _echo_boost) {
        _echo_seen_other = true;
    } else if (_echo_seen_other) {
        // Counted, like the lead it gives, from the frame before the one the tick arrived in.
        _lead_s = _smoothed(_lead_s, waited);
        _echo_sent_at.reset();
    }
}

} // namespace gw
