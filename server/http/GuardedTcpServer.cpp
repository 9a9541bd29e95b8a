#include "server/http/GuardedTcpServer.h"

#include "server/http/RequestHead.h"

#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <optional>

namespace gw {

// Open connections in all and per peer address; shared with each connection's watch, which
// may outlive the listening socket.
// A connection may end on another thread than the one that opened it.
struct GuardedTcpServer::Tally {
    mutable QMutex mutex;
    int total = 0;
    QHash<QHostAddress, int> per_address;

    bool full(const QHostAddress& address, const ConnectionLimits& limits) const {
        const QMutexLocker lock(&mutex);
        return total >= limits.max_connections ||
               per_address.value(address) >= limits.max_connections_per_address;
    }
    void add(const QHostAddress& address) {
        const QMutexLocker lock(&mutex);
        ++total;
        ++per_address[address];
    }
    void remove(const QHostAddress& address) {
        const QMutexLocker lock(&mutex);
        --total;
        const auto it = per_address.find(address);
        if (it != per_address.end() && --*it <= 0) {
            per_address.erase(it);
        }
    }
};

namespace {

// A peer that was told to go is given this long to read the answer before the socket is cut.
constexpr int LINGER_MS = 5000;

QByteArray refusal(int status, const char* reason, const char* message) {
    const QByteArray body =
        QByteArrayLiteral("{\"success\":false,\"message\":\"") + message + QByteArrayLiteral("\"}");
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    reply += "Content-Type: application/json\r\nConnection: close\r\nContent-Length: " +
             QByteArray::number(body.size()) + "\r\n\r\n" + body;
    return reply;
}

const RequestHead::Refusal BAD_REQUEST = RequestHead::BAD_REQUEST;
const RequestHead::Refusal TOO_SLOW{408, "Request Timeout", "The request came too slowly."};

// Tells the peer to go and cuts the socket if it does not.
void send_off(QTcpSocket* socket) {
    socket->disconnectFromHost();
    QTimer::singleShot(LINGER_MS, socket, [socket] { socket->abort(); });
}

// Follows the request stream of one connection as it arrives.
class RequestWatch : public QObject {
public:
    RequestWatch(QTcpSocket* socket, const ConnectionLimits& limits,
                 std::shared_ptr<GuardedTcpServer::Tally> tally)
        : QObject(socket)
        , _socket(socket)
        , _limits(limits)
        , _tally(std::move(tally))
        , _address(socket->peerAddress())
        , _timer(new QTimer(this)) {
        _tally->add(_address);
        // Connected before the HTTP server sees the socket, so this runs first on every read.
        // A WebSocket upgrade disconnects every slot of the socket, this one included.
        _link = connect(socket, &QTcpSocket::readyRead, this, &RequestWatch::_on_ready_read);
        _timer->setSingleShot(true);
        connect(_timer, &QTimer::timeout, this, &RequestWatch::_on_deadline);
        _arm(Wait::Head, _limits.head_time_ms);
    }
    ~RequestWatch() override { _tally->remove(_address); }

private:
    enum class Mode { Head, Body, Done };
    enum class Wait { Idle, Head, Body };

    void _on_ready_read() {
        if (_mode == Mode::Done) {
            _discard_left -= _socket->readAll().size();
            if (_discard_left <= 0 && _socket->state() == QAbstractSocket::ConnectedState) {
                _socket->disconnectFromHost();
            }
            return;
        }
        if (_socket->bytesToWrite() > GuardedTcpServer::MAX_UNREAD_ANSWER_BYTES) {
            _socket->abort();
            return;
        }
        // The HTTP server reads everything after this, so the bytes seen here are the new ones.
        const QByteArray data = _socket->peek(_socket->bytesAvailable());
        qsizetype at = 0;
        while (at < data.size() && _mode != Mode::Done) {
            if (_mode == Mode::Body) {
                const qint64 take = std::min<qint64>(_body_left, data.size() - at);
                _body_left -= take;
                at += qsizetype(take);
                if (_body_left == 0) {
                    _request_done();
                }
                continue;
            }
            at = _read_head(data, at);
        }
    }

