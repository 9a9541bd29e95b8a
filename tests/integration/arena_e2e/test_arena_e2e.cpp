// The real client plays the arena unattended (--autoplay) against the real stand-in server: a
// whole match, a server restart in the middle, a created room lost in a restart, and a distant
// server (frames delayed 75 ± 10 ms each way) played as a slow phone, at most 15 frames a second.
// The restart and the distant server run with the ocean not drawn (--world-hidden), so a
// software renderer's own pace does not set the frame rate they play at.
#include "ServerProcess.h"
#include "TraceJoin.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The client as a child process; its JSON line is read when it ends.
class Client {
public:
    void start(int port, const QString& data_dir, double seconds, const QStringList& extra = {}) {
        _process.start(QStringLiteral(GILLWICK_EXE),
                       QStringList{QStringLiteral("--autoplay"), QString::number(seconds),
                                   QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                                   QStringLiteral("--port"), QString::number(port),
                                   QStringLiteral("--data-dir"), data_dir} +
                           extra);
    }
    // Waits for a line on the console (the client's log goes to stderr).
    bool wait_for_log(const QByteArray& text, int timeout_ms) {
        return QTest::qWaitFor(
                   [&] {
                       _err += _process.readAllStandardError();
                       return _err.contains(text) || _process.state() == QProcess::NotRunning;
                   },
                   timeout_ms) &&
               _err.contains(text);
    }
    // Waits until the line has come n times; the time it took, or -1.
    qint64 wait_for_count(const QByteArray& text, int n, int timeout_ms) {
        QElapsedTimer timer;
        timer.start();
        const bool seen = QTest::qWaitFor(
            [&] {
                _err += _process.readAllStandardError();
                return _err.count(text) >= n || _process.state() == QProcess::NotRunning;
            },
            timeout_ms);
        return seen && _err.count(text) >= n ? timer.elapsed() : -1;
    }
    // Waits for the end; the exit code, or -1 when it did not end in time.
    int finish(int timeout_ms) {
        if (!_process.waitForFinished(timeout_ms)) {
            _process.kill();
            _process.waitForFinished(5000);
            return -1;
        }
        _err += _process.readAllStandardError();
        const QList<QByteArray> lines = _process.readAllStandardOutput().split('\n');
        for (const QByteArray& line : lines) {
            if (line.startsWith('{')) {
                report = QJsonDocument::fromJson(line).object();
            }
        }
        return _process.exitCode();
    }
    QByteArray log() const { return _err.right(4000); }

    QJsonObject report;

private:
    QProcess _process;
    QByteArray _err;
};

QStringList strings(const QJsonValue& v) {
    QStringList out;
    for (const QJsonValue& x : v.toArray()) {
        out << x.toString();
    }
    return out;
}

} // namespace

class TestArenaE2e : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;

private Q_SLOTS:
    void a_whole_match();
    void server_restart_mid_match();
    void created_room_lost_in_a_restart();
    void distant_server();
};

void TestArenaE2e::a_whole_match() {
    const QString data = _dir.filePath(QStringLiteral("match_server"));
    ServerProcess server;
    QVERIFY(server.start(data));
    Client client;
    client.start(server.port(), _dir.filePath(QStringLiteral("match_client")), 40);
    const int code = client.finish(150000);
    QVERIFY2(code == 0, client.log().constData());
    const QJsonObject& r = client.report;
    QCOMPARE(strings(r.value(QStringLiteral("screens"))),
             (QStringList{QStringLiteral("SplashScreen"), QStringLiteral("AuthScreen"),
                          QStringLiteral("MainMenu"), QStringLiteral("ArenaGame"),
                          QStringLiteral("MainMenu")}));
    QVERIFY(r.value(QStringLiteral("roomId")).toString().startsWith(QLatin1String("perm_")));
    QVERIFY(r.value(QStringLiteral("ticksApplied")).toInt() > 0);
    QVERIFY(r.value(QStringLiteral("inputsSent")).toInt() > 0);
    QVERIFY(r.value(QStringLiteral("progressReported")).toInt() >= 1);
    QVERIFY(r.value(QStringLiteral("leftToLobby")).toBool());
    const qint64 gained = r.value(QStringLiteral("scoreGained")).toInteger();

    // The server's account shows the finished match and the experience of what was gained.
    QVERIFY(server.stop());
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("arena_e2e"));
        db.setDatabaseName(data + QStringLiteral("/gillwick-server.sqlite"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT experience, matches_played, highest_score FROM "
                                      "accounts")));
        QVERIFY2(q.next(), "the guest has an account");
        QVERIFY(q.value(1).toLongLong() >= 1);
        // The server gives one experience point per 25 points of score, so a smaller gain
        // gives none.
        if (gained >= 25) {
            QVERIFY2(q.value(0).toLongLong() >= gained / 25, "score gained gives experience");
        }
        if (gained > 0) {
            QVERIFY(q.value(2).toLongLong() >= 15 + gained);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("arena_e2e"));
}

