#pragma once

#include "server/ConnectionLimits.h"
#include "server/http/RequestHead.h"
#include "server/http/RequestWatch.h"
#include "server/http/TrustedProxies.h"

#include <QHostAddress>
#include <QTcpServer>
#include <memory>

namespace gw {

class ConnectionTally;

// The listening socket of the HTTP server. It caps the connections (in all and per client
// address) and watches every connection's requests before the HTTP server reads them:
// - a head that is malformed or ambiguous (a bad request line, a folded or nameless header,
//   two Content-Lengths, a length with a transfer coding, a body on an upgrade) gets 400;
// - a declared body above the limit gets 413 and a head above it 431; the rest of that request
//   is thrown away unread, and only a little of it is read at all, so a client cannot make the
//   server hold or read an unbounded body. Chunked bodies have no declared size and get 411;
// - more requests from one client address than its share get 429;
// - a head that is not whole in time, or a body slower than the minimum rate, gets 408; a
//   kept-alive connection that stays idle closes;
// - `Connection: close` and HTTP/1.0 (without keep-alive) close after the answer.
// A refusal closes the connection (see RequestWatch). Every socket buffers at most
// RequestWatch::READ_BUFFER_BYTES of what its peer sent. A WebSocket upgrade ends the watch;
// the WebSocket has limits of its own. A connection from a trusted proxy counts under the
// client its requests name.
class GuardedTcpServer : public QTcpServer {
    Q_OBJECT
public:
    static constexpr qint64 MAX_BODY_BYTES = RequestHead::MAX_BODY_BYTES;
    static constexpr qint64 MAX_HEAD_BYTES = RequestHead::MAX_HEAD_BYTES;
    static constexpr qint64 MAX_UNREAD_ANSWER_BYTES = RequestWatch::MAX_UNREAD_ANSWER_BYTES;

    GuardedTcpServer(const ConnectionLimits& limits, const TrustedProxies& proxies,
                     QObject* parent = nullptr);
    ~GuardedTcpServer() override;

    int connection_count() const;
    // Hands over the socket of an upgraded connection (found by its peer), parent and all, so
    // that it can move to another thread with its WebSocket; null when there is none. Sets
    // client_key to the address key of the client its upgrade request came from.
    QTcpSocket* take_socket(const QHostAddress& peer, quint16 port, QString* client_key);

protected:
    void incomingConnection(qintptr handle) override;

private:
    ConnectionLimits _limits;
    TrustedProxies _proxies;
    std::shared_ptr<ConnectionTally> _tally;
};

} // namespace gw
