// The client's network services against the real stand-in server, with real time passing.
#include "ServerProcess.h"

#include "ads/AdManager.h"
#include "core/Clock.h"
#include "core/Storage.h"
#include "fish/FishManager.h"
#include "localization/LocalizationManager.h"
#include "network/GameTick.h"
#include "network/NetworkManager.h"
#include "platform/CredentialStore.h"
#include "platform/NativePlugin.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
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

// Filled by capture() for the whole run. push_token_registration_needs_a_session() clears it and
// then searches it for one exact line.
QStringList g_log;
QtMessageHandler g_previous_handler = nullptr;

// Records the message and passes it on to the handler that was installed before, so the normal
// test output is kept. initTestCase() installs it.
void capture(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
    g_log << msg;
    g_previous_handler(type, context, msg);
}

// Game units per second of a clownfish at size factor 1, as the client's prediction moves it.
constexpr double CLOWNFISH_SPEED = 230.0;
// The same build-time value that ServerProcess::start() hands to the server as --admin-key, so the
// admin request in the notification test carries the key this server was started with.
constexpr char ADMIN_KEY[] = GILLWICK_E2E_ADMIN_KEY;

// One client as the arena drives it: a frame step about every 16 ms, steering input at 30 Hz
// while in a room, the resume state kept from the own fish, and the food field followed from
// the delivered ticks.
class Client : public QObject {
public:
    // Declared before nm, which is built from it. Members are destroyed in reverse order, so it
    // also outlives nm.
    gw::MemoryCredentialStore credentials;
    NetworkManager nm{credentials};

    // The own fish from the latest tick that carried it. It is empty from room_joined until the
    // first such tick, so waiting for has_value() waits for data of the room just joined. A tick
    // without the own fish leaves the old value in place.
    std::optional<FishSnapshot> own;
    qint64 ticks_since_join = 0;
    // Whether the first tick after each room_joined carried a full food list.
    QList<bool> first_tick_full;
    // Counts ticks that brought added foods, not the foods themselves. The first tick of a room is
    // left out.
    qint64 later_added_foods = 0;
    qint64 eat_food_events = 0;
    // Eaten foods that were neither in the list before the tick nor in the one after it was
    // applied. Anything above 0 means that the followed list and the server's field have drifted
    // apart.
    qint64 unknown_eaten_foods = 0;
    // Ids of the foods that should exist now, going by the full lists, additions and eat events
    // seen so far.
    std::set<qint64> foods;
    qsizetype last_fish_count = 0;
    // Fishes of the last tick that carry the own player id.
    qsizetype own_copies = 0;
    // How much the own fish's velocity changed from the tick before.
    double velocity_change = 1e9;
    // Direction and strength on the three axes, z being up. Its length may be below 1, which asks
    // for a slower swim.
    QVector3D steer;
    bool boost = false;
    // Inputs go out only while this is set. A zero steer with it set is still sent, and that is
    // how a test brings the fish to rest.
    bool steering = false;

    // A local guest identity is made unless the test signs in over HTTP itself.
    Client(int port, const QString& nickname, bool local_guest = true) {
        // One port serves both the link and the HTTP requests, so both are set to the port that
        // start() read from the server's output.
        nm.server_host = QStringLiteral("127.0.0.1");
        nm.server_ws_port = port;
        nm.server_http_port = port;
        if (local_guest) {
            nm.make_local_guest_identity(nickname);
        }
        // This signal comes again after a reconnect. Dropping the fish and the tick count here
        // makes the next tick count as a first one, so first_tick_full gains one entry for each
        // join that is followed by a tick, and it is not cleared in between.
        connect(&nm, &NetworkManager::room_joined, this, [this] {
            ticks_since_join = 0;
            own.reset();
        });
        // Client has no Q_OBJECT macro. Connecting by member pointer works without it, since
        // _on_tick and _step are plain methods and not declared slots.
        connect(&nm, &NetworkManager::game_tick_received, this, &Client::_on_tick);
        _frame.setInterval(16);
        connect(&_frame, &QTimer::timeout, this, &Client::_step);
        // Started before the frame timer, so that the first step measures its time from here, with
        // _last_ms still 0.
        _clock.start();
        _frame.start();
    }

    // Gives a copy of the first fish with the own player id, or nothing when the tick has none.
    // The id is read from nm at each call because the server may assign another one on joining.
    std::optional<FishSnapshot> own_fish_in(const GameTick& tick) const {
        for (const FishSnapshot& f : tick.fishes) {
            if (f.id == nm.player_id) {
                return f;
            }
        }
        return std::nullopt;
    }

    // Without a fish this is the zero vector, which can't be told from a fish at the origin, so
    // tests wait for own first. A coordinate missing from the snapshot reads as 0.
    QVector3D own_pos() const {
        return own ? QVector3D(float(own->px.value_or(0)), float(own->py.value_or(0)),
                               float(own->pz.value_or(0)))
                   : QVector3D();
    }
    QVector3D own_vel() const {
        return own ? QVector3D(float(own->vx), float(own->vy), float(own->vz)) : QVector3D();
    }
    // Gives -1 without a fish, so that a wait for a minimum score can't pass too early. A snapshot
    // without a score reads as 15, the score a new fish starts with.
    qint64 own_score() const { return own ? own->score.value_or(15) : -1; }

private:
    // Uses the measured time and not the nominal 16 ms, so a late timer gives a longer step.
    // nm.process() runs before the room check because the link needs its steps outside a room too,
    // for example while a join is still under way.
    void _step() {
        const qint64 now = _clock.elapsed();
        const double dt = double(now - _last_ms) / 1000.0;
        _last_ms = now;
        nm.process(dt);
        if (!steering || nm.current_room_id.isEmpty()) {
            return;
        }
        _since_input += dt;
        // Inputs can only go out on a frame step, so 30 Hz is the upper limit. With steps of
        // exactly 16 ms the sum goes 16, 32, 48 and passes 33.3 ms at the third step.
        if (_since_input >= 1.0 / 30.0) {
            // Set to zero and not reduced by the interval, so a long stall is followed by one
            // input and not by a burst.
            _since_input = 0.0;
            nm.send_input(_seq++, steer.x(), steer.y(), 0.0, boost, steer.z());
        }
    }

