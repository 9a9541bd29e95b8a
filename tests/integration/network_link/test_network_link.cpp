/*
 * Drives a NetworkManager over real local sockets against a scripted server and checks what it
 * sends, which signals it emits and how it recovers from lost links. Time is a fake clock: step()
 * moves it and runs one frame, while pump_until() lets socket events arrive without moving it, so
 * delays are tested without waiting for them. Incoming frames collect in the link until process()
 * runs and turns them into signals. The server keeps a separate record per connection, so index 0
 * is the first link and index 1 the one after a reconnect. init() builds a fresh set of objects
 * for each test and cleanup() takes the manager down before the server.
 */
#include "app/core/FrameDriver.h"
#include "core/Clock.h"
#include "core/Storage.h"
#include "network/NetworkManager.h"
#include "platform/CredentialStore.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

using namespace gw;

namespace {

// Malformed JSON, or JSON that is not an object, gives an empty object and no error.
QJsonObject obj(const char* json) {
    return QJsonDocument::fromJson(json).object();
}

QString action_of(const QJsonObject& o) {
    return o.value(QLatin1String("action")).toString();
}

// A game server stand-in on 127.0.0.1 that records what every connection sent.
class ScriptedServer : public QObject {
public:
    ScriptedServer()
        : _server(QStringLiteral("scripted"), QWebSocketServer::NonSecureMode) {
        connect(&_server, &QWebSocketServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QWebSocket* ws = _server.nextPendingConnection()) {
                // The index is fixed when the connection is accepted and stays valid, because
                // entries are only appended. The handler captures this number and not a reference
                // into the vector, whose elements move when it grows.
                const int index = static_cast<int>(_clients.size());
                _clients.push_back(ws);
                _received.emplace_back();
                connect(ws, &QWebSocket::textMessageReceived, this,
                        [this, index](const QString& t) {
                            // Text that is not a JSON object is recorded as an empty object, so it
                            // still counts in the size of the record.
                            _received[static_cast<size_t>(index)].push_back(
                                QJsonDocument::fromJson(t.toUtf8()).object());
                        });
                // Close codes are listed in the order the sockets went down, not by connection
                // index.
                connect(ws, &QWebSocket::disconnected, this,
                        [this, ws] { _close_codes.push_back(int(ws->closeCode())); });
            }
        });
    }

    // Accepted sockets belong to the caller of nextPendingConnection.
    ~ScriptedServer() override {
        for (QWebSocket* ws : _clients) {
            // Deleting an open socket can still emit disconnected. Cutting its connections to this
            // object first keeps that from adding a close code during destruction.
            ws->disconnect(this);
            delete ws;
        }
    }

    bool listen(quint16 port = 0) {
        if (!_server.listen(QHostAddress::LocalHost, port)) {
            return false;
        }
        // Port 0 lets the system choose a free port, so the real one is read back. It is kept in a
        // member because tests ask for it after stop_listening(), to listen on the same port
        // again.
        _port = _server.serverPort();
        return true;
    }
    // Refuses new connections only. An accepted socket stays open until close_current() closes it.
    void stop_listening() { _server.close(); }
    quint16 port() const { return _port; }

    int connections() const { return static_cast<int>(_clients.size()); }
    const std::vector<QJsonObject>& received(int connection) const {
        // Throws for a connection that was not accepted yet, so a wait condition has to test
        // connections() before it calls this.
        return _received.at(static_cast<size_t>(connection));
    }
    // Needs at least one accepted connection. open_link() checks the count first for that reason.
    const std::vector<QJsonObject>& received_last() const { return _received.back(); }
    QStringList actions(int connection) const {
        QStringList a;
        for (const QJsonObject& o : received(connection)) {
            a << action_of(o);
        }
        return a;
    }
    void send(const QJsonObject& o) { send_text(QJsonDocument(o).toJson(QJsonDocument::Compact)); }
    // Takes finished bytes, so that a test can send a frame of an exact size. It goes to the
    // newest connection, and the flush hands it to the socket at once.
    void send_text(const QByteArray& utf8) {
        _clients.back()->sendTextMessage(QString::fromUtf8(utf8));
        _clients.back()->flush();
    }
    void close_current() { _clients.back()->close(); }
    const std::vector<int>& close_codes() const { return _close_codes; }

private:
    quint16 _port = 0;
    std::vector<QWebSocket*> _clients;
    std::vector<std::vector<QJsonObject>> _received;
    std::vector<int> _close_codes;
    // Last, so that its sockets go (and report) while the records above still exist.
    QWebSocketServer _server;
};

