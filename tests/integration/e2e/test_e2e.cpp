// The client's network services against the real stand-in server, with real time passing.
#include "ServerProcess.h"

#include "core/Storage.h"
#include "network/GameTick.h"
#include "network/NetworkManager.h"
#include "platform/CredentialStore.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVector3D>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>

using gw::FishSnapshot;
using gw::GameTick;
using gw::NetworkManager;

namespace {

// Game units per second of a clownfish at size factor 1, as the client's prediction moves it.
constexpr double CLOWNFISH_SPEED = 230.0;

// One client as the arena drives it: a frame step about every 16 ms, steering input at 30 Hz
// while in a room, the resume state kept from the own fish, and the food field followed from
// the delivered ticks.
class Client : public QObject {
public:
    gw::MemoryCredentialStore credentials;
    NetworkManager nm{credentials};

    std::optional<FishSnapshot> own;
    qint64 ticks_since_join = 0;
    // Whether the first tick after each room_joined carried a full food list.
    QList<bool> first_tick_full;
    qint64 later_added_foods = 0;
    qint64 eat_food_events = 0;
    qint64 unknown_eaten_foods = 0;
    std::set<qint64> foods;
    // How much the own fish's velocity changed from the tick before.
    double velocity_change = 1e9;
    QVector3D steer;
    bool steering = false;

    explicit Client(int port, const QString& nickname) {
        nm.server_host = QStringLiteral("127.0.0.1");
        nm.server_ws_port = port;
        nm.server_http_port = port;
        nm.make_local_guest_identity(nickname);
        connect(&nm, &NetworkManager::room_joined, this, [this] {
            ticks_since_join = 0;
            own.reset();
        });
        connect(&nm, &NetworkManager::game_tick_received, this, &Client::_on_tick);
        _frame.setInterval(16);
        connect(&_frame, &QTimer::timeout, this, &Client::_step);
        _clock.start();
        _frame.start();
    }

    std::optional<FishSnapshot> own_fish_in(const GameTick& tick) const {
        for (const FishSnapshot& f : tick.fishes) {
            if (f.id == nm.player_id) {
                return f;
            }
        }
        return std::nullopt;
    }

    QVector3D own_pos() const {
        return own ? QVector3D(float(own->px.value_or(0)), float(own->py.value_or(0)),
                               float(own->pz.value_or(0)))
                   : QVector3D();
    }
    QVector3D own_vel() const {
        return own ? QVector3D(float(own->vx), float(own->vy), float(own->vz)) : QVector3D();
    }
    qint64 own_score() const { return own ? own->score.value_or(15) : -1; }

private:
    void _step() {
        const qint64 now = _clock.elapsed();
        const double dt = double(now - _last_ms) / 1000.0;
        _last_ms = now;
        nm.process(dt);
        if (!steering || nm.current_room_id.isEmpty()) {
            return;
        }
        _since_input += dt;
        if (_since_input >= 1.0 / 30.0) {
            _since_input = 0.0;
            nm.send_input(_seq++, steer.x(), steer.y(), 0.0, false, steer.z());
        }
    }

    void _on_tick(const GameTick& tick) {
        if (ticks_since_join++ == 0) {
            first_tick_full << (tick.applies_full_food_list() && tick.foods_full.value_or(false) &&
                                tick.foods && !tick.foods->empty());
        } else if (tick.added_foods && !tick.added_foods->empty()) {
            ++later_added_foods;
        }
        const std::set<qint64> before = foods;
        if (tick.applies_full_food_list()) {
            foods.clear();
            for (const gw::FoodItem& f : *tick.foods) {
                foods.insert(f.id);
            }
        }
        if (tick.added_foods) {
            for (const gw::FoodItem& f : *tick.added_foods) {
                foods.insert(f.id);
            }
        }
        if (tick.events) {
            for (const gw::TickEvent& e : *tick.events) {
                if (e.type != gw::TickEventType::EatFood) {
                    continue;
                }
                ++eat_food_events;
                // A food eaten in the first tick may predate the list this client holds.
                const bool known = e.target_food_id && (before.count(*e.target_food_id) != 0 ||
                                                        foods.count(*e.target_food_id) != 0);
                if (!known && !before.empty()) {
                    ++unknown_eaten_foods;
                }
                if (e.target_food_id) {
                    foods.erase(*e.target_food_id);
                }
            }
        }
        if (const auto f = own_fish_in(tick)) {
            const QVector3D previous = own_vel();
            own = f;
            velocity_change = (own_vel() - previous).length();
            if (f->alive) {
                nm.update_resume_state(own_pos(), f->score.value_or(15), f->hp.value_or(100.0));
            }
        }
    }

