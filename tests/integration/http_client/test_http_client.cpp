/*
 * Checks the HTTP client against servers on the local host: what a request looks like on the wire,
 * which replies count as usable, and when a request ends without one. Each test scripts a route,
 * sends through the client and compares both the reply and what the server recorded. Requests
 * finish through callbacks, so the tests run the event loop until an answer or a time-out. Status
 * 0 stands for no reply throughout, whether the connection was refused or the time limit struck.
 */
#include "network/HttpClient.h"
#include "support/ScriptedHttpServer.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace gw;
using gw::test::ScriptedHttpServer;
using gw::test::ScriptedReply;

// Qt Test calls init() before each test function and each data row, so recorded requests and a
// time limit override never reach the next one.
class TestHttpClient : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void query_value_reaches_server_as_one_value_data();
    void query_value_reaches_server_as_one_value();
    void headers_follow_body_and_token();
    void reply_counts_only_with_200_and_expected_kind_data();
    void reply_counts_only_with_200_and_expected_kind();
    void no_reply_is_status_zero();
    void time_limit_cuts_only_limited_requests();
    void time_limit_is_total_while_bytes_trickle_data();
    void time_limit_is_total_while_bytes_trickle();
    void reply_after_context_is_gone_is_dropped();

private:
    HttpReply send_and_wait(const HttpRequest& r);

    // Replaced in init(); a test may also drop it early to leave its port without a listener.
    std::unique_ptr<ScriptedHttpServer> _server;
    std::unique_ptr<HttpClient> _client;
};

void TestHttpClient::init() {
    _server = std::make_unique<ScriptedHttpServer>();
    _client = std::make_unique<HttpClient>();
    // The provider keeps a plain pointer to the server, so a test that drops the server must set
    // another provider before it sends.
    _client->set_base_url_provider([s = _server.get()] { return s->base_url(); });
}

// Runs the event loop until the callback has filled the result. If nothing comes within 5 s the
// status is -1, which keeps a callback that never ran apart from the client's own 0 for no reply.
HttpReply TestHttpClient::send_and_wait(const HttpRequest& r) {
    std::optional<HttpReply> out;
    _client->send(r, nullptr, [&](const HttpReply& reply) { out = reply; });
    if (!QTest::qWaitFor([&] { return out.has_value(); }, 5000))
        return HttpReply{-1, {}};
    return *out;
}

void TestHttpClient::query_value_reaches_server_as_one_value_data() {
    QTest::addColumn<QString>("user_id");
    QTest::newRow("delimiters") << QStringLiteral("a&b=c#d/e?f");
    // A plus sign must not come back as a space, and the literal text %41 must not come back as
    // the letter A.
    QTest::newRow("plus, percent, space") << QStringLiteral("x+y %41 z");
    QTest::newRow("non-ASCII") << QStringLiteral("balık-ü");
    QTest::newRow("plain") << QStringLiteral("ab12-cd34_ef.~");
}

void TestHttpClient::query_value_reaches_server_as_one_value() {
    QFETCH(QString, user_id);
    _server->route("GET /api/auth/profile", {200, "{}"});
    HttpRequest r = HttpRequest::get(QStringLiteral("/api/auth/profile"), 5000);
    r.with_query(QStringLiteral("userId"), user_id);
    QCOMPARE(send_and_wait(r).status, 200);
    const auto seen = _server->last(QStringLiteral("/api/auth/profile"));
    QVERIFY(seen);
    // The whole list is compared, so a second userId would fail too. Sent raw, the first row would
    // end the value at "a" and start another parameter, b=c.
    QCOMPARE(seen->query_values(QStringLiteral("userId")), QStringList{user_id});
    // Nothing outside the unreserved set travels raw.
    const QByteArray query = seen->target.mid(seen->target.indexOf('?') + 1);
    // One parameter has one equals sign and no ampersand; further ones could only come from the
    // value left unescaped. The percent sign is not checked, since the escapes themselves use it.
    QCOMPARE(query.count('&'), 0);
    QCOMPARE(query.count('='), 1);
    QVERIFY(!query.contains('#') && !query.contains('/') && !query.contains('?') &&
            !query.contains('+') && !query.contains(' '));
}

