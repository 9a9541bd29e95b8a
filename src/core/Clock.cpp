#include "core/Clock.h"

#include <QDateTime>
#include <chrono>
#include <cmath>

namespace gw {

namespace {
qint64 steady_ns() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}

SystemClock::SystemClock() : _origin_ns(steady_ns()) {}

qint64 SystemClock::monotonic_ms() const {
    // Offset by one second so that a first reading is never 0, which callers use as "never".
    return (steady_ns() - _origin_ns) / 1'000'000 + 1000;
}

qint64 SystemClock::unix_seconds() const { return QDateTime::currentSecsSinceEpoch(); }

void FakeClock::advance_seconds(double s) {
    const double ms = s * 1000.0;
    const qint64 whole = static_cast<qint64>(std::llround(ms));
    _ms += whole;
    _unix_fraction += s;
    const double secs = std::floor(_unix_fraction);
    _unix += static_cast<qint64>(secs);
    _unix_fraction -= secs;
}

} // namespace gw
