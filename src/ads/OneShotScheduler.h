#pragma once

#include <QObject>
#include <functional>

namespace gw {

// Where the simulated ad's one-shot timers and its bar animation come from. The app uses the
// event loop's timers; tests drive a manual scheduler so no test waits on real time.
class OneShotScheduler {
public:
    virtual ~OneShotScheduler() = default;
    // Runs fn once after ms milliseconds, unless context is destroyed first.
    virtual void after(int ms, QObject* context, std::function<void()> fn) = 0;
    // Calls on_value with the linear progress 0..1 over ms milliseconds (ending with 1), unless
    // context is destroyed first.
    virtual void animate(int ms, QObject* context, std::function<void(double)> on_value) = 0;
};

// The event loop's single-shot timers and a linear value animation.
class QtOneShotScheduler final : public OneShotScheduler {
public:
    static QtOneShotScheduler& instance();

    void after(int ms, QObject* context, std::function<void()> fn) override;
    void animate(int ms, QObject* context, std::function<void(double)> on_value) override;
};

} // namespace gw
