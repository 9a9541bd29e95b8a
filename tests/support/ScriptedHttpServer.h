#pragma once

// A scripted HTTP/1.1 server on 127.0.0.1 with an ephemeral port, for tests. Each request is
// recorded exactly as it arrived (raw target, headers, body) and answered from a route table;
// a route may also answer late, or hold its answer back for ever to let a time limit run out.

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <optional>

namespace gw::test {

struct RecordedRequest {
    QByteArray method;
    QByteArray target; // path and query as sent, still percent-encoded
    QString path;
    QMap<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;

    // The decoded values of one query key, in order.
    QStringList query_values(const QString& key) const {
        QStringList out;
        const QByteArray raw =
            target.contains('?') ? target.mid(target.indexOf('?') + 1) : QByteArray();
        for (const QByteArray& pair : raw.split('&')) {
            if (pair.isEmpty())
                continue;
            const qsizetype eq = pair.indexOf('=');
            const QByteArray k = eq < 0 ? pair : pair.left(eq);
            const QByteArray v = eq < 0 ? QByteArray() : pair.mid(eq + 1);
            if (QUrl::fromPercentEncoding(k) == key)
                out << QUrl::fromPercentEncoding(v);
        }
        return out;
    }
};

struct ScriptedReply {
    int status = 200;
    QByteArray body;
    bool hold = false; // never answer
    int delay_ms = 0;  // answer this much later
};

class ScriptedHttpServer : public QObject {
public:
    explicit ScriptedHttpServer(QObject* parent = nullptr)
        : QObject(parent) {
        _server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = _server.nextPendingConnection()) {
                _buffers.insert(s, {});
                QObject::connect(s, &QTcpSocket::readyRead, this, [this, s] { _read(s); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                QObject::connect(s, &QObject::destroyed, this, [this, s] { _buffers.remove(s); });
            }
        });
    }

    quint16 port() const { return _server.serverPort(); }
    QUrl base_url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port())); }

    // Route by "METHOD /path" (no query). Unrouted requests get 404 with an empty body.
    void route(const QByteArray& method_and_path, ScriptedReply reply) {
        _routes.insert(method_and_path, reply);
    }

    QList<RecordedRequest> requests;

    std::optional<RecordedRequest> last(const QString& path) const {
        for (qsizetype i = requests.size() - 1; i >= 0; --i)
            if (requests[i].path == path)
                return requests[i];
        return std::nullopt;
    }
    int count(const QString& path) const {
        int n = 0;
        for (const auto& r : requests)
            n += r.path == path;
        return n;
    }

private:
    void _read(QTcpSocket* s) {
        QByteArray& buf = _buffers[s];
        buf += s->readAll();
        const qsizetype end = buf.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buf.left(end).split('\n');
        RecordedRequest r;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        r.method = first.value(0);
        r.target = first.value(1);
        r.path = QUrl::fromPercentEncoding(
            r.target.left(r.target.indexOf('?') < 0 ? r.target.size() : r.target.indexOf('?')));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                r.headers.insert(line.left(colon).trimmed().toLower(),
                                 line.mid(colon + 1).trimmed());
        }
        const qsizetype length = r.headers.value("content-length", "0").toLongLong();
        if (buf.size() < end + 4 + length)
            return;
        r.body = buf.mid(end + 4, length);
        buf.clear();
        requests << r;

        const ScriptedReply reply =
            _routes.value(r.method + ' ' + r.path.toUtf8(), ScriptedReply{404, {}, false});
        if (reply.hold)
            return;
        if (reply.delay_ms > 0) {
            QTimer::singleShot(reply.delay_ms, s, [this, s, reply] { _answer(s, reply); });
            return;
        }
        _answer(s, reply);
    }

    void _answer(QTcpSocket* s, const ScriptedReply& reply) {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
        out += "Content-Type: application/json\r\n";
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n";
        out += reply.body;
        s->write(out);
        s->disconnectFromHost();
    }

    // The server goes first, so its sockets die while the tables still exist.
    QHash<QTcpSocket*, QByteArray> _buffers;
    QHash<QByteArray, ScriptedReply> _routes;
    QTcpServer _server;
};

} // namespace gw::test