// Builds a tick with one fish and one event. The two arguments appear in both, so a test can tell
// from either part which tick it came from; the food id also serves as the fish's px.
QByteArray tick_frame(const QString& event_source, int food_id) {
    QJsonObject ev{{QStringLiteral("type"), QStringLiteral("eat_food")},
                   {QStringLiteral("source"), event_source},
                   {QStringLiteral("target"), food_id}};
    QJsonObject fish{{QStringLiteral("id"), event_source}, {QStringLiteral("px"), food_id}};
    QJsonObject data{{QStringLiteral("fishes"), QJsonArray{fish}},
                     {QStringLiteral("events"), QJsonArray{ev}}};
    return QJsonDocument(QJsonObject{{QStringLiteral("action"), QStringLiteral("game_tick")},
                                     {QStringLiteral("data"), data}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

class TestNetworkLink : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void connection_sends_auth_then_queue_and_drops_unqueued();
    void drop_in_room_reconnects_with_auth_and_rejoin();
    void rejoin_shows_the_key_of_the_last_join();
    void reconnect_timer_runs_one_then_two_seconds();
    void watchdog_fires_only_in_a_room();
    void open_that_never_finishes_is_abandoned_and_retried();
    void leave_while_down_is_dropped_but_clears_state();
    void disconnect_stops_reopening();
    void background_and_resume();
    void ticks_of_one_frame_fold_into_one_emission();
    void stalled_frames_fold_as_they_arrive();
    void hidden_window_keeps_the_watchdog_and_reconnect();
    void oversized_frame_closes_without_crash();
    void message_handling_data();
    void message_handling();
    void non_finite_resume_values_keep_the_previous_data();
    void non_finite_resume_values_keep_the_previous();

private:
    // Lets socket events arrive, stepping the link without moving its clock, until cond holds.
    bool pump_until(const std::function<bool()>& cond, int timeout_ms = 3000);
    // One frame of `dt` seconds.
    void step(double dt);
    bool open_link();
    bool enter_room(const char* room = "r1");

    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<FakeClock> _clock;
    std::unique_ptr<MemoryCredentialStore> _store;
    std::unique_ptr<ScriptedServer> _server;
    // Constructed from the clock and the store, so it is declared after them and destroyed before
    // them.
    std::unique_ptr<NetworkManager> _nm;
};

// Runs before each test and before each data row, so no room, clock time or server record carries
// over from one to the next.
void TestNetworkLink::init() {
    _dir = std::make_unique<QTemporaryDir>();
    Storage::set_data_dir(_dir->path());
    _clock = std::make_unique<FakeClock>();
    _store = std::make_unique<MemoryCredentialStore>();
    _server = std::make_unique<ScriptedServer>();
    QVERIFY(_server->listen());
    _nm = std::make_unique<NetworkManager>(*_store, *_clock);
    _nm->server_host = QStringLiteral("127.0.0.1");
    _nm->server_ws_port = _server->port();
    _nm->player_id = QStringLiteral("p_me");
    _nm->nickname = QStringLiteral("Nemo");
}

void TestNetworkLink::cleanup() {
    // The manager goes first, while the clock, the store and the server it works with still exist.
    // The next init() can then replace them with no manager left alive.
    _nm.reset();
    _server.reset();
}

// The wait runs the event loop in real time, and every poll steps the manager by 0 s. Arrived
// frames are handled, but the reconnect delay, the watchdog and the open timeout do not advance.
// The condition is tested after the step, and the timeout is in real milliseconds.
bool TestNetworkLink::pump_until(const std::function<bool()>& cond, int timeout_ms) {
    return QTest::qWaitFor(
        [&] {
            _nm->process(0.0);
            return cond();
        },
        timeout_ms);
}

void TestNetworkLink::step(double dt) {
    // The clock moves before the step, so the manager sees the same amount of time in dt and on
    // the clock.
    _clock->advance_seconds(dt);
    _nm->process(dt);
}

bool TestNetworkLink::open_link() {
    _nm->connect_websocket();
    // Being connected on the client's side is not enough, because the server may not have read
    // anything yet. Waiting for its first record means that auth is already entry 0 when a test
    // starts to count messages.
    return pump_until([&] {
        return _nm->is_connected_to_server() && _server->connections() > 0 &&
               !_server->received_last().empty();
    });
}

bool TestNetworkLink::enter_room(const char* room) {
    if (!open_link()) {
        return false;
    }
    // The server announces the room without being asked, so the client is in a room while its
    // record holds auth and no join.
    _server->send(QJsonObject{{QStringLiteral("action"), QStringLiteral("room_joined")},
                              {QStringLiteral("roomId"), QString::fromLatin1(room)}});
    return pump_until([&] { return _nm->current_room_id == QLatin1String(room); });
}

void TestNetworkLink::connection_sends_auth_then_queue_and_drops_unqueued() {
    _nm->jwt_token = QStringLiteral("SECRET-TOKEN-42");
    QStringList console;
    // A message handler is a plain function pointer, so the lambda cannot capture. It reaches the
    // local list through this static pointer instead.
    static QStringList* sink = nullptr;
    sink = &console;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& m) { *sink << m; });

    QSignalSpy connected(_nm.get(), &NetworkManager::connected_to_server);
    _nm->send_input(1, 0.5, 0.0, 0.0, false); // not connected: dropped
    _nm->send_eat_school(3);                  // likewise
    // No test code opens the link here: sending a message that may wait in the queue opens it. The
    // two dropped messages above would not.
    _nm->join_room(QStringLiteral("r7"), QStringLiteral("INV1"));
    _nm->send_respawn();
    // Three messages are expected: auth goes out first although join and respawn were queued
    // before the link opened, and those two keep their order.
    QVERIFY(pump_until(
        [&] { return _server->connections() == 1 && _server->received(0).size() >= 3; }));
    QCOMPARE(_server->actions(0), (QStringList{QStringLiteral("auth"), QStringLiteral("join"),
                                               QStringLiteral("respawn")}));
    const QJsonObject auth = _server->received(0)[0];
    QCOMPARE(auth.value(QLatin1String("playerId")).toString(), QStringLiteral("p_me"));
    QCOMPARE(auth.value(QLatin1String("nickname")).toString(), QStringLiteral("Nemo"));
    // No fish hooks are set in this test, so this is the manager's own default.
    QCOMPARE(auth.value(QLatin1String("fishId")).toString(), QStringLiteral("clownfish"));
    QCOMPARE(auth.value(QLatin1String("token")).toString(), QStringLiteral("SECRET-TOKEN-42"));
    const QJsonObject join = _server->received(0)[1];
    QCOMPARE(join.value(QLatin1String("roomId")).toString(), QStringLiteral("r7"));
    QCOMPARE(join.value(QLatin1String("inviteCode")).toString(), QStringLiteral("INV1"));
    QCOMPARE(connected.count(), 1);
    QCOMPARE(_nm->link().pending_count(), 0);

    // Once open, unqueued messages go straight out.
    _nm->send_input(2, 0.0, 1.0, 0.5, true);
    _nm->send_eat_school(0); // nothing for a zero count
    _nm->send_eat_school(2);
    // Five in total: the three from before, the input and one eat_school. The zero count sent
    // nothing, so entry 4 is the one with count 2.
    QVERIFY(pump_until([&] { return _server->received(0).size() >= 5; }));
    QCOMPARE(action_of(_server->received(0)[3]), QStringLiteral("input"));
    // The clock is not moved in this test, so the time stamp can be compared exactly.
    QCOMPARE(_server->received(0)[3].value(QLatin1String("ts")).toInteger(),
             _clock->monotonic_ms());
    QCOMPARE(_server->received(0)[4].value(QLatin1String("count")).toInt(), 2);

    // Put back before the list is searched, so that later messages go to the usual output and not
    // into this local list.
    qInstallMessageHandler(previous);
    QVERIFY(console.contains(
        QStringLiteral("[NetworkManager] Connecting to WebSocket: ws://127.0.0.1:%1/ws")
            .arg(_server->port())));
    QVERIFY(console.contains(
        QStringLiteral("[NetworkManager] WebSocket Connected to ws://127.0.0.1:%1/ws")
            .arg(_server->port())));
    // The token was sent in auth above, so this checks that no console line repeats it along the
    // way.
    for (const QString& line : console) {
        QVERIFY2(!line.contains(QLatin1String("SECRET-TOKEN-42")), qPrintable(line));
    }
}

