#pragma once

#include <QObject>
#include <QString>
#include <QWebSocketProtocol>
#include <atomic>

class QWebSocket;

namespace gw {

class HeldFrames;

// The outgoing side of one realtime link. It lives with its socket (as the socket's child), and
// only the socket's thread touches the socket: calls from other threads are passed to it, in
// order. With a fake lag set, each frame leaves lag ± jitter ms after it was given (never
// before the one ahead of it), so a client on this machine sees the server as a distant one.
class LinkWriter : public QObject {
public:
    LinkWriter(QWebSocket* socket, int lag_ms, int jitter_ms, std::uint64_t seed);

    // These three may be called from any thread.
    void send(const QString& text);
    // Closes after the frames still held back.
    void close(QWebSocketProtocol::CloseCode code, const QString& reason);
    void abort();
    // Bytes given but not yet handed to the network: on their way to the socket's thread, held
    // back, and in the socket's buffer (as of its last write).
    qint64 unsent_bytes() const;

private:
    bool _here() const;
    void _send_here(const QString& text);
    void _close_here(QWebSocketProtocol::CloseCode code, const QString& reason);
    void _note_buffer();

    QWebSocket* _socket;
    // Only with a fake lag; a child, so it moves with the socket.
    HeldFrames* _held = nullptr;
    std::atomic<qint64> _passing{0};
    std::atomic<qint64> _buffered{0};
};

} // namespace gw