    QTimer _frame;
    QElapsedTimer _clock;
    qint64 _last_ms = 0;
    double _since_input = 0.0;
    qint64 _seq = 1;
};

} // namespace

class TestE2e : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void quick_match_delivers_room_and_ticks();
    void steering_moves_own_fish_like_prediction_data();
    void steering_moves_own_fish_like_prediction();
    void eat_school_raises_score();
    void leave_takes_fish_out_of_room();
    void join_errors_reach_room_join_failed_data();
    void join_errors_reach_room_join_failed();
    void link_survives_server_restart();
    void rooms_and_online_count_over_http();

private:
    std::unique_ptr<Client> quick_matched(const QString& nickname);

    QTemporaryDir _dir;
    std::unique_ptr<ServerProcess> _server;
};

void TestE2e::initTestCase() {
    QVERIFY(_dir.isValid());
    gw::Storage::set_data_dir(_dir.filePath(QStringLiteral("client")));
}

void TestE2e::init() {
    _server = std::make_unique<ServerProcess>();
    const QString data =
        _dir.filePath(QStringLiteral("server_%1").arg(QTest::currentTestFunction()));
    QVERIFY2(_server->start(data), _server->output().constData());
}

void TestE2e::cleanup() {
    const bool clean = _server->stop();
    const QByteArray out = _server->output();
    _server.reset();
    QVERIFY2(clean, out.constData());
}

std::unique_ptr<Client> TestE2e::quick_matched(const QString& nickname) {
    auto c = std::make_unique<Client>(_server->port(), nickname);
    c->nm.quick_match();
    return c;
}

void TestE2e::quick_match_delivers_room_and_ticks() {
    Client c(_server->port(), QStringLiteral("Nemo Kid"));
    const QString claimed = c.nm.player_id;
    QSignalSpy joined(&c.nm, &NetworkManager::room_joined);
    QSignalSpy connected(&c.nm, &NetworkManager::connected_to_server);
    c.nm.quick_match();
    QTRY_COMPARE_WITH_TIMEOUT(joined.count(), 1, 10000);
    QCOMPARE(connected.count(), 1);
    // A guest's own well-formed id is taken as it is.
    QCOMPARE(c.nm.player_id, claimed);
    QVERIFY(joined[0][0].toString().startsWith(QStringLiteral("perm_")));
    QCOMPARE(joined[0][0].toString(), c.nm.current_room_id);
    QCOMPARE(joined[0][1].toString(), claimed);
    QCOMPARE(joined[0][2].toString(), QStringLiteral("clownfish"));

    QTRY_VERIFY_WITH_TIMEOUT(c.own.has_value(), 5000);
    QCOMPARE(c.own->name.value_or(QString()), QStringLiteral("Nemo Kid"));
    QCOMPARE(c.own->fish_id.value_or(QString()), QStringLiteral("clownfish"));
    QVERIFY(c.own->alive);
    QVERIFY(!c.own->bot);
    QVERIFY(c.own->score.has_value() && c.own->hp.has_value() && c.own->max_hp.has_value());

    QCOMPARE(c.first_tick_full, QList<bool>{true});
    // Bots eat and the eaten foods come back with new ids.
    QTRY_VERIFY_WITH_TIMEOUT(c.later_added_foods > 0 && c.eat_food_events > 5, 10000);
    QCOMPARE(c.unknown_eaten_foods, 0);
    QVERIFY(c.foods.size() > 1000);
    QCOMPARE(c.first_tick_full, QList<bool>{true});
    QVERIFY(c.nm.ticks_delivered() <= c.nm.ticks_received());
}

void TestE2e::steering_moves_own_fish_like_prediction_data() {
    QTest::addColumn<QVector3D>("move");
    QTest::newRow("east") << QVector3D(1, 0, 0);
    QTest::newRow("south-west, below full length") << QVector3D(-0.48f, -0.64f, 0);
    QTest::newRow("up") << QVector3D(0, 0, 1);
}

