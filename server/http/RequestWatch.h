#pragma once

#include "server/ConnectionLimits.h"
#include "server/http/RequestHead.h"
#include "server/http/TrustedProxies.h"

#include <QHostAddress>
#include <QObject>
#include <functional>
#include <memory>

class QTcpSocket;
class QTimer;

namespace gw {

class ConnectionTally;

// Follows the request stream of one connection as it arrives, before the HTTP server reads it,
// and keeps the limits GuardedTcpServer describes. Once the connection is to close (a refusal,
// `Connection: close`, an idle timeout) the watch takes the socket from the HTTP server: it
// writes the last answer, shuts its own sending side so that the peer reads the answer to its
// end, and throws away at most MAX_DRAIN_BYTES more for at most DRAIN_MS before it cuts the
// socket.
class RequestWatch : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 MAX_DRAIN_BYTES = 256 * 1024;
    static constexpr int DRAIN_MS = 2000;
    // Answers the client has not read; past this the client is not reading and is cut off.
    static constexpr qint64 MAX_UNREAD_ANSWER_BYTES = 1024 * 1024;
    // What the socket buffers of what the peer sent: a whole request of the largest size, and
    // some of the next.
    static constexpr qint64 READ_BUFFER_BYTES =
        RequestHead::MAX_HEAD_BYTES + RequestHead::MAX_BODY_BYTES + 64 * 1024;

    static constexpr RequestHead::Refusal SERVER_FULL{503, "Service Unavailable",
                                                      "The server is full, try again soon."};

    RequestWatch(QTcpSocket* socket, const ConnectionLimits& limits, const TrustedProxies& proxies,
                 std::shared_ptr<ConnectionTally> tally);
    ~RequestWatch() override;

    // The key a connection from this peer counts under until a request names its client.
    static QString first_key(const QHostAddress& peer, const TrustedProxies& proxies);
    // The key of the connection's client, as of its last request.
    const QString& client_key() const { return _key; }
    // The answer to a refusal, closing the connection.
    static QByteArray refusal(const RequestHead::Refusal& why);

private:
    enum class Mode { Head, Body, Done };
    enum class Wait { Idle, Head, Body };

    void _on_ready_read();
    qsizetype _read_head(const QByteArray& data, qsizetype at);
    bool _admit(const RequestHead& head, bool first);
    void _request_done();
    void _on_deadline();
    void _arm(Wait wait, qint64 ms);
    void _refuse(const RequestHead::Refusal& why, bool first);
    void _after_answer(const std::function<void()>& then);
    void _answer(const QByteArray& reply);
    void _take_over();
    void _drain();
    void _shut_sending_side();

    QTcpSocket* _socket;
    const ConnectionLimits _limits;
    const TrustedProxies _proxies;
    std::shared_ptr<ConnectionTally> _tally;
    const QHostAddress _peer;
    QString _key;
    QMetaObject::Connection _link;
    QTimer* _timer;
    Mode _mode = Mode::Head;
    Wait _wait = Wait::Head;
    QByteArray _head;
    qint64 _body_left = 0;
    qint64 _drained = 0;
    bool _close_after = false;
    bool _taken = false;
    bool _shut = false;
};

} // namespace gw
