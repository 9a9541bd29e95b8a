// How close the drawn own fish is to the server's, and how fast a child-like player grows, on a
// slow device far from the server: the stand-in server runs with a fake lag and a trace, the game
// plays a match with --autoplay at a frame cap with its own trace, and the two traces are joined
// by time. The client's time is shifted by the one-way lag, so each drawn position is compared
// with where the server had the fish once the inputs sent up to that frame had reached it.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/release/bench/arena/bench_arena_feel [SECONDS [CASE]]
//
// SECONDS of play per case (60); CASE runs only the cases whose name contains it ("drawn").
//
// Goals: at a 150 ms round trip (20 ms jitter), at 15 and 60 frames a second, the drawn fish
// within half a body length (40 units) at p95 and no snap; at 300 ms within a body length (80);
// at 15 frames a second and 150 ms the player gains score at least half as fast as the median
// bot of the room. The exit code is 1 when a goal is missed.
#include "ServerProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

struct Case {
    const char* name;
    double fps;
    int lag_ms;    // each way
    int jitter_ms; // either way
    bool world_drawn;
    double p95_goal;
    bool score_goal;
};

struct Sample {
    double t;
    double x, y, z;
    bool alive;
    qint64 score;
};

double quantile(std::vector<double> v, double q) {
    if (v.empty()) {
        return 0.0;
    }
    std::sort(v.begin(), v.end());
    const double at = q * static_cast<double>(v.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(at));
    const auto hi = std::min(v.size() - 1, lo + 1);
    return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

std::vector<QJsonObject> read_lines(const QString& path) {
    std::vector<QJsonObject> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return out;
    }
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        if (line.startsWith('{')) {
            out.push_back(QJsonDocument::fromJson(line).object());
        }
    }
    return out;
}

Sample sample_of(const QJsonObject& o) {
    return {o.value(QStringLiteral("t")).toDouble(),     o.value(QStringLiteral("x")).toDouble(),
            o.value(QStringLiteral("y")).toDouble(),     o.value(QStringLiteral("z")).toDouble(),
            o.value(QStringLiteral("alive")).toBool(true),
            o.value(QStringLiteral("score")).toInteger()};
}

// Score gained per minute over [from, to]: the rises between two living samples (eating), not
// a respawn's new score, and not the losses (boosting, deaths).
double gain_per_minute(const std::vector<Sample>& s, double from, double to) {
    double gained = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i].t < from || s[i].t > to || !s[i].alive || !s[i - 1].alive) {
            continue;
        }
        gained += static_cast<double>(std::max<qint64>(0, s[i].score - s[i - 1].score));
    }
    return gained * 60000.0 / std::max(1.0, to - from);
}

struct Result {
    bool ran = false;
    double fps = 0;
    bool ack_seen = false;
    qint64 snaps = -1;
    std::vector<double> errors;
    double own_gain = 0;
    double bot_gain = 0;
    int bots = 0;
};

