#include "server/http/SizeLimitedTcpServer.h"

#include <QTcpSocket>
#include <QTimer>

namespace gw {

namespace {

// Follows the request stream of one connection as it arrives.
class RequestWatch : public QObject {
public:
    explicit RequestWatch(QTcpSocket* socket)
        : QObject(socket)
        , _socket(socket) {
        // Connected before the HTTP server sees the socket, so this runs first on every read.
        _link = connect(socket, &QTcpSocket::readyRead, this, &RequestWatch::_on_ready_read);
    }

private:
    enum class Mode { Head, Body, Refused, Off };

    void _on_ready_read() {
        if (_mode == Mode::Refused) {
            _discard(_socket->readAll().size());
            return;
        }
        // The HTTP server reads everything after this, so the bytes seen here are the new ones.
        const QByteArray data = _socket->peek(_socket->bytesAvailable());
        qsizetype at = 0;
        while (at < data.size() && (_mode == Mode::Head || _mode == Mode::Body)) {
            if (_mode == Mode::Body) {
                const qint64 take = std::min<qint64>(_body_left, data.size() - at);
                _body_left -= take;
                at += qsizetype(take);
                if (_body_left == 0) {
                    _mode = Mode::Head;
                }
                continue;
            }
            at = _read_head(data, at);
        }
    }

    // Takes head bytes from data at `at`; answers where the unread rest starts.
    qsizetype _read_head(const QByteArray& data, qsizetype at) {
        const qsizetype keep = _head.size();
        const bool first = keep > 0 || at == 0;
        _head.append(data.constData() + at, data.size() - at);
        const qsizetype end = _head.indexOf("\r\n\r\n");
        if (end < 0) {
            if (_head.size() > SizeLimitedTcpServer::MAX_HEAD_BYTES) {
                _refuse(431, "Request Header Fields Too Large", "The request head is too large.", 0,
                        first);
            }
            return data.size();
        }
        const qsizetype head_end = end + 4;
        const QByteArray head = _head.left(head_end);
        _head.clear();
        const qsizetype rest = at + (head_end - keep);
        if (head_end > SizeLimitedTcpServer::MAX_HEAD_BYTES) {
            _refuse(431, "Request Header Fields Too Large", "The request head is too large.", 0,
                    first);
            return rest;
        }

        qint64 length = 0;
        bool chunked = false;
        bool upgrade = false;
        const QList<QByteArray> lines = head.split('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray& line = lines.at(i);
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) {
                continue;
            }
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed().toLower();
            if (name == "content-length") {
                bool ok = false;
                length = value.toLongLong(&ok);
                if (!ok || length < 0) {
                    // An unreadable length is left to the HTTP server to refuse.
                    length = 0;
                }
            } else if (name == "transfer-encoding" && value.contains("chunked")) {
                chunked = true;
            } else if (name == "upgrade" && value == "websocket") {
                upgrade = true;
            }
        }
        if (upgrade) {
            disconnect(_link);
            _mode = Mode::Off;
            return data.size();
        }
        if (chunked) {
            _refuse(411, "Length Required", "The request needs a Content-Length.", 0, first);
            return rest;
        }
        if (length > SizeLimitedTcpServer::MAX_BODY_BYTES) {
            // Counts the body bytes already here towards those to throw away.
            _refuse(413, "Payload Too Large", "The request body is too large.",
                    length - (data.size() - rest), first);
            return rest;
        }
        _body_left = length;
        _mode = length > 0 ? Mode::Body : Mode::Head;
        return rest;
    }

    // `first` tells whether the refused request's bytes start this read. When an earlier
    // request shares the read, the read goes on to the HTTP server so that request is answered,
    // and the refusal follows its answer.
    void _refuse(int status, const char* reason, const char* message, qint64 still_coming,
                 bool first) {
        _mode = Mode::Refused;
        const QByteArray body = QByteArrayLiteral("{\"success\":false,\"message\":\"") + message +
                                QByteArrayLiteral("\"}");
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
        reply += "Content-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\n\r\n" + body;
        _discard_left = std::max<qint64>(0, still_coming);
        // A client still sending is given a moment to finish so that it reads the answer.
        QTimer::singleShot(5000, _socket, [socket = _socket] { socket->abort(); });
        if (first) {
            _socket->readAll();
            _answer(reply);
        } else {
            QTimer::singleShot(0, this, [this, reply] { _answer(reply); });
        }
    }

    void _answer(const QByteArray& reply) {
        _socket->write(reply);
        if (_discard_left <= 0) {
            _socket->disconnectFromHost();
        }
    }

    void _discard(qint64 n) {
        _discard_left -= n;
        if (_discard_left <= 0 && _socket->state() == QAbstractSocket::ConnectedState) {
            _socket->disconnectFromHost();
        }
    }

    QTcpSocket* _socket;
    QMetaObject::Connection _link;
    Mode _mode = Mode::Head;
    QByteArray _head;
    qint64 _body_left = 0;
    qint64 _discard_left = 0;
};

} // namespace

SizeLimitedTcpServer::SizeLimitedTcpServer(QObject* parent)
    : QTcpServer(parent) {}

void SizeLimitedTcpServer::incomingConnection(qintptr handle) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    new RequestWatch(socket);
    addPendingConnection(socket);
}

} // namespace gw
