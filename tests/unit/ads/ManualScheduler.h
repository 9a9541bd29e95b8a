/*
 * Replaces real waiting with a clock that tests move by hand. after() and animate() only queue
 * work relative to the current virtual time; advance_to() jumps from one due timer to the next,
 * updates the animations to that moment and then runs the timer, so a callback sees matching
 * animation values.
 */
#pragma once

#include "ads/OneShotScheduler.h"

#include <QPointer>
#include <algorithm>
#include <vector>

namespace gw::test {

// Virtual time for one-shot timers and animations: nothing happens until advance_to().
class ManualScheduler final : public OneShotScheduler {
public:
    void after(int ms, QObject* context, std::function<void()> fn) override {
        _timers.push_back({_now + ms, _seq++, context, std::move(fn)});
    }
    void animate(int ms, QObject* context, std::function<void(double)> on_value) override {
        _animations.push_back({_now, ms, context, std::move(on_value)});
    }

    // Fires every timer due up to t in time order, moving animations along with the clock.
    void advance_to(int t) {
        while (true) {
            auto due = std::min_element(_timers.begin(), _timers.end(), [](auto& a, auto& b) {
                return a.at != b.at ? a.at < b.at : a.seq < b.seq;
            });
            if (due == _timers.end() || due->at > t)
                break;
            // The timer is taken out before it runs, because its callback may queue another and
            // reallocate the vector. One queued that way still fires in this call if it is due by
            // t.
            Timer timer = std::move(*due);
            _timers.erase(due);
            _step_animations(timer.at);
            if (timer.context)
                timer.fn();
        }
        _step_animations(t);
    }
    int now() const { return _now; }

private:
    struct Timer {
        int at;
        int seq;
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    struct Animation {
        int start;
        int duration;
        QPointer<QObject> context;
        std::function<void(double)> on_value;
    };

    void _step_animations(int t) {
        _now = t;
        for (auto it = _animations.begin(); it != _animations.end();) {
            // A duration of 0 finishes at the first step; otherwise 750 of 1500 ms gives 0.5, and
            // overshoot is capped at 1.0.
            const double v =
                it->duration <= 0 ? 1.0 : std::min(1.0, double(t - it->start) / it->duration);
            if (it->context)
                it->on_value(v);
            if (!it->context || v >= 1.0)
                it = _animations.erase(it);
            else
                ++it;
        }
    }

    int _now = 0;
    int _seq = 0;
    std::vector<Timer> _timers;
    std::vector<Animation> _animations;
};

} // namespace gw::test