void TestNetworkLink::drop_in_room_reconnects_with_auth_and_rejoin() {
    QVERIFY(enter_room("r1"));
    _nm->current_invite_code = QStringLiteral("CODE");
    _nm->update_resume_state(QVector3D(1.5f, -2.0f, 3.25f), 4, 250.0); // score up to 15, hp to 100
    QCOMPARE(_nm->resume_score, 15);
    QCOMPARE(_nm->resume_hp, 100.0);
    // These values lie inside the limits and replace the clamped ones. They are what the rejoin
    // must carry.
    _nm->update_resume_state(QVector3D(1.5f, -2.0f, 3.25f), 40, 55.5);
    QSignalSpy closed(_nm.get(), &NetworkManager::connection_closed);
    QSignalSpy reconnecting(_nm.get(), &NetworkManager::reconnecting_state_changed);
    QSignalSpy ticks(_nm.get(), &NetworkManager::game_tick_received);

    _server->close_current();
    QVERIFY(pump_until([&] { return closed.count() == 1; }));
    QCOMPARE(reconnecting.count(), 1);
    QCOMPARE(reconnecting.at(0).at(0).toBool(), true);
    QVERIFY(_nm->is_reconnecting);

    // One second is the first reconnect delay, so this step starts the new attempt.
    step(1.0);
    _nm->send_respawn(); // the attempt is opening: this one queues
    // The rejoin goes between auth and the queue, so the respawn that was queued during the
    // opening arrives after the room is asked for again.
    QVERIFY(pump_until(
        [&] { return _server->connections() == 2 && _server->received(1).size() >= 3; }));
    QCOMPARE(_server->actions(1), (QStringList{QStringLiteral("auth"), QStringLiteral("rejoin"),
                                               QStringLiteral("respawn")}));
    const QJsonObject rejoin = _server->received(1)[1];
    QCOMPARE(rejoin.value(QLatin1String("roomId")).toString(), QStringLiteral("r1"));
    QCOMPARE(rejoin.value(QLatin1String("inviteCode")).toString(), QStringLiteral("CODE"));
    QCOMPARE(rejoin.value(QLatin1String("hasState")).toBool(), true);
    QCOMPARE(rejoin.value(QLatin1String("score")).toInteger(), 40);
    QCOMPARE(rejoin.value(QLatin1String("hp")).toDouble(), 55.5);
    QCOMPARE(rejoin.value(QLatin1String("px")).toDouble(), 1.5);
    QCOMPARE(rejoin.value(QLatin1String("py")).toDouble(), -2.0);
    QCOMPARE(rejoin.value(QLatin1String("pz")).toDouble(), 3.25);

    // In a room the reconnecting state ends with the first tick, not with the reopening.
    QCOMPARE(reconnecting.count(), 1);
    _server->send_text(tick_frame(QStringLiteral("p_me"), 1));
    QVERIFY(pump_until([&] { return ticks.count() == 1; }));
    QCOMPARE(reconnecting.count(), 2);
    QCOMPARE(reconnecting.at(1).at(0).toBool(), false);
    QVERIFY(!_nm->is_reconnecting);
    // The count includes the first connection, not only the reconnect.
    QCOMPARE(_nm->link_stats().connections, 2);
}

// A rejoin shows the key the last room_joined gave, which the server asks for before it resumes
// the fish; a new join forgets it.
void TestNetworkLink::rejoin_shows_the_key_of_the_last_join() {
    QVERIFY(open_link());
    const auto joined = [](const char* room, const char* key) {
        QJsonObject o{{QStringLiteral("action"), QStringLiteral("room_joined")},
                      {QStringLiteral("roomId"), QString::fromLatin1(room)}};
        if (key != nullptr) {
            o.insert(QStringLiteral("resumeKey"), QString::fromLatin1(key));
        }
        return o;
    };
    // Drops the link and answers the key the rejoin on the next one carried (null: none).
    const auto key_after_drop = [&]() -> std::optional<QString> {
        // The current number of connections is also the index of the next one: with one connection
        // so far, the reconnect is recorded at index 1.
        const int n = _server->connections();
        _server->close_current();
        if (!pump_until([&] { return !_nm->is_connected_to_server(); })) {
            return QStringLiteral("not dropped");
        }
        // Longer than both the 1.0 s and the 2.0 s reconnect delay, so the attempt starts
        // whichever of the two applies.
        step(2.5);
        if (!pump_until([&] {
                return _server->connections() == n + 1 && _server->received(n).size() >= 2;
            })) {
            return QStringLiteral("no rejoin");
        }
        const QJsonObject rejoin = _server->received(n)[1];
        if (!rejoin.contains(QLatin1String("resumeKey"))) {
            return std::nullopt;
        }
        return rejoin.value(QLatin1String("resumeKey")).toString();
    };
    _server->send(joined("r1", "key-one"));
    QVERIFY(pump_until([&] { return _nm->current_room_id == QLatin1String("r1"); }));
    _nm->update_resume_state(QVector3D(1.0f, 2.0f, 3.0f), 40, 80.0);
    QCOMPARE(key_after_drop(), std::optional<QString>(QStringLiteral("key-one")));
    // The answer to the rejoin gives the key of the fish that swims now.
    _server->send(joined("r1", "key-two"));
    // The room stays r1, so its id would not show that the second answer was handled. The key
    // does.
    QVERIFY(pump_until([&] { return _nm->resume_key == QLatin1String("key-two"); }));
    QCOMPARE(key_after_drop(), std::optional<QString>(QStringLiteral("key-two")));

    // Joining r2 must drop key-two, because the answer below brings no key to replace it. If the
    // old key stayed, the rejoin to r2 would carry it.
    _nm->join_room(QStringLiteral("r2"));
    _server->send(joined("r2", nullptr));
    QVERIFY(pump_until([&] { return _nm->current_room_id == QLatin1String("r2"); }));
    QCOMPARE(key_after_drop(), std::optional<QString>());
}

