#pragma once

#include "server/ConnectionLimits.h"
#include "server/http/RequestHead.h"

#include <QHostAddress>
#include <QTcpServer>
#include <memory>

namespace gw {

// The listening socket of the HTTP server. It caps the connections (in all and per address) and
// watches every connection's requests before the HTTP server reads them:
// - a head that is malformed or ambiguous (a bad request line, a folded or nameless header,
//   two Content-Lengths, a length with a transfer coding, a body on an upgrade) gets 400;
// - a declared body above the limit gets 413 and a head above it 431; the rest of that request
//   is thrown away unread, so a client cannot make the server hold an unbounded body. Chunked
//   bodies have no declared size and get 411;
// - a head that is not whole in time, or a body slower than the minimum rate, gets 408; a
//   kept-alive connection that stays idle closes;
// - `Connection: close` and HTTP/1.0 (without keep-alive) close after the answer.
// A refusal closes the connection. A WebSocket upgrade ends the watch; the WebSocket has
// limits of its own.
class GuardedTcpServer : public QTcpServer {
    Q_OBJECT
public:
    static constexpr qint64 MAX_BODY_BYTES = RequestHead::MAX_BODY_BYTES;
    static constexpr qint64 MAX_HEAD_BYTES = 64 * 1024;
    // Answers the client has not read; past this the client is not reading and is cut off.
    static constexpr qint64 MAX_UNREAD_ANSWER_BYTES = 1024 * 1024;

    explicit GuardedTcpServer(const ConnectionLimits& limits, QObject* parent = nullptr);
    ~GuardedTcpServer() override;

    int connection_count() const;
    // Hands over the socket of an upgraded connection (found by its peer), parent and all, so
    // that it can move to another thread with its WebSocket; null when there is none.
    QTcpSocket* take_socket(const QHostAddress& peer, quint16 port);

    struct Tally;

protected:
    void incomingConnection(qintptr handle) override;

private:
    ConnectionLimits _limits;
    std::shared_ptr<Tally> _tally;
};

} // namespace gw