void TestHttpClient::headers_follow_body_and_token() {
    _server->route("GET /api/rooms", {200, "[]"});
    _server->route("POST /api/rooms/create", {200, "{}"});

    // A limit of 0 means no time limit, as time_limit_cuts_only_limited_requests() relies on.
    QCOMPARE(send_and_wait(HttpRequest::get(QStringLiteral("/api/rooms"), 0)).status, 200);
    const auto get = _server->last(QStringLiteral("/api/rooms"));
    QCOMPARE(get->method, QByteArray("GET"));
    QCOMPARE(get->headers.value("accept"), QByteArray("application/json"));
    // Content-Type goes with a body and Authorization with a token; this request has neither.
    QVERIFY(!get->headers.contains("content-type"));
    QVERIFY(!get->headers.contains("authorization"));

    HttpRequest post =
        HttpRequest::post(QStringLiteral("/api/rooms/create"),
                          QJsonObject{{QStringLiteral("roomName"), QStringLiteral("Reef")}}, 0);
    post.bearer_token = QStringLiteral("tok-123");
    QCOMPARE(send_and_wait(post).status, 200);
    const auto sent = _server->last(QStringLiteral("/api/rooms/create"));
    QCOMPARE(sent->method, QByteArray("POST"));
    QCOMPARE(sent->headers.value("accept"), QByteArray("application/json"));
    QCOMPARE(sent->headers.value("content-type"), QByteArray("application/json"));
    QCOMPARE(sent->headers.value("authorization"), QByteArray("Bearer tok-123"));
    QCOMPARE(
        QJsonDocument::fromJson(sent->body).object().value(QLatin1String("roomName")).toString(),
        QStringLiteral("Reef"));
}

void TestHttpClient::reply_counts_only_with_200_and_expected_kind_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("is_object");
    QTest::addColumn<bool>("is_array");
    QTest::newRow("200 object") << 200 << QByteArray(R"({"a":1})") << true << false;
    QTest::newRow("200 list") << 200 << QByteArray("[1,2]") << false << true;
    QTest::newRow("200 empty") << 200 << QByteArray() << false << false;
    QTest::newRow("200 not JSON") << 200 << QByteArray("<html>") << false << false;
    QTest::newRow("200 scalar") << 200 << QByteArray("42") << false << false;
    // The body is a valid object, yet it must not count as one: the status decides before the
    // content does.
    QTest::newRow("401 object") << 401 << QByteArray(R"({"message":"no"})") << false << false;
    QTest::newRow("500 empty") << 500 << QByteArray() << false << false;
}

void TestHttpClient::reply_counts_only_with_200_and_expected_kind() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, is_object);
    QFETCH(bool, is_array);
    _server->route("GET /api/x", {status, body});
    const HttpReply reply = send_and_wait(HttpRequest::get(QStringLiteral("/api/x"), 5000));
    QCOMPARE(reply.status, status);
    // Status and body are passed on unchanged even when object() and array() give nothing, so a
    // caller can still read an error's text.
    QCOMPARE(reply.body, body);
    QCOMPARE(reply.object().has_value(), is_object);
    QCOMPARE(reply.array().has_value(), is_array);
}

void TestHttpClient::no_reply_is_status_zero() {
    // The port is read while the server still exists. Once the server is gone nothing listens
    // there, and the connection is refused.
    const quint16 closed_port = _server->port();
    _server.reset();
    _client->set_base_url_provider(
        [closed_port] { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closed_port)); });
    const HttpReply refused = send_and_wait(HttpRequest::get(QStringLiteral("/api/x"), 5000));
    QCOMPARE(refused.status, 0);
    QVERIFY(!refused.object());
}