    // Applies a tick in a fixed order: full list, additions, eat events, then the own fish. The
    // food checks depend on that order, because an eaten food is looked up in the lists before it
    // is taken out.
    void _on_tick(const GameTick& tick) {
        // The old value is compared, so only the first tick after a join takes this branch. That
        // tick must have its list marked as full, must be one whose list applies, and must not be
        // empty.
        if (ticks_since_join++ == 0) {
            first_tick_full << (tick.applies_full_food_list() && tick.foods_full.value_or(false) &&
                                tick.foods && !tick.foods->empty());
        } else if (tick.added_foods && !tick.added_foods->empty()) {
            ++later_added_foods;
        }
        last_fish_count = static_cast<qsizetype>(tick.fishes.size());
        own_copies = std::count_if(tick.fishes.begin(), tick.fishes.end(),
                                   [this](const FishSnapshot& f) { return f.id == nm.player_id; });
        // A full list in this tick replaces the ids and may already lack a food that the same tick
        // reports as eaten. The copy from before still knows it.
        const std::set<qint64> before = foods;
        // A full list replaces what was known instead of adding to it, so ids that the server no
        // longer has do not stay behind.
        if (tick.applies_full_food_list()) {
            foods.clear();
            for (const gw::FoodItem& f : *tick.foods) {
                foods.insert(f.id);
            }
        }
        // Added before the events are read, so that a food which appears and is eaten within one
        // tick counts as known and is then removed again.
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
                // With an empty list from before there is nothing to judge by, so the event is
                // passed over. Otherwise an event that names no food counts as unknown as well.
                if (!known && !before.empty()) {
                    ++unknown_eaten_foods;
                }
                if (e.target_food_id) {
                    foods.erase(*e.target_food_id);
                }
            }
        }
        if (const auto f = own_fish_in(tick)) {
            // Read before own is replaced, as own_vel() looks at own. After a join own is empty
            // and this is zero, so the first change equals the full new velocity. Going from (100,
            // 0, 0) to (100, 3, 4) gives a change of 5.
            const QVector3D previous = own_vel();
            own = f;
            velocity_change = (own_vel() - previous).length();
            // A dead fish does not overwrite the resume state, so the last living position, score
            // and health stay there. Missing values fall back to a score of 15 and 100 health.
            if (f->alive) {
                nm.update_resume_state(own_pos(), f->score.value_or(15), f->hp.value_or(100.0));
            }
        }
    }

    QTimer _frame;
    QElapsedTimer _clock;
    qint64 _last_ms = 0;
    double _since_input = 0.0;
    // Rises over the whole life of the client and does not start again after a rejoin.
    qint64 _seq = 1;
};

} // namespace

// Qt Test runs the slots in the order of their declaration and calls init() and cleanup() around
// each one, and around each data row, so each run has its own server process. A slot ending in
// _data only supplies the rows for the slot of the same name.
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
    void link_recovers_from_stalled_server();
    void rooms_and_online_count_over_http();
    void guest_sign_in_carries_into_realtime();
    void account_changes_reach_server();
    void private_room_joined_by_invite_code();
    void notifications_over_http_and_link();
    void push_token_registration_needs_a_session_data();
    void push_token_registration_needs_a_session();
    void fish_catalogue_against_server();

private:
    std::unique_ptr<Client> quick_matched(const QString& nickname);
    // The profile as the server holds it, through the client's own request.
    QVariantMap profile_of(Client& c);

    // Lives for the whole run and holds the client's folder and the server folders. It is declared
    // before _server, so it is removed only after the last server process is gone.
    QTemporaryDir _dir;
    // Made anew by init(). link_survives_server_restart() also replaces it in the middle of a
    // test, so cleanup() then judges the second server.
    std::unique_ptr<ServerProcess> _server;
};

// The storage folder is set before the first Client exists, so client data goes to the temporary
// folder.
void TestE2e::initTestCase() {
    g_previous_handler = qInstallMessageHandler(capture);
    QVERIFY(_dir.isValid());
    gw::Storage::set_data_dir(_dir.filePath(QStringLiteral("client")));
}

// The folder is named after the test function and not the data row, so the rows of one function
// share a data folder while each has its own process. No port is passed, and clients must take it
// from port() after the start.
void TestE2e::init() {
    _server = std::make_unique<ServerProcess>();
    const QString data =
        _dir.filePath(QStringLiteral("server_%1").arg(QTest::currentTestFunction()));
    QVERIFY2(_server->start(data), _server->output().constData());
}

// The output is read after the stop so that it includes the shutdown messages, and the check comes
// last because a failing QVERIFY returns at once and would skip the reset. stop() also gives false
// for a server that has already ended, so a crash during the test fails here even if the test's
// own checks passed.
void TestE2e::cleanup() {
    const bool clean = _server->stop();
    const QByteArray out = _server->output();
    _server.reset();
    QVERIFY2(clean, out.constData());
}

// Returns as soon as the request is made, before a room is joined, so callers must wait for own.
// The client is on the heap because a QObject can be neither copied nor moved.
std::unique_ptr<Client> TestE2e::quick_matched(const QString& nickname) {
    auto c = std::make_unique<Client>(_server->port(), nickname);
    c->nm.quick_match();
    return c;
}