void TestE2e::steering_moves_own_fish_like_prediction() {
    QFETCH(QVector3D, move);
    auto c = quick_matched(QStringLiteral("Steer"));
    QTRY_VERIFY_WITH_TIMEOUT(c->own.has_value(), 10000);
    // Away from the nearer wall, so that the walls do not stop the fish.
    const QVector3D start = c->own_pos();
    const QVector3D centre(0, 0, 220);
    if (QVector3D::dotProduct(start - centre, move) > 0) {
        move = -move;
    }
    c->steer = move;
    c->steering = true;

    const double scale = c->own->scale;
    const double speed = CLOWNFISH_SPEED * std::max(0.65, 1.0 / std::sqrt(std::max(0.1, scale)));
    const QVector3D expected = move * float(speed);
    // The server's velocity settles where the prediction's does.
    QTRY_VERIFY_WITH_TIMEOUT(c->own_vel().length() > 50.0f && c->velocity_change < 0.5, 5000);
    QVERIFY2((c->own_vel() - expected).length() < 0.05f * expected.length(),
             qPrintable(QStringLiteral("velocity (%1, %2, %3), expected (%4, %5, %6)")
                            .arg(c->own_vel().x())
                            .arg(c->own_vel().y())
                            .arg(c->own_vel().z())
                            .arg(expected.x())
                            .arg(expected.y())
                            .arg(expected.z())));
    QTRY_VERIFY_WITH_TIMEOUT((c->own_pos() - start).length() > 120.0f, 5000);
    const QVector3D moved = (c->own_pos() - start).normalized();
    QVERIFY2(QVector3D::dotProduct(moved, move.normalized()) > 0.95f,
             qPrintable(QStringLiteral("moved toward (%1, %2, %3)")
                            .arg(moved.x())
                            .arg(moved.y())
                            .arg(moved.z())));

    // No steering: the fish comes to rest.
    c->steer = QVector3D();
    QTRY_VERIFY_WITH_TIMEOUT(c->own_vel().length() == 0.0f, 5000);
}

void TestE2e::eat_school_raises_score() {
    auto c = quick_matched(QStringLiteral("Minnow"));
    QTRY_VERIFY_WITH_TIMEOUT(c->own.has_value(), 10000);
    const qint64 before = c->own_score();
    QCOMPARE(before, 15);
    c->nm.send_eat_school(3);
    QTRY_VERIFY_WITH_TIMEOUT(c->own_score() >= before + 6, 5000);
    // A count of zero is not sent.
    c->nm.send_eat_school(0);
}

void TestE2e::leave_takes_fish_out_of_room() {
    auto c = quick_matched(QStringLiteral("Leaver"));
    QTRY_VERIFY_WITH_TIMEOUT(c->own.has_value(), 10000);
    auto watcher = quick_matched(QStringLiteral("Watcher"));
    QTRY_VERIFY_WITH_TIMEOUT(watcher->own.has_value(), 10000);
    QCOMPARE(watcher->nm.current_room_id, c->nm.current_room_id);
    const QString leaver = c->nm.player_id;
    bool seen = false;
    QObject ctx;
    QObject::connect(&watcher->nm, &NetworkManager::game_tick_received, &ctx,
                     [&](const GameTick& t) {
                         seen = std::any_of(t.fishes.begin(), t.fishes.end(),
                                            [&](const FishSnapshot& f) { return f.id == leaver; });
                     });
    QTRY_VERIFY_WITH_TIMEOUT(seen, 3000);

    QSignalSpy lobby(&c->nm, &NetworkManager::rooms_updated);
    c->nm.leave_room();
    QVERIFY(c->nm.current_room_id.isEmpty());
    QVERIFY(!c->nm.has_resume_state);
    // The server drops the fish, and the link stays open as a lobby link.
    QTRY_VERIFY_WITH_TIMEOUT(!seen, 3000);
    QTRY_VERIFY_WITH_TIMEOUT(lobby.count() > 0, 5000);
    QVERIFY(!lobby.last()[0].toList().isEmpty());
    QVERIFY(c->nm.is_connected_to_server());
    const qint64 ticks = c->nm.ticks_received();
    QTest::qWait(300);
    QCOMPARE(c->nm.ticks_received(), ticks);
}

void TestE2e::join_errors_reach_room_join_failed_data() {
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown room") << "room_that_never_was"
                                  << ""
                                  << "Room not found.";
    QTest::newRow("unknown code alone") << ""
                                        << "NOSUCH"
                                        << "Wrong invite code.";
}

void TestE2e::join_errors_reach_room_join_failed() {
    QFETCH(QString, room);
    QFETCH(QString, code);
    QFETCH(QString, message);
    Client c(_server->port(), QStringLiteral("Knock"));
    QSignalSpy failed(&c.nm, &NetworkManager::room_join_failed);
    QSignalSpy joined(&c.nm, &NetworkManager::room_joined);
    c.nm.join_room(room, code);
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
    QCOMPARE(failed[0][0].toString(), message);
    QCOMPARE(joined.count(), 0);
    QVERIFY(c.nm.current_room_id.isEmpty());
    QVERIFY(c.nm.is_connected_to_server());
}

