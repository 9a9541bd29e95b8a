// The own fish is drawn where the server has it, at any frame rate and round trip: the arena
// plays frames at a fixed rate against a scripted server (the shared movement, frames held each
// way) while a script steers as a child would, and the drawn fish is compared with where the
// server had it once the inputs sent up to that frame had reached it.
#include "FakeArenaServices.h"
#include "ScriptedServer.h"
#include "actors/Fish3D.h"
#include "arena/ArenaGame.h"
#include "core/Storage.h"

#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <tuple>

using namespace gw;

namespace {

// A child's steering, the same every run: straight, a long turn while boosting, a climb, a sharp
// turn about, a dive, then zigzags.
struct Steering {
    double yaw = 0;
    bool boost = false, up = false, down = false;
};

Steering steering_at(double t, double start_yaw) {
    const double p = std::fmod(t, 14.0);
    Steering s;
    s.yaw = start_yaw;
    double turned = 0;
    turned += 60.0 * std::clamp(p - 3.0, 0.0, 3.0);  // 3..6 s: 60 degrees a second
    turned += 180.0 * std::clamp(p - 8.0, 0.0, 1.0); // 8..9 s: about turn
    if (p >= 10.0) {
        turned += 40.0 * std::sin(2.0 * M_PI * (p - 10.0) / 1.5);
    }
    s.yaw += turned + 540.0 * std::floor(t / 14.0);
    s.boost = (p >= 4.0 && p < 6.0) || (p >= 11.0 && p < 13.0);
    s.up = p >= 6.0 && p < 7.0;
    s.down = p >= 9.0 && p < 10.0;
    return s;
}

double quantile(std::vector<double> v, double q) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

struct Played {
    // Per drawn frame after the start: the time and the distance to the server's fish.
    std::vector<std::pair<double, double>> errors;
    qint64 snaps = 0;
    double travelled = 0;
    // How far the game's clock went in the frame of a second at `stall_at`.
    double stall_clock = 0;
    double round_trip_s = 0;
};

// Plays 24 s at `fps` frames a second; a frame at `stall_at` takes 1 s.
Played play(double fps, double round_trip_ms, bool acknowledges, double start_x,
            double stall_at = -1) {
    FakeArenaServices client;
    ArenaGame game;
    game.set_headless(false);
    game.set_mobile(false);
    game.set_services(&client);
    game.open();
    client.id = QStringLiteral("7");

    ScriptedServer::Options o;
    o.lag_s = round_trip_ms / 2000.0;
    o.acknowledges = acknowledges;
    o.start = {start_x, 0, 0};
    ScriptedServer server(o);

    // Facing +x game, into the wall when the fish starts beside it.
    const double start_yaw = 90.0;
    game.key_pressed(Qt::Key_W, 0, 0, false);
    Steering held;
    struct Drawn {
        double t;
        QVector3D pos;
    };
    std::vector<Drawn> drawn;
    Played out;
    double t = 0;
    bool stalled = false;
    while (t < 24.0) {
        double dt = 1.0 / fps;
        const bool stall = stall_at >= 0 && !stalled && t >= stall_at;
        if (stall) {
            dt = 1.0;
            stalled = true;
        }
        t += dt;
        if (auto tick = server.run_until(t)) {
            game._on_game_tick(*tick);
        }
        const Steering s = steering_at(t, start_yaw);
        for (const auto& [key, now, before] :
             {std::tuple{Qt::Key_Shift, s.boost, held.boost}, std::tuple{Qt::Key_E, s.up, held.up},
              std::tuple{Qt::Key_Q, s.down, held.down}}) {
            if (now && !before) {
                game.key_pressed(key, 0, 0, false);
            } else if (!now && before) {
                game.key_released(key, 0, 0);
            }
        }
        held = s;
        game.movement().camera_yaw = s.yaw;
        const double clock_before = game.match().prediction.now();
        game.process(dt);
        server.receive(client, t);
        if (stall) {
            out.stall_clock = game.match().prediction.now() - clock_before;
        }
        if (game.my_fish() && t > 2.0) {
            drawn.push_back({t, game.my_fish()->pos3d_game});
        }
    }
    for (const Drawn& d : drawn) {
        const double reached = d.t + o.lag_s;
        if (reached > server.last_step_time()) {
            break;
        }
        const Vec3d p = server.position_at(reached);
        const QVector3D at(static_cast<float>(p.x), static_cast<float>(p.y),
                           static_cast<float>(p.z));
        out.errors.emplace_back(d.t, static_cast<double>(d.pos.distanceToPoint(at)));
    }
    for (std::size_t i = 1; i < drawn.size(); ++i) {
        out.travelled += static_cast<double>(drawn[i].pos.distanceToPoint(drawn[i - 1].pos));
    }
    out.snaps = game.match().snaps;
    out.round_trip_s = game.match().prediction.round_trip_s();
    return out;
}

std::vector<double> errors_between(const Played& p, double from, double to) {
    std::vector<double> out;
    for (const auto& [t, e] : p.errors) {
        if (t >= from && t < to) {
            out.push_back(e);
        }
    }
    return out;
}

} // namespace

