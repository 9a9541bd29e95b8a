// What one client address may cost the server over HTTP: refused bodies, requests, and the
// addresses of clients behind a trusted reverse proxy.
#include "server/http/TrustedProxies.h"

#include "HttpFixture.h"

#include <QFile>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace gw;
using namespace gw::test;

namespace {

qint64 resident_bytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
        }
    }
    return 0;
}

// A peer that declares a huge body and sends it as fast as the server takes it, up to `cap`
// bytes, then reads what came back. Blocking calls on a thread of its own, so that nothing of
// what it sends waits in this process.
struct BodyFlood {
    qint64 sent = 0;
    QByteArray answer;

    void run(quint16 port, qint64 declared, qint64 cap) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0) {
            ::close(fd);
            return;
        }
        timeval limit{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
        const QByteArray head =
            post_head("Content-Length: " + QByteArray::number(declared) + "\r\n");
        ::send(fd, head.constData(), size_t(head.size()), MSG_NOSIGNAL);
        const QByteArray chunk(256 * 1024, 'x');
        while (sent < cap) {
            const ssize_t n = ::send(fd, chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL);
            if (n <= 0) {
                break;
            }
            sent += n;
        }
        char buffer[4096];
        for (ssize_t n = 0; (n = ::recv(fd, buffer, sizeof(buffer), 0)) > 0;) {
            answer.append(buffer, qsizetype(n));
        }
        ::close(fd);
    }
};

// One request at a time on one kept-alive connection from `from`: the status of each answer,
// 0 for those never answered.
QList<int> statuses_in_turn(quint16 port, const QString& from, const QByteArray& request,
                            int count) {
    QTcpSocket socket;
    QList<int> out;
    if (!socket.bind(QHostAddress(from))) {
        return out;
    }
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000)) {
        return out;
    }
    QByteArray answer;
    for (int i = 0; i < count; ++i) {
        socket.write(request);
        const bool answered = QTest::qWaitFor(
            [&] {
                answer += socket.readAll();
                const qsizetype end = answer.indexOf("\r\n\r\n");
                const qsizetype length_at = answer.toLower().indexOf("content-length:");
                if (end < 0 || length_at < 0) {
                    return false;
                }
                const qint64 length =
                    answer.mid(length_at + 15, answer.indexOf("\r\n", length_at) - length_at - 15)
                        .trimmed()
                        .toLongLong();
                return answer.size() >= end + 4 + length;
            },
            5000);
        out.append(answered ? answer.mid(9, 3).toInt() : 0);
        answer.clear();
    }
    return out;
}

QByteArray sign_in_from(const QByteArray& forwarded_for) {
    const QByteArray header =
        forwarded_for.isNull() ? QByteArray() : "X-Forwarded-For: " + forwarded_for + "\r\n";
    return post_head(header + "Content-Length: 2\r\n") + "{}";
}

const QString PROXY = QStringLiteral("127.0.0.3");
const QString OTHER_PEER = QStringLiteral("127.0.0.4");

} // namespace