void TestE2e::link_survives_server_restart() {
    auto c = quick_matched(QStringLiteral("Phoenix"));
    QTRY_VERIFY_WITH_TIMEOUT(c->own.has_value(), 10000);
    const QString room = c->nm.current_room_id;
    c->nm.send_eat_school(5);
    QTRY_VERIFY_WITH_TIMEOUT(c->nm.resume_score >= 25, 5000);

    QSignalSpy reconnecting(&c->nm, &NetworkManager::reconnecting_state_changed);
    QSignalSpy joined(&c->nm, &NetworkManager::room_joined);
    const int port = _server->port();
    _server->kill();
    QTRY_VERIFY_WITH_TIMEOUT(c->nm.is_reconnecting, 10000);
    // No ticks come while the server is away, so the resume state is the one the rejoin sends.
    const qint64 score = c->nm.resume_score;
    const QVector3D pos = c->nm.resume_pos;
    QCOMPARE(c->nm.current_room_id, room);

    _server = std::make_unique<ServerProcess>();
    const QString data = _dir.filePath(QStringLiteral("server_restart_2"));
    QVERIFY2(_server->start(data, port), _server->output().constData());
    QTRY_COMPARE_WITH_TIMEOUT(joined.count(), 1, 15000);
    QCOMPARE(joined[0][0].toString(), room);
    QCOMPARE(joined[0][1].toString(), c->nm.player_id);
    QTRY_VERIFY_WITH_TIMEOUT(c->own.has_value(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!c->nm.is_reconnecting, 5000);
    QCOMPARE(reconnecting.first()[0].toBool(), true);
    QCOMPARE(reconnecting.last()[0].toBool(), false);
    QCOMPARE(c->nm.link_stats().connections, 2);
    // The server took the resume values: the fish swims on where and as big as it was.
    QVERIFY2(c->own_score() >= score, qPrintable(QString::number(c->own_score())));
    QVERIFY2((c->own_pos() - pos).length() < 40.0f,
             qPrintable(
                 QStringLiteral("%1 from the resume position").arg((c->own_pos() - pos).length())));
    QCOMPARE(c->first_tick_full, (QList<bool>{true, true}));
}

void TestE2e::rooms_and_online_count_over_http() {
    auto player = quick_matched(QStringLiteral("Counted"));
    QTRY_VERIFY_WITH_TIMEOUT(player->own.has_value(), 10000);
    // A link that only signed in counts as online too.
    Client lobby(_server->port(), QStringLiteral("Browsing"));
    QSignalSpy lobby_list(&lobby.nm, &NetworkManager::rooms_updated);
    lobby.nm.connect_websocket();
    QTRY_VERIFY_WITH_TIMEOUT(lobby_list.count() > 0, 5000);

    qint64 counted = 0;
    QObject ctx;
    connect(&lobby.nm, &NetworkManager::online_count_updated, &ctx, [&](qint64 n) { counted = n; });
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            lobby.nm.fetch_online_count();
            return counted == 2;
        }(),
        5000);
    QCOMPARE(lobby.nm.online_players_count, 2);

    QVariantList rooms;
    bool answered = false;
    lobby.nm.fetch_rooms(&ctx, [&](const QVariantList& r) {
        rooms = r;
        answered = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(answered, 5000);
    QStringList ids;
    for (const QVariant& v : rooms) {
        const QVariantMap room = v.toMap();
        ids << room.value(QStringLiteral("roomId")).toString();
        const qint64 players = room.value(QStringLiteral("currentPlayers")).toLongLong();
        QCOMPARE(players, ids.last() == player->nm.current_room_id ? 1 : 0);
        QVERIFY(!room.value(QStringLiteral("roomName")).toString().isEmpty());
        QVERIFY(room.value(QStringLiteral("maxPlayers")).toLongLong() > 0);
    }
    QVERIFY2(ids.contains(player->nm.current_room_id), qPrintable(ids.join(u',')));
    // The list over the link and the one over HTTP name the same rooms.
    QStringList link_ids;
    for (const QVariant& v : lobby_list.last()[0].toList()) {
        link_ids << v.toMap().value(QStringLiteral("roomId")).toString();
    }
    QCOMPARE(link_ids, ids);
}

QTEST_GUILESS_MAIN(TestE2e)
#include "test_e2e.moc"
