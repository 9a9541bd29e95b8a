// What realtime links may cost the server: replies held to the unsent cap, repeated sign-ins,
// messages per client address (behind a trusted proxy too), silent lobby links, and resuming a
// fish only with the key its owner was given.
#include "server/GameServer.h"
#include "server/realtime/RealtimeService.h"
#include "server/realtime/SignInHandler.h"
#include "server/rooms/RoomRegistry.h"

#include "RealtimeClient.h"

using namespace gw;
using namespace gw::test;

namespace {

struct Server {
    std::unique_ptr<GameServer> server;
    quint16 port = 0;

    explicit Server(const ServerConfig& base = {}) {
        ServerConfig config = base;
        config.port = 0;
        config.seed = 11;
        server = std::make_unique<GameServer>(config);
        port = server->listen();
    }
    RealtimeService& realtime() { return server->realtime(); }
};

QByteArray forwarded(const QByteArray& client) {
    return client.isEmpty() ? QByteArray() : "X-Forwarded-For: " + client + "\r\n";
}

} // namespace

class TestServerLinks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("(another|different) thread")));
    }

    // A link that does not read loses its link when it asks for more while over its cap: a
    // reply cannot be skipped like a tick. Long before the stalled-link cut off would come.
    void replies_count_against_the_unsent_cap() {
        Server s;
        QVERIFY(s.port != 0);
        ConnectionLimits limits;
        limits.max_unsent_bytes = 64 * 1024;
        limits.stalled_link_ms = 60000;
        s.realtime().set_limits(limits);
        Client reader(s.port);
        QVERIFY(reader.wait_open());
        QVERIFY(!reader.auth(QStringLiteral("p_reader0001")).isEmpty());
        auto stalled = stalled_link(s.port, "p_stalled001", false);
        QVERIFY(stalled);
        QTRY_COMPARE(s.realtime().connection_count(), 2);
        // Large notifications fill what the network holds for the link (some megabytes), and
        // then its share.
        int posted = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                s.server->notifications().post(
                    obj({{QStringLiteral("id"), QStringLiteral("n-big")},
                         {QStringLiteral("messageEn"), QString(400 * 1024, QLatin1Char('m'))}}));
                return ++posted >= 50 && s.realtime().unsent_bytes() > limits.max_unsent_bytes;
            }(),
            20000);
        QCOMPARE(s.realtime().connection_count(), 2);
        for (int i = 0; i < 5; ++i) {
            stalled->send(R"({"action":"join","roomId":"perm_wreck"})");
        }
        QTRY_COMPARE(s.realtime().connection_count(), 1);
        QCOMPARE(reader.socket().state(), QAbstractSocket::ConnectedState);
    }

    // A lobby link gets the room list with its first sign-in only, and a link signs in a few
    // times a minute at most: the rest are ignored.
    void repeated_sign_ins_are_answered_briefly() {
        Server s;
        for (int i = 0; i < 40; ++i) {
            s.server->rooms().create_room({QStringLiteral("Room %1").arg(i), 8, 2, {}});
        }
        Client c(s.port);
        QVERIFY(c.wait_open());
        QVERIFY(!c.auth(QStringLiteral("g_again00001")).isEmpty());
        QVERIFY(c.next(QStringLiteral("rooms_list")));
        for (int i = 0; i < 30; ++i) {
            c.send(obj({{QStringLiteral("action"), QStringLiteral("auth")},
                        {QStringLiteral("playerId"), QStringLiteral("g_again00001")},
                        {QStringLiteral("nickname"), QStringLiteral("Name %1").arg(i)}}));
        }
        QTRY_COMPARE(c.count(QStringLiteral("auth_ok")), SignInHandler::SIGN_INS_PER_MINUTE);
        QTest::qWait(300);
        QCOMPARE(c.count(QStringLiteral("auth_ok")), SignInHandler::SIGN_INS_PER_MINUTE);
        QCOMPARE(c.count(QStringLiteral("rooms_list")), 1);
        QCOMPARE(c.socket().state(), QAbstractSocket::ConnectedState);
    }

    // All links of one client address share one message rate; behind a trusted proxy the
    // client is the one the proxy names. Each of two links sends 80 messages at once, each
    // answered; the address's burst is 100.
    void messages_are_capped_per_address_data() {
        QTest::addColumn<QString>("first_from");
        QTest::addColumn<QByteArray>("first_named");
        QTest::addColumn<QString>("second_from");
        QTest::addColumn<QByteArray>("second_named");
        QTest::addColumn<bool>("shared");
        const QString here = QStringLiteral("127.0.0.1");
        const QString proxy = QStringLiteral("127.0.0.3");
        const QString other = QStringLiteral("127.0.0.4");
        QTest::newRow("one address") << here << QByteArray() << here << QByteArray() << true;
        QTest::newRow("two addresses")
            << here << QByteArray() << QStringLiteral("127.0.0.2") << QByteArray() << false;
        QTest::newRow("one client behind the proxy")
            << proxy << QByteArray("203.0.113.5") << proxy << QByteArray("203.0.113.5") << true;
        QTest::newRow("two clients behind the proxy")
            << proxy << QByteArray("203.0.113.5") << proxy << QByteArray("203.0.113.6") << false;
        QTest::newRow("one IPv6 /64 behind the proxy")
            << proxy << QByteArray("2001:db8:5:5::1") << proxy << QByteArray("2001:db8:5:5::2")
            << true;
        QTest::newRow("a header from elsewhere is ignored")
            << other << QByteArray("203.0.113.5") << other << QByteArray("203.0.113.6") << true;
    }
    void messages_are_capped_per_address() {
        QFETCH(QString, first_from);
        QFETCH(QByteArray, first_named);
        QFETCH(QString, second_from);
        QFETCH(QByteArray, second_named);
        QFETCH(bool, shared);
        ServerConfig config;
        QString error;
        config.trusted_proxies = *TrustedProxies::parse(QStringLiteral("127.0.0.3"), &error);
        config.limits.messages_per_address = 50;
        Server s(config);
        RawLink a(s.port, first_from, forwarded(first_named));
        RawLink b(s.port, second_from, forwarded(second_named));
        QVERIFY(a.wait_open() && b.wait_open());
        a.send(R"({"action":"auth","playerId":"g_first00001"})");
        b.send(R"({"action":"auth","playerId":"g_second0001"})");
        QTRY_VERIFY(a.count("auth_ok") == 1 && b.count("auth_ok") == 1);
        for (int i = 0; i < 80; ++i) {
            a.send(R"({"action":"join","roomId":"nowhere"})");
            b.send(R"({"action":"join","roomId":"nowhere"})");
        }
        QTest::qWait(600);
        const int answered = a.count("join_error") + b.count("join_error");
        if (shared) {
            QVERIFY2(answered < 140, qPrintable(QString::number(answered)));
        } else {
            QCOMPARE(answered, 160);
        }
        QVERIFY(!a.closed() && !b.closed());
    }

    // A signed-in link that stays silent in the lobby is closed; one that speaks, or one
    // playing in a room, stays.
    void silent_lobby_links_are_closed() {
        ServerConfig config;
        config.limits.lobby_idle_ms = 400;
        Server s(config);
        Client silent(s.port);
        Client talking(s.port);
        Client playing(s.port);
        QVERIFY(silent.wait_open() && talking.wait_open() && playing.wait_open());
        QVERIFY(!silent.auth(QStringLiteral("g_silent0001")).isEmpty());
        QVERIFY(!talking.auth(QStringLiteral("g_talker0001")).isEmpty());
        QVERIFY(!playing.auth(QStringLiteral("g_player0001")).isEmpty());
        QVERIFY(playing.join(QStringLiteral("perm_coral")));
        for (int i = 0; i < 8; ++i) {
            talking.send(obj({{QStringLiteral("action"), QStringLiteral("leave")}}));
            QTest::qWait(150);
        }
        QVERIFY(silent.wait_closed());
        QCOMPARE(silent.socket().closeCode(), QWebSocketProtocol::CloseCodeNormal);
        QCOMPARE(talking.socket().state(), QAbstractSocket::ConnectedState);
        QCOMPARE(playing.socket().state(), QAbstractSocket::ConnectedState);
    }

    // Whoever claims a dropped guest's id gets the fish back only with the key its owner was
    // given; anyone else starts fresh under that id.
    void resume_needs_the_owners_key_data() {
        QTest::addColumn<QString>("key"); // "owner", "none" or "own"
        QTest::addColumn<bool>("resumed");
        QTest::newRow("the owner's key") << "owner" << true;
        QTest::newRow("no key") << "none" << false;
        QTest::newRow("a key of another fish") << "own" << false;
    }
    void resume_needs_the_owners_key() {
        QFETCH(QString, key);
        QFETCH(bool, resumed);
        Server s;
        const QString victim = QStringLiteral("g_victim0002");
        Room* room = s.server->rooms().find(QStringLiteral("perm_lagoon"));
        QString owners_key;
        {
            Client owner(s.port);
            QVERIFY(owner.wait_open());
            QCOMPARE(owner.auth(victim), victim);
            const auto joined = owner.join(room->id());
            QVERIFY(joined);
            owners_key = joined->value(QLatin1StringView("resumeKey")).toString();
            QCOMPARE(owners_key.size(), 32);
            room->sim().find(victim)->score = 900;
            owner.socket().abort();
            QTRY_VERIFY(room->sim().find(victim) == nullptr);
        }
        Client claimer(s.port);
        QVERIFY(claimer.wait_open());
        QString shown = key == QLatin1StringView("owner") ? owners_key : QString();
        if (key == QLatin1StringView("own")) {
            QVERIFY(!claimer.auth(QStringLiteral("g_claimer001")).isEmpty());
            const auto joined = claimer.join(QStringLiteral("perm_coral"));
            QVERIFY(joined);
            shown = joined->value(QLatin1StringView("resumeKey")).toString();
        }
        QCOMPARE(claimer.auth(victim), victim);
        claimer.send(rejoin_with_state(room->id(), shown, 4000));
        const auto answer = claimer.answer_to_join();
        QVERIFY(answer);
        QCOMPARE(answer->value(QLatin1StringView("action")).toString(),
                 QStringLiteral("room_joined"));
        QVERIFY(answer->value(QLatin1StringView("resumeKey")).toString() != owners_key);
        const auto tick = tick_where(
            claimer, [&](const QJsonObject& d) { return fish_in(d, victim).has_value(); });
        QVERIFY(tick);
        const int score = fish_in(*tick, victim)->value(QLatin1StringView("score")).toInt();
        QVERIFY2(resumed ? score >= 900 : score < 100, qPrintable(QString::number(score)));
    }
};

QTEST_GUILESS_MAIN(TestServerLinks)
#include "test_server_links.moc"