class TestServerLimits : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The limits are settings: each flag sets its value, and a value that cannot be one is
    // refused with a message.
    void limit_settings_are_read_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<qint64>("value"); // -1: refused
        QTest::newRow("requests per minute")
            << QStringList{"--http-requests-per-minute", "90"} << qint64(90);
        QTest::newRow("no requests")
            << QStringList{"--http-requests-per-minute", "0"} << qint64(-1);
        QTest::newRow("messages per address")
            << QStringList{"--messages-per-address", "300"} << qint64(300);
        QTest::newRow("messages not a number")
            << QStringList{"--messages-per-address", "lots"} << qint64(-1);
        QTest::newRow("lobby idle") << QStringList{"--lobby-idle-seconds", "90"} << qint64(90000);
        QTest::newRow("created rooms") << QStringList{"--max-created-rooms", "200"} << qint64(200);
        QTest::newRow("no created rooms") << QStringList{"--max-created-rooms", "0"} << qint64(-1);
        QTest::newRow("rooms per account")
            << QStringList{"--max-rooms-per-account", "5"} << qint64(5);
        QTest::newRow("trusted proxies")
            << QStringList{"--trusted-proxy", "10.1.2.3,fd00::/8", "--trusted-proxy", "127.0.0.9"}
            << qint64(3);
        QTest::newRow("a proxy that is no address")
            << QStringList{"--trusted-proxy", "10.1.2.3,proxy.example"} << qint64(-1);
    }
    void limit_settings_are_read() {
        QFETCH(QStringList, args);
        QFETCH(qint64, value);
        QString error;
        const auto config = ServerConfig::parse(QStringList{"gillwick-server"} + args, &error);
        QCOMPARE(config.has_value(), value >= 0);
        if (!config) {
            QVERIFY(error.contains(args.first()));
            return;
        }
        const QString flag = args.first();
        const TrustedProxies& proxies = config->trusted_proxies;
        const qint64 got =
            flag == "--http-requests-per-minute" ? config->limits.http_requests_per_minute
            : flag == "--messages-per-address"   ? config->limits.messages_per_address
            : flag == "--lobby-idle-seconds"     ? config->limits.lobby_idle_ms
            : flag == "--max-created-rooms"      ? config->max_created_rooms.value_or(-1)
            : flag == "--max-rooms-per-account"
                ? config->max_rooms_per_account.value_or(-1)
                : int(proxies.trusts(QHostAddress(QStringLiteral("10.1.2.3")))) +
                      int(proxies.trusts(QHostAddress(QStringLiteral("fd12::1")))) +
                      int(proxies.trusts(QHostAddress(QStringLiteral("::ffff:127.0.0.9")))) -
                      int(proxies.trusts(QHostAddress(QStringLiteral("127.0.0.1"))));
        QCOMPARE(got, value);
    }

    // A body the server refuses is not read into memory: after its answer the server reads
    // only a little more before it cuts the connection, however much the peer declared and
    // however many such peers there are; the answer still reaches each of them.
    void refused_bodies_are_not_read_data() {
        QTest::addColumn<int>("peers");
        QTest::newRow("one peer") << 1;
        QTest::newRow("four peers") << 4;
    }
    void refused_bodies_are_not_read() {
        QFETCH(int, peers);
        Fixture f;
        QVERIFY(f.start({}, {}));
        constexpr qint64 MIB = 1024 * 1024;
        const qint64 before = resident_bytes();
        std::vector<BodyFlood> floods(static_cast<std::size_t>(peers));
        std::vector<std::thread> threads;
        std::atomic<int> done{0};
        for (BodyFlood& flood : floods) {
            threads.emplace_back([&flood, &done, port = f.server->port()] {
                flood.run(port, 600 * MIB, 64 * MIB);
                ++done;
            });
        }
        QVERIFY(QTest::qWaitFor([&] { return done == peers; }, 30000));
        for (std::thread& t : threads) {
            t.join();
        }
        for (const BodyFlood& flood : floods) {
            QVERIFY2(flood.sent < 16 * MIB, qPrintable(QString::number(flood.sent)));
            QVERIFY2(flood.answer.startsWith("HTTP/1.1 413"), flood.answer.constData());
        }
        const qint64 grown = resident_bytes() - before;
        QVERIFY2(grown < 48 * MIB, qPrintable(QString::number(grown)));
        QVERIFY(!f.guest().user_id.isEmpty());
    }

    // One address gets its share of requests and then 429 with a closed connection, on any
    // connection; another address is served meanwhile.
    void http_requests_are_capped_per_address() {
        Fixture f;
        f.limits.http_requests_per_minute = 30;
        QVERIFY(f.start({}, {}));
        const quint16 port = f.server->port();
        const QByteArray get = "GET /api/rooms/online-count HTTP/1.1\r\nHost: a\r\n\r\n";
        QList<int> expected(30, 200);
        expected.append(429);
        QCOMPARE(statuses_in_turn(port, QStringLiteral("127.0.0.1"), get, 31), expected);
        const RawAnswer again = raw_answer(port, {get}, 1, true, 0, QStringLiteral("127.0.0.1"));
        QCOMPARE(again.statuses, QList<int>{429});
        QVERIFY(again.closed);
        QCOMPARE(statuses_in_turn(port, QStringLiteral("127.0.0.2"), get, 2),
                 (QList<int>{200, 200}));
    }

    // Behind a trusted proxy each client keeps a share of its own: the client is the rightmost
    // X-Forwarded-For entry that is not the proxy, IPv6 clients count by their /64, and from
    // any other peer the header changes nothing. Two guest sign-ins are allowed per address;
    // the third shows whose share it came from.
    void clients_behind_a_trusted_proxy_data() {
        QTest::addColumn<QString>("first_peer");
        QTest::addColumn<QByteArray>("first_named");
        QTest::addColumn<QString>("then_peer");
        QTest::addColumn<QByteArray>("then_named");
        QTest::addColumn<int>("status");
        const QByteArray none;
        QTest::newRow("a named client has its share")
            << PROXY << QByteArray("203.0.113.5") << PROXY << QByteArray("203.0.113.5") << 429;
        QTest::newRow("another named client has its own")
            << PROXY << QByteArray("203.0.113.5") << PROXY << QByteArray("203.0.113.6") << 200;
        QTest::newRow("entries left of the proxy's prove nothing")
            << PROXY << QByteArray("203.0.113.5") << PROXY << QByteArray("203.0.113.6, 203.0.113.5")
            << 429;
        QTest::newRow("a trusted hop is passed over")
            << PROXY << QByteArray("203.0.113.5") << PROXY << QByteArray("203.0.113.5, 127.0.0.3")
            << 429;
        QTest::newRow("an untrusted peer's header is ignored")
            << OTHER_PEER << QByteArray("203.0.113.5") << OTHER_PEER << QByteArray("203.0.113.9")
            << 429;
        QTest::newRow("an untrusted peer does not spend a named client's share")
            << OTHER_PEER << QByteArray("203.0.113.5") << PROXY << QByteArray("203.0.113.5") << 200;
        QTest::newRow("an IPv6 client counts by its /64")
            << PROXY << QByteArray("2001:db8:7:7::1") << PROXY
            << QByteArray("[2001:db8:7:7:ffff::2]:443") << 429;
        QTest::newRow("another /64 has its own") << PROXY << QByteArray("2001:db8:7:7::1") << PROXY
                                                 << QByteArray("2001:db8:7:8::1") << 200;
        QTest::newRow("an unreadable entry counts as the proxy")
            << PROXY << none << PROXY << QByteArray("unknown") << 429;
    }
    void clients_behind_a_trusted_proxy() {
        QFETCH(QString, first_peer);
        QFETCH(QByteArray, first_named);
        QFETCH(QString, then_peer);
        QFETCH(QByteArray, then_named);
        QFETCH(int, status);
        Fixture f;
        QString error;
        f.config.trusted_proxies =
            *TrustedProxies::parse(PROXY + QStringLiteral(",10.0.0.0/8"), &error);
        f.config.guest_logins_per_minute = 2;
        QVERIFY(f.start({}, {}));
        const quint16 port = f.server->port();
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(
                raw_answer(port, {sign_in_from(first_named)}, 1, false, 0, first_peer).statuses,
                QList<int>{200});
        }
        QCOMPARE(raw_answer(port, {sign_in_from(then_named)}, 1, false, 0, then_peer).statuses,
                 QList<int>{status});
    }

    // The proxy's connections count under the clients they carry, so one client's many links
    // do not lock the others out; a client over its own cap is refused.
    void proxy_connections_count_per_client() {
        Fixture f;
        QString error;
        f.config.trusted_proxies = *TrustedProxies::parse(PROXY, &error);
        f.limits.max_connections_per_address = 2;
        QVERIFY(f.start({}, {}));
        const quint16 port = f.server->port();
        const auto get = [](const QByteArray& named) {
            return "GET /api/rooms/online-count HTTP/1.1\r\nHost: a\r\nX-Forwarded-For: " + named +
                   "\r\n\r\n";
        };
        std::vector<std::unique_ptr<QTcpSocket>> open;
        const auto status_on_new = [&](const QString& from, const QByteArray& request) {
            auto s = std::make_unique<QTcpSocket>();
            if (!s->bind(QHostAddress(from))) {
                return -1;
            }
            s->connectToHost(QHostAddress::LocalHost, port);
            if (!s->waitForConnected(5000)) {
                return -1;
            }
            s->write(request);
            QByteArray answer;
            (void)QTest::qWaitFor(
                [&] {
                    answer += s->readAll();
                    return answer.contains("\r\n\r\n");
                },
                5000);
            open.push_back(std::move(s));
            return answer.mid(9, 3).toInt();
        };
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(status_on_new(PROXY, get("198.51.100." + QByteArray::number(i))), 200);
        }
        QCOMPARE(status_on_new(PROXY, get("198.51.100.9")), 200);
        QCOMPARE(status_on_new(PROXY, get("198.51.100.9")), 200);
        QCOMPARE(status_on_new(PROXY, get("198.51.100.9")), 503);
        QCOMPARE(status_on_new(OTHER_PEER, get("198.51.100.20")), 200);
        QCOMPARE(status_on_new(OTHER_PEER, get("198.51.100.21")), 200);
        QCOMPARE(status_on_new(OTHER_PEER, get("198.51.100.22")), 503);
    }

    // The operator endpoint answers only this machine: behind a proxy here, only a client the
    // proxy names as this machine.
    void operator_endpoint_behind_a_proxy_is_for_this_machine() {
        Fixture f;
        QString error;
        f.config.trusted_proxies = *TrustedProxies::parse(PROXY, &error);
        QVERIFY(f.start({}, ADMIN_KEY));
        const QByteArray body = R"({"titleEn":"Hi","titleTr":"Selam"})";
        const auto post = [&](const QByteArray& named) {
            return "POST /api/admin/notifications HTTP/1.1\r\nHost: a\r\nX-Admin-Key: " +
                   ADMIN_KEY.toLatin1() + "\r\nX-Forwarded-For: " + named +
                   "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        };
        QCOMPARE(raw_answer(f.server->port(), {post("203.0.113.5")}, 1, false, 0, PROXY).statuses,
                 QList<int>{403});
        QCOMPARE(raw_answer(f.server->port(), {post("127.0.0.1")}, 1, false, 0, PROXY).statuses,
                 QList<int>{200});
    }
};

QTEST_GUILESS_MAIN(TestServerLimits)
#include "test_server_limits.moc"
