/*
 * Loads two traces of JSON lines into memory, then measures from them how far the drawn fish is
 * from the server's and how fast scores rise. load() comes first, since the other methods read
 * what it stored. Samples stay in file order, and the joining relies on that being time order.
 */
#include "TraceJoin.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace {

// A server fish that moved this far between two ticks respawned.
constexpr double RESPAWN_JUMP = 200.0;

// Lines that don't start with a brace are skipped. One that does but fails to parse still reaches
// the callback, as an empty object.
template <class Each>
bool each_line(const QString& path, Each each) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return false;
    }
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        if (line.startsWith('{')) {
            each(QJsonDocument::fromJson(line).object());
        }
    }
    return true;
}

TraceJoin::Sample sample_of(const QJsonObject& o) {
    TraceJoin::Sample s;
    s.t = o.value(QStringLiteral("t")).toDouble();
    s.x = o.value(QStringLiteral("x")).toDouble();
    s.y = o.value(QStringLiteral("y")).toDouble();
    s.z = o.value(QStringLiteral("z")).toDouble();
    // A sample without this field counts as alive.
    s.alive = o.value(QStringLiteral("alive")).toBool(true);
    s.score = o.value(QStringLiteral("score")).toInteger();
    return s;
}

} // namespace

// Sorts its own copy and interpolates between neighbours: for 10, 20, 40 and q 0.75 the position
// is 1.5, which gives 30.
double TraceJoin::quantile(std::vector<double> v, double q) {
    if (v.empty()) {
        return 0.0;
    }
    std::sort(v.begin(), v.end());
    const double at = std::clamp(q, 0.0, 1.0) * static_cast<double>(v.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(at));
    const auto hi = std::min(v.size() - 1, lo + 1);
    return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

bool TraceJoin::load(const QString& client_trace, const QString& server_trace) {
    _drawn.clear();
    _fish.clear();
    _bot.clear();
    _own.clear();
    const bool read =
        each_line(client_trace, [this](const QJsonObject& o) { _drawn.push_back(sample_of(o)); }) &&
        each_line(server_trace, [this](const QJsonObject& o) {
            const QString id = o.value(QStringLiteral("id")).toString();
            _fish[id].push_back(sample_of(o));
            // The latest line of a fish decides whether it is a bot.
            _bot[id] = o.value(QStringLiteral("bot")).toBool();
        });
    // One game plays against its own server: the one player is the game's.
    for (auto it = _bot.cbegin(); it != _bot.cend(); ++it) {
        if (!it.value()) {
            _own = it.key();
        }
    }
    return read && !_drawn.empty() && !_own.isEmpty();
}

std::vector<double> TraceJoin::errors(double lag_ms, double skip_ms) const {
    std::vector<double> out;
    const auto own = _fish.constFind(_own);
    if (_drawn.empty() || own == _fish.cend()) {
        return out;
    }
    const std::vector<Sample>& server = *own;
    const double from = _drawn.front().t + skip_ms;
    std::size_t k = 0;
    for (const Sample& d : _drawn) {
        if (d.t < from || !d.alive) {
            continue;
        }
        const double at = d.t + lag_ms;
        // The cursor only moves forward because drawn times rise. It stops where the next server
        // sample is at or after the wanted time.
        while (k + 1 < server.size() && server[k + 1].t < at) {
            ++k;
        }
        // The server trace has ended, so later frames have no pair of samples either.
        if (k + 1 >= server.size()) {
            break;
        }
        const Sample& a = server[k];
        const Sample& b = server[k + 1];
        // No position can be interpolated before the first server sample, next to a dead one or
        // across a respawn jump.
        if (!a.alive || !b.alive || at < a.t ||
            std::hypot(b.x - a.x, b.y - a.y, b.z - a.z) > RESPAWN_JUMP) {
            continue;
        }
        // Samples at 1000 and 1050 ms with a wanted time of 1020 give 0.4; the floor prevents
        // division by zero when both times are equal.
        const double f = (at - a.t) / std::max(1e-6, b.t - a.t);
        out.push_back(std::hypot(d.x - (a.x + (b.x - a.x) * f), d.y - (a.y + (b.y - a.y) * f),
                                 d.z - (a.z + (b.z - a.z) * f)));
    }
    return out;
}

double TraceJoin::_gain(const std::vector<Sample>& s, double skip_ms) const {
    if (_drawn.empty()) {
        return 0.0;
    }
    const double from = _drawn.front().t + skip_ms;
    const double to = _drawn.back().t;
    double gained = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        // Both ends must be alive, so the step from dead to respawned adds nothing.
        if (s[i].t >= from && s[i].t <= to && s[i].alive && s[i - 1].alive) {
            // Scores 15, 20, 18, 25 gain 5 + 0 + 7 = 12.
            gained += static_cast<double>(std::max<qint64>(0, s[i].score - s[i - 1].score));
        }
    }
    // A gain of 12 over 30000 ms is 24 per minute. The floor of 1 ms covers a skip that reaches
    // past the last frame.
    return gained * 60000.0 / std::max(1.0, to - from);
}

double TraceJoin::own_gain_per_minute(double skip_ms) const {
    const auto own = _fish.constFind(_own);
    return own == _fish.cend() ? 0.0 : _gain(*own, skip_ms);
}

// With an even number of bots this is the mean of the middle two gains, and without bots it is 0.
double TraceJoin::median_bot_gain_per_minute(double skip_ms) const {
    std::vector<double> gains;
    for (auto it = _fish.cbegin(); it != _fish.cend(); ++it) {
        if (_bot.value(it.key())) {
            gains.push_back(_gain(it.value(), skip_ms));
        }
    }
    return quantile(gains, 0.5);
}

int TraceJoin::bots() const {
    return static_cast<int>(std::count(_bot.cbegin(), _bot.cend(), true));
}
