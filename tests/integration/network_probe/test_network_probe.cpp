/*
 * Runs the probe binary as a child process and judges it from three sides: the messages a
 * WebSocket server in the test process received, the JSON summary on the probe's stdout, and its
 * stderr log. Server and test share one thread, so messages arrive and replies go out only while
 * an event loop runs, which here means inside QTest::qWaitFor. Each scenario therefore starts the
 * server, launches the probe on its port, waits on a condition, then compares the records. The
 * last scenario uses a separate server executable instead.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

namespace {

// Malformed text or a non-object gives an empty object, so later lookups fall back to defaults
// instead of failing here.
QJsonObject parse(const QByteArray& line) {
    return QJsonDocument::fromJson(line).object();
}

// A missing key or a non-string value gives an empty string.
QString str(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toString();
}

// A scripted game server: answers auth and join, records what arrives and can drop the link.
class ScriptedServer : public QObject {
public:
    bool refuse_joins = false;

    ScriptedServer()
        : _server(QStringLiteral("scripted"), QWebSocketServer::NonSecureMode) {
        connect(&_server, &QWebSocketServer::newConnection, this, [this] {
            while (QWebSocket* ws = _server.nextPendingConnection()) {
                // The newest socket is at the back, and that is the one _send(), drop() and the
                // keepalive use. Dropped sockets stay in the list until the destructor.
                _clients.push_back(ws);
                ++_connections;
                connect(ws, &QWebSocket::textMessageReceived, this,
                        [this, ws](const QString& t) { _on_message(ws, t); });
            }
        });
        // A frame of an unknown kind every half second keeps the probe's tick watchdog quiet
        // on a loaded machine, where the test's own pauses between ticks can pass 4.5 s.
        _keepalive.setInterval(500);
        connect(&_keepalive, &QTimer::timeout, this, [this] {
            // Between a drop and the reconnect the newest socket is closed, so the timer skips
            // those beats.
            if (!_clients.empty() && _clients.back()->state() == QAbstractSocket::ConnectedState) {
                _clients.back()->sendTextMessage(QStringLiteral(R"({"action":"keepalive"})"));
            }
        });
        _keepalive.start();
    }

    // Accepted sockets belong to the caller of nextPendingConnection.
    ~ScriptedServer() override {
        for (QWebSocket* ws : _clients) {
            // Cuts the message handler off first, so that deleting the socket cannot call back
            // into a half-destroyed server.
            ws->disconnect(this);
            delete ws;
        }
    }

    // Port 0 lets the system pick a free port, so port() is meaningful only after this succeeds.
    bool listen() { return _server.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return _server.serverPort(); }
    int connections() const { return _connections; }
    // This is the live log: any wait that runs the event loop can grow it and invalidate iterators
    // and references into it.
    const std::vector<QJsonObject>& received() const { return _received; }
    // Keeps one entry per received message, an empty one if there is no action, so indexes match
    // received().
    QStringList actions() const {
        QStringList a;
        for (const QJsonObject& o : _received) {
            a << str(o, "action");
        }
        return a;
    }
    QString player_id() const { return _player_id; }

    // Needs a connected client that has sent auth, since the tick goes to the newest socket and
    // carries the id from that auth. Each call also delivers exactly one event.
    void send_own_tick(double px, double py, double pz, int score, double hp) {
        QJsonObject fish{{"id", _player_id}, {"px", px}, {"py", py},     {"pz", pz},
                         {"score", score},   {"hp", hp}, {"alive", true}};
        // The bot comes first in the array, so a probe that took the first fish for its own would
        // report px 1.0 instead of the value passed in.
        QJsonObject other{{"id", "bot_1"}, {"px", 1.0}};
        QJsonObject data{
            {"fishes", QJsonArray{other, fish}},
            {"events",
             QJsonArray{QJsonObject{{"type", "eat_food"}, {"source", _player_id}, {"target", 3}}}}};
        _send({{"action", "game_tick"}, {"data", data}});
    }
    // abort() closes at once without a closing handshake, which the probe sees as a lost link.
    void drop() { _clients.back()->abort(); }

private:
    void _send(const QJsonObject& o) {
        _clients.back()->sendTextMessage(
            QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    }
    void _on_message(QWebSocket* ws, const QString& text) {
        const QJsonObject m = parse(text.toUtf8());
        // Recording comes before the check for an older socket, so late messages from a dropped
        // link still count. They get no answer, because _send() would write it to the newer
        // connection.
        _received.push_back(m);
        const QString action = str(m, "action");
        if (ws != _clients.back()) {
            return;
        }
        if (action == QLatin1String("auth")) {
            _player_id = str(m, "playerId");
            _send({{"action", "auth_ok"}, {"playerId", _player_id}});
        } else if (action == QLatin1String("join") || action == QLatin1String("quick_match") ||
                   action == QLatin1String("rejoin")) {
            if (refuse_joins) {
                _send({{"action", "join_error"}, {"message", "Room is full."}});
            } else {
                // A request without a roomId, such as a quick match, lands in quick_room; join and
                // rejoin get the room they named, so roomA comes back as roomA.
                const QString room =
                    str(m, "roomId").isEmpty() ? QStringLiteral("quick_room") : str(m, "roomId");
                _send({{"action", "room_joined"}, {"roomId", room}, {"playerId", _player_id}});
            }
        }
    }

    int _connections = 0;
    QString _player_id;
    QTimer _keepalive;
    std::vector<QWebSocket*> _clients;
    std::vector<QJsonObject> _received;
    // Last, so that its sockets go while the records above still exist.
    QWebSocketServer _server;
};

// Stderr is gathered in err as it arrives, while stdout stays buffered in the process until
// summary() reads it.
struct Probe {
    QProcess process;
    QByteArray err;

    void start(const QStringList& args) {
        QObject::connect(&process, &QProcess::readyReadStandardError,
                         [this] { err += process.readAllStandardError(); });
        process.start(QStringLiteral(GILLWICK_PROBE_BIN), args);
    }
    bool wait_finished(int ms = 20000) {
        // Polling through qWaitFor keeps the in-process server answering while the probe winds
        // down; a blocking wait would stall it.
        return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, ms);
    }
    QJsonObject summary() {
        // Reading drains the buffer, so call this once, after the probe has exited. Only the last
        // line is parsed; with no output the result is an empty object.
        const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
        return parse(lines.last());
    }
};

} // namespace

class TestNetworkProbe : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void resumes_from_own_fish_and_leaves_on_sigterm();
    void never_joined_exits_non_zero();
    void plays_on_the_stand_in_server();
};

void TestNetworkProbe::resumes_from_own_fish_and_leaves_on_sigterm() {
    ScriptedServer server;
    QVERIFY(server.listen());
    QTemporaryDir dir;
    Probe probe;
    // The 60 seconds outlast the waits below, so the run ends through terminate() and not by its
    // own time limit.
    probe.start({"--host", "127.0.0.1", "--port", QString::number(server.port()), "--data-dir",
                 dir.path(), "--nickname", "ProbeKid", "--join", "roomA", "--invite", "XY",
                 "--seconds", "60"});
    QVERIFY(QTest::qWaitFor([&] { return server.actions().contains("input"); }, 10000));
    const QStringList first = server.actions();
    QCOMPARE(first.mid(0, 2), (QStringList{"auth", "join"}));
    QCOMPARE(str(server.received()[0], "nickname"), QStringLiteral("ProbeKid"));
    QCOMPARE(str(server.received()[1], "inviteCode"), QStringLiteral("XY"));
    QVERIFY(QRegularExpression("^p_[0-9a-f]{10}$").match(server.player_id()).hasMatch());

    // Inputs sent after the tick show that the probe's frames have run past it.
    server.send_own_tick(10.5, -20.0, 5.0, 44, 70.0);
    // No event loop runs between sending the tick and taking this count, so every input above it
    // was handled after the tick was queued.
    const qsizetype sent_before_tick = server.actions().count("input");
    QVERIFY(QTest::qWaitFor([&] { return server.actions().count("input") > sent_before_tick + 5; },
                            10000));
    server.drop();
    // The connection alone is too early a sign, since the rejoin message arrives later on the new
    // socket.
    QVERIFY(QTest::qWaitFor(
        [&] { return server.connections() == 2 && server.actions().count("rejoin") == 1; }, 10000));
    // The iterator points into the server's log, so it must not be used after the next wait.
    const auto rejoin =
        std::find_if(server.received().begin(), server.received().end(),
                     [](const QJsonObject& o) { return str(o, "action") == "rejoin"; });
    QCOMPARE(rejoin->value("roomId").toString(), QStringLiteral("roomA"));
    QCOMPARE(rejoin->value("inviteCode").toString(), QStringLiteral("XY"));
    QCOMPARE(rejoin->value("hasState").toBool(), true);
    QCOMPARE(rejoin->value("score").toInt(), 44);
    QCOMPARE(rejoin->value("hp").toDouble(), 70.0);
    QCOMPARE(rejoin->value("px").toDouble(), 10.5);
    QCOMPARE(rejoin->value("py").toDouble(), -20.0);
    QCOMPARE(rejoin->value("pz").toDouble(), 5.0);

    server.send_own_tick(11.0, -20.0, 5.0, 45, 70.0);
    const qsizetype before = server.actions().count("input");
    // Gives the probe time to process the second tick before it is stopped; the summary is
    // expected to count both.
    QVERIFY(QTest::qWaitFor([&] { return server.actions().count("input") > before + 3; }, 10000));
    probe.process.terminate();
    QVERIFY(probe.wait_finished());
    QCOMPARE(probe.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.process.exitCode(), 0);
    // The process can be gone before its last message has been read from the socket here, hence
    // another wait after the exit.
    QVERIFY(QTest::qWaitFor([&] { return server.actions().contains("leave"); }, 5000));
    QCOMPARE(server.actions().last(), QStringLiteral("leave"));

    // Inputs count up from 2, one by one, across the reconnect.
    qint64 expected_seq = 2;
    int inputs = 0;
    for (const QJsonObject& o : server.received()) {
        if (str(o, "action") == QLatin1String("input")) {
            QCOMPARE(o.value("seq").toInteger(), expected_seq++);
            const double mx = o.value("mx").toDouble();
            const double my = o.value("my").toDouble();
            // The move vector may not exceed unit length: (0.6, 0.8) passes, a raw diagonal (1, 1)
            // has length 1.41 and fails. The small margin absorbs rounding.
            QVERIFY(std::hypot(mx, my) <= 1.0 + 1e-9);
            ++inputs;
        }
    }
    const QJsonObject s = probe.summary();
    QCOMPARE(str(s, "roomId"), QStringLiteral("roomA"));
    QCOMPARE(str(s, "playerId"), server.player_id());
    QCOMPARE(s.value("ticksReceived").toInt(), 2);
    QCOMPARE(s.value("ticksDelivered").toInt(), 2);
    // Two ticks with one event each.
    QCOMPARE(s.value("eventsDelivered").toInt(), 2);
    QCOMPARE(s.value("reconnects").toInt(), 1);
    QCOMPARE(s.value("inputsSent").toInt(), inputs);
    QVERIFY(probe.err.contains("[NetworkManager] Room Joined. RoomId: roomA"));
}

void TestNetworkProbe::never_joined_exits_non_zero() {
    ScriptedServer server;
    server.refuse_joins = true;
    QVERIFY(server.listen());
    QTemporaryDir dir;
    Probe probe;
    probe.start({"--port", QString::number(server.port()), "--data-dir", dir.path(),
                 "--quick-match", "--seconds", "1"});
    QVERIFY(probe.wait_finished());
    QCOMPARE(probe.process.exitCode(), 1);
    const QJsonObject s = probe.summary();
    QCOMPARE(str(s, "roomId"), QString());
    QCOMPARE(s.value("inputsSent").toInt(), 0);
    QVERIFY(probe.err.contains("[NetworkManager] Join error: Room is full."));
    // A missing inputsSent key would also read as 0 above, so the server's own log confirms that
    // nothing was sent.
    QVERIFY(!server.actions().contains("input"));
}

void TestNetworkProbe::plays_on_the_stand_in_server() {
#ifndef GILLWICK_SERVER_BIN
    QSKIP("the stand-in server is not part of this build");
#else
    QTemporaryDir dir;
    QProcess server;
    // With both streams merged, the listening line is found whichever one it is written to.
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(QStringLiteral(GILLWICK_SERVER_BIN),
                 {"--port", "0", "--seed", "5", "--data-dir", dir.filePath("server")});
    QByteArray out;
    const QRegularExpression listening("Listening on http://127\\.0\\.0\\.1:(\\d+)");
    QRegularExpressionMatch m;
    QVERIFY(QTest::qWaitFor(
        [&] {
            // Output can arrive in pieces, so it accumulates and the whole text is matched again
            // on each poll. The port ends up in the first capture.
            out += server.readAll();
            m = listening.match(QString::fromUtf8(out));
            return m.hasMatch();
        },
        10000));

    Probe probe;
    probe.start({"--port", m.captured(1), "--data-dir", dir.filePath("probe"), "--quick-match",
                 "--seconds", "2"});
    QVERIFY(probe.wait_finished());
    // Stopped before the checks, because a failing check returns from the function at once.
    server.terminate();
    server.waitForFinished(5000);
    QCOMPARE(probe.process.exitCode(), 0);
    const QJsonObject s = probe.summary();
    QVERIFY(!str(s, "roomId").isEmpty());
    QCOMPARE(str(s, "playerId").left(2), QStringLiteral("p_"));
    QVERIFY(s.value("ticksDelivered").toInt() > 0);
    // Against a live server the number of ticks varies, so only bounds are checked, not exact
    // counts as in the scripted run.
    QVERIFY(s.value("ticksDelivered").toInt() <= s.value("ticksReceived").toInt());
    QVERIFY(s.value("inputsSent").toInt() > 0);
    QCOMPARE(s.value("reconnects").toInt(), 0);
#endif
}

// Supplies a main() with a QCoreApplication, whose event handling the sockets, timers and
// processes need, but no GUI. The moc include must follow because the Q_OBJECT class is defined in
// a source file.
QTEST_GUILESS_MAIN(TestNetworkProbe)
#include "test_network_probe.moc"