void TestNetworkLink::reconnect_timer_runs_one_then_two_seconds() {
    QVERIFY(open_link());
    QSignalSpy closed(_nm.get(), &NetworkManager::connection_closed);
    QSignalSpy reconnecting(_nm.get(), &NetworkManager::reconnecting_state_changed);
    // Listening stops before the socket is closed, so every retry is refused until the test
    // listens again.
    _server->stop_listening();
    _server->close_current();
    QVERIFY(pump_until([&] { return closed.count() == 1; }));
    const qint64 attempts = _nm->link_stats().connect_attempts;

    step(0.9);
    QCOMPARE(_nm->link_stats().connect_attempts, attempts);
    // Together with the 0.9 s above this makes 1.05 s, just past the first delay of 1.0 s.
    step(0.15);
    QCOMPARE(_nm->link_stats().connect_attempts, attempts + 1);
    // The refused attempt closes again; the next comes 2.0 s after this one.
    QVERIFY(pump_until([&] { return _nm->link().is_closed(); }));
    // Adds 1.9 s, still short of the 2.0 s delay. The 0.15 s after the loop takes it to 2.05 s.
    for (int i = 0; i < 19; ++i) {
        step(0.1);
    }
    QCOMPARE(_nm->link_stats().connect_attempts, attempts + 1);
    step(0.15);
    QCOMPARE(_nm->link_stats().connect_attempts, attempts + 2);
    // Still one reconnecting notice for the whole outage.
    QCOMPARE(reconnecting.count(), 1);

    // A lobby reconnect ends the reconnecting state at the connected edge. What a listener of
    // connected_to_server sends still goes after auth.
    connect(_nm.get(), &NetworkManager::connected_to_server, this, [this] { _nm->quick_match(); });
    // The port is still known after listening stopped, so the server comes back at the address the
    // manager keeps trying.
    QVERIFY(_server->listen(_server->port()));
    // The condition itself moves the clock by 0.25 s per poll, so the next retry comes due without
    // the test knowing the exact delay left.
    QVERIFY(pump_until(
        [&] {
            step(0.25);
            return _nm->is_connected_to_server() && _server->connections() == 2 &&
                   !_server->received(1).empty();
        },
        8000));
    // Two notices for the whole outage: true when the link was lost and false when it came back.
    QCOMPARE(reconnecting.count(), 2);
    QCOMPARE(reconnecting.at(1).at(0).toBool(), false);
    QVERIFY(pump_until([&] { return _server->received(1).size() >= 2; }));
    QCOMPARE(_server->actions(1),
             (QStringList{QStringLiteral("auth"), QStringLiteral("quick_match")}));
}

void TestNetworkLink::watchdog_fires_only_in_a_room() {
    // Lobby: a silent server never trips the watchdog.
    QVERIFY(open_link());
    // Ten seconds of silence, more than twice the watchdog's limit.
    for (int i = 0; i < 20; ++i) {
        step(0.5);
    }
    QVERIFY(_nm->is_connected_to_server());
    QCOMPARE(_nm->link_stats().connect_attempts, 1);

    // Room: any frame resets it; 4.6 s of silence forces a reconnect.
    _server->send(obj(R"({"action":"room_joined","roomId":"r9"})"));
    QVERIFY(pump_until([&] { return _nm->current_room_id == QLatin1String("r9"); }));
    QSignalSpy closed(_nm.get(), &NetworkManager::connection_closed);
    QSignalSpy reconnecting(_nm.get(), &NetworkManager::reconnecting_state_changed);
    step(3.0);
    _server->send(obj(R"({"action":"rooms_list","rooms":[]})"));
    // The two frames are room_joined and rooms_list. Waiting for the count makes sure that the
    // second one was handled before more time passes.
    QVERIFY(pump_until([&] { return _nm->link_stats().frames_received == 2; }));
    // Six seconds have now passed since the room was entered but only three since the last frame,
    // so the link must still be up.
    step(3.0);
    QVERIFY(_nm->is_connected_to_server());
    QCOMPARE(reconnecting.count(), 0);

    // Brings the silence to 3.0 + 1.5 s. The limit has to be exceeded, not just reached, so the
    // timeout comes with the next 0.1 s.
    step(1.5); // 4.5 s exactly: not yet
    QCOMPARE(reconnecting.count(), 0);
    // An expected message that does not appear fails the test, so this line also checks that the
    // watchdog was the cause.
    QTest::ignoreMessage(QtInfoMsg, "[NetworkManager] Tick timeout (>4.5s) - forcing reconnect");
    step(0.1);
    QCOMPARE(reconnecting.count(), 1);
    QCOMPARE(reconnecting.at(0).at(0).toBool(), true);
    // Runs another frame without letting time pass. The closed signal is expected by then, while
    // the reconnecting notice was already there in the frame of the timeout.
    step(0.0);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!_nm->is_connected_to_server());

    const qint64 attempts = _nm->link_stats().connect_attempts;
    // The delay after a forced reconnect is the usual 1.0 s: 0.95 s is too early and 1.05 s is
    // enough.
    step(0.95);
    QCOMPARE(_nm->link_stats().connect_attempts, attempts);
    step(0.1);
    QCOMPARE(_nm->link_stats().connect_attempts, attempts + 1);
    QVERIFY(pump_until(
        [&] { return _server->connections() == 2 && _server->received(1).size() >= 2; }));
    QCOMPARE(_server->actions(1), (QStringList{QStringLiteral("auth"), QStringLiteral("rejoin")}));
    // Still one notice after the rejoin, because in a room the reconnecting state ends with a tick
    // and this server sent none.
    QCOMPARE(reconnecting.count(), 1);
}