void TestArenaE2e::server_restart_mid_match() {
    const QString data = _dir.filePath(QStringLiteral("restart_server"));
    ServerProcess server;
    QVERIFY(server.start(data));
    const int port = server.port();
    Client client;
    client.start(port, _dir.filePath(QStringLiteral("restart_client")), 26,
                 {QStringLiteral("--world-hidden")});
    QVERIFY2(client.wait_for_log("Room Joined", 60000), client.log().constData());
    QTest::qWait(7000);
    server.kill();
    ServerProcess again;
    QVERIFY(again.start(data, port));
    // Back in the room soon after the server is: the reconnect timer retries every 2 s.
    const qint64 back_ms = client.wait_for_count("Room Joined", 2, 15000);
    QVERIFY2(back_ms >= 0, "not back in the room");
    const int code = client.finish(150000);
    QVERIFY2(code == 0, client.log().constData());
    const QJsonObject& r = client.report;
    // The handshake runs a step per frame: at a few frames a second it takes seconds by itself.
    const bool fast = r.value(QStringLiteral("fpsP5")).toDouble() >= 20;
    if (fast) {
        QVERIFY2(back_ms < 3000, qPrintable(QString::number(back_ms)));
    } else {
        qWarning("back in the room %lld ms after the restart, at %.1f frames a second", back_ms,
                 r.value(QStringLiteral("fpsP5")).toDouble());
        QVERIFY2(back_ms < 12000, qPrintable(QString::number(back_ms)));
    }
    const QStringList rooms = strings(r.value(QStringLiteral("rooms")));
    QVERIFY2(rooms.size() >= 2, "joined again after the restart");
    QCOMPARE(rooms.count(rooms.first()), rooms.size());
    QVERIFY(r.value(QStringLiteral("reconnects")).toInt() >= 1);
    QVERIFY(r.value(QStringLiteral("rejoinMs")).toDouble() > 0);
    // A restarted server never saw the fish leave, so it does not take the remembered score
    // (server/README.md, rejoin): the fish is back in the room, starting afresh (one food
    // eaten in its first step at the most).
    const int after = r.value(QStringLiteral("scoreAfterReconnect")).toInt();
    QVERIFY2(after >= 15 && after <= 20, qPrintable(QString::number(after)));
    QCOMPARE(r.value(QStringLiteral("endedBy")).toString(), QStringLiteral("time"));
}

void TestArenaE2e::created_room_lost_in_a_restart() {
    const QString data = _dir.filePath(QStringLiteral("private_server"));
    ServerProcess server;
    QVERIFY(server.start(data));
    const int port = server.port();
    Client client;
    client.start(port, _dir.filePath(QStringLiteral("private_client")), 40,
                 {QStringLiteral("--private-room")});
    QVERIFY2(client.wait_for_log("Room Joined", 60000), client.log().constData());
    QTest::qWait(6000);
    // Created rooms live only in the server's memory.
    server.kill();
    ServerProcess again;
    QVERIFY(again.start(data, port));
    const int code = client.finish(150000);
    QVERIFY2(code == 0, client.log().constData());
    const QJsonObject& r = client.report;
    QVERIFY(!r.value(QStringLiteral("roomId")).toString().startsWith(QLatin1String("perm_")));
    QCOMPARE(r.value(QStringLiteral("endedBy")).toString(), QStringLiteral("room_closed"));
    QVERIFY(r.value(QStringLiteral("roomClosedShown")).toBool());
    QCOMPARE(strings(r.value(QStringLiteral("screens"))).last(), QStringLiteral("MainMenu"));
    QVERIFY(r.value(QStringLiteral("progressReported")).toInt() >= 1);
    // The rejoin was refused once; the link does not go on asking for the room.
    QVERIFY2(client.log().count("Join error") <= 1, client.log().constData());
}

void TestArenaE2e::distant_server() {
    const QString server_trace = _dir.filePath(QStringLiteral("lag_server.jsonl"));
    const QString client_trace = _dir.filePath(QStringLiteral("lag_client.jsonl"));
    ServerProcess server;
    QVERIFY(server.start(_dir.filePath(QStringLiteral("lag_server")), 0, 7,
                         {QStringLiteral("--fake-lag-ms"), QStringLiteral("75"),
                          QStringLiteral("--fake-jitter-ms"), QStringLiteral("10"),
                          QStringLiteral("--trace"), server_trace}));
    // A slow phone: 15 frames a second at most.
    Client client;
    client.start(server.port(), _dir.filePath(QStringLiteral("lag_client")), 20,
                 {QStringLiteral("--world-hidden"), QStringLiteral("--frame-cap"),
                  QStringLiteral("15"), QStringLiteral("--trace"), client_trace});
    const int code = client.finish(120000);
    QVERIFY2(code == 0, client.log().constData());
    QVERIFY(server.stop());
    const QJsonObject& r = client.report;
    const QByteArray figures = QJsonDocument(r).toJson(QJsonDocument::Compact);
    QVERIFY2(r.value(QStringLiteral("fpsMedian")).toDouble() <= 16.0, figures.constData());
    QVERIFY2(r.value(QStringLiteral("ackSeen")).toBool(), figures.constData());
    QCOMPARE(r.value(QStringLiteral("snaps")).toInt(), 0);
    // It steered the whole time, and what it steered at it ate.
    QVERIFY(r.value(QStringLiteral("inputsSent")).toInt() > 200);
    QVERIFY2(r.value(QStringLiteral("scoreGained")).toInt() > 0, figures.constData());
    // The drawn fish against the server's once the inputs sent up to each frame reached it.
    TraceJoin join;
    QVERIFY(join.load(client_trace, server_trace));
    const std::vector<double> errors = join.errors(75);
    QVERIFY(errors.size() > 150);
    const double p95 = TraceJoin::quantile(errors, 0.95);
    QVERIFY2(p95 < 40.0, qPrintable(QString::number(p95)));
}

QTEST_GUILESS_MAIN(TestArenaE2e)
#include "test_arena_e2e.moc"