void TestE2e::quick_match_delivers_room_and_ticks() {
    Client c(_server->port(), QStringLiteral("Nemo Kid"));
    // Kept from before the join, because joining can change nm.player_id, as the impostor in
    // guest_sign_in_carries_into_realtime() shows.
    const QString claimed = c.nm.player_id;
    QSignalSpy joined(&c.nm, &NetworkManager::room_joined);
    QSignalSpy connected(&c.nm, &NetworkManager::connected_to_server);
    c.nm.quick_match();
    QTRY_COMPARE_WITH_TIMEOUT(joined.count(), 1, 10000);
    QCOMPARE(connected.count(), 1);
    // A guest's own well-formed id is taken as it is.
    QCOMPARE(c.nm.player_id, claimed);
    // The signal carries the room id, the player id and the fish id, in that order.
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
    // Zero means that each eaten food could be found in the list built from the full list and the
    // additions, so no addition was lost on the way.
    QCOMPARE(c.unknown_eaten_foods, 0);
    QVERIFY(c.foods.size() > 1000);
    // Checked again after the wait of up to ten seconds. A second entry would mean that the client
    // had joined again in the meantime.
    QCOMPARE(c.first_tick_full, QList<bool>{true});
    // Not every received tick has to be delivered, so the two counts may differ, but only in this
    // direction.
    QVERIFY(c.nm.ticks_delivered() <= c.nm.ticks_received());
}

void TestE2e::steering_moves_own_fish_like_prediction_data() {
    QTest::addColumn<QVector3D>("move");
    QTest::addColumn<bool>("boost");
    QTest::newRow("east") << QVector3D(1, 0, 0) << false;
    // The length is 0.8, since 0.48² + 0.64² = 0.64. The row expects the server to keep that as 80
    // percent of full speed and not to stretch it to length 1.
    QTest::newRow("south-west, below full length") << QVector3D(-0.48f, -0.64f, 0) << false;
    QTest::newRow("up") << QVector3D(0, 0, 1) << false;
    QTest::newRow("north, boosting") << QVector3D(0, 1, 0) << true;
}

// Steers a real fish and compares the velocity the server reports with the formula of the client's
// prediction. If the two differed, the predicted fish would drift away from the server's and have
// to be pulled back.
void TestE2e::steering_moves_own_fish_like_prediction() {
    QFETCH(QVector3D, move);
    QFETCH(bool, boost);
    auto c = quick_matched(QStringLiteral("Steer"));
    QTRY_VERIFY_WITH_TIMEOUT(c->own.has_value(), 10000);
    if (boost) {
        // Boosting costs score, so the fish needs some above the start.
        c->nm.send_eat_school(10);
        // Each fish of a school gives two points, so ten of them lift the starting 15 to 35.
        QTRY_VERIFY_WITH_TIMEOUT(c->own_score() >= 35, 5000);
    }
    // Away from the nearer wall, so that the walls do not stop the fish.
    const QVector3D start = c->own_pos();
    const QVector3D centre(0, 0, 220);
    // A positive product means that the move leads away from the centre, and it is then turned
    // round. A fish at x = 500 told to go east swims west instead. The changed move is also the
    // one the expected velocity is built from.
    if (QVector3D::dotProduct(start - centre, move) > 0) {
        move = -move;
    }
    c->steer = move;
    c->boost = boost;
    // From here _step() sends the input. The wait that follows needs a speed above 50 as well as a
    // small change, because a fish that has not started yet has a steady velocity too.
    c->steering = true;

    // The server's velocity settles where the prediction's does.
    QTRY_VERIFY_WITH_TIMEOUT(c->own_vel().length() > 50.0f && c->velocity_change < 0.5, 5000);
    QCOMPARE(c->own->boost, boost);
    const double scale = c->own->scale;
    // Bigger fishes are slower, down to 65 percent. Scale 1 gives 230; scale 4 gives a factor of
    // 0.5, which is raised to 0.65 and makes 149.5. Boosting at scale 1 gives 402.5. The lower
    // bound of 0.1 keeps the square root away from zero.
    const double speed = CLOWNFISH_SPEED * std::max(0.65, 1.0 / std::sqrt(std::max(0.1, scale))) *
                         (boost ? 1.75 : 1.0);
    const QVector3D expected = move * float(speed);
    // The allowed difference is 5 percent of the expected speed, taken over the whole vector, so a
    // wrong direction fails just as a wrong speed does. At 230 that is 11.5.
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
    // Checks that the position follows the velocity. A product of 0.95 between unit vectors allows
    // about 18 degrees. The move is normalized here because one row is shorter than 1.
    QVERIFY2(QVector3D::dotProduct(moved, move.normalized()) > 0.95f,
             qPrintable(QStringLiteral("moved toward (%1, %2, %3)")
                            .arg(moved.x())
                            .arg(moved.y())
                            .arg(moved.z())));

    // No steering: the fish comes to rest.
    c->steer = QVector3D();
    c->boost = false;
    // Compares with exactly zero, so the server has to bring the fish to a full stop and not
    // merely slow it down.
    QTRY_VERIFY_WITH_TIMEOUT(c->own_vel().length() == 0.0f, 5000);
}

void TestE2e::eat_school_raises_score() {
    auto c = quick_matched(QStringLiteral("Minnow"));
    QTRY_VERIFY_WITH_TIMEOUT(c->own.has_value(), 10000);
    const qint64 before = c->own_score();
    QCOMPARE(before, 15);
    c->nm.send_eat_school(3);
    // Three fish at two points each make 6. The comparison is not exact, so points gained in
    // another way meanwhile do no harm.
    QTRY_VERIFY_WITH_TIMEOUT(c->own_score() >= before + 6, 5000);
    // A count of zero is not sent.
    c->nm.send_eat_school(0);
}

