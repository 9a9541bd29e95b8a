/*
 * Runs the HTTP and WebSocket server inside the test process and checks it from outside through
 * real sockets, and from inside through its rooms, database and clock. Raw byte requests cover the
 * connection guard (sizes, malformed heads, time limits, connection caps), and ordinary calls
 * cover accounts, fish, rooms, notifications and sign-in. The shared fixture is rebuilt around
 * every test, so counts, accounts and rooms do not carry over. Tests that need other limits or no
 * keys build a second fixture and set its limits before starting it. Time-based rules are mostly
 * driven through the fixture's clock, while the connection time limits are waited out for real.
 */
#include "server/http/GuardedTcpServer.h"

#include "HttpFixture.h"
#include "TestJwt.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QWebSocket>

using namespace gw;
using namespace gw::test;

class TestServerHttp : public QObject {
    Q_OBJECT

    test::TestSigner _signer;
    // Null outside a running test: init() fills it and cleanup() empties it, so helpers such as
    // google_token() work only in between. The signer beside it lives as long as the test object,
    // so the costly RSA key is made once.
    std::unique_ptr<Fixture> _f;

    // A token that passes every check unless the caller changes the audience. Its expiry, one hour
    // ahead, is taken from the fixture's clock and not from the wall clock, because the tests move
    // that clock. The key id must equal the one init() publishes.
    QString google_token(const QString& subject, const QString& audience = AUDIENCE) const {
        const qint64 now = _f->clock.unix_seconds();
        return _signer.token({{"alg", "RS256"}, {"kid", "test-key"}},
                             {{"iss", "https://accounts.google.com"},
                              {"aud", audience},
                              {"sub", subject},
                              {"email", "kid@example.org"},
                              {"email_verified", true},
                              {"exp", now + 3600}});
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and before each row of a data-driven one, so a
    // row also starts with a new server and an empty count of guest sign-ins.
    void init() {
        _f = std::make_unique<Fixture>();
        QVERIFY(
            _f->start(QString::fromLatin1(_signer.jwks(QStringLiteral("test-key"))), ADMIN_KEY));
    }
    void cleanup() { _f.reset(); }

    void request_sizes_are_limited_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QList<int>>("expected");
        constexpr qint64 limit = GuardedTcpServer::MAX_BODY_BYTES;
        // The wrapping text takes 15 bytes, 13 for {"nickname":" and 2 for the closing quote and
        // brace, so the whole body is exactly the limit and must still be accepted.
        const QByteArray at_limit = "{\"nickname\":\"" + QByteArray(limit - 15, 'a') + "\"}";
        QTest::newRow("body at the limit")
            << post_head("Content-Length: " + QByteArray::number(limit) + "\r\n") + at_limit
            << QList<int>{200};
        // Only the head and a little of the body are sent: the answer must not wait for the rest.
        QTest::newRow("declared body over the limit")
            << post_head("Content-Length: " + QByteArray::number(limit + 1) + "\r\n") +
                   QByteArray(1000, 'x')
            << QList<int>{413};
        // The chunk is well formed, 5 bytes for {"a":, but the closing zero-length chunk is not
        // sent. The 411 therefore has to come without waiting for the end of the body.
        QTest::newRow("chunked body")
            << post_head("Transfer-Encoding: chunked\r\n") + "5\r\n{\"a\":\r\n"
            << QList<int>{411};
        // The padding alone is ten bytes longer than the body limit, and the answer is 431 and not
        // 413 because it is the head that is too large.
        QTest::newRow("head over the limit")
            << post_head("X-Padding: " + QByteArray(limit + 10, 'p') + "\r\n") << QList<int>{431};
        // A small request after a large one on the same connection is still measured anew.
        QTest::newRow("second request on one connection")
            << post_head("Content-Length: 2\r\n") + "{}" +
                   post_head("Content-Length: " + QByteArray::number(limit * 4) + "\r\n")
            << QList<int>{200, 413};
    }
    void request_sizes_are_limited() {
        QFETCH(QByteArray, request);
        QFETCH(QList<int>, expected);
        // The number of expected answers goes along with the request, since the last row gets two
        // answers, 200 and then 413, on a single connection.
        QCOMPARE(raw_statuses(_f->server->port(), request, expected.size()), expected);

        // An ordinary client sending a whole oversized body reads the refusal, and the server
        // goes on serving.
        const QByteArray big = "{\"nickname\":\"" + QByteArray(100 * 1024, 'b') + "\"}";
        // 100 KiB of name, sent by a real HTTP client this time. A server that closed at once with
        // unread data could reset the connection, and the client would then see an error in place
        // of the status.
        QCOMPARE(_f->call("POST", QStringLiteral("/api/auth/guest-login"), big).status, 413);
        QVERIFY(!_f->guest().user_id.isEmpty());
    }

    // Each of these heads gets 400 and a closed connection, however little of it has come.
    void malformed_heads_are_refused_data() {
        QTest::addColumn<QByteArray>("request");
        const QByteArray get = "GET /api/rooms/online-count HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        // The length is given because the bytes contain zeros: without it QByteArray would stop at
        // the first one and send 4 bytes instead of 11.
        QTest::newRow("TLS hello")
            << QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11);
        QTest::newRow("HTTP/2 preface") << QByteArray("PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n");
        QTest::newRow("request line without version") << QByteArray("GET /api/rooms\r\n\r\n");
        QTest::newRow("unknown version") << QByteArray("GET /api/rooms HTTP/1.7\r\n\r\n");
        // Repeating the header is refused even when both values agree; the next row has values
        // that differ. Either way there is no choosing between them.
        QTest::newRow("two lengths")
            << post_head("Content-Length: 2\r\nContent-Length: 2\r\n") + "{}";
        QTest::newRow("two different lengths")
            << post_head("Content-Length: 2\r\nContent-Length: 70000\r\n") + "{}";
        // Common integer parsers, Qt's among them, read +2 as 2, so this row fails if the value is
        // merely converted and not checked for being digits.
        QTest::newRow("signed length") << post_head("Content-Length: +2\r\n") + "{}";
        // Two ways of saying where the body ends could be read differently by two programs on the
        // same connection, so the pair is refused as a whole.
        QTest::newRow("length and chunked")
            << post_head("Content-Length: 2\r\nTransfer-Encoding: chunked\r\n") + "{}";
        // The value sits on a continuation line. A reader that takes lines one by one would see an
        // empty transfer coding, so folding itself has to be refused, here and on the harmless
        // header in the next row.
        QTest::newRow("folded transfer coding")
            << post_head("Transfer-Encoding:\r\n chunked\r\n") + "5\r\n{\"a\":\r\n";
        QTest::newRow("folded other header") << get + "X-Note: a\r\n\tb\r\n\r\n";
        // The space makes the name differ from Content-Length. Skipping it as an unknown header
        // would leave the two body bytes to be taken for the start of another request.
        QTest::newRow("space before colon") << post_head("Content-Length : 2\r\n") + "{}";
        QTest::newRow("line without colon") << get + "Just words\r\n\r\n";
        // The bare line feed hides a second header inside the value of the first, as the lines are
        // otherwise split at carriage return and line feed.
        QTest::newRow("lone line feed") << get + "X-A: 1\nX-B: 2\r\n\r\n";
        // An upgrade request may not carry a body, whether its length is declared, as here and in
        // the next row, or chunked, as in the last one. The path here is that of an ordinary call
        // and in the next row the real WebSocket address, so both routes are covered.
        QTest::newRow("upgrade with a body")
            << post_head(
                   "Upgrade: websocket\r\nConnection: Upgrade\r\nContent-Length: 100000\r\n") +
                   QByteArray(100000, 'x');
        QTest::newRow("websocket upgrade with a body")
            << QByteArray("GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                          "Connection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                          "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                          "Content-Length: 10\r\n\r\n") +
                   QByteArray(10, 'x');
        QTest::newRow("upgrade with a chunked body")
            << post_head("Upgrade: websocket\r\nTransfer-Encoding: chunked\r\n") + "5\r\nhello\r\n";
    }
    void malformed_heads_are_refused() {
        QFETCH(QByteArray, request);
        // Asks for one answer and also watches for the close, as the two are checked separately: a
        // 400 on a connection left open would let the rest of the bytes be read as a new request.
        const RawAnswer a = raw_answer(_f->server->port(), {request}, 1, true);
        QCOMPARE(a.statuses, QList<int>{400});
        QVERIFY(a.closed);
        // Sign-in over a separate connection shows that the bad bytes cost the sender its own
        // connection and nothing more.
        QVERIFY(!_f->guest().user_id.isEmpty());
    }