void TestNetworkLink::open_that_never_finishes_is_abandoned_and_retried() {
    // Accepts the connection and never answers the upgrade.
    QTcpServer silent;
    int accepted = 0;
    connect(&silent, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket* s = silent.nextPendingConnection()) {
            // The accepted sockets live as long as the silent server. If they were deleted, the
            // client would see a closed connection and not one that gives no answer.
            s->setParent(&silent);
            ++accepted;
        }
    });
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    const quint16 port = silent.serverPort();
    _nm->server_ws_port = port;
    QSignalSpy closed(_nm.get(), &NetworkManager::connection_closed);
    QSignalSpy reconnecting(_nm.get(), &NetworkManager::reconnecting_state_changed);

    _nm->connect_websocket();
    QVERIFY(pump_until([&] { return accepted == 1; }));
    // Nineteen half seconds make 9.5 s, so the attempt must still be opening.
    for (int i = 0; i < 19; ++i) {
        step(0.5);
    }
    QVERIFY(!_nm->link().is_closed());
    QCOMPARE(_nm->link_stats().connect_attempts, 1);

    QTest::ignoreMessage(QtInfoMsg, "[NetworkManager] WebSocket open timed out (>10s) - retrying");
    // Completes 10.0 s, which already counts as timed out.
    step(0.5);
    QVERIFY(_nm->link().is_closed());
    QCOMPARE(_nm->link_stats().open_timeouts, 1);
    // A link that never opened has no closed edge and no reconnecting notice.
    QCOMPARE(closed.count(), 0);
    QCOMPARE(reconnecting.count(), 0);

    // The reconnect timer takes over as after a refused attempt; the first one started with the
    // timer at zero, so the retry comes at once and sets it to 2.0 s.
    step(0.1);
    QCOMPARE(_nm->link_stats().connect_attempts, 2);
    QVERIFY(pump_until([&] { return accepted == 2; }));
    QTest::ignoreMessage(QtInfoMsg, "[NetworkManager] WebSocket open timed out (>10s) - retrying");
    // The second attempt gets the full 10 s again. The expected log line is registered before the
    // loop, because it appears during the last step.
    for (int i = 0; i < 20; ++i) {
        step(0.5);
    }
    QVERIFY(_nm->link().is_closed());
    // The 2.0 s delay did not run down during the ten seconds of opening: 1.9 s after the timeout
    // there is no new attempt, and the 0.2 s step further below brings it.
    step(1.9);
    QCOMPARE(_nm->link_stats().connect_attempts, 2);

    // A server that answers again on the same port is reached by the next attempt.
    silent.close();
    // The scripted server has been listening on its own port since init(), so it must stop before
    // it can take over the port that the silent one has just released.
    _server->stop_listening();
    QVERIFY(_server->listen(port));
    step(0.2);
    QCOMPARE(_nm->link_stats().connect_attempts, 3);
    QVERIFY(pump_until([&] {
        return _nm->is_connected_to_server() && _server->connections() == 1 &&
               !_server->received(0).empty();
    }));
    // The manager was not in a room, so nothing but auth is sent.
    QCOMPARE(_server->actions(0), QStringList{QStringLiteral("auth")});
}

void TestNetworkLink::leave_while_down_is_dropped_but_clears_state() {
    QVERIFY(enter_room("r1"));
    _nm->update_resume_state(QVector3D(1, 2, 3), 99, 50.0);
    QSignalSpy closed(_nm.get(), &NetworkManager::connection_closed);
    QSignalSpy reconnecting(_nm.get(), &NetworkManager::reconnecting_state_changed);
    _server->close_current();
    QVERIFY(pump_until([&] { return closed.count() == 1; }));

    // There is no link to carry the leave message and it is not kept for later. The room, the
    // invite code and the resume state are cleared on the client all the same.
    _nm->leave_room();
    QCOMPARE(_nm->current_room_id, QString());
    QCOMPARE(_nm->current_invite_code, QString());
    QVERIFY(!_nm->has_resume_state);
    // Back at 15, the lowest score that update_resume_state() stores.
    QCOMPARE(_nm->resume_score, 15);
    QVERIFY(!_nm->is_reconnecting);
    // The first notice came with the loss and the second, false, from leaving the room.
    QCOMPARE(reconnecting.count(), 2);
    QCOMPARE(reconnecting.at(1).at(0).toBool(), false);

    // The link stays wanted for the lobby; the reconnection carries neither leave nor rejoin.
    step(0.0);
    // Long enough for either reconnect delay, 1.0 or 2.0 s.
    step(2.1);
    QVERIFY(
        pump_until([&] { return _server->connections() == 2 && !_server->received(1).empty(); }));
    // Gives a stray leave or rejoin time to arrive before the record is compared; a message that
    // must not come cannot be waited for.
    QTest::qWait(50);
    _nm->process(0.0);
    QCOMPARE(_server->actions(1), QStringList{QStringLiteral("auth")});
    QCOMPARE(_server->actions(0).count(QStringLiteral("leave")), 0);
}

void TestNetworkLink::disconnect_stops_reopening() {
    QVERIFY(open_link());
    _nm->send_respawn();
    QSignalSpy closed(_nm.get(), &NetworkManager::connection_closed);
    QSignalSpy reconnecting(_nm.get(), &NetworkManager::reconnecting_state_changed);
    _nm->disconnect_websocket();
    // The notice is false although no loss was announced before it, so listeners must accept an
    // end without a start.
    QCOMPARE(reconnecting.count(), 1);
    QCOMPARE(reconnecting.at(0).at(0).toBool(), false);
    QVERIFY(!_nm->is_connected_to_server());
    // Fifteen seconds of clock time, far beyond the reconnect delays. The short real waits let
    // socket events in between the steps.
    for (int i = 0; i < 30; ++i) {
        QTest::qWait(5);
        step(0.5);
    }
    // A disconnect asked for by the client does not emit connection_closed; that signal reports
    // losses.
    QCOMPARE(closed.count(), 0);
    QCOMPARE(_server->connections(), 1);
    QCOMPARE(_nm->link_stats().connect_attempts, 1);
    // Messages that may not queue stay dropped; queued ones reopen the link.
    _nm->send_input(3, 1, 0, 0, false);
    QCOMPARE(_nm->link_stats().connect_attempts, 1);
    // Two auth messages follow: the one that starts every connection and this one from the queue.
    _nm->send_ws_auth();
    QVERIFY(pump_until(
        [&] { return _server->connections() == 2 && _server->received(1).size() >= 2; }));
    QCOMPARE(_server->actions(1), (QStringList{QStringLiteral("auth"), QStringLiteral("auth")}));
}

