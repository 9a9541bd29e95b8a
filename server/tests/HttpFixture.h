/*
 * Runs a server with its HTTP API inside the test process and sends it requests over loopback.
 * Fixture::call() goes through Qt's network manager and parses the JSON reply, while raw_answer()
 * writes bytes to a bare socket and picks out only the status codes. Fixture::start() has to
 * succeed before any request, because url() asks the server it creates for the port. Waiting is
 * done with QTest::qWaitFor, which keeps this thread's event loop running meanwhile.
 */
#pragma once

// A server with its database on an ephemeral port, and raw-socket helpers, for the HTTP tests.

#include "server/GameServer.h"
#include "server/db/AccountStore.h"
#include "server/db/Database.h"
#include "server/http/HttpApi.h"

#include "core/Clock.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace gw::test {

inline const QString AUDIENCE = QStringLiteral("gillwick-test-client");
inline const QString ADMIN_KEY = QStringLiteral("operator-key-for-tests");

// A status of 0 means that no HTTP answer arrived. A body that is not JSON leaves json null, so
// object() and array() come back empty rather than failing.
struct Reply {
    int status = 0;
    QJsonDocument json;
    QJsonObject object() const { return json.object(); }
    QJsonArray array() const { return json.array(); }
    QString message() const { return object().value(QLatin1StringView("message")).toString(); }
};

// One server with its database, on an ephemeral port.
struct Fixture {
    QTemporaryDir dir;
    FakeClock clock;
    std::unique_ptr<Database> db;
    std::unique_ptr<GameServer> server;
    std::unique_ptr<HttpApi> api;
    QNetworkAccessManager network;
    // The settings start() uses, for a test to change first; the port is always a free one.
    ServerConfig config;
    // An alias into config, not a copy, so a limit changed here is part of what start() hands to
    // GameServer.
    ConnectionLimits& limits = config.limits;

    // Stops at the first step that fails and returns false. The API is installed before listen(),
    // so no request can arrive ahead of its handlers.
    bool start(const QString& jwks_document, const QString& admin_key) {
        QString error;
        db = Database::open({}, dir.filePath(QStringLiteral("db.sqlite")), &error);
        if (!db) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        // These three replace whatever a test stored in config. The fixed seed gives the server
        // the same starting point in each run.
        config.port = 0;
        config.seed = 7;
        config.admin_key = admin_key;
        // With an empty document the Google settings stay as the test left them in config.
        if (!jwks_document.isEmpty()) {
            QFile file(dir.filePath(QStringLiteral("jwks.json")));
            if (!file.open(QIODevice::WriteOnly)) {
                return false;
            }
            // The text may still sit in QFile's buffer here; file closes at the end of this block
            // and so is flushed before GameServer is built with its path.
            file.write(jwks_document.toUtf8());
            config.google_jwks = file.fileName();
            config.google_audience = AUDIENCE;
        }
        server = std::make_unique<GameServer>(config);
        api = HttpApi::install(*server, *db, &error, clock);
        if (!api) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        return server->listen() != 0;
    }

