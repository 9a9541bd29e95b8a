#pragma once

#include "core/Rng.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <deque>
#include <functional>

class QTimer;

namespace gw {

// The fake lag of one direction of one link: each frame given is let go lag ± jitter ms later,
// never before the one ahead of it. It lives on the thread that gives and takes its frames.
class HeldFrames : public QObject {
public:
    struct Frame {
        QString text;
        // What the frame stands for, as its owner counts.
        int kind = 0;
        int code = 0;
    };

    HeldFrames(int lag_ms, int jitter_ms, std::uint64_t seed, std::function<void(Frame&)> release,
               QObject* parent = nullptr);

    int lag_ms() const { return _lag_ms; }
    bool empty() const { return _held.empty(); }
    void hold(Frame frame);
    // Text held right now; may be read from any thread.
    qint64 held_chars() const { return _held_chars; }

private:
    struct Held {
        qint64 due_ms;
        Frame frame;
    };

    void _release();

    int _lag_ms;
    int _jitter_ms;
    Rng _rng;
    std::function<void(Frame&)> _on_release;
    std::deque<Held> _held;
    qint64 _last_due_ms = 0;
    QTimer* _timer;
    std::atomic<qint64> _held_chars{0};
};

} // namespace gw