    // HTTP/1.1 keeps a connection open unless told to close it, HTTP/1.0 closes it unless told to
    // keep it. The rows cover both defaults and both ways of overriding them.
    void connection_close_is_honoured_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<bool>("closes");
        const QByteArray path = "GET /api/rooms/online-count ";
        QTest::newRow("1.1") << path + "HTTP/1.1\r\nHost: a\r\n\r\n" << false;
        QTest::newRow("1.1 close") << path + "HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n"
                                   << true;
        // The header is a list and its words ignore case, so comparing the whole value with
        // "close" would miss this one.
        QTest::newRow("1.1 close in a list")
            << path + "HTTP/1.1\r\nHost: a\r\nConnection: keep-alive, Close\r\n\r\n"
            << true;
        QTest::newRow("1.0") << path + "HTTP/1.0\r\n\r\n" << true;
        QTest::newRow("1.0 keep-alive") << path + "HTTP/1.0\r\nConnection: keep-alive\r\n\r\n"
                                        << false;
        // The close may take effect only after the body has been read and the answer written; the
        // status must still be 200.
        QTest::newRow("body then close")
            << post_head("Content-Length: 2\r\nConnection: close\r\n") + "{}" << true;
    }
    void connection_close_is_honoured() {
        QFETCH(QByteArray, request);
        QFETCH(bool, closes);
        // A close that is due gets up to 5000 ms and returns as soon as it happens. That a
        // connection stays open can be shown only by waiting, so those rows settle for 600 ms.
        const RawAnswer a =
            raw_answer(_f->server->port(), {request}, 1, true, 0, {}, closes ? 5000 : 600);
        QCOMPARE(a.statuses, QList<int>{200});
        QCOMPARE(a.closed, closes);
    }

    // Requests that come too slowly, or not at all, lose their connection; one that keeps to
    // the time is served. Pieces are written 150 ms apart.
    void slow_requests_are_cut_off_data() {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QList<int>>("expected");
        const QByteArray get = "GET /api/rooms/online-count HTTP/1.1\r\nHost: a\r\n";
        // A connection that sends nothing is still told 408 before it is closed, unlike one that
        // falls idle after an answer, which is closed without a second status.
        QTest::newRow("nothing sent") << QList<QByteArray>{} << QList<int>{408};
        QTest::newRow("head never ends") << QList<QByteArray>{get} << QList<int>{408};
        // Six pieces with five gaps of 150 ms put the last one at 750 ms, past the 500 ms for a
        // head. Steady progress must not extend that limit, and the blank line that would end the
        // head is missing as well.
        QTest::newRow("head dribbles")
            << QList<QByteArray>{"GET /api/", "rooms",         "/online",
                                 "-count",    " HTTP/1.1\r\n", "Host: a\r\n"}
            << QList<int>{408};
        // The pieces add up to 33 of the 4000 declared bytes, 13 with the head and five times 4
        // after it. Small writes that keep coming must not keep the request alive.
        QTest::newRow("body too slow")
            << QList<QByteArray>{post_head("Content-Length: 4000\r\n") + "{\"nickname\":\"",
                                 "aaaa",
                                 "aaaa",
                                 "aaaa",
                                 "aaaa",
                                 "aaaa"}
            << QList<int>{408};
        QTest::newRow("idle after an answer") << QList<QByteArray>{get + "\r\n"} << QList<int>{200};
        // The body is 12 bytes and then 5, which makes the declared 17. The last piece leaves at
        // about 300 ms, inside every limit set below.
        QTest::newRow("head and body in time")
            << QList<QByteArray>{post_head("Content-Length: 17\r\n"), "{\"nickname\":", "\"Al\"}"}
            << QList<int>{200};
    }
    void slow_requests_are_cut_off() {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QList<int>, expected);
        // A separate fixture, because the limits have to be in place before start(). The one made
        // by init() keeps running beside it on its own port and is not used here.
        Fixture f;
        f.limits.head_time_ms = 500;
        f.limits.idle_time_ms = 400;
        f.limits.body_grace_ms = 500;
        f.limits.min_body_bytes_per_second = 10000;
        QVERIFY(f.start({}, {}));
        QElapsedTimer waited;
        waited.start();
        // The wanted number of answers is 0, so the run is governed by the close and the statuses
        // are whatever arrived before it. That way an unexpected extra answer is noticed too.
        const RawAnswer a = raw_answer(f.server->port(), pieces, 0, true, 150);
        QCOMPARE(a.statuses, expected);
        QVERIFY(a.closed);
        // The slowest row needs 750 ms for its pieces and the limits are at most 500 ms each, so
        // 3000 ms leaves room for a busy machine and still shows that the short limits were the
        // ones applied.
        QVERIFY2(waited.elapsed() < 3000, qPrintable(QString::number(waited.elapsed())));
    }

    // The HTTP time limits end with the upgrade: a quiet WebSocket is the realtime side's to judge.
    void websocket_links_outlive_http_time_limits() {
        Fixture f;
        f.limits.head_time_ms = 200;
        f.limits.idle_time_ms = 200;
        QVERIFY(f.start({}, {}));
        QWebSocket ws;
        QStringList got;
        connect(&ws, &QWebSocket::textMessageReceived, this,
                [&](const QString& text) { got.append(text); });
        ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(f.server->port())));
        QVERIFY(QTest::qWaitFor([&] { return ws.state() == QAbstractSocket::ConnectedState; }));
        // More than three times the 200 ms limits, so a timer left running after the upgrade would
        // have fired by now.
        QTest::qWait(700);
        QCOMPARE(ws.state(), QAbstractSocket::ConnectedState);
        // The client's own state could lag behind a lost link. A message answered by the server
        // proves that the link works in both directions.
        ws.sendTextMessage(QStringLiteral(R"({"action":"auth","playerId":"p_quiet00001"})"));
        QVERIFY(QTest::qWaitFor([&] { return !got.isEmpty(); }));
        QVERIFY(got.first().contains(QLatin1StringView("auth_ok")));
    }

    // The caps refuse new connections with 503 while those already open go on being served,
    // and a closed connection, plain or WebSocket, gives its place back.
    void connection_caps_leave_room() {
        Fixture f;
        // The two caps are chosen to be reached separately: two connections from one address hit
        // the first, and a third from another address hits the second.
        f.limits.max_connections_per_address = 2;
        f.limits.max_connections = 3;
        QVERIFY(f.start({}, {}));
        const quint16 port = f.server->port();
        const QByteArray get = "GET /api/rooms/online-count HTTP/1.1\r\nHost: a\r\n\r\n";
        // Binding to a given loopback address before connecting makes the server see different
        // callers from one machine. If the bind fails the socket stays unconnected and served()
        // then returns false.
        const auto open = [port](const QString& from) {
            auto s = std::make_unique<QTcpSocket>();
            if (s->bind(QHostAddress(from))) {
                s->connectToHost(QHostAddress::LocalHost, port);
                (void)s->waitForConnected(5000);
            }
            return s;
        };
        // Sends a request on a connection that is already open and reads up to the end of the
        // answer's head. Waiting with qWaitFor keeps the event loop turning, which Qt sockets on
        // this thread need in order to work.
        const auto served = [&](QTcpSocket& s) {
            s.write(get);
            QByteArray answer;
            (void)QTest::qWaitFor(
                [&] {
                    answer += s.readAll();
                    return answer.contains("\r\n\r\n");
                },
                5000);
            // The compared text "HTTP/1.1 200" is exactly 12 characters long.
            return answer.left(12) == "HTTP/1.1 200";
        };
        // No bytes are sent, so the 503 must come from the act of connecting and not from a
        // request.
        const auto refused = [&](const QString& from) {
            const RawAnswer a = raw_answer(port, {}, 1, true, 0, from);
            return a.statuses == QList<int>{503} && a.closed;
        };
        const QString here = QStringLiteral("127.0.0.1");
        const QString other = QStringLiteral("127.0.0.2");

        auto a1 = open(here);
        auto a2 = open(here);
        QVERIFY(served(*a1) && served(*a2));
        // The address holds 2 of its 2 places while the server holds 2 of 3, so this refusal comes
        // from the cap per address.
        QVERIFY(refused(here));
        auto b1 = open(other);
        QVERIFY(served(*b1));
        // Here the address holds just 1 of its 2 places, but the server is full with 3, so this
        // refusal comes from the total cap.
        QVERIFY(refused(other));
        QVERIFY(served(*a1));

        // Destroying the socket closes it and brings the counts to 1 for this address and 2 in
        // total. The short wait lets the server notice, as the client learns nothing about that.
        a2.reset();
        QTest::qWait(100);
        QWebSocket ws;
        ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)));
        QVERIFY(QTest::qWaitFor([&] { return ws.state() == QAbstractSocket::ConnectedState; }));
        // The WebSocket took the freed place, so the address is back at 2 and the server at 3. An
        // upgraded connection that was no longer counted would let this one in.
        QVERIFY(refused(here));
        ws.close();
        QVERIFY(QTest::qWaitFor([&] { return ws.state() == QAbstractSocket::UnconnectedState; }));
        // The client reaches its unconnected state by itself; the server may need a moment longer
        // to give the place back.
        QTest::qWait(100);
        auto a3 = open(here);
        QVERIFY(served(*a3));
    }

    void guest_login_makes_an_account() {
        const Reply r = _f->post(QStringLiteral("/api/auth/guest-login"),
                                 {{QStringLiteral("nickname"), QStringLiteral("  Nemo  ")}});
        QCOMPARE(r.status, 200);
        const QJsonObject o = r.object();
        QCOMPARE(o["success"].toBool(), true);
        // The spaces around the name sent above are gone, while the answer still reports success,
        // so cleaning is silent.
        QCOMPARE(o["nickname"].toString(), QStringLiteral("Nemo"));
        const QString user = o["userId"].toString();
        // Lower-case hexadecimal in groups of 8, 4, 4, 4 and 12, without the braces QUuid adds by
        // default.
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}$"))
                     .match(user)
                     .hasMatch(),
                 qPrintable(user));
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$"))
                    .match(o["token"].toString())
                    .hasMatch());
        QCOMPARE(o["playerId"].toString(), AccountDirectory::player_id_for_user(user));
        // A missing key would read as undefined, for which isNull() is false. The answer must
        // therefore contain the email field with an explicit null.
        QVERIFY(o["email"].isNull());
        QCOMPARE(o["level"].toInt(), 1);
        QCOMPARE(o["experience"].toInt(), 0);
        QCOMPARE(o["activeFishId"].toString(), QStringLiteral("clownfish"));
        // Every guest login is a new account.
        QVERIFY(_f->guest().user_id != user);
        // A body that is not an object still signs in, with a made-up name.
        const Reply plain = _f->call("POST", QStringLiteral("/api/auth/guest-login"), "[1]");
        QCOMPARE(plain.status, 200);
        // The made-up part of the name varies, so just its beginning is compared.
        QVERIFY(plain.object()["nickname"].toString().startsWith(QStringLiteral("Balik_")));
    }

    // Every call that names an account needs that account's token.
    void account_calls_check_the_token_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("profile") << QByteArray("GET") << "/api/auth/profile" << QByteArray();
        QTest::newRow("set-nickname") << QByteArray("POST") << "/api/auth/set-nickname"
                                      << QByteArray(R"({"nickname":"Finn"})");
        QTest::newRow("progress") << QByteArray("POST") << "/api/auth/progress"
                                  << QByteArray(R"({"scoreGained":10})");
        QTest::newRow("fish") << QByteArray("GET") << "/api/fish" << QByteArray();
        // One ad is far from unlocking this fish, and the test sends the accepted call twice, so
        // the row stays valid when a call is repeated.
        QTest::newRow("watch-ad") << QByteArray("POST") << "/api/fish/watch-ad"
                                  << QByteArray(R"({"fishId":"blue_tang"})");
        // The clownfish is open to a new account. A locked fish would be answered with 403 and
        // hide the result of the token check.
        QTest::newRow("select") << QByteArray("POST") << "/api/fish/select"
                                << QByteArray(R"({"fishId":"clownfish"})");
    }
    void account_calls_check_the_token() {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        const auto me = _f->guest();
        const auto other = _f->guest();

        // The requests differ in the token alone and the refusals come first, so the accepted call
        // at the end shows that path and body were right all along.
        const Reply none = _f->call(method, uid(path, me.user_id), body);
        QCOMPARE(none.status, 401);
        QVERIFY(!none.message().isEmpty());
        QCOMPARE(_f->call(method, uid(path, me.user_id), body, other.token).status, 401);
        QCOMPARE(_f->call(method, uid(path, me.user_id), body, QStringLiteral("junk")).status, 401);
        // An unknown account is answered with 404 even though the token belongs to a different,
        // existing one: the account is looked up before the token is compared.
        QCOMPARE(_f->call(method, uid(path, QStringLiteral("no-such-user")), body, me.token).status,
                 404);
        QCOMPARE(_f->call(method, uid(path, me.user_id), body, me.token).status, 200);
        // A lower-case scheme is the same header.
        QCOMPARE(_f->call(method, uid(path, me.user_id), body, {},
                          {{"authorization", "bearer " + me.token.toLatin1()}})
                     .status,
                 200);
    }

    void profile_progress_and_nickname() {
        const auto me = _f->guest();
        // A report is answered with the account's fields; what it claims is not credited
        // (progress comes from the rooms, see test_server_progress).
        Reply r = _f->post(uid(QStringLiteral("/api/auth/progress"), me.user_id),
                           {{"scoreGained", 130},
                            {"killsGained", 3},
                            {"bestMatchScore", 420},
                            {"matchCompleted", true}},
                           me.token);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.object()["success"].toBool(), true);
        QCOMPARE(r.object()["userId"].toString(), me.user_id);
        QCOMPARE(r.object()["experience"].toInt(), 0);
        QCOMPARE(r.object()["totalFishEaten"].toInt(), 0);
        QCOMPARE(r.object()["highestScore"].toInt(), 0);
        QCOMPARE(r.object()["matchesPlayed"].toInt(), 0);
        // The token is the right one, so the 400 is about the body, which is not JSON.
        QCOMPARE(_f->call("POST", uid(QStringLiteral("/api/auth/progress"), me.user_id), "nope",
                          me.token)
                     .status,
                 400);
        // What the account holds shows in the answer: 900 kills count as 500, 6000
        // experience and level 7.
        QVERIFY(AccountStore(*_f->db).add_progress(me.user_id, 1025, 900, 420, 1));
        // An empty report changes nothing and serves to read the totals just stored.
        r = _f->post(uid(QStringLiteral("/api/auth/progress"), me.user_id), {}, me.token);
        // Each counted kill is worth 12 and every 25 points are worth 1: 500 * 12 + 1025 / 25 =
        // 6000 + 41.
        QCOMPARE(r.object()["experience"].toInt(), 6041);
        QCOMPARE(r.object()["level"].toInt(), 7);
        QCOMPARE(r.object()["highestScore"].toInt(), 420);
        QCOMPARE(r.object()["matchesPlayed"].toInt(), 1);

        r = _f->post(uid(QStringLiteral("/api/auth/set-nickname"), me.user_id),
                     {{"nickname", QStringLiteral("   A\u0007bcdefghijklmnopqrstuvwxyz0123  ")}},
                     me.token);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.object()["nickname"].toString(), QStringLiteral("Abcdefghijklmnopqrstuvwx"));
        // A rename to nothing but white space is refused, whereas a guest sign-in without a usable
        // name gets a made-up one.
        QCOMPARE(_f->post(uid(QStringLiteral("/api/auth/set-nickname"), me.user_id),
                          {{"nickname", QStringLiteral(" \t ")}}, me.token)
                     .status,
                 400);

        // Reads everything back through another call. The name is still the earlier one, so the
        // refused rename left no trace.
        const QJsonObject p =
            _f->get(uid(QStringLiteral("/api/auth/profile"), me.user_id), me.token).object();
        QCOMPARE(p["nickname"].toString(), QStringLiteral("Abcdefghijklmnopqrstuvwx"));
        QCOMPARE(p["authProvider"].toString(), QStringLiteral("guest"));
        QCOMPARE(p["experience"].toInt(), 6041);
        QCOMPARE(p["level"].toInt(), 7);
        QCOMPARE(p["matchesPlayed"].toInt(), 1);
        // Without an account in the address there is nobody to check a token for, so this is a bad
        // request and not a 401.
        QCOMPARE(_f->get(QStringLiteral("/api/auth/profile")).status, 400);
    }

    void fish_list_follows_level_ads_and_expiry() {
        // Without an account: the starting catalogue, in its order.
        const QJsonArray start = _f->get(QStringLiteral("/api/fish")).array();
        QStringList ids;
        for (const QJsonValue& v : start) {
            ids << v.toObject()["fishId"].toString();
        }
        QCOMPARE(ids, (QStringList{"clownfish", "blue_tang", "goldfish", "tiger_shark",
                                   "great_white", "anglerfish", "megalodon"}));
        // Without an account the list still has an active fish, the clownfish, and the others
        // checked here show their locked state and fixed display data.
        QCOMPARE(fish_in(start, "clownfish")["isActiveSelection"].toBool(), true);
        QCOMPARE(fish_in(start, "blue_tang")["isUnlocked"].toBool(), false);
        QCOMPARE(fish_in(start, "goldfish")["name"].toString(), QStringLiteral("Altın Neon"));
        QCOMPARE(fish_in(start, "megalodon")["spriteColor"].toString(), QStringLiteral("#B71C1C"));

        const auto me = _f->guest();
        const QString watch = uid(QStringLiteral("/api/fish/watch-ad"), me.user_id);
        const QString select = uid(QStringLiteral("/api/fish/select"), me.user_id);
        Reply r;
        // Seven ads unlock this fish; the loop stops one short so that the step from 6 to 7 can be
        // checked on both sides.
        for (int i = 1; i <= 6; ++i) {
            r = _f->post(watch, {{"fishId", "blue_tang"}}, me.token);
        }
        QCOMPARE(r.status, 200);
        QCOMPARE(r.object()["fish"].toObject()["adsWatched"].toInt(), 6);
        QCOMPARE(r.object()["fish"].toObject()["isUnlocked"].toBool(), false);
        // The fish exists but is locked, hence 403; an unknown fish gets 404 further down.
        QCOMPARE(_f->post(select, {{"fishId", "blue_tang"}}, me.token).status, 403);

        // The seventh ad does several things at once: it unlocks the fish for 7 days, marks that
        // as temporary and not earned by level, sets the count back to 0, and makes the fish the
        // active one without a select call.
        r = _f->post(watch, {{"fishId", "blue_tang"}}, me.token);
        QJsonObject tang = r.object()["fish"].toObject();
        QCOMPARE(tang["isUnlocked"].toBool(), true);
        QCOMPARE(tang["isTempUnlocked"].toBool(), true);
        QCOMPARE(tang["isLevelUnlocked"].toBool(), false);
        QCOMPARE(tang["adsWatched"].toInt(), 0);
        QCOMPARE(tang["daysRemaining"].toInt(), 7);
        QCOMPARE(tang["isActiveSelection"].toBool(), true);
        QCOMPARE(
            fish_in(r.object()["allFish"].toArray(), "clownfish")["isActiveSelection"].toBool(),
            false);

        // 30 hours left: 1 day and 6 hours.
        _f->clock.set_unix_seconds(_f->clock.unix_seconds() + 604800 - 30 * 3600);
        tang = fish_in(_f->get(uid(QStringLiteral("/api/fish"), me.user_id), me.token).array(),
                       "blue_tang");
        // The two values belong together: hours are what is left after the whole days, 30 - 24 =
        // 6, and not the total.
        QCOMPARE(tang["daysRemaining"].toInt(), 1);
        QCOMPARE(tang["hoursRemaining"].toInt(), 6);

        // After the week the fish is locked again, its count starts over and the active fish
        // falls back to the clownfish.
        _f->clock.set_unix_seconds(_f->clock.unix_seconds() + 30 * 3600);
        // The two clock steps add up to exactly 604800 seconds since the unlock. The last second
        // is therefore already outside the week; a comparison that still included it would fail
        // here.
        QJsonArray list = _f->get(uid(QStringLiteral("/api/fish"), me.user_id), me.token).array();
        QCOMPARE(fish_in(list, "blue_tang")["isUnlocked"].toBool(), false);
        QCOMPARE(fish_in(list, "blue_tang")["adsWatched"].toInt(), 0);
        QCOMPARE(fish_in(list, "clownfish")["isActiveSelection"].toBool(), true);
        // Counting begins again at 1, so neither the six earlier ads nor the unlock shortens the
        // next round.
        r = _f->post(watch, {{"fishId", "blue_tang"}}, me.token);
        QCOMPARE(r.object()["fish"].toObject()["adsWatched"].toInt(), 1);

        // Level 10 unlocks the goldfish for good; ads no longer count toward it.
        QVERIFY(AccountStore(*_f->db).add_progress(me.user_id, 100000, 500, 0, 0));
        // The same amount again, because one call counts at most 500 kills, worth 6000 experience,
        // however many are reported.
        QVERIFY(AccountStore(*_f->db).add_progress(me.user_id, 100000, 500, 0, 0));
        r = _f->post(watch, {{"fishId", "goldfish"}}, me.token);
        // The ad is accepted with 200-style fish data but leaves the count at 0, since the fish is
        // already open by level.
        QCOMPARE(r.object()["fish"].toObject()["isLevelUnlocked"].toBool(), true);
        QCOMPARE(r.object()["fish"].toObject()["adsWatched"].toInt(), 0);
        // Fish beyond the reached level stay locked, so the level opens fish one by one and not
        // the whole list.
        QCOMPARE(fish_in(r.object()["allFish"].toArray(), "tiger_shark")["isUnlocked"].toBool(),
                 false);
        QCOMPARE(_f->post(select, {{"fishId", "goldfish"}}, me.token).status, 200);
        QCOMPARE(_f->get(uid(QStringLiteral("/api/auth/profile"), me.user_id), me.token)
                     .object()["activeFishId"]
                     .toString(),
                 QStringLiteral("goldfish"));
        // Locked gives 403 and unknown gives 404; the next line expects the same 404 for an ad.
        QCOMPARE(_f->post(select, {{"fishId", "tiger_shark"}}, me.token).status, 403);
        QCOMPARE(_f->post(select, {{"fishId", "kraken"}}, me.token).status, 404);
        QCOMPARE(_f->post(watch, {{"fishId", "kraken"}}, me.token).status, 404);
        // Without an account, an ad is not counted here (the client counts it itself).
        QCOMPARE(
            _f->post(QStringLiteral("/api/fish/watch-ad?userId="), {{"fishId", "goldfish"}}).status,
            400);
    }

    void rooms_create_through_the_registry() {
        const auto me = _f->guest();
        const QString path = QStringLiteral("/api/rooms/create");
        Reply r = _f->post(path,
                           {{"roomName", "Coral Club"},
                            {"maxPlayers", 6},
                            {"botCount", 3},
                            {"requireInviteCode", true},
                            {"inviteCode", "SHELL"}},
                           me.token);
        QCOMPARE(r.status, 200);
        const QString id = r.object()["roomId"].toString();
        QVERIFY(!id.isEmpty());
        // Looks into the registry itself, because the answer alone would not show that the options
        // reached the room. The pointer is used before further rooms are created.
        const Room* room = _f->server->rooms().find(id);
        QVERIFY(room);
        QCOMPARE(room->max_players(), 6);
        QCOMPARE(room->bot_count(), 3);
        // The code was given as SHELL and is matched without regard to case.
        QVERIFY(room->invite_code_matches(QStringLiteral("shell")));
        QCOMPARE(room->owner(), me.user_id);
        // A room that asks for an invite code still appears in the public list.
        bool listed = false;
        for (const QJsonValue& v : _f->get(QStringLiteral("/api/rooms")).array()) {
            listed |= v.toObject()["roomId"].toString() == id;
        }
        QVERIFY(listed);

        // A blank code counts as no code, and a room that requires one cannot be created without
        // it.
        QCOMPARE(_f->post(path,
                          {{"roomName", "x"}, {"requireInviteCode", true}, {"inviteCode", " "}},
                          me.token)
                     .status,
                 400);
        QCOMPARE(_f->call("POST", path, "[]", me.token).status, 400);
        // Past the registry's cap, a clear refusal.
        for (int i = 0; i < RoomRegistry::MAX_CREATED_ROOMS; ++i) {
            // Filling the registry directly goes round the limits per account and per address.
            // Through HTTP those would answer 429 long before the cap behind the 503 was reached.
            _f->server->rooms().create_room({});
        }
        r = _f->post(path, {{"roomName", "one more"}}, me.token);
        QCOMPARE(r.status, 503);
        QVERIFY(!r.message().isEmpty());
        // The room made above has three bots and nobody is connected, so bots do not count as
        // players online.
        QCOMPARE(
            _f->get(QStringLiteral("/api/rooms/online-count")).object()["onlinePlayers"].toInt(),
            0);
    }

    // Anonymous callers cannot fill the server with rooms; an account holds only a few.
    void rooms_create_needs_an_account_and_is_limited() {
        const QString path = QStringLiteral("/api/rooms/create");
        for (const QString& token : {QString(), QStringLiteral("junk")}) {
            const Reply r = _f->post(path, {{"roomName", "Anon"}}, token);
            QCOMPARE(r.status, 401);
            QVERIFY(!r.message().isEmpty());
        }
        // Four rooms exist before anyone creates one. Checking this now, before the accepted
        // calls, shows that the refused ones left nothing behind.
        QCOMPARE(_f->server->rooms().rooms().size(), std::size_t(4));
        const auto me = _f->guest();
        for (int i = 0; i < RoomRegistry::MAX_ROOMS_PER_OWNER; ++i) {
            QCOMPARE(_f->post(path, {{"roomName", "Mine"}}, me.token).status, 200);
        }
        // Refused with 429 because of the caller's own share, as opposed to the 503 of a full
        // registry.
        const Reply refused = _f->post(path, {{"roomName", "Mine"}}, me.token);
        QCOMPARE(refused.status, 429);
        QVERIFY(!refused.message().isEmpty());
        // Others from the same address still open a few, up to the address's share.
        int opened = RoomRegistry::MAX_ROOMS_PER_OWNER;
        while (opened < RoomRegistry::MAX_ROOMS_PER_ADDRESS) {
            const auto other = _f->guest();
            // Every new guest opens at most two rooms, to stay clear of the limit per account, and
            // the inner condition stops exactly at the address's share even if that falls between
            // the two.
            for (int i = 0; i < 2 && opened < RoomRegistry::MAX_ROOMS_PER_ADDRESS; ++i, ++opened) {
                QCOMPARE(_f->post(path, {{"roomName", "Ours"}}, other.token).status, 200);
            }
        }
        // This guest is new and owns no room, so the refusal can come only from the address they
        // all share.
        QCOMPARE(_f->post(path, {{"roomName", "Ours"}}, _f->guest().token).status, 429);
    }

    void notifications_and_the_operator_endpoint() {
        QWebSocket ws;
        ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(_f->server->port())));
        QList<QJsonObject> frames;
        connect(&ws, &QWebSocket::textMessageReceived, this, [&frames](const QString& text) {
            frames.append(QJsonDocument::fromJson(text.toUtf8()).object());
        });
        QTRY_VERIFY(ws.state() == QAbstractSocket::ConnectedState);
        ws.sendTextMessage(
            QStringLiteral(R"({"action":"auth","playerId":"p_watcher","nickname":"W"})"));
        // Any frame will do: it shows that the server has dealt with the sign-in, so this client
        // is in place before the notification is posted.
        QTRY_VERIFY(!frames.isEmpty());

        QJsonArray list = _f->get(QStringLiteral("/api/notifications")).array();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].toObject()["id"].toString(), QStringLiteral("welcome"));

        const QString path = QStringLiteral("/api/admin/notifications");
        const QByteArray body = R"({"titleEn":"Party","titleTr":"Parti","roomId":"reef_1"})";
        // No key and a wrong key get the same 401.
        QCOMPARE(_f->call("POST", path, body).status, 401);
        QCOMPARE(_f->call("POST", path, body, {}, {{"X-Admin-Key", "wrong"}}).status, 401);
        const Reply ok = _f->call("POST", path, body, {}, {{"X-Admin-Key", ADMIN_KEY.toLatin1()}});
        QCOMPARE(ok.status, 200);
        // Here the key travels as the bearer token and not in its own header. The 400 for the
        // empty body, in place of a 401, shows that this way is accepted too.
        QCOMPARE(_f->call("POST", path, "{}", ADMIN_KEY).status, 400);

        // With room for one item the new one is returned and not the welcome, so the newest comes
        // first.
        list = _f->get(QStringLiteral("/api/notifications?limit=1")).array();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].toObject()["titleEn"].toString(), QStringLiteral("Party"));
        // A limit that is not a number is ignored, and both items come back.
        QCOMPARE(_f->get(QStringLiteral("/api/notifications?limit=x")).array().size(), 2);

        // The new item reaches connected clients at once.
        QTRY_VERIFY(std::any_of(frames.begin(), frames.end(), [](const QJsonObject& o) {
            // Other frames, such as the answer to the sign-in, reach the same list, so it is
            // searched and not compared by position.
            return o["action"].toString() == QLatin1StringView("notification") &&
                   o["titleTr"].toString() == QLatin1StringView("Parti") &&
                   o["roomId"].toString() == QLatin1StringView("reef_1") &&
                   !o["id"].toString().isEmpty();
        }));
    }

    // Even the key that works on the other fixture gets 404 and not 401, so without a configured
    // key the endpoint looks as if it did not exist.
    void operator_endpoint_is_off_without_a_key() {
        Fixture bare;
        QVERIFY(bare.start({}, {}));
        QCOMPARE(bare.call("POST", QStringLiteral("/api/admin/notifications"), R"({"titleEn":"x"})",
                           ADMIN_KEY)
                     .status,
                 404);
        // Google sign-in without keys and audience says so.
        const Reply r = bare.post(QStringLiteral("/api/auth/firebase-login"),
                                  {{"idToken", google_token("sub-1")}});
        QCOMPARE(r.object()["success"].toBool(), false);
        QVERIFY(r.message().contains(QStringLiteral("not set up")));
    }

    // A write waiting on the database holds up neither the rooms' ticks nor other calls; its
    // answer comes once it is stored.
    void writes_wait_off_the_tick_thread() {
        const auto me = _f->guest();
        QWebSocket ws;
        int ticks = 0;
        connect(&ws, &QWebSocket::textMessageReceived, this, [&ticks](const QString& text) {
            // Comparing the start of the text avoids parsing every tick, but relies on the action
            // being the first field the server writes.
            ticks += text.startsWith(QLatin1StringView(R"({"action":"game_tick")")) ? 1 : 0;
        });
        ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(_f->server->port())));
        QTRY_VERIFY(ws.state() == QAbstractSocket::ConnectedState);
        // Signing in with the token ties the fish in the room to the account. Under a free player
        // id the lookup by the account's player id below would find nothing.
        ws.sendTextMessage(QStringLiteral(R"({"action":"auth","token":"%1"})").arg(me.token));
        ws.sendTextMessage(QStringLiteral(R"({"action":"join","roomId":"perm_coral"})"));
        QTRY_VERIFY(ticks > 0);
        // The room records a kill and 250 points for the account, which the report stores.
        sim::SimFish* fish = _f->server->rooms()
                                 .find(QStringLiteral("perm_coral"))
                                 ->sim()
                                 .find(AccountDirectory::player_id_for_user(me.user_id));
        QVERIFY(fish);
        // The values are written straight into the running simulation; no match has to be played
        // to reach them.
        fish->score = 265;
        fish->kills = 1;
        const int seen = ticks;
        // The first tick seen after the change may have been sent before it, so two are awaited to
        // be certain that the room has run with the new values.
        QTRY_VERIFY(ticks >= seen + 2);

        // Another process holds the database's write lock for a while.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "other");
        other.setDatabaseName(_f->dir.filePath(QStringLiteral("db.sqlite")));
        QVERIFY(other.open());
        QSqlQuery lock(other);
        // SQLite allows one writer at a time, so from here until the COMMIT a write by the server
        // has to wait.
        QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));

        QNetworkRequest request(_f->url(uid(QStringLiteral("/api/auth/progress"), me.user_id)));
        request.setRawHeader("Content-Type", "application/json");
        request.setRawHeader("Authorization", "Bearer " + me.token.toLatin1());
        // Posted without waiting for the answer, unlike the fixture's own calls, which hand back a
        // finished reply and would block here.
        QNetworkReply* reply = _f->network.post(request, R"({"scoreGained":250,"killsGained":1})");
        const int before = ticks;
        // Five more ticks while the lock is held show that the thread running the rooms is not the
        // one waiting for the database.
        QTRY_VERIFY(ticks >= before + 5);
        // Without this check the test could pass on a write that failed at once or was answered
        // before being stored.
        QVERIFY(!reply->isFinished());
        QCOMPARE(_f->get(QStringLiteral("/api/rooms/online-count")).status, 200);

        QVERIFY(lock.exec(QStringLiteral("COMMIT")));
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        reply->deleteLater();
        // Qt warns and breaks open queries if a connection is removed while objects still refer to
        // it, so the query and the handle are replaced by empty ones first.
        lock = QSqlQuery();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        // One kill gives 12 and 250 points give 250 / 25 = 10. The amount comes from what the room
        // recorded.
        QCOMPARE(_f->get(uid(QStringLiteral("/api/auth/profile"), me.user_id), me.token)
                     .object()["experience"]
                     .toInt(),
                 12 + 10);
    }

    // Writes answered before the server closes are in the database after it, each once.
    void acknowledged_writes_are_kept() {
        const auto me = _f->guest();
        std::vector<QNetworkReply*> replies;
        // Each request carries a different device name, so every stored write is a row of its own
        // and can be counted.
        for (int i = 0; i < 30; ++i) {
            QNetworkRequest request(_f->url(QStringLiteral("/api/notifications/register-token")));
            request.setRawHeader("Content-Type", "application/json");
            request.setRawHeader("Authorization", "Bearer " + me.token.toLatin1());
            replies.push_back(_f->network.post(
                request, QJsonDocument(QJsonObject{{"userId", me.user_id},
                                                   {"token", QStringLiteral("device-%1").arg(i)}})
                             .toJson(QJsonDocument::Compact)));
        }
        // Ten finished replies make sure there is something to lose. Qt opens only a few
        // connections per host at a time, so the later requests are normally still queued or under
        // way.
        QTRY_VERIFY(std::count_if(replies.begin(), replies.end(),
                                  [](QNetworkReply* r) { return r->isFinished(); }) >= 10);
        // The server closes with the rest in flight.
        _f->api.reset();
        _f->server.reset();
        // A reply that broke off also counts as finished, so the status is checked as well.
        const auto acknowledged =
            std::count_if(replies.begin(), replies.end(), [](QNetworkReply* r) {
                return r->isFinished() &&
                       r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
            });
        QVERIFY(acknowledged >= 10);
        // The database belongs to the fixture and is still open after the API and the server are
        // gone.
        QSqlQuery count(_f->db->db());
        count.prepare(QStringLiteral("SELECT COUNT(*) FROM push_tokens WHERE owner_id = ?"));
        count.addBindValue(me.user_id);
        QVERIFY(count.exec() && count.next());
        const qint64 stored = count.value(0).toLongLong();
        // More may be stored than acknowledged, because an answer can be lost when the server
        // closes; fewer would mean a confirmed write was dropped. More than 30 would mean that one
        // was stored twice.
        QVERIFY2(
            stored >= acknowledged && stored <= 30,
            qPrintable(QStringLiteral("%1 stored, %2 acknowledged").arg(stored).arg(acknowledged)));
        // Replies still open would otherwise report back after the test has ended.
        for (QNetworkReply* r : replies) {
            r->abort();
            r->deleteLater();
        }
    }

    void register_token_checks_the_owner() {
        const QString path = QStringLiteral("/api/notifications/register-token");
        const auto me = _f->guest();
        const auto other = _f->guest();
        const QString my_player = AccountDirectory::player_id_for_user(me.user_id);
        // Any name without a session proving it is refused: a made-up one, or someone else's.
        QCOMPARE(_f->post(path, {{"userId", "p_localguest"}, {"token", "fcm-1"}}).status, 401);
        // Being signed in is not enough: the name must be one of the caller's own.
        QCOMPARE(_f->post(path, {{"userId", "p_localguest"}, {"token", "fcm-1"}}, me.token).status,
                 401);
        QCOMPARE(_f->post(path, {{"userId", me.user_id}, {"token", "fcm-2"}}).status, 401);
        QCOMPARE(_f->post(path, {{"userId", me.user_id}, {"token", "fcm-2"}}, other.token).status,
                 401);
        QCOMPARE(_f->post(path, {{"userId", me.user_id}, {"token", "fcm-2"}}, me.token).status,
                 200);
        QCOMPARE(_f->post(path, {{"userId", my_player}, {"token", "fcm-3"}}).status, 401);
        // The account may be named by its user id or by the player id derived from it; both need
        // the account's token, as the line before shows.
        QCOMPARE(_f->post(path, {{"userId", my_player}, {"token", "fcm-3"}}, me.token).status, 200);
        // The caller is the right one, so the 400 is about the empty device token.
        QCOMPARE(_f->post(path, {{"userId", me.user_id}, {"token", ""}}, me.token).status, 400);
    }

    void guest_sign_ins_are_limited_per_address() {
        // The fixture is new, so the count starts at 0 and exactly the permitted number succeeds.
        for (int i = 0; i < HttpApi::GUEST_LOGINS_PER_MINUTE; ++i) {
            QVERIFY(!_f->guest().user_id.isEmpty());
        }
        const Reply refused = _f->post(QStringLiteral("/api/auth/guest-login"), {});
        QCOMPARE(refused.status, 429);
        QVERIFY(!refused.message().isEmpty());
        // One minute on the fixture's clock frees the address again, with no real waiting.
        _f->clock.advance_ms(60'000);
        QVERIFY(!_f->guest().user_id.isEmpty());
    }

    // Names typed anywhere are cleaned one way: over HTTP at sign-in and rename, and over the
    // realtime link.
    void nicknames_are_cleaned_alike_on_every_path_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("expected");
        // The two direction marks are dropped and the letters stay in the order in which they were
        // typed.
        QTest::newRow("right-to-left override")
            << QStringLiteral("\u202Egnal\u202C Finn") << QStringLiteral("gnal Finn");
        // The tab inside the word is removed and not turned into a space, so the two halves join.
        QTest::newRow("zero-width and control characters")
            << QStringLiteral("\u200BDo\try\u0007") << QStringLiteral("Dory");
        // Trimming has to come before cutting: a cut to 24 characters first would keep the two
        // leading spaces and leave 22 letters.
        QTest::newRow("long, with spaces")
            << QStringLiteral("  %1  ").arg(QString(30, u'k')) << QString(24, u'k');
        // 22 letters and 3 emoji are 25 characters, cut to 24. In QString each emoji takes two
        // units, 28 in all, so cutting by units would leave just one emoji instead of two.
        QTest::newRow("an emoji counts as one character, never cut in half")
            << QString(22, u'a') + QStringLiteral("\U0001F41F\U0001F41F\U0001F41F")
            << QString(22, u'a') + QStringLiteral("\U0001F41F\U0001F41F");
    }
    void nicknames_are_cleaned_alike_on_every_path() {
        QFETCH(QString, raw);
        QFETCH(QString, expected);
        // The result is read from the answer in the first two paths and from the running room in
        // the third, as the realtime link is checked by what other players would see.
        const Reply signed_in =
            _f->post(QStringLiteral("/api/auth/guest-login"), {{"nickname", raw}});
        QCOMPARE(signed_in.object()["nickname"].toString(), expected);
        const auto me = _f->guest();
        const Reply renamed = _f->post(uid(QStringLiteral("/api/auth/set-nickname"), me.user_id),
                                       {{"nickname", raw}}, me.token);
        QCOMPARE(renamed.object()["nickname"].toString(), expected);

        QWebSocket ws;
        ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(_f->server->port())));
        QTRY_VERIFY(ws.state() == QAbstractSocket::ConnectedState);
        ws.sendTextMessage(QString::fromUtf8(
            QJsonDocument(
                QJsonObject{{"action", "auth"}, {"playerId", "g_namer0001"}, {"nickname", raw}})
                .toJson(QJsonDocument::Compact)));
        ws.sendTextMessage(QStringLiteral(R"({"action":"join","roomId":"perm_coral"})"));
        const auto& sim = _f->server->rooms().find(QStringLiteral("perm_coral"))->sim();
        // The join is handled some time after it was sent, so the fish may not be there yet; its
        // name can be read once it is.
        QTRY_VERIFY(sim.find(QStringLiteral("g_namer0001")) != nullptr);
        QCOMPARE(sim.find(QStringLiteral("g_namer0001"))->name, expected);
    }

    void firebase_login_verifies_the_token() {
        const QString path = QStringLiteral("/api/auth/firebase-login");
        Reply r =
            _f->post(path, {{"idToken", google_token("g-42")}, {"preferredNickname", "Marlin"}});
        QCOMPARE(r.status, 200);
        QCOMPARE(r.object()["success"].toBool(), true);
        QCOMPARE(r.object()["nickname"].toString(), QStringLiteral("Marlin"));
        QCOMPARE(r.object()["email"].toString(), QStringLiteral("kid@example.org"));
        QCOMPARE(r.object()["authProvider"].toString(), QStringLiteral("google"));
        const QString user = r.object()["userId"].toString();
        const QString token = r.object()["token"].toString();
        // The returned token works as an ordinary session, so the account is usable like that of a
        // guest.
        QCOMPARE(_f->get(uid(QStringLiteral("/api/auth/profile"), user), token).status, 200);

        // The same subject leads back to the same account, even without a nickname this time.
        r = _f->post(path, {{"idToken", google_token("g-42")}});
        QCOMPARE(r.object()["userId"].toString(), user);

        // Signature, issuer and expiry are as good as before, so the refusal is due to the
        // audience alone.
        r = _f->post(path, {{"idToken", google_token("g-42", "someone-else")}});
        QCOMPARE(r.status, 401);
        QCOMPARE(r.object()["success"].toBool(), false);
        QVERIFY(!r.message().isEmpty());
        // Three parts separated by dots, but none holds usable content; this must end in a plain
        // 401 and not in an error. A body that is not JSON is a 400.
        QCOMPARE(_f->post(path, {{"idToken", "a.b.c"}}).status, 401);
        QCOMPARE(_f->call("POST", path, "not json").status, 400);
    }

    void realtime_auth_binds_the_account() {
        const auto me = _f->guest(QStringLiteral("Bubbles"));
        const QString mine = AccountDirectory::player_id_for_user(me.user_id);
        // Opens a new link per call, signs in with the given message and returns the player id the
        // server assigned. An empty string means no connection or no auth_ok in time, so callers
        // must tell that apart from a real id.
        const auto auth_reply = [this](const QJsonObject& msg) {
            QWebSocket ws;
            QString player;
            connect(&ws, &QWebSocket::textMessageReceived, this, [&player](const QString& t) {
                const QJsonObject o = QJsonDocument::fromJson(t.toUtf8()).object();
                if (o["action"].toString() == QLatin1StringView("auth_ok")) {
                    player = o["playerId"].toString();
                }
            });
            ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(_f->server->port())));
            if (!QTest::qWaitFor([&] { return ws.state() == QAbstractSocket::ConnectedState; })) {
                return QString();
            }
            ws.sendTextMessage(
                QString::fromUtf8(QJsonDocument(msg).toJson(QJsonDocument::Compact)));
            (void)QTest::qWaitFor([&] { return !player.isEmpty(); });
            return player;
        };
        // The token decides: the player id sent along with it is ignored in favour of the
        // account's own.
        QCOMPARE(auth_reply({{"action", "auth"}, {"playerId", "p_whatever"}, {"token", me.token}}),
                 mine);
        // The account's player id is not taken without its token.
        const QString claimed = auth_reply({{"action", "auth"}, {"playerId", mine}});
        // The sign-in succeeds, but under a different id. Checking for empty first matters,
        // because a failed connection would also differ from the account's id.
        QVERIFY(!claimed.isEmpty());
        QVERIFY(claimed != mine);
    }
};

// Starts a QCoreApplication, enough for the event loop that sockets and timers need, with no
// display. The generated moc code is included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestServerHttp)
#include "test_server_http.moc"