    // Takes the API down before the server it was installed on, while network, config, clock and
    // db still exist. The remaining members then go in reverse order of declaration, so db is
    // released before dir removes the directory holding its file.
    ~Fixture() {
        api.reset();
        server.reset();
    }

    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server->port()).arg(path));
    }

    // Blocks the test but not the event loop. A request without traffic for 5 seconds is aborted,
    // which also finishes the reply, so a silent server normally ends the call with status 0
    // before the 8 second wait runs out.
    Reply call(const QByteArray& method, const QString& path, const QByteArray& body = {},
               const QString& token = {},
               const QList<QPair<QByteArray, QByteArray>>& headers = {}) {
        QNetworkRequest request(url(path));
        request.setTransferTimeout(5000);
        request.setRawHeader("Accept", "application/json");
        if (!body.isEmpty()) {
            request.setRawHeader("Content-Type", "application/json");
        }
        if (!token.isEmpty()) {
            request.setRawHeader("Authorization", "Bearer " + token.toLatin1());
        }
        // Set last, because setRawHeader replaces an earlier value of the same name: a test can
        // override Accept, Content-Type or Authorization this way.
        for (const auto& [k, v] : headers) {
            request.setRawHeader(k, v);
        }
        QNetworkReply* reply = network.sendCustomRequest(request, method, body);
        (void)QTest::qWaitFor([reply] { return reply->isFinished(); }, 8000);
        Reply out;
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.json = QJsonDocument::fromJson(reply->readAll());
        reply->deleteLater();
        return out;
    }
    Reply post(const QString& path, const QJsonObject& body, const QString& token = {}) {
        return call("POST", path, QJsonDocument(body).toJson(QJsonDocument::Compact), token);
    }
    Reply get(const QString& path, const QString& token = {}) {
        return call("GET", path, {}, token);
    }

    struct Guest {
        QString user_id;
        QString token;
    };
    // A refused login is not reported as such: both fields are then empty strings.
    Guest guest(const QString& nickname = QStringLiteral("Dory")) {
        const QJsonObject o =
            post(QStringLiteral("/api/auth/guest-login"), {{QStringLiteral("nickname"), nickname}})
                .object();
        return {o.value(QLatin1StringView("userId")).toString(),
                o.value(QLatin1StringView("token")).toString()};
    }
};

// An empty object stands for "not in the list".
inline QJsonObject fish_in(const QJsonArray& list, const QString& id) {
    for (const QJsonValue& v : list) {
        if (v.toObject().value(QLatin1StringView("fishId")).toString() == id) {
            return v.toObject();
        }
    }
    return {};
}

// The path must not carry a query yet, and user is inserted without percent-encoding.
inline QString uid(const QString& path, const QString& user) {
    return path + QStringLiteral("?userId=") + user;
}

// What a peer reads back from raw request bytes written as they stand, piece by piece with
// `gap_ms` between pieces: the statuses of the answers, and whether the server closed.
struct RawAnswer {
    QList<int> statuses;
    bool closed = false;
};

// With until_closed set, count is ignored and only the server's close or the timeout ends the
// wait. A failed bind or connect returns no statuses and closed false, which looks the same as a
// server that stays silent.
inline RawAnswer raw_answer(quint16 port, const QList<QByteArray>& pieces, qsizetype count,
                            bool until_closed, int gap_ms = 0, const QString& from = {},
                            int timeout_ms = 5000) {
    QTcpSocket socket;
    if (!from.isEmpty() && !socket.bind(QHostAddress(from))) {
        return {};
    }
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000)) {
        return {};
    }
    QByteArray answer;
    RawAnswer out;
    // Rebuilds the statuses from all bytes received so far on each poll, so calling it repeatedly
    // counts no answer twice. In "HTTP/1.1 200 OK" the code starts 9 characters after the match,
    // hence mid(at + 9, 3) gives "200".
    const auto read = [&] {
        answer += socket.readAll();
        out.statuses.clear();
        for (qsizetype at = answer.indexOf("HTTP/1."); at >= 0;
             at = answer.indexOf("HTTP/1.", at + 1)) {
            out.statuses.append(answer.mid(at + 9, 3).toInt());
        }
        out.closed = socket.state() == QAbstractSocket::UnconnectedState;
        return out.closed || (!until_closed && out.statuses.size() >= count);
    };
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            // Running the event loop between pieces lets the earlier one leave the socket before
            // the next is written, rather than both going out together.
            QTest::qWait(gap_ms);
        }
        socket.write(pieces.at(i));
    }
    (void)QTest::qWaitFor(read, timeout_ms);
    return out;
}

// The statuses of the first `count` answers to raw request bytes written as they stand.
inline QList<int> raw_statuses(quint16 port, const QByteArray& bytes, qsizetype count) {
    return raw_answer(port, {bytes}, count, false).statuses;
}

// Each extra header must bring its own line end, such as "Content-Length: 2\r\n", since only the
// blank line that closes the head is added here.
inline QByteArray post_head(const QByteArray& extra_headers) {
    return "POST /api/auth/guest-login HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           "Content-Type: application/json\r\n" +
           extra_headers + "\r\n";
}

} // namespace gw::test