void TestE2e::leave_takes_fish_out_of_room() {
    auto c = quick_matched(QStringLiteral("Leaver"));
    QTRY_VERIFY_WITH_TIMEOUT(c->own.has_value(), 10000);
    // A second client in the same room sees what the server tells the others. The leaver's own
    // view would not show whether its fish is really gone.
    auto watcher = quick_matched(QStringLiteral("Watcher"));
    QTRY_VERIFY_WITH_TIMEOUT(watcher->own.has_value(), 10000);
    // The rest of the test means something only if quick match put both players in one room.
    QCOMPARE(watcher->nm.current_room_id, c->nm.current_room_id);
    const QString leaver = c->nm.player_id;
    bool seen = false;
    // Declared after seen, so it is destroyed first and the connection ends before the variable
    // that the lambda writes to.
    QObject ctx;
    QObject::connect(&watcher->nm, &NetworkManager::game_tick_received, &ctx,
                     [&](const GameTick& t) {
                         // Set anew on each tick, so it falls back to false as soon as the fish is
                         // missing. The test uses it in both directions.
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
    // Taken after the lobby list has arrived. The count must then stand still for 300 ms, which
    // shows that the server no longer sends ticks of the room over the open link.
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
    // With an empty room id the server looks for a room by its code alone, and the refusal then
    // speaks of the code and not of the room.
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
    // A refused join must leave no trace of a room, and the link stays usable for another try.
    QCOMPARE(joined.count(), 0);
    QVERIFY(c.nm.current_room_id.isEmpty());
    QVERIFY(c.nm.is_connected_to_server());
}

void TestE2e::link_survives_server_restart() {
    auto c = quick_matched(QStringLiteral("Phoenix"));
    QTRY_VERIFY_WITH_TIMEOUT(c->own.has_value(), 10000);
    const QString room = c->nm.current_room_id;
    c->nm.send_eat_school(5);
    // The starting 15 and five fish at two points give 25. resume_score is filled by _on_tick(),
    // so the wait also shows that the tick with the new score has arrived.
    QTRY_VERIFY_WITH_TIMEOUT(c->nm.resume_score >= 25, 5000);

    QSignalSpy reconnecting(&c->nm, &NetworkManager::reconnecting_state_changed);
    // Made after the first join, so the one signal expected below is the rejoin.
    QSignalSpy joined(&c->nm, &NetworkManager::room_joined);
    // Read before the server object is replaced. The client keeps calling the port it knows, so
    // the second server has to listen on the same one.
    const int port = _server->port();
    _server->kill();
    QTRY_VERIFY_WITH_TIMEOUT(c->nm.is_reconnecting, 10000);
    // No ticks come while the server is away, so the resume state is the one the rejoin sends.
    const qint64 score = c->nm.resume_score;
    QCOMPARE(c->nm.current_room_id, room);

    // The assignment destroys the old object, whose process is already dead. The new folder below
    // gives the second server no data from the first.
    _server = std::make_unique<ServerProcess>();
    const QString data = _dir.filePath(QStringLiteral("server_restart_2"));
    QVERIFY2(_server->start(data, port), _server->output().constData());
    QTRY_COMPARE_WITH_TIMEOUT(joined.count(), 1, 15000);
    QCOMPARE(joined[0][0].toString(), room);
    QCOMPARE(joined[0][1].toString(), c->nm.player_id);
    // own was emptied by the second room_joined, so this waits for a fish sent by the new server
    // and can't pass on the old one.
    QTRY_VERIFY_WITH_TIMEOUT(c->own.has_value(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!c->nm.is_reconnecting, 5000);
    QCOMPARE(reconnecting.first()[0].toBool(), true);
    QCOMPARE(reconnecting.last()[0].toBool(), false);
    // One connection from before the kill and one from after the restart.
    QCOMPARE(c->nm.link_stats().connections, 2);
    // The new server never saw this fish, so it takes none of the client's resume values.
    QVERIFY2(c->own_score() < score, qPrintable(QString::number(c->own_score())));
    // One entry for each of the two joins. The rejoin has to bring a full food list as well, since
    // the new server's foods have nothing to do with the old ones.
    QCOMPARE(c->first_tick_full, (QList<bool>{true, true}));
}

void TestE2e::link_recovers_from_stalled_server() {
    auto c = quick_matched(QStringLiteral("Sleepy"));
    QTRY_VERIFY_WITH_TIMEOUT(c->own.has_value(), 10000);
    const QString room = c->nm.current_room_id;
    c->nm.send_eat_school(5);
    QTRY_VERIFY_WITH_TIMEOUT(c->nm.resume_score >= 25, 5000);

    QSignalSpy joined(&c->nm, &NetworkManager::room_joined);
    // A stopped process keeps its sockets open, so the client sees no closed connection, only
    // silence. If a check fails before resume(), cleanup() still works, because stop() continues
    // the process itself.
    _server->pause();
    // The tick watchdog gives up on the silent link; the server still holds the old one.
    QTRY_VERIFY_WITH_TIMEOUT(c->nm.is_reconnecting, 10000);
    const qint64 score = c->nm.resume_score;
    _server->resume();
    QTRY_COMPARE_WITH_TIMEOUT(joined.count(), 1, 10000);
    QCOMPARE(joined[0][0].toString(), room);
    QTRY_VERIFY_WITH_TIMEOUT(c->own.has_value() && !c->nm.is_reconnecting, 5000);
    // Unlike after a restart, this server still knows the fish, so the score from before the stall
    // has to be kept.
    QVERIFY2(c->own_score() >= score, qPrintable(QString::number(c->own_score())));
    // The new link has the one fish of this player, whichever way the server took it over.
    QTRY_COMPARE_WITH_TIMEOUT(c->own_copies, 1, 2000);
    // Looks again a little later, so that a second copy of the fish which turned up after the
    // first good tick would still be noticed.
    QTest::qWait(300);
    QCOMPARE(c->own_copies, 1);
    QVERIFY(c->nm.is_connected_to_server());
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
            // The answer comes later through the signal, so a poll usually judges the reply to an
            // earlier request. Asking again each time covers a server that has not yet counted
            // both links.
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
        // Only the room of the quick-matched player has one. Neither the bots nor the lobby link
        // count as players of a room. ids.last() is the room of this pass.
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
    // Compares the order too, not just the set of ids.
    QCOMPARE(link_ids, ids);
}

// Turns the asynchronous request into a blocking one by running the event loop until the answer
// comes, so clients keep stepping meanwhile. A failed request and a timeout both give an empty
// map, and a caller's comparison then fails on the missing value.
QVariantMap TestE2e::profile_of(Client& c) {
    QVariantMap profile;
    bool answered = false;
    QObject ctx;
    c.nm.fetch_user_profile(&ctx, [&](bool ok, const QVariantMap& p) {
        answered = true;
        if (ok) {
            profile = p;
        }
    });
    if (!QTest::qWaitFor([&] { return answered; }, 5000)) {
        return {};
    }
    return profile;
}

void TestE2e::guest_sign_in_carries_into_realtime() {
    Client c(_server->port(), {}, false);
    // The lobby's link is open before the server's sign-in reply arrives.
    QSignalSpy connected(&c.nm, &NetworkManager::connected_to_server);
    // Opened with no identity made yet, so the server first knows this link without the account
    // that the later sign-in brings.
    c.nm.connect_websocket();
    QTRY_VERIFY_WITH_TIMEOUT(connected.count() > 0, 5000);
    QSignalSpy completed(&c.nm, &NetworkManager::auth_completed);
    QSignalSpy stats(&c.nm, &NetworkManager::player_stats_updated);
    c.nm.guest_login(QStringLiteral("Coral Kid"));
    // The sign-in completes at once with the local identity; the server's reply upgrades it.
    QCOMPARE(completed.count(), 1);
    // No event loop has run since guest_login(), so the server's reply can't have been handled yet
    // and this is still the local id.
    const QString local_user = c.nm.user_id;
    QCOMPARE(completed[0][0].toMap().value(QStringLiteral("userId")).toString(), local_user);
    // Used as the sign that the server's reply has been taken in. After it the user id must be a
    // different one and the token must be there.
    QTRY_VERIFY_WITH_TIMEOUT(stats.count() > 0, 5000);
    QVERIFY(c.nm.user_id != local_user);
    QVERIFY(!c.nm.jwt_token.isEmpty());
    QCOMPARE(c.nm.nickname, QStringLiteral("Coral Kid"));
    QCOMPARE(c.nm.auth_provider, QStringLiteral("guest"));

    const QVariantMap profile = profile_of(c);
    QCOMPARE(profile.value(QStringLiteral("userId")).toString(), c.nm.user_id);
    // Both sides derive the same player id from the account.
    QCOMPARE(profile.value(QStringLiteral("playerId")).toString(), c.nm.player_id);
    QVERIFY(c.nm.player_id.startsWith(QStringLiteral("p_")));

    QSignalSpy joined(&c.nm, &NetworkManager::room_joined);
    c.nm.quick_match();
    QTRY_COMPARE_WITH_TIMEOUT(joined.count(), 1, 10000);
    // The link was opened before the sign-in, yet the room has to know the player under the
    // account's id.
    QCOMPARE(joined[0][1].toString(), profile.value(QStringLiteral("playerId")).toString());
    QTRY_VERIFY_WITH_TIMEOUT(c.own.has_value(), 5000);
    QCOMPARE(c.own->name.value_or(QString()), QStringLiteral("Coral Kid"));

    // Claiming the account's player id without its token gets a guest id instead.
    Client impostor(_server->port(), QStringLiteral("Impostor"));
    // Overwrites the local guest id while the client holds no token for the account.
    impostor.nm.player_id = c.nm.player_id;
    QSignalSpy impostor_joined(&impostor.nm, &NetworkManager::room_joined);
    impostor.nm.quick_match();
    QTRY_COMPARE_WITH_TIMEOUT(impostor_joined.count(), 1, 10000);
    QVERIFY(impostor.nm.player_id.startsWith(QStringLiteral("g_")));
    QTRY_VERIFY_WITH_TIMEOUT(impostor.own.has_value(), 5000);
    // The impostor's join must not have pushed the real player out: its link is still the first
    // one and its room is unchanged.
    QCOMPARE(c.nm.link_stats().connections, 1);
    QCOMPARE(c.nm.current_room_id, joined[0][0].toString());
}

void TestE2e::account_changes_reach_server() {
    Client c(_server->port(), {}, false);
    c.nm.guest_login(QStringLiteral("Reef"));
    // The token comes only with the server's reply, so it marks the end of the sign-in on the
    // server.
    QTRY_VERIFY_WITH_TIMEOUT(!c.nm.jwt_token.isEmpty(), 5000);
    c.nm.quick_match();
    QTRY_VERIFY_WITH_TIMEOUT(c.own.has_value(), 10000);

    bool ok = false;
    bool answered = false;
    QObject ctx;
    // The outer spaces must be gone on both sides, while those between the words stay.
    c.nm.set_nickname(QStringLiteral("   Blue Tang Fan   "), &ctx, [&](bool r) {
        ok = r;
        answered = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(answered, 5000);
    QVERIFY(ok);
    QCOMPARE(c.nm.nickname, QStringLiteral("Blue Tang Fan"));
    QCOMPARE(profile_of(c).value(QStringLiteral("nickname")).toString(),
             QStringLiteral("Blue Tang Fan"));
    // The auth sent again renames the fish in the room.
    QTRY_COMPARE_WITH_TIMEOUT(c.own->name.value_or(QString()), QStringLiteral("Blue Tang Fan"),
                              5000);

    // The server credits what its room saw of the fish; a report, as the match sends it, asks
    // it to settle, and both sides count the experience of that score the same way.
    c.nm.send_eat_school(10);
    QTest::qWait(1100);
    c.nm.send_eat_school(10);
    // The start of 15, 20 for the first school and at least 12 of the second make 47.
    QTRY_VERIFY_WITH_TIMEOUT(c.own_score() >= 15 + 20 + 12, 5000);
    const qint64 best = c.own_score();
    c.nm.report_match_progress(best - 15, 0, best, false);
    const qint64 local_xp = c.nm.player_xp;
    // One experience point for each full 25 points above the start, by integer division. A best
    // score of 55 gives 40 / 25 = 1.
    QCOMPARE(local_xp, (best - 15) / 25);
    QVariantMap profile;
    QTRY_VERIFY_WITH_TIMEOUT(
        (profile = profile_of(c)).value(QStringLiteral("highestScore")).toLongLong() >= best, 5000);
    // The room's record may be a tick ahead of what the client last saw.
    const qint64 server_xp = profile.value(QStringLiteral("experience")).toLongLong();
    // One point of tolerance is enough, because a slightly higher score in the room can cross at
    // most the next step of 25.
    QVERIFY2(server_xp >= local_xp && server_xp <= local_xp + 1,
             qPrintable(QString::number(server_xp)));
    QCOMPARE(profile.value(QStringLiteral("totalFishEaten")).toLongLong(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(c.nm.player_xp, server_xp, 5000);

    // A report that claims more than the room saw is only a request to settle: the server
    // grants nothing of the claim, and the client keeps its own count, the larger.
    c.nm.report_match_progress(500, 2, 320, true);
    // The second argument brings 12 for each one and the first one point for each 25, so this
    // report adds 24 + 20 = 44 on the client.
    QCOMPARE(c.nm.player_xp, server_xp + 12 * 2 + 500 / 25);
    QCOMPARE(c.nm.highest_score, 320);
    // Nothing is expected to change on the server, so there is no event to wait for, and a fixed
    // pause gives it time to handle the report.
    QTest::qWait(500);
    profile = profile_of(c);
    QVERIFY(profile.value(QStringLiteral("experience")).toLongLong() <= server_xp + 1);
    QCOMPARE(profile.value(QStringLiteral("totalFishEaten")).toLongLong(), 0);
    QVERIFY(profile.value(QStringLiteral("highestScore")).toLongLong() < 320);
    // Checked again after the profile was fetched, since the lower number of the server must not
    // replace the client's.
    QCOMPARE(c.nm.player_xp, server_xp + 12 * 2 + 500 / 25);
}

void TestE2e::private_room_joined_by_invite_code() {
    // Only a player the server signed in opens rooms.
    Client host(_server->port(), {}, false);
    host.nm.guest_login(QStringLiteral("Host"));
    QTRY_VERIFY_WITH_TIMEOUT(!host.nm.jwt_token.isEmpty(), 5000);
    bool created = false;
    QVariantMap reply;
    QObject ctx;
    // Room for six players, two bots and an invite code in mixed case, which the friend below
    // types in small letters.
    host.nm.create_room(QStringLiteral("Our Reef"), 6, 2, QStringLiteral("Reef42"), &ctx,
                        [&](bool ok, const QVariantMap& r) {
                            created = ok;
                            reply = r;
                        });
    QTRY_VERIFY_WITH_TIMEOUT(created, 5000);
    const QString room = reply.value(QStringLiteral("roomId")).toString();
    QVERIFY(!room.isEmpty());
    // Creating joins the room with the same code.
    QTRY_VERIFY_WITH_TIMEOUT(host.own.has_value(), 10000);
    QCOMPARE(host.nm.current_room_id, room);

    Client friend_(_server->port(), QStringLiteral("Friend"));
    QSignalSpy joined(&friend_.nm, &NetworkManager::room_joined);
    // No room id is given, so the code alone has to find the room, and upper and lower case must
    // not matter.
    friend_.nm.join_room(QString(), QStringLiteral("reef42"));
    QTRY_COMPARE_WITH_TIMEOUT(joined.count(), 1, 10000);
    QCOMPARE(joined[0][0].toString(), room);
    // Two players and the two bots asked for.
    QTRY_VERIFY_WITH_TIMEOUT(friend_.own.has_value() && friend_.last_fish_count == 4, 5000);

    QVariantList rooms;
    bool listed = false;
    host.nm.fetch_rooms(&ctx, [&](const QVariantList& r) {
        rooms = r;
        listed = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(listed, 5000);
    const auto it = std::find_if(rooms.begin(), rooms.end(), [&](const QVariant& v) {
        return v.toMap().value(QStringLiteral("roomId")).toString() == room;
    });
    // Checked before the iterator is used, because a missing room would leave it at the end of the
    // list.
    QVERIFY(it != rooms.end());
    const QVariantMap info = it->toMap();
    QCOMPARE(info.value(QStringLiteral("roomName")).toString(), QStringLiteral("Our Reef"));
    QCOMPARE(info.value(QStringLiteral("maxPlayers")).toLongLong(), 6);
    QCOMPARE(info.value(QStringLiteral("botCount")).toLongLong(), 2);
    QCOMPARE(info.value(QStringLiteral("currentPlayers")).toLongLong(), 2);
    QCOMPARE(info.value(QStringLiteral("hasInviteCode")).toBool(), true);
    // The server never lists the code; only its creator's client fills in the code it made.
    QCOMPARE(info.value(QStringLiteral("inviteCode")).toString(), QStringLiteral("Reef42"));
    // Reset for the second request. Otherwise the wait below would pass at once and judge the
    // host's list.
    listed = false;
    friend_.nm.fetch_rooms(&ctx, [&](const QVariantList& r) {
        rooms = r;
        listed = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(listed, 5000);
    // The friend used the right code to get in, but its list must not show it either.
    for (const QVariant& v : std::as_const(rooms)) {
        QCOMPARE(v.toMap().value(QStringLiteral("inviteCode")).toString(), QString());
    }

    // A missing code is refused with the same words as a wrong one, so knowing the room id is not
    // enough to enter. Each pass uses a new client, so that its count of failures starts at zero.
    for (const QString& code : {QStringLiteral("WRONG"), QString()}) {
        Client stranger(_server->port(), QStringLiteral("Stranger"));
        QSignalSpy failed(&stranger.nm, &NetworkManager::room_join_failed);
        stranger.nm.join_room(room, code);
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
        QCOMPARE(failed[0][0].toString(), QStringLiteral("Wrong invite code."));
        QVERIFY(stranger.nm.current_room_id.isEmpty());
    }

    // A room for one is full once its creator is in.
    Client solo(_server->port(), {}, false);
    solo.nm.guest_login(QStringLiteral("Solo"));
    QTRY_VERIFY_WITH_TIMEOUT(!solo.nm.jwt_token.isEmpty(), 5000);
    bool solo_created = false;
    solo.nm.create_room(QStringLiteral("Just Me"), 1, 0, QStringLiteral("ME1"), &ctx,
                        [&](bool ok, const QVariantMap&) { solo_created = ok; });
    QTRY_VERIFY_WITH_TIMEOUT(solo_created && solo.own.has_value(), 10000);
    Client late(_server->port(), QStringLiteral("Late"));
    QSignalSpy refused(&late.nm, &NetworkManager::room_join_failed);
    // The code is right apart from its case, so the only reason left for a refusal is the lack of
    // a place.
    late.nm.join_room(QString(), QStringLiteral("me1"));
    QTRY_COMPARE_WITH_TIMEOUT(refused.count(), 1, 10000);
    QCOMPARE(refused[0][0].toString(), QStringLiteral("Room is full."));
}

void TestE2e::push_token_registration_needs_a_session_data() {
    QTest::addColumn<bool>("account");
    QTest::addColumn<int>("status");
    QTest::newRow("account with its token") << true << 200;
    // The server registers devices only for a session it made.
    QTest::newRow("local guest") << false << 401;
}

void TestE2e::push_token_registration_needs_a_session() {
    QFETCH(bool, account);
    QFETCH(int, status);
    // The account row starts without a local identity and signs in below. The other row keeps the
    // local guest and has no token from the server.
    Client c(_server->port(), QStringLiteral("Pushy"), !account);
    if (account) {
        c.nm.guest_login(QStringLiteral("Pushy"));
        QTRY_VERIFY_WITH_TIMEOUT(!c.nm.jwt_token.isEmpty(), 5000);
    }
    // Drops what the sign-in and earlier rows logged, so that only the answer to this request can
    // match.
    g_log.clear();
    c.nm.register_fcm_token_http(QStringLiteral("push-token-1"));
    // The wording is the same for both statuses, so the number at the end is what tells success
    // from refusal. contains() on a string list compares whole entries, so the message must match
    // exactly.
    const QString expected =
        QStringLiteral("[NetworkManager] FCM token registered on server, HTTP %1").arg(status);
    QTRY_VERIFY2_WITH_TIMEOUT(g_log.contains(expected), qPrintable(g_log.join(u'\n')), 5000);
}

void TestE2e::notifications_over_http_and_link() {
    Client c(_server->port(), QStringLiteral("Reader"));
    QSignalSpy lobby(&c.nm, &NetworkManager::rooms_updated);
    QSignalSpy pushed(&c.nm, &NetworkManager::notification_received);
    c.nm.connect_websocket();
    // The lobby list shows that the server has accepted this link, so a notification posted later
    // can reach it.
    QTRY_VERIFY_WITH_TIMEOUT(lobby.count() > 0, 5000);

    // Makes the request blocking. answered takes the value of ok, so a failed reply counts as no
    // answer and the wait runs out its five seconds.
    auto fetch = [&] {
        QVariantList items;
        bool answered = false;
        QObject ctx;
        c.nm.fetch_notifications_http(
            &ctx,
            [&](bool ok, const QVariantList& list) {
                answered = ok;
                items = list;
            },
            5);
        (void)QTest::qWaitFor([&] { return answered; }, 5000);
        return items;
    };
    // Asked for before anything is posted: a freshly started server already has at least one
    // notification.
    const QVariantList first = fetch();
    QVERIFY(!first.isEmpty());
    QVERIFY(!first[0].toMap().value(QStringLiteral("id")).toString().isEmpty());

    QNetworkAccessManager http;
    QNetworkRequest request(
        QUrl(QStringLiteral("http://127.0.0.1:%1/api/admin/notifications").arg(_server->port())));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("X-Admin-Key", ADMIN_KEY);
    const QJsonObject body{{"titleEn", "Party at the reef"},
                           {"titleTr", "Resifte parti"},
                           {"messageEn", "Come and play"},
                           {"roomId", "perm_coral"}};
    // Declared after http and so deleted before it. The manager is the parent of the reply and
    // would otherwise delete it first, and the pointer would delete it a second time.
    std::unique_ptr<QNetworkReply> posted(
        http.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact)));
    QTRY_VERIFY_WITH_TIMEOUT(posted->isFinished(), 5000);
    QCOMPARE(posted->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);

    QTRY_COMPARE_WITH_TIMEOUT(pushed.count(), 1, 5000);
    const QVariantMap n = pushed[0][0].toMap();
    QCOMPARE(n.value(QStringLiteral("action")).toString(), QStringLiteral("notification"));
    QCOMPARE(n.value(QStringLiteral("titleEn")).toString(), QStringLiteral("Party at the reef"));
    QCOMPARE(n.value(QStringLiteral("roomId")).toString(), QStringLiteral("perm_coral"));
    const QString id = n.value(QStringLiteral("id")).toString();
    QVERIFY(!id.isEmpty());
    // Newest first, under the same id.
    const QVariantList after = fetch();
    QVERIFY(!after.isEmpty());
    // The pushed message and the fetched entry must share an id, which lets a client see that they
    // are the same notification.
    QCOMPARE(after[0].toMap().value(QStringLiteral("id")).toString(), id);
    QCOMPARE(after[0].toMap().value(QStringLiteral("messageEn")).toString(),
             QStringLiteral("Come and play"));
}

void TestE2e::fish_catalogue_against_server() {
    Client c(_server->port(), {}, false);
    gw::LocalizationManager lang;
    gw::AdSettings ads_settings;
    ads_settings.mode = gw::AdMobMode::DISABLED;
    gw::NativePluginHost plugins;
    // The order of the declarations matters: ads is built from the three objects above it and fish
    // from ads, so each must exist earlier and be destroyed later.
    gw::AdManager ads(plugins, lang, ads_settings);
    gw::FishManager fish(c.nm, ads, lang, gw::Clock::system());
    QSignalSpy listed(&fish, &gw::FishManager::fish_list_updated);
    c.nm.guest_login(QStringLiteral("Finn"));
    // The sign-in merge asks the catalogue for the account's list.
    QTRY_VERIFY_WITH_TIMEOUT(!c.nm.jwt_token.isEmpty() && listed.count() > 0 && !fish.is_loading(),
                             5000);
    QCOMPARE(fish.fish_list().size(), 7);
    QCOMPARE(fish.active_fish_id(), QStringLiteral("clownfish"));
    QVERIFY(fish.get_fish_by_id(QStringLiteral("clownfish")).value("isUnlocked").toBool());
    QVERIFY(!fish.get_fish_by_id(QStringLiteral("blue_tang")).value("isUnlocked").toBool());

    // Keeps a refusal apart from no answer at all: both have ok false, but only a refusal has done
    // true.
    struct Result {
        bool done = false;
        bool ok = false;
    };
    // Takes a function that starts an action, hands it a callback and waits up to five seconds for
    // the answer. The result is shared with the callback, so an answer after the timeout writes to
    // memory that still exists.
    auto run = [&](auto start) {
        auto r = std::make_shared<Result>();
        start([r](bool ok, const QString&) {
            r->done = true;
            r->ok = ok;
        });
        (void)QTest::qWaitFor([&] { return r->done; }, 5000);
        return *r;
    };
    QObject ctx;
    const Result locked = run([&](auto cb) { fish.select_fish("blue_tang", &ctx, cb); });
    QVERIFY(locked.done && !locked.ok);
    QCOMPARE(fish.active_fish_id(), QStringLiteral("clownfish"));

    // Taken from the catalogue and not written down here, so the loop below follows whatever
    // number the catalogue sets.
    const qint64 required = fish.get_fish_by_id("blue_tang").value("requiredAds").toInteger();
    QVERIFY(required > 0);
    // Counts from 1, so i is the number of ads watched after each pass. With three required, the
    // first two leave the fish locked with counts 1 and 2, and the third unlocks it.
    for (qint64 i = 1; i <= required; ++i) {
        const Result watched =
            run([&](auto cb) { fish.unlock_fish_with_ad("blue_tang", &ctx, cb); });
        QVERIFY(watched.ok);
        const QJsonObject entry = fish.get_fish_by_id("blue_tang");
        QCOMPARE(entry.value("isUnlocked").toBool(), i == required);
        if (i < required) {
            QCOMPARE(entry.value("adsWatched").toInteger(), i);
        }
    }
    // The unlocking ad makes it the active fish on both sides.
    QCOMPARE(fish.active_fish_id(), QStringLiteral("blue_tang"));
    QCOMPARE(profile_of(c).value(QStringLiteral("activeFishId")).toString(),
             QStringLiteral("blue_tang"));

    // The choice reaches the account; the request goes out after the local answer.
    for (const char* choice : {"clownfish", "blue_tang"}) {
        QVERIFY(run([&](auto cb) { fish.select_fish(QString::fromLatin1(choice), &ctx, cb); }).ok);
        QCOMPARE(fish.active_fish_id(), QString::fromLatin1(choice));
        // Each poll fetches the profile again, since the first one may still show the old choice.
        QTRY_COMPARE_WITH_TIMEOUT(profile_of(c).value(QStringLiteral("activeFishId")).toString(),
                                  QString::fromLatin1(choice), 5000);
    }

    QSignalSpy joined(&c.nm, &NetworkManager::room_joined);
    c.nm.quick_match();
    QTRY_COMPARE_WITH_TIMEOUT(joined.count(), 1, 10000);
    // The join must name the chosen fish and not the default, and the fish in the first ticks must
    // agree.
    QCOMPARE(joined[0][2].toString(), QStringLiteral("blue_tang"));
    QTRY_VERIFY_WITH_TIMEOUT(c.own.has_value(), 5000);
    QCOMPARE(c.own->fish_id.value_or(QString()), QStringLiteral("blue_tang"));
}

// Runs the tests with a QCoreApplication, so there is an event loop for timers and sockets but no
// need for a display.
QTEST_GUILESS_MAIN(TestE2e)
#include "test_e2e.moc"
