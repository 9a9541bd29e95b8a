// How close the drawn own fish is to the server's, and how fast a child-like player grows, on a
// slow device far from the server: the stand-in server runs with a fake lag and a trace, the game
// plays a match with --autoplay at a frame cap with its own trace, and the two traces are joined
// by time. The client's time is shifted by the one-way lag, so each drawn position is compared
// with where the server had the fish once the inputs sent up to that frame had reached it.
//
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/release/bench/arena/bench_arena_feel [SECONDS
//   [CASE]]
//
// SECONDS of play per case (60); CASE runs only the cases whose name contains it ("drawn").
//
// Goals: at a 150 ms round trip (20 ms jitter), at 15 and 60 frames a second, the drawn fish
// within half a body length (40 units) at p95 and no snap; at 300 ms within a body length (80);
// at 15 frames a second and 150 ms the player gains score at least half as fast as the median
// bot of the room. The exit code is 1 when a goal is missed.
#include "ServerProcess.h"
#include "TraceJoin.h"

#include <QCoreApplication>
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

    TraceJoin join;
    if (!join.load(client_trace, server_trace)) {
        std::fprintf(stderr, "the traces are empty\n");
        return r;
    }
    r.errors = join.errors(c.lag_ms);
    r.own_gain = join.own_gain_per_minute();
    r.bot_gain = join.median_bot_gain_per_minute();
    r.bots = join.bots();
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
        const double p95 = TraceJoin::quantile(r.errors, 0.95);
        const double ratio = r.bot_gain > 0 ? r.own_gain / r.bot_gain : 0.0;
        const bool met = p95 < c.p95_goal && r.snaps == 0 && (!c.score_goal || ratio >= 0.5);
        all_met = all_met && met;
        std::printf("%-30s %6.1f %5s %6.1f %6.1f %6.1f %5lld %8.1f %8.1f %6.2f %6s\n", c.name,
                    r.fps, r.ack_seen ? "yes" : "no", TraceJoin::quantile(r.errors, 0.5), p95,
                    TraceJoin::quantile(r.errors, 1.0), static_cast<long long>(r.snaps), r.own_gain,
                    r.bot_gain, ratio, met ? "met" : "MISSED");
        std::printf("%-30s p95 / goal %.0f = %.2f; score gain against the median of %d bots = "
                    "%.2f%s\n",
                    "", c.p95_goal, p95 / c.p95_goal, r.bots, ratio,
                    c.score_goal ? " (goal 0.5)" : "");
        std::fflush(stdout);
    }
    return all_met ? 0 : 1;
}
