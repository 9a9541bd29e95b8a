#include "server/http/GuardedTcpServer.h"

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

bool is_token_char(char ch) {
    if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) {
        return true;
    }
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(ch);
}

bool is_token(QByteArrayView text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), is_token_char);
}

QByteArray refusal(int status, const char* reason, const char* message) {
    const QByteArray body =
        QByteArrayLiteral("{\"success\":false,\"message\":\"") + message + QByteArrayLiteral("\"}");
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    reply += "Content-Type: application/json\r\nConnection: close\r\nContent-Length: " +
             QByteArray::number(body.size()) + "\r\n\r\n" + body;
    return reply;
}

// Tells the peer to go and cuts the socket if it does not.
void send_off(QTcpSocket* socket) {
    socket->disconnectFromHost();
    QTimer::singleShot(LINGER_MS, socket, [socket] { socket->abort(); });
}

struct Refusal {
    int status;
    const char* reason;
    const char* message;
};

const Refusal BAD_REQUEST{400, "Bad Request", "The request is malformed."};
const Refusal TOO_SLOW{408, "Request Timeout", "The request came too slowly."};

// What the head of one request says about the bytes after it.
struct Head {
    std::optional<Refusal> refusal;
    qint64 length = 0;
    bool close = false;
    bool upgrade = false;
};

Head read_head(const QByteArray& head) {
    Head out;
    // Lines end with CR LF; a lone CR or LF is read differently by different parsers.
    QList<QByteArray> lines = head.left(head.size() - 4).split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray& line = lines[i];
        if (i + 1 < lines.size()) {
            if (!line.endsWith('\r')) {
                out.refusal = BAD_REQUEST;
                return out;
            }
            line.chop(1);
        }
        if (line.contains('\r')) {
            out.refusal = BAD_REQUEST;
            return out;
        }
    }
    const QList<QByteArray> request = lines.first().split(' ');
    if (request.size() != 3 || !is_token(request.at(0)) || request.at(1).isEmpty() ||
        (request.at(2) != "HTTP/1.1" && request.at(2) != "HTTP/1.0")) {
        out.refusal = BAD_REQUEST;
        return out;
    }
    const bool http10 = request.at(2) == "HTTP/1.0";
    bool keep_alive = false;
    bool has_length = false;
    bool has_coding = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        const qsizetype colon = line.indexOf(':');
        // A folded line (starting with a space or tab) or a name with spaces is refused.
        if (colon <= 0 || !is_token(QByteArrayView(line).first(colon))) {
            out.refusal = BAD_REQUEST;
            return out;
        }
        const QByteArray name = line.left(colon).toLower();
        const QByteArray value = line.mid(colon + 1).trimmed().toLower();
        if (name == "content-length") {
            const bool digits = !value.isEmpty() && value.size() <= 18 &&
                                std::all_of(value.begin(), value.end(),
                                            [](char ch) { return ch >= '0' && ch <= '9'; });
            if (has_length || !digits) {
                out.refusal = BAD_REQUEST;
                return out;
            }
            has_length = true;
            out.length = value.toLongLong();
        } else if (name == "transfer-encoding") {
            has_coding = true;
        } else if (name == "connection") {
            for (const QByteArray& option : value.split(',')) {
                const QByteArray o = option.trimmed();
                out.close = out.close || o == "close";
                keep_alive = keep_alive || o == "keep-alive";
            }
        } else if (name == "upgrade" && value == "websocket") {
            out.upgrade = true;
        }
    }
    if (has_coding && has_length) {
        out.refusal = BAD_REQUEST;
    } else if (out.upgrade && (has_coding || out.length > 0)) {
        out.refusal = Refusal{400, "Bad Request", "An upgrade request carries no body."};
    } else if (has_coding) {
        out.refusal = Refusal{411, "Length Required", "The request needs a Content-Length."};
    } else if (out.length > GuardedTcpServer::MAX_BODY_BYTES) {
        out.refusal = Refusal{413, "Payload Too Large", "The request body is too large."};
    }
    out.close = out.close || (http10 && !keep_alive);
    return out;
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
            if (!is_token_char(data.at(at))) {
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
        const Head h = read_head(head);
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
    void _refuse(const Refusal& why, qint64 still_coming, bool first) {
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
