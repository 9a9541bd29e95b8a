#pragma once

#include <QTcpServer>

namespace gw {

// The listening socket of the HTTP server. Every connection is watched before the HTTP server
// reads it: a request that declares a body above the limit, or whose head grows past it, is
// answered 413 (431 for the head) and its bytes are thrown away unread, so a client cannot make
// the server hold an unbounded body in memory. Chunked bodies have no declared size and get 411.
// A WebSocket upgrade ends the watch; the WebSocket has limits of its own.
class SizeLimitedTcpServer : public QTcpServer {
    Q_OBJECT
public:
    static constexpr qint64 MAX_BODY_BYTES = 64 * 1024;
    static constexpr qint64 MAX_HEAD_BYTES = 64 * 1024;

    explicit SizeLimitedTcpServer(QObject* parent = nullptr);

protected:
    void incomingConnection(qintptr handle) override;
};

} // namespace gw