void TestNetworkLink::background_and_resume() {
    // In the lobby neither notice sends anything.
    QVERIFY(open_link());
    _nm->notify_background();
    _nm->notify_resume();

    _server->send(obj(R"({"action":"room_joined","roomId":"r2"})"));
    QVERIFY(pump_until([&] { return _nm->current_room_id == QLatin1String("r2"); }));
    _nm->update_resume_state(QVector3D(10, 20, 30), 77, 66.0);
    _nm->notify_background();
    // The leave is entry 1, right behind auth, which shows that the two notices in the lobby sent
    // nothing.
    QVERIFY(pump_until([&] { return _server->received(0).size() >= 2; }));
    QCOMPARE(_server->actions(0), (QStringList{QStringLiteral("auth"), QStringLiteral("leave")}));
    // The client keeps the room id although it sent leave. The rejoin on resume needs it.
    QCOMPARE(_nm->current_room_id, QStringLiteral("r2"));

    _nm->notify_resume();
    QVERIFY(pump_until([&] { return _server->received(0).size() >= 3; }));
    const QJsonObject rejoin = _server->received(0)[2];
    QCOMPARE(action_of(rejoin), QStringLiteral("rejoin"));
    QCOMPARE(rejoin.value(QLatin1String("roomId")).toString(), QStringLiteral("r2"));
    QCOMPARE(rejoin.value(QLatin1String("score")).toInteger(), 77);
    QCOMPARE(rejoin.value(QLatin1String("hp")).toDouble(), 66.0);
    QCOMPARE(rejoin.value(QLatin1String("pz")).toDouble(), 30.0);

    // A second resume without a pause sends nothing more; a close request sends leave and stops.
    _nm->notify_resume();
    // The leave sent here becomes entry 3. Had the second resume sent anything, it would stand
    // before the leave and show up in the comparison below.
    _nm->notify_close_request();
    QVERIFY(pump_until([&] { return _server->received(0).size() >= 4; }));
    QTest::qWait(50);
    QCOMPARE(_server->actions(0).mid(3), QStringList{QStringLiteral("leave")});
    // Five seconds pass both reconnect delays, and the connection count must not grow after a
    // close request.
    for (int i = 0; i < 5; ++i) {
        step(1.0);
    }
    QCOMPARE(_server->connections(), 1);
}

void TestNetworkLink::ticks_of_one_frame_fold_into_one_emission() {
    QVERIFY(enter_room("r1"));
    QSignalSpy ticks(_nm.get(), &NetworkManager::game_tick_received);
    _server->send_text(tick_frame(QStringLiteral("a"), 1));
    _server->send_text(tick_frame(QStringLiteral("b"), 2));
    // Waits without stepping the manager, so that both ticks are in the link before one process()
    // call takes them. pump_until() would step on every poll and could deliver them one by one.
    QVERIFY(QTest::qWaitFor([&] { return _nm->link().buffered_frame_count() == 2; }));
    _nm->process(0.016);
    QCOMPARE(ticks.count(), 1);
    const GameTick t = ticks.at(0).at(0).value<GameTick>();
    QVERIFY(t.events.has_value());
    QCOMPARE(t.events->size(), size_t(2));
    // The events of both ticks are kept in order of arrival, while the list of fishes is the one
    // from the newest tick.
    QCOMPARE(t.events->at(0).source, QStringLiteral("a"));
    QCOMPARE(t.events->at(1).source, QStringLiteral("b"));
    QCOMPARE(t.fishes.size(), size_t(1));
    QCOMPARE(t.fishes[0].id, QStringLiteral("b"));
    // Received counts the ticks from the server and delivered counts the signals: 2 and 1 here.
    QCOMPARE(_nm->ticks_received(), 2);
    QCOMPARE(_nm->ticks_delivered(), 1);
    // A frame without ticks delivers nothing.
    _nm->process(0.016);
    QCOMPARE(ticks.count(), 1);
}

// A window that stops stepping (minimised) while a server streams big ticks: nothing piles up,
// and the next step delivers one tick with every added food and only the newest ticks' events.
void TestNetworkLink::stalled_frames_fold_as_they_arrive() {
    QVERIFY(enter_room("r1"));
    QSignalSpy ticks(_nm.get(), &NetworkManager::game_tick_received);
    QSignalSpy rooms(_nm.get(), &NetworkManager::rooms_updated);
    // Makes every tick at least 16 KiB, so 300 of them come to about 4.7 MiB. The check for less
    // than 1024 buffered bytes further down can hold only if the raw frames are not kept.
    const QString pad(16 * 1024, QLatin1Char('x'));
    constexpr int COUNT = 300;
    const qint64 before = _nm->link_stats().frames_received;
    for (int i = 0; i < COUNT; ++i) {
        // Each tick carries one event, so the number of events at the end equals the number of
        // ticks whose events were kept.
        const QJsonObject bite{{QStringLiteral("type"), QStringLiteral("bite_damage")},
                               {QStringLiteral("source"), QStringLiteral("bot")},
                               {QStringLiteral("target"), QStringLiteral("p_me")}};
        const QJsonObject data{
            {QStringLiteral("fishes"), QJsonArray{QJsonObject{{QStringLiteral("id"), i}}}},
            {QStringLiteral("events"), QJsonArray{bite}},
            {QStringLiteral("foodsFull"), false},
            {QStringLiteral("addedFoods"), QJsonArray{QJsonObject{{QStringLiteral("id"), i}}}}};
        _server->send(QJsonObject{{QStringLiteral("action"), QStringLiteral("game_tick")},
                                  {QStringLiteral("pad"), pad},
                                  {QStringLiteral("data"), data}});
        // Puts one message of another kind among the ticks. It must come out once, neither lost
        // nor folded into them.
        if (i == COUNT / 2) {
            _server->send(obj(R"({"action":"rooms_list","rooms":[{"RoomId":"r2"}]})"));
        }
    }
    // No step runs while they arrive.
    QVERIFY(QTest::qWaitFor([&] { return _nm->link_stats().frames_received == before + COUNT + 1; },
                            10000));
    // All 300 ticks are folded and waiting, and no signal has gone out because process() was not
    // called.
    QCOMPARE(_nm->pending_tick_count(), COUNT);
    QVERIFY(_nm->link().buffered_bytes() < 1024);
    QCOMPARE(ticks.count(), 0);

    _nm->process(0.016);
    QCOMPARE(ticks.count(), 1);
    QCOMPARE(rooms.count(), 1);
    QCOMPARE(_nm->pending_tick_count(), 0);
    const GameTick t = ticks.at(0).at(0).value<GameTick>();
    // Fishes come from the last tick only. Its id was sent as the number 299 and arrives as text.
    QCOMPARE(t.fishes.at(0).id, QString::number(COUNT - 1));
    QVERIFY(t.added_foods);
    // Added foods are gathered from every tick, ids 0 to 299 in order. Each one is sent only once,
    // so dropping those of an older tick would lose them for good.
    QCOMPARE(t.added_foods->size(), size_t(COUNT));
    QCOMPARE(t.added_foods->front().id, 0);
    QCOMPARE(t.added_foods->back().id, COUNT - 1);
    QVERIFY(t.events);
    QCOMPARE(t.events->size(), TickFolder::FRESH_TICKS);
}

