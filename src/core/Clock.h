#pragma once

#include <QtGlobal>

namespace gw {

// Time source for every time-dependent state machine; tests inject FakeClock.
class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic milliseconds since an arbitrary start; never goes backwards.
    virtual qint64 monotonic_ms() const = 0;
    // Wall-clock Unix time in whole seconds.
    virtual qint64 unix_seconds() const = 0;

    // The process-wide real clock.
    static Clock& system();
};

class SystemClock final : public Clock {
public:
    SystemClock();
    qint64 monotonic_ms() const override;
    qint64 unix_seconds() const override;

private:
    qint64 _origin_ns;
};

// A clock that moves only when told to.
class FakeClock final : public Clock {
public:
    explicit FakeClock(qint64 start_ms = 1000, qint64 start_unix = 1'800'000'000)
        : _ms(start_ms), _unix(start_unix) {}
    qint64 monotonic_ms() const override { return _ms; }
    qint64 unix_seconds() const override { return _unix; }

    void advance_ms(qint64 ms) { _ms += ms; }
    void advance_seconds(double s);
    void set_unix_seconds(qint64 unix) { _unix = unix; }

private:
    qint64 _ms;
    qint64 _unix;
    double _unix_fraction = 0.0;
};

} // namespace gw