void TestHttpClient::time_limit_cuts_only_limited_requests() {
    _server->route("GET /api/slow", {200, "{}", true});
    // The override shortens the 5000 ms limit to 100 ms but must not put a limit on the request
    // sent with 0.
    _client->set_time_limit_override_ms(100);
    bool unlimited_done = false;
    _client->send(HttpRequest::get(QStringLiteral("/api/slow"), 0), nullptr,
                  [&](const HttpReply&) { unlimited_done = true; });
    const HttpReply limited = send_and_wait(HttpRequest::get(QStringLiteral("/api/slow"), 5000));
    QCOMPARE(limited.status, 0);
    // The unlimited request was sent first, so it has been waiting at least as long as the one
    // that was cut.
    QVERIFY(!unlimited_done);
    // Both requests reached the server, so the first is unfinished because it is waiting, not
    // because it was never sent.
    QCOMPARE(_server->count(QStringLiteral("/api/slow")), 2);
}

void TestHttpClient::time_limit_is_total_while_bytes_trickle_data() {
    QTest::addColumn<QByteArray>("at_once");
    QTest::addColumn<QByteArray>("trickled");
    const QByteArray body(40, 'x');
    // The declared length of 42 is the 40 letters and two quotes. At 40 ms a byte this body needs
    // about 1.7 s, and the 40 bytes of the next row 1.6 s, both well past the 300 ms limit.
    QTest::newRow("body trickles")
        << QByteArray(
               "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 42\r\n\r\n")
        << "\"" + body + "\"";
    QTest::newRow("status line trickles")
        << QByteArray() << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
}

// A server that sends one byte every 40 ms never lets a transfer time-out fire; the limit must
// still end the request, with no reply, long before the last byte.
void TestHttpClient::time_limit_is_total_while_bytes_trickle() {
    QFETCH(QByteArray, at_once);
    QFETCH(QByteArray, trickled);
    QTcpServer trickler;
    QVERIFY(trickler.listen(QHostAddress::LocalHost, 0));
    qsizetype sent = 0;
    QTimer drip;
    QPointer<QTcpSocket> peer;
    connect(&trickler, &QTcpServer::newConnection, this, [&] {
        peer = trickler.nextPendingConnection();
        connect(peer, &QTcpSocket::readyRead, peer, [&] {
            peer->readAll();
            // A request may arrive in several reads; the running timer keeps the opening bytes
            // from being written twice.
            if (!drip.isActive()) {
                peer->write(at_once);
                drip.start(40);
            }
        });
    });
    connect(&drip, &QTimer::timeout, this, [&] {
        if (peer && sent < trickled.size()) {
            // Sends the byte at the current position, then moves on. The flush hands it to the
            // socket at once, so bytes are not gathered into larger writes.
            peer->write(trickled.mid(sent++, 1));
            peer->flush();
        }
    });
    _client->set_base_url_provider(
        [&] { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(trickler.serverPort())); });
    // At 40 ms a byte, about seven bytes go out before the limit strikes.
    _client->set_time_limit_override_ms(300);

    const HttpReply reply = send_and_wait(HttpRequest::get(QStringLiteral("/api/slow"), 5000));
    QCOMPARE(reply.status, 0);
    // In the first row a 200 and part of the body have already arrived; they must be dropped, not
    // handed over as a short reply.
    QVERIFY(reply.body.isEmpty());
    // Above zero shows the trickle had begun, and below the full size that the request ended
    // before the last byte.
    QVERIFY2(sent > 0 && sent < trickled.size(), qPrintable(QString::number(sent)));
}

void TestHttpClient::reply_after_context_is_gone_is_dropped() {
    _server->route("GET /api/x", {200, "{}"});
    bool called = false;
    auto* screen = new QObject;
    _client->send(HttpRequest::get(QStringLiteral("/api/x"), 5000), screen,
                  [&](const HttpReply&) { called = true; });
    // The context goes before the event loop runs again, so the reply cannot have been delivered
    // yet.
    delete screen;
    // A second request sent after it proves the first had time to arrive.
    QCOMPARE(send_and_wait(HttpRequest::get(QStringLiteral("/api/x"), 5000)).status, 200);
    QTRY_COMPARE(_server->count(QStringLiteral("/api/x")), 2);
    // A little more time for a late callback, which would set the flag.
    QTest::qWait(50);
    QVERIFY(!called);
}

// No window is needed, but the application object is: sockets, timers and waits depend on its
// event loop.
QTEST_GUILESS_MAIN(TestHttpClient)
#include "test_http_client.moc"