Result run_case(const Case& c, double seconds, const QString& dir) {
    Result r;
    const QString server_trace = dir + QStringLiteral("/server.jsonl");
    const QString client_trace = dir + QStringLiteral("/client.jsonl");
    ServerProcess server;
    if (!server.start(dir + QStringLiteral("/server"), 0, 7,
                      {QStringLiteral("--fake-lag-ms"), QString::number(c.lag_ms),
                       QStringLiteral("--fake-jitter-ms"), QString::number(c.jitter_ms),
                       QStringLiteral("--trace"), server_trace})) {
        std::fprintf(stderr, "the server did not start\n");
        return r;
    }
    QStringList args{QStringLiteral("--autoplay"),  QString::number(seconds),
                     QStringLiteral("--frame-cap"), QString::number(c.fps),
                     QStringLiteral("--host"),      QStringLiteral("127.0.0.1"),
                     QStringLiteral("--port"),      QString::number(server.port()),
                     QStringLiteral("--data-dir"),  dir + QStringLiteral("/client"),
                     QStringLiteral("--trace"),     client_trace};
    if (!c.world_drawn) {
        args << QStringLiteral("--world-hidden");
    }
    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ALSOFT_DRIVERS"), QStringLiteral("null"));
    client.setProcessEnvironment(env);
    client.start(QStringLiteral(GILLWICK_EXE), args);
    if (!client.waitForFinished(static_cast<int>(seconds * 1000) + 120000)) {
        client.kill();
        client.waitForFinished(5000);
    }
    server.stop();
    QJsonObject report;
    for (const QByteArray& line : client.readAllStandardOutput().split('\n')) {
        if (line.startsWith('{')) {
            report = QJsonDocument::fromJson(line).object();
        }
    }
    if (report.isEmpty()) {
        std::fprintf(stderr, "the game printed no figures:\n%s\n",
                     client.readAllStandardError().right(2000).constData());
        return r;
    }
    r.fps = report.value(QStringLiteral("fpsMedian")).toDouble();
    r.ack_seen = report.value(QStringLiteral("ackSeen")).toBool();
    r.snaps = report.value(QStringLiteral("snaps")).toInteger();

    std::vector<Sample> drawn;
    for (const QJsonObject& o : read_lines(client_trace)) {
        drawn.push_back(sample_of(o));
    }
    // The room's fish by id; the one player in it is the game's.
    QHash<QString, std::vector<Sample>> fish;
    QHash<QString, bool> is_bot;
    for (const QJsonObject& o : read_lines(server_trace)) {
        const QString id = o.value(QStringLiteral("id")).toString();
        fish[id].push_back(sample_of(o));
        is_bot[id] = o.value(QStringLiteral("bot")).toBool();
    }
    QString own;
    for (auto it = is_bot.cbegin(); it != is_bot.cend(); ++it) {
        if (!it.value()) {
            own = it.key();
        }
    }
    if (drawn.size() < 10 || own.isEmpty()) {
        std::fprintf(stderr, "the traces are empty\n");
        return r;
    }
    const std::vector<Sample>& server_fish = fish[own];
    // From three seconds after the first drawn frame (the join), while both sides are alive.
    const double from = drawn.front().t + 3000.0;
    const double to = drawn.back().t;
    std::size_t k = 0;
    for (const Sample& d : drawn) {
        if (d.t < from || !d.alive) {
            continue;
        }
        const double at = d.t + c.lag_ms;
        while (k + 1 < server_fish.size() && server_fish[k + 1].t < at) {
            ++k;
        }
        if (k + 1 >= server_fish.size()) {
            break;
        }
        const Sample& a = server_fish[k];
        const Sample& b = server_fish[k + 1];
        if (!a.alive || !b.alive || at < a.t) {
            continue;
        }
        const double f = (at - a.t) / std::max(1e-6, b.t - a.t);
        const double dx = d.x - (a.x + (b.x - a.x) * f);
        const double dy = d.y - (a.y + (b.y - a.y) * f);
        const double dz = d.z - (a.z + (b.z - a.z) * f);
        const double e = std::sqrt(dx * dx + dy * dy + dz * dz);
        // A respawn between the two: the server's fish jumped, the drawn one follows a tick later.
        const double jump = std::hypot(b.x - a.x, b.y - a.y, b.z - a.z);
        if (jump < 200.0) {
            r.errors.push_back(e);
        }
    }
    r.own_gain = gain_per_minute(server_fish, from, to);
    std::vector<double> bots;
    for (auto it = fish.cbegin(); it != fish.cend(); ++it) {
        if (is_bot.value(it.key())) {
            bots.push_back(gain_per_minute(it.value(), from, to));
        }
    }
    r.bots = static_cast<int>(bots.size());
    r.bot_gain = quantile(bots, 0.5);
    r.ran = true;
    return r;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::max(10.0, std::atof(argv[1])) : 60.0;
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const Case cases[] = {
        {"15 fps, 150 ms, world drawn", 15, 75, 10, true, 40, true},
        {"15 fps, 150 ms, world hidden", 15, 75, 10, false, 40, true},
        {"60 fps, 150 ms, world hidden", 60, 75, 10, false, 40, false},
        {"15 fps, 300 ms, world hidden", 15, 150, 10, false, 80, false},
        {"60 fps, 300 ms, world hidden", 60, 150, 10, false, 80, false},
    };
    std::printf("%.0f s of --autoplay per case; error = drawn own fish to the server's, game units "
                "(a body length is 80)\n",
                seconds);
    std::printf("%-30s %6s %5s %6s %6s %6s %5s %8s %8s %6s %6s\n", "case", "fps", "ack", "median",
                "p95", "max", "snaps", "own/min", "bots/min", "ratio", "goals");
    bool all_met = true;
    for (const Case& c : cases) {
        if (!QString::fromLatin1(c.name).contains(only)) {
            continue;
        }
        QTemporaryDir dir;
        const Result r = run_case(c, seconds, dir.path());
        if (!r.ran) {
            std::printf("%-30s did not run\n", c.name);
            all_met = false;
            continue;
        }
        const double p95 = quantile(r.errors, 0.95);
        const double ratio = r.bot_gain > 0 ? r.own_gain / r.bot_gain : 0.0;
        const bool met = p95 < c.p95_goal && r.snaps == 0 && (!c.score_goal || ratio >= 0.5);
        all_met = all_met && met;
        std::printf("%-30s %6.1f %5s %6.1f %6.1f %6.1f %5lld %8.1f %8.1f %6.2f %6s\n", c.name, r.fps,
                    r.ack_seen ? "yes" : "no", quantile(r.errors, 0.5), p95,
                    quantile(r.errors, 1.0), static_cast<long long>(r.snaps), r.own_gain,
                    r.bot_gain, ratio, met ? "met" : "MISSED");
        std::printf("%-30s p95 / goal %.0f = %.2f; score gain against the median of %d bots = "
                    "%.2f%s\n",
                    "", c.p95_goal, p95 / c.p95_goal, r.bots, ratio,
                    c.score_goal ? " (goal 0.5)" : "");
        std::fflush(stdout);
    }
    return all_met ? 0 : 1;
}