// No frames come to a hidden window; the driver's fallback step still runs the link, so a silent
// server in a room is noticed and the link comes back with auth and rejoin.
void TestNetworkLink::hidden_window_keeps_the_watchdog_and_reconnect() {
    QVERIFY(enter_room("r1"));
    QQuickWindow window; // never shown: it draws no frames
    FrameDriver driver(*_clock);
    NetworkManager* nm = _nm.get();
    // From here on only the driver steps the manager; the test does not call process() itself.
    driver.add_service(nm, [nm](double dt) { nm->process(dt); });
    driver.attach(&window);
    QSignalSpy reconnecting(nm, &NetworkManager::reconnecting_state_changed);
    QTest::ignoreMessage(QtInfoMsg, "[NetworkManager] Tick timeout (>4.5s) - forcing reconnect");
    QTest::ignoreMessage(QtInfoMsg, "[NetworkManager] WebSocket Connection Closed");
    // Moves the fake clock by one second, then waits in real time until the driver's fallback has
    // run again. The clock moves first, so that the fallback finds the second already passed.
    const auto one_fallback_second = [&] {
        const qint64 n = driver.fallback_count();
        _clock->advance_ms(1000);
        return QTest::qWaitFor([&] { return driver.fallback_count() > n; }, 2000);
    };
    // Five steps of one second are enough to pass the 4.5 s limit. The loop stops as soon as the
    // notice appears.
    for (int i = 0; i < 5 && reconnecting.isEmpty(); ++i) {
        QVERIFY(one_fallback_second());
    }
    QCOMPARE(reconnecting.count(), 1);
    // The reconnect delay is 1.0 s, so four steps leave room for the attempt to start and the
    // socket to open.
    for (int i = 0; i < 4 && _server->connections() < 2; ++i) {
        QVERIFY(one_fallback_second());
    }
    QVERIFY(QTest::qWaitFor(
        [&] { return _server->connections() == 2 && _server->received(1).size() >= 2; }, 3000));
    QCOMPARE(_server->actions(1), (QStringList{QStringLiteral("auth"), QStringLiteral("rejoin")}));
    // Shows that the steps came from the fallback and that no drawn frame helped.
    QCOMPARE(driver.frame_count(), 0);
}

void TestNetworkLink::oversized_frame_closes_without_crash() {
    QVERIFY(enter_room("r1"));
    QSignalSpy ticks(_nm.get(), &NetworkManager::game_tick_received);
    QSignalSpy closed(_nm.get(), &NetworkManager::connection_closed);

    // A tick of exactly 512 KiB arrives whole.
    QJsonArray foods;
    for (int i = 0; i < 5000; ++i) {
        foods.append(QJsonObject{{QStringLiteral("id"), i},
                                 {QStringLiteral("type"), i % 3},
                                 {QStringLiteral("px"), i * 0.5},
                                 {QStringLiteral("py"), -i * 0.25},
                                 {QStringLiteral("pz"), 12.75}});
    }
    // Each pad character adds exactly one byte to the JSON. Measuring the frame with no pad and
    // filling up the rest therefore hits any size: with 300000 bytes unpadded, a pad of 224288
    // gives 524288, which is 512 KiB.
    const auto tick_with_pad = [&](qsizetype pad) {
        return QJsonDocument(QJsonObject{{QStringLiteral("action"), QStringLiteral("game_tick")},
                                         {QStringLiteral("pad"), QString(pad, QLatin1Char('x'))},
                                         {QStringLiteral("data"),
                                          QJsonObject{{QStringLiteral("foodsFull"), true},
                                                      {QStringLiteral("foods"), foods}}}})
            .toJson(QJsonDocument::Compact);
    };
    const QByteArray big =
        tick_with_pad(RealtimeLink::MAX_INCOMING_BYTES - tick_with_pad(0).size());
    QCOMPARE(big.size(), RealtimeLink::MAX_INCOMING_BYTES);
    _server->send_text(big);
    QVERIFY(pump_until([&] { return ticks.count() == 1; }));
    QCOMPARE(ticks.at(0).at(0).value<GameTick>().foods->size(), size_t(5000));

    QByteArray huge = R"({"action":"rooms_list","rooms":[],"pad":")";
    // The pad alone is 614400 bytes and so above the limit of 524288. The frame is still
    // well-formed JSON, so its size is the only reason to refuse it.
    huge.append(QByteArray(600 * 1024, 'x'));
    huge.append(R"("})");
    _server->send_text(huge);
    QVERIFY(pump_until([&] { return closed.count() == 1; }));
    QVERIFY(pump_until([&] { return !_server->close_codes().empty(); }));
    // The client closes with the code for a message that is too big, and the server's socket
    // reports the code it was given.
    QCOMPARE(_server->close_codes().front(), int(QWebSocketProtocol::CloseCodeTooMuchData));
    QCOMPARE(ticks.count(), 1);
    // The link comes back as after any loss.
    step(1.0);
    QVERIFY(pump_until(
        [&] { return _server->connections() == 2 && _server->received(1).size() >= 2; }));
    QCOMPARE(_server->actions(1), (QStringList{QStringLiteral("auth"), QStringLiteral("rejoin")}));
}