    // Takes head bytes from data at `at`; answers where the unread rest starts.
    qsizetype _read_head(const QByteArray& data, qsizetype at) {
        if (_head.isEmpty()) {
            // Blank lines before a request are allowed and skipped.
            while (at < data.size() && (data.at(at) == '\r' || data.at(at) == '\n')) {
                ++at;
            }
            if (at == data.size()) {
                return at;
            }
            // A request starts with a method name; anything else (a TLS hello, say) is not HTTP.
            if (!RequestHead::is_token_char(data.at(at))) {
                _refuse(BAD_REQUEST, 0, at == 0);
                return data.size();
            }
            if (_wait == Wait::Idle) {
                _arm(Wait::Head, _limits.head_time_ms);
            }
        }
        const qsizetype keep = _head.size();
        const bool first = keep > 0 || at == 0;
        _head.append(data.constData() + at, data.size() - at);
        const qsizetype end = _head.indexOf("\r\n\r\n");
        if (end < 0 || end + 4 > GuardedTcpServer::MAX_HEAD_BYTES) {
            if (_head.size() > GuardedTcpServer::MAX_HEAD_BYTES) {
                _refuse({431, "Request Header Fields Too Large", "The request head is too large."},
                        0, first);
            }
            return data.size();
        }
        const QByteArray head = _head.left(end + 4);
        _head.clear();
        const qsizetype rest = at + (end + 4 - keep);
        const RequestHead h = RequestHead::read(head);
        if (h.refusal) {
            // Counts the body bytes already here towards those to throw away.
            _refuse(*h.refusal, h.length - (data.size() - rest), first);
            return rest;
        }
        _close_after = h.close;
        _body_left = h.length;
        if (_body_left == 0) {
            _request_done();
            return rest;
        }
        _mode = Mode::Body;
        _arm(Wait::Body,
             _limits.body_grace_ms +
                 _body_left * 1000 / std::max<qint64>(1, _limits.min_body_bytes_per_second));
        return rest;
    }

    void _request_done() {
        if (_close_after) {
            // The close follows the answer, which may come in this read or later (a write
            // answers once the database has it); a request never answered still times out.
            _mode = Mode::Done;
            _arm(Wait::Idle, _limits.idle_time_ms);
            _after_answer([socket = _socket] { send_off(socket); });
            return;
        }
        _mode = Mode::Head;
        _arm(Wait::Idle, _limits.idle_time_ms);
    }

    void _on_deadline() {
        if (!_link) {
            return; // upgraded: the WebSocket keeps its own time
        }
        if (_wait == Wait::Idle) {
            _mode = Mode::Done;
            send_off(_socket);
            return;
        }
        _refuse(TOO_SLOW, 0, true);
    }

    void _arm(Wait wait, qint64 ms) {
        _wait = wait;
        _timer->start(int(std::clamp<qint64>(ms, 0, INT_MAX)));
    }

    // `first` tells whether the refused request's bytes start this read. When an earlier
    // request shares the read, the read goes on to the HTTP server so that request is answered,
    // and the refusal follows its answer.
    void _refuse(const RequestHead::Refusal& why, qint64 still_coming, bool first) {
        _mode = Mode::Done;
        _timer->stop();
        const QByteArray reply = refusal(why.status, why.reason, why.message);
        _discard_left = std::max<qint64>(0, still_coming);
        QTimer::singleShot(LINGER_MS, _socket, [socket = _socket] { socket->abort(); });
        if (first) {
            _socket->readAll();
            _answer(reply);
        } else {
            _after_answer([this, reply] { _answer(reply); });
        }
    }

    // Runs then() once the answer owed for the request before is written out.
    void _after_answer(const std::function<void()>& then) {
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(_socket, &QTcpSocket::bytesWritten, this, [this, once, then] {
            if (_socket->bytesToWrite() == 0) {
                disconnect(*once);
                then();
            }
        });
    }

    void _answer(const QByteArray& reply) {
        _socket->write(reply);
        if (_discard_left <= 0) {
            _socket->disconnectFromHost();
        }
    }

    QTcpSocket* _socket;
    const ConnectionLimits _limits;
    std::shared_ptr<GuardedTcpServer::Tally> _tally;
    QHostAddress _address;
    QMetaObject::Connection _link;
    QTimer* _timer;
    Mode _mode = Mode::Head;
    Wait _wait = Wait::Head;
    QByteArray _head;
    qint64 _body_left = 0;
    qint64 _discard_left = 0;
    bool _close_after = false;
};

} // namespace

GuardedTcpServer::GuardedTcpServer(const ConnectionLimits& limits, QObject* parent)
    : QTcpServer(parent)
    , _limits(limits)
    , _tally(std::make_shared<Tally>()) {}

GuardedTcpServer::~GuardedTcpServer() = default;

int GuardedTcpServer::connection_count() const {
    const QMutexLocker lock(&_tally->mutex);
    return _tally->total;
}

QTcpSocket* GuardedTcpServer::take_socket(const QHostAddress& peer, quint16 port) {
    for (QTcpSocket* socket : findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly)) {
        if (socket->peerPort() == port && socket->peerAddress() == peer) {
            socket->setParent(nullptr);
            return socket;
        }
    }
    return nullptr;
}

void GuardedTcpServer::incomingConnection(qintptr handle) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    const QHostAddress address = socket->peerAddress();
    if (_tally->full(address, _limits)) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->write(refusal(503, "Service Unavailable", "The server is full, try again soon."));
        send_off(socket);
        return;
    }
    new RequestWatch(socket, _limits, _tally);
    addPendingConnection(socket);
}

} // namespace gw
