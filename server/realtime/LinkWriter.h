#pragma once

#include "core/Rng.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QWebSocketProtocol>
#include <atomic>
#include <deque>

class QWebSocket;

namespace gw {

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
    struct Held {
        qint64 due_ms;
        QString text;
        bool close = false;
        QWebSocketProtocol::CloseCode code = QWebSocketProtocol::CloseCodeNormal;
    };

    bool _here() const;
    void _send_here(const QString& text);
    void _close_here(QWebSocketProtocol::CloseCode code, const QString& reason);
    void _hold(Held held);
    void _release();
    void _note_buffer();

    QWebSocket* _socket;
    int _lag_ms;
    int _jitter_ms;
    Rng _rng;
    std::deque<Held> _held;
    qint64 _last_due_ms = 0;
    QTimer* _timer;
    std::atomic<qint64> _passing{0};
    std::atomic<qint64> _held_bytes{0};
    std::atomic<qint64> _buffered{0};
};

} // namespace gw