// Each row gives one frame and the state expected after it. The test starts every row in room r0
// with player p_me, so these two values in a row mean that the frame changed nothing there.
void TestNetworkLink::message_handling_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("room");      // current_room_id after (before: "r0")
    QTest::addColumn<QString>("player");    // player_id after (before: "p_me")
    QTest::addColumn<QString>("signal");    // which signal fired, "" for none
    QTest::addColumn<QVariantList>("args"); // its arguments

    const QString none;
    QTest::newRow("auth_ok sets the player id")
        << QByteArray(R"({"action":"auth_ok","playerId":"p_new"})") << "r0"
        << "p_new" << none << QVariantList{};
    QTest::newRow("auth_ok without id keeps it") << QByteArray(R"({"action":"auth_ok"})") << "r0"
                                                 << "p_me" << none << QVariantList{};
    QTest::newRow("room_joined full")
        << QByteArray(
               R"({"action":"room_joined","roomId":"r5","playerId":"p_srv","fishId":"goldfish"})")
        << "r5"
        << "p_srv"
        << "room_joined" << QVariantList{"r5", "p_srv", "goldfish"};
    // The gaps are filled from the client: its own player id, and the fish that the test's hook
    // returns.
    QTest::newRow("room_joined without player and fish")
        << QByteArray(R"({"action":"room_joined","roomId":"r6"})") << "r6"
        << "p_me"
        << "room_joined" << QVariantList{"r6", "p_me", "tiger_shark"};
    QTest::newRow("join_error default text")
        << QByteArray(R"({"action":"join_error"})") << "r0"
        << "p_me"
        << "room_join_failed" << QVariantList{QStringLiteral("Odaya katılım sağlanamadı.")};
    QTest::newRow("join_error message")
        << QByteArray(R"({"action":"join_error","message":"full"})") << "r0"
        << "p_me"
        << "room_join_failed" << QVariantList{"full"};
    QTest::newRow("rooms_list empty") << QByteArray(R"({"action":"rooms_list","rooms":[]})") << "r0"
                                      << "p_me"
                                      << "rooms_updated" << QVariantList{QVariantList{}};
    // Covers four rules at once. RoomId and MaxPlayers arrive under their lower-case names,
    // roomName wins over RoomName when both are present, an unknown key such as Extra keeps its
    // spelling, and an entry that is not an object is dropped.
    QTest::newRow("rooms_list with capitalised keys")
        << QByteArray(
               R"({"action":"rooms_list","rooms":[{"RoomId":"r1","roomName":"a","RoomName":"b",
               "MaxPlayers":12,"Extra":1},"not a room"]})")
        << "r0"
        << "p_me"
        << "rooms_updated"
        << QVariantList{QVariantList{QVariantMap{{"roomId", "r1"},
                                                 {"roomName", "a"},
                                                 {"maxPlayers", qlonglong(12)},
                                                 {"Extra", qlonglong(1)}}}};
    QTest::newRow("left_room") << QByteArray(R"({"action":"left_room"})") << ""
                               << "p_me" << none << QVariantList{};
    // Listeners receive the message as it came, including its action key.
    QTest::newRow("notification whole object")
        << QByteArray(R"({"action":"notification","id":"n1","roomId":"r3"})") << "r0"
        << "p_me"
        << "notification_received"
        << QVariantList{QVariantMap{{"action", "notification"}, {"id", "n1"}, {"roomId", "r3"}}};
    // The list holds a valid left_room, yet the room stays r0: only an object at the top level is
    // acted on.
    QTest::newRow("json list") << QByteArray(R"([{"action":"left_room"}])") << "r0"
                               << "p_me" << none << QVariantList{};
    QTest::newRow("plain text") << QByteArray("left_room") << "r0"
                                << "p_me" << none << QVariantList{};
    QTest::newRow("unknown action") << QByteArray(R"({"action":"explode"})") << "r0"
                                    << "p_me" << none << QVariantList{};
}

void TestNetworkLink::message_handling() {
    QFETCH(QByteArray, frame);
    QFETCH(QString, signal);
    QFETCH(QVariantList, args);
    QString fish = QStringLiteral("tiger_shark");
    // The hooks read and write the local fish by reference, so the manager works with this test's
    // fish and not with its own default.
    _nm->set_active_fish_hooks([&] { return fish; }, [&](const QString& f) { fish = f; });
    _nm->current_room_id = QStringLiteral("r0");

    QSignalSpy joined(_nm.get(), &NetworkManager::room_joined);
    QSignalSpy failed(_nm.get(), &NetworkManager::room_join_failed);
    QSignalSpy rooms(_nm.get(), &NetworkManager::rooms_updated);
    QSignalSpy notes(_nm.get(), &NetworkManager::notification_received);
    // Pairs the signal names used in the data rows with their spies, so one loop can check every
    // signal. A signal added to the rows needs a pair here, or its row would pass without being
    // checked.
    const std::vector<std::pair<QString, QSignalSpy*>> spies{{"room_joined", &joined},
                                                             {"room_join_failed", &failed},
                                                             {"rooms_updated", &rooms},
                                                             {"notification_received", &notes}};
    // The bytes go straight into the handler, so these rows need no connection.
    _nm->handle_frame(frame);
    _nm->finish_frame_ticks();

    QTEST(_nm->current_room_id, "room");
    QTEST(_nm->player_id, "player");
    for (const auto& [name, spy] : spies) {
        // The named signal must fire exactly once and the others not at all. A row without a
        // signal name expects zero from all four.
        QCOMPARE(spy->count(), name == signal ? 1 : 0);
        if (name == signal) {
            QCOMPARE(spy->at(0), args);
        }
    }
}

void TestNetworkLink::non_finite_resume_values_keep_the_previous_data() {
    QTest::addColumn<QVector3D>("pos");
    QTest::addColumn<double>("hp");
    QTest::addColumn<QVector3D>("want_pos");
    QTest::addColumn<double>("want_hp");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The test stores position (1, 2, 3) and health 55 before it applies a row, so those numbers
    // in the expected columns are values that were kept.
    QTest::newRow("health NaN") << QVector3D(4, 5, 6) << std::nan("") << QVector3D(4, 5, 6) << 55.0;
    QTest::newRow("health infinite")
        << QVector3D(4, 5, 6) << std::numeric_limits<double>::infinity() << QVector3D(4, 5, 6)
        << 55.0;
    QTest::newRow("health minus infinite")
        << QVector3D(4, 5, 6) << -std::numeric_limits<double>::infinity() << QVector3D(4, 5, 6)
        << 55.0;
    // Coordinates are judged one by one: only x falls back to its previous value 1, while 5 and 6
    // are taken.
    QTest::newRow("one coordinate NaN")
        << QVector3D(nan, 5, 6) << 40.0 << QVector3D(1, 5, 6) << 40.0;
    QTest::newRow("coordinates infinite")
        << QVector3D(4, inf, -inf) << 40.0 << QVector3D(4, 2, 3) << 40.0;
    // A finite health below the range is raised to 15 and does not count as a value to reject.
    QTest::newRow("finite values clamp as before")
        << QVector3D(4, 5, 6) << 3.0 << QVector3D(4, 5, 6) << 15.0;
}

void TestNetworkLink::non_finite_resume_values_keep_the_previous() {
    QFETCH(QVector3D, pos);
    QFETCH(double, hp);
    QFETCH(QVector3D, want_pos);
    QFETCH(double, want_hp);
    _nm->update_resume_state(QVector3D(1, 2, 3), 20, 55.0);
    // The score passed here is valid in every row, so it must change to 30 even when the health or
    // a coordinate is refused.
    _nm->update_resume_state(pos, 30, hp);
    QCOMPARE(_nm->resume_pos, want_pos);
    QCOMPARE(_nm->resume_hp, want_hp);
    QCOMPARE(_nm->resume_score, 30);
    QVERIFY(_nm->has_resume_state);
}

QTEST_MAIN(TestNetworkLink)
#include "test_network_link.moc"
