#include "server/http/RequestWatch.h"

#include "server/RateLimiter.h"
#include "server/http/ConnectionTally.h"

#include "core/Clock.h"

#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <sys/socket.h>

namespace gw {

namespace {

// A peer that was told to go is given this long to read the answer before the socket is cut.
constexpr int LINGER_MS = 5000;

const RequestHead::Refusal BAD_REQUEST = RequestHead::BAD_REQUEST;
const RequestHead::Refusal TOO_SLOW{408, "Request Timeout", "The request came too slowly."};
const RequestHead::Refusal TOO_LARGE_HEAD{431, "Request Header Fields Too Large",
                                          "The request head is too large."};
const RequestHead::Refusal TOO_MANY{429, "Too Many Requests",
                                    "Too many requests from here, wait a little."};

} // namespace

QByteArray RequestWatch::refusal(const RequestHead::Refusal& why) {
    const QByteArray body = QByteArrayLiteral("{\"success\":false,\"message\":\"") + why.message +
                            QByteArrayLiteral("\"}");
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(why.status) + ' ' + why.reason + "\r\n";
    reply += "Content-Type: application/json\r\nConnection: close\r\nContent-Length: " +
             QByteArray::number(body.size()) + "\r\n\r\n" + body;
    return reply;
}

QString RequestWatch::first_key(const QHostAddress& peer, const TrustedProxies& proxies) {
    return proxies.trusts(peer) ? QString() : RateLimiter::address_key(peer);
}

RequestWatch::RequestWatch(QTcpSocket* socket, const ConnectionLimits& limits,
                           const TrustedProxies& proxies, std::shared_ptr<ConnectionTally> tally)
    : QObject(socket)
    , _socket(socket)
    , _limits(limits)
    , _proxies(proxies)
    , _tally(std::move(tally))
    , _peer(socket->peerAddress())
    , _key(first_key(_peer, _proxies))
    , _timer(new QTimer(this)) {
    _tally->add(_key);
    // Connected before the HTTP server sees the socket, so this runs first on every read.
    // A WebSocket upgrade disconnects every slot of the socket, this one included.
    _link = connect(socket, &QTcpSocket::readyRead, this, &RequestWatch::_on_ready_read);
    _timer->setSingleShot(true);
    connect(_timer, &QTimer::timeout, this, &RequestWatch::_on_deadline);
    _arm(Wait::Head, _limits.head_time_ms);
}

RequestWatch::~RequestWatch() {
    _tally->remove(_key);
}

void RequestWatch::_on_ready_read() {
    if (_mode == Mode::Done) {
        _drain();
        return;
    }
    if (_socket->bytesToWrite() > MAX_UNREAD_ANSWER_BYTES) {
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

qsizetype RequestWatch::_read_head(const QByteArray& data, qsizetype at) {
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
            _refuse(BAD_REQUEST, at == 0);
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
    if (end < 0 || end + 4 > RequestHead::MAX_HEAD_BYTES) {
        if (_head.size() > RequestHead::MAX_HEAD_BYTES) {
            _refuse(TOO_LARGE_HEAD, first);
        }
        return data.size();
    }
    const QByteArray head = _head.left(end + 4);
    _head.clear();
    const qsizetype rest = at + (end + 4 - keep);
    const RequestHead h = RequestHead::read(head);
    if (h.refusal) {
        _refuse(*h.refusal, first);
        return rest;
    }
    if (!_admit(h, first)) {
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

// Counts the request toward its client's share. A trusted proxy's connection counts under the
// client its newest request names, as a proxy may carry several clients one after another.
bool RequestWatch::_admit(const RequestHead& head, bool first) {
    if (_proxies.trusts(_peer)) {
        const QString key = RateLimiter::address_key(_proxies.client(_peer, head.forwarded_for));
        if (!_tally->move(_key, key)) {
            _refuse(SERVER_FULL, first);
            return false;
        }
        _key = key;
    }
    if (!_tally->take_request(_key, Clock::system().monotonic_ms())) {
        _refuse(TOO_MANY, first);
        return false;
    }
    return true;
}

void RequestWatch::_request_done() {
    if (_close_after) {
        // The close follows the answer, which may come in this read or later (a write
        // answers once the database has it); a request never answered still times out.
        _mode = Mode::Done;
        _arm(Wait::Idle, _limits.idle_time_ms);
        _after_answer([this] { _shut_sending_side(); });
        return;
    }
    _mode = Mode::Head;
    _arm(Wait::Idle, _limits.idle_time_ms);
}

void RequestWatch::_on_deadline() {
    if (!_link) {
        return; // upgraded: the WebSocket keeps its own time
    }
    if (_wait == Wait::Idle) {
        _mode = Mode::Done;
        _take_over();
        _shut_sending_side();
        return;
    }
    _refuse(TOO_SLOW, true);
}

void RequestWatch::_arm(Wait wait, qint64 ms) {
    _wait = wait;
    _timer->start(int(std::clamp<qint64>(ms, 0, INT_MAX)));
}

// `first` tells whether the refused request's bytes start this read. When an earlier request
// shares the read, the read goes on to the HTTP server so that request is answered, and the
// refusal follows its answer.
void RequestWatch::_refuse(const RequestHead::Refusal& why, bool first) {
    _mode = Mode::Done;
    _timer->stop();
    // Whatever the peer does, the socket goes after this long.
    QTimer::singleShot(LINGER_MS, _socket, [socket = _socket] { socket->abort(); });
    const QByteArray reply = refusal(why);
    if (first) {
        _take_over();
        _answer(reply);
    } else {
        _after_answer([this, reply] {
            _take_over();
            _answer(reply);
        });
    }
}

// Runs then() once the answer owed for the request before is written out.
void RequestWatch::_after_answer(const std::function<void()>& then) {
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = connect(_socket, &QTcpSocket::bytesWritten, this, [this, once, then] {
        if (_socket->bytesToWrite() == 0) {
            disconnect(*once);
            then();
        }
    });
}

void RequestWatch::_answer(const QByteArray& reply) {
    _socket->write(reply);
    _after_answer([this] { _shut_sending_side(); });
}

// The HTTP server reads this connection no more: it neither parses the rest nor keeps it.
void RequestWatch::_take_over() {
    if (_taken) {
        return;
    }
    _taken = true;
    // Bytes read inside the HTTP server's unfinished read stay buffered until it ends it.
    if (_socket->isTransactionStarted()) {
        _socket->commitTransaction();
    }
    disconnect(_socket, &QTcpSocket::readyRead, nullptr, nullptr);
    _link = connect(_socket, &QTcpSocket::readyRead, this, &RequestWatch::_on_ready_read);
    _socket->skip(_socket->bytesAvailable());
}

void RequestWatch::_drain() {
    _take_over();
    _drained += _socket->skip(_socket->bytesAvailable());
    if (_drained > MAX_DRAIN_BYTES) {
        _socket->abort();
    }
}

// The peer reads the answer up to the end of the stream; whatever it still sends is thrown away
// for a little while, so that its own stack does not drop the answer on a reset.
void RequestWatch::_shut_sending_side() {
    if (_shut || _socket->state() != QAbstractSocket::ConnectedState) {
        return;
    }
    _shut = true;
    _take_over();
    ::shutdown(int(_socket->socketDescriptor()), SHUT_WR);
    QTimer::singleShot(DRAIN_MS, _socket, [socket = _socket] { socket->abort(); });
}

} // namespace gw
