#pragma once

#include "core/Rng.h"

#include <QString>
#include <QTimer>
#include <QWebSocketProtocol>
#include <deque>

class QWebSocket;

namespace gw {

// The outgoing side of one realtime link. Frames go out in the order given; with a fake lag set,
// each leaves lag ± jitter ms after it was given (never before the one ahead of it), so a client
// on this machine sees the server as a distant one.
class LinkWriter {
public:
    LinkWriter(QWebSocket* socket, int lag_ms, int jitter_ms, std::uint64_t seed);

    void send(const QString& text);
    // Closes after the frames still held back.
    void close(QWebSocketProtocol::CloseCode code, const QString& reason);
    // Bytes given but not yet handed to the network: held back here plus the socket's buffer.
    qint64 unsent_bytes() const;

private:
    struct Held {
        qint64 due_ms;
        QString text;
        bool close = false;
        QWebSocketProtocol::CloseCode code = QWebSocketProtocol::CloseCodeNormal;
    };

    void _hold(Held held);
    void _release();

    QWebSocket* _socket;
    int _lag_ms;
    int _jitter_ms;
    Rng _rng;
    std::deque<Held> _held;
    qint64 _held_bytes = 0;
    qint64 _last_due_ms = 0;
    QTimer _timer;
};

} // namespace gw
