/*
 * Delays frames in a queue served by one single-shot timer: hold stamps each with a due time, and
 * _release hands over those due, then re-arms for the next.
 */
#include "server/realtime/HeldFrames.h"

#include "core/Clock.h"

#include <QTimer>
#include <algorithm>

namespace gw {

// Jitter is capped at the lag, so a delay is never negative: lag 100 with jitter 150 gives 0 to
// 200 ms.
HeldFrames::HeldFrames(int lag_ms, int jitter_ms, std::uint64_t seed,
                       std::function<void(Frame&)> release, QObject* parent)
    : QObject(parent)
    , _lag_ms(std::max(0, lag_ms))
    , _jitter_ms(std::clamp(jitter_ms, 0, _lag_ms))
    , _rng(seed, 0x1a9ULL)
    , _on_release(std::move(release))
    , _timer(new QTimer(this)) {
    _timer->setSingleShot(true);
    _timer->setTimerType(Qt::PreciseTimer);
    connect(_timer, &QTimer::timeout, this, &HeldFrames::_release);
}

void HeldFrames::hold(Frame frame) {
    const qint64 now = Clock::system().monotonic_ms();
    const qint64 delay = _lag_ms + (_jitter_ms > 0 ? _rng.randi_range(-_jitter_ms, _jitter_ms) : 0);
    // Keeps order: if the last frame is due at 120, one computed for 90 also waits until 120.
    const qint64 due = std::max(_last_due_ms, now + delay);
    _last_due_ms = due;
    _held_chars += frame.text.size();
    _held.push_back({due, std::move(frame)});
    // A running timer already waits for the front frame, which is due first.
    if (!_timer->isActive()) {
        _timer->start(int(std::max<qint64>(0, _held.front().due_ms - now)));
    }
}

void HeldFrames::_release() {
    const qint64 now = Clock::system().monotonic_ms();
    while (!_held.empty() && _held.front().due_ms <= now) {
        Frame frame = std::move(_held.front().frame);
        _held.pop_front();
        _held_chars -= frame.text.size();
        _on_release(frame);
    }
    if (!_held.empty()) {
        _timer->start(int(std::max<qint64>(0, _held.front().due_ms - now)));
    }
}

} // namespace gw
