#pragma once

#include "FakeArenaServices.h"
#include "core/FishMotion.h"
#include "core/Rng.h"
#include "network/GameTick.h"
#include "network/TickFolder.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

// A game server for one fish, as the stand-in server runs it: a step every 50 ms with the
// shared FishMotion and the newest input that has arrived, and a tick after every step. Frames
// are held a lag (plus a jitter, order kept) in each direction. Time is the test's, in seconds.
class ScriptedServer {
public:
    struct Options {
        double lag_s = 0.075;    // each way
        double jitter_s = 0.010; // up to this much more or less, per frame
        bool acknowledges = true;
        gw::Vec3d start;
        int score = 200;
        double scale = 1.0;
        double species_speed = 230; // clownfish
        double step_phase_s = 0.013;
    };
    // Where the server had the fish after a step, and when.
    struct Point {
        double t;
        gw::Vec3d pos;
    };

    explicit ScriptedServer(Options o)
        : _o(o)
        , _rng(20260102) {
        _fish.pos = o.start;
        _fish.score = o.score;
    }

    // Inputs the client sent since the last call, all at time t.
    void receive(FakeArenaServices& client, double t) {
        for (; _read < client.inputs.size(); ++_read) {
            const FakeArenaServices::Input& in = client.inputs[_read];
            _up.push_back({_arrival(_last_up, t), in.seq, {in.mx, in.my, in.mz, in.boost}});
        }
    }

    // Steps up to time t and answers the ticks that reach the client by then, folded as the
    // network service folds what arrives within one frame; nullopt when none did.
    std::optional<gw::GameTick> run_until(double t) {
        while (_next_step_at() <= t) {
            _step(_next_step_at());
        }
        std::vector<gw::GameTick> arrived;
        while (!_down.empty() && _down.front().first <= t) {
            arrived.push_back(std::move(_down.front().second));
            _down.pop_front();
        }
        if (arrived.empty()) {
            return std::nullopt;
        }
        return gw::fold_ticks(std::move(arrived));
    }

    // The server's fish at time t, between its steps.
    gw::Vec3d position_at(double t) const {
        if (_track.empty() || t <= _track.front().t) {
            return _track.empty() ? _o.start : _track.front().pos;
        }
        const auto after = std::lower_bound(_track.begin(), _track.end(), t,
                                            [](const Point& p, double v) { return p.t < v; });
        if (after == _track.end()) {
            return _track.back().pos;
        }
        const Point& b = *after;
        const Point& a = *(after - 1);
        const double f = (t - a.t) / (b.t - a.t);
        return {a.pos.x + (b.pos.x - a.pos.x) * f, a.pos.y + (b.pos.y - a.pos.y) * f,
                a.pos.z + (b.pos.z - a.pos.z) * f};
    }
    double last_step_time() const { return _track.empty() ? 0.0 : _track.back().t; }

private:
    struct Arriving {
        double at;
        qint64 seq;
        gw::FishMotion::Input input;
    };

    double _arrival(double& last, double sent) {
        const double at = sent + _o.lag_s + _rng.randf_range(-_o.jitter_s, _o.jitter_s);
        last = std::max(last, at);
        return last;
    }
    double _next_step_at() const { return _o.step_phase_s + static_cast<double>(_tick + 1) * 0.05; }

    void _step(double now) {
        while (!_up.empty() && _up.front().at <= now) {
            _input = _up.front().input;
            _ack = _up.front().seq;
            _up.pop_front();
        }
        ++_tick;
        gw::FishMotion::step(_fish, _input, _o.species_speed, _o.scale, 0.05);
        _track.push_back({now, _fish.pos});

        gw::FishSnapshot s;
        s.id = QStringLiteral("7");
        s.name = QStringLiteral("Nemo");
        s.fish_id = QStringLiteral("clownfish");
        s.px = _fish.pos.x;
        s.py = _fish.pos.y;
        s.pz = _fish.pos.z;
        s.vx = _fish.vel.x;
        s.vy = _fish.vel.y;
        s.vz = _fish.vel.z;
        s.score = _fish.score;
        s.scale = _o.scale;
        s.boost = _fish.boosting;
        gw::GameTick tick;
        tick.fishes.push_back(s);
        if (_o.acknowledges) {
            tick.tick = _tick;
            tick.ack_seq = _ack;
        }
        _down.emplace_back(_arrival(_last_down, now), std::move(tick));
    }

    Options _o;
    gw::Rng _rng;
    gw::FishMotion::State _fish;
    gw::FishMotion::Input _input;
    qint64 _ack = 0;
    qint64 _tick = 0;
    std::size_t _read = 0;
    double _last_up = 0, _last_down = 0;
    std::deque<Arriving> _up;
    std::deque<std::pair<double, gw::GameTick>> _down;
    std::vector<Point> _track;
};