class TestArenaFeel : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;

private Q_SLOTS:
    void initTestCase() { Storage::set_data_dir(_dir.path()); }

    void drawn_where_the_server_has_it_data() {
        QTest::addColumn<double>("fps");
        QTest::addColumn<double>("round_trip_ms");
        QTest::addColumn<bool>("acknowledges");
        QTest::addColumn<double>("start_x");
        QTest::addColumn<double>("p95_limit");
        // Half a body length at 150 ms, a body length at 300 ms.
        QTest::newRow("10 fps, 150 ms") << 10.0 << 150.0 << true << 0.0 << 40.0;
        QTest::newRow("15 fps, 150 ms") << 15.0 << 150.0 << true << 0.0 << 40.0;
        QTest::newRow("30 fps, 150 ms") << 30.0 << 150.0 << true << 0.0 << 40.0;
        QTest::newRow("60 fps, 150 ms") << 60.0 << 150.0 << true << 0.0 << 40.0;
        QTest::newRow("15 fps, 300 ms") << 15.0 << 300.0 << true << 0.0 << 80.0;
        QTest::newRow("15 fps, 150 ms, pressed to a wall")
            << 15.0 << 150.0 << true << 3700.0 << 40.0;
        QTest::newRow("15 fps, 150 ms, no acknowledgements")
            << 15.0 << 150.0 << false << 0.0 << 40.0;
    }
    void drawn_where_the_server_has_it() {
        QFETCH(double, fps);
        QFETCH(double, round_trip_ms);
        QFETCH(bool, acknowledges);
        QFETCH(double, start_x);
        QFETCH(double, p95_limit);
        const Played p = play(fps, round_trip_ms, acknowledges, start_x);
        std::vector<double> errors = errors_between(p, 0, 1e9);
        QVERIFY(errors.size() > static_cast<std::size_t>(15 * fps));
        const double p95 = quantile(errors, 0.95);
        const QString figures =
            QStringLiteral("median %1, p95 %2, max %3, snaps %4, round trip %5 ms")
                .arg(quantile(errors, 0.5), 0, 'f', 1)
                .arg(p95, 0, 'f', 1)
                .arg(quantile(errors, 1.0), 0, 'f', 1)
                .arg(p.snaps)
                .arg(p.round_trip_s * 1000.0, 0, 'f', 0);
        qInfo("%s", qPrintable(figures));
        QVERIFY2(p95 < p95_limit, qPrintable(figures));
        QVERIFY2(p.snaps == 0, qPrintable(figures));
        // The round trip it measured: the lag both ways, the wait for the server's step (up to
        // 50 ms) and, without acknowledgements, a frame less or more of reading the echo.
        const double rtt = round_trip_ms / 1000.0;
        const double frame = acknowledges ? 0.0 : 1.0 / fps;
        QVERIFY2(p.round_trip_s > rtt - 0.01 - frame && p.round_trip_s < rtt + 0.05 + 1.0 / fps,
                 qPrintable(QString::number(p.round_trip_s)));
        // The script swam the fish a long way: twenty seconds at 230 to 400 units a second.
        QVERIFY2(p.travelled > 4000, qPrintable(QString::number(p.travelled)));
    }

    // A frame of a whole second counts as a quarter of a second; the next ticks bring the fish
    // back to the server's place, and it stays there.
    void a_stall_is_clamped_then_resynced_data() {
        QTest::addColumn<bool>("acknowledges");
        QTest::newRow("acknowledged") << true;
        QTest::newRow("no acknowledgements") << false;
    }
    void a_stall_is_clamped_then_resynced() {
        QFETCH(bool, acknowledges);
        const Played p = play(15, 150, acknowledges, 0, 8.0);
        QCOMPARE(p.stall_clock, 0.25);
        const std::vector<double> after = errors_between(p, 9.6, 24);
        const double p95 = quantile(after, 0.95);
        QVERIFY2(p95 < 40, qPrintable(QString::number(p95)));
    }
};

QTEST_GUILESS_MAIN(TestArenaFeel)
#include "test_arena_feel.moc"
