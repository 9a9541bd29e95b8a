/*
 * Carries text, closes and aborts to one WebSocket from whichever thread asks. A call on the
 * writer's own thread acts at once, and any other is posted to that thread's event loop. There a
 * frame goes straight to the socket or, with a fake lag, into a queue whose callback sends it
 * later. Two atomic counters follow the text being posted and the socket's buffer.
 */
#include "server/realtime/LinkWriter.h"

#include "server/realtime/HeldFrames.h"

#include <QThread>
#include <QWebSocket>
#include <algorithm>

namespace gw {

namespace {

// Frames held back: text to send, or the close with its code and reason.
enum Kind { TEXT, CLOSE };

} // namespace

LinkWriter::LinkWriter(QWebSocket* socket, int lag_ms, int jitter_ms, std::uint64_t seed)
    : QObject(socket)
    , _socket(socket) {
    if (lag_ms > 0) {
        _held = new HeldFrames(
            lag_ms, jitter_ms, seed,
            [this](HeldFrames::Frame& f) {
                if (f.kind == CLOSE) {
                    _socket->close(QWebSocketProtocol::CloseCode(f.code), f.text);
                } else {
                    _socket->sendTextMessage(f.text);
                }
                _note_buffer();
            },
            this);
    }
    connect(socket, &QWebSocket::bytesWritten, this, &LinkWriter::_note_buffer);
}

bool LinkWriter::_here() const {
    // thread() changes when the socket is moved to a worker and takes this child along, so the
    // answer is worked out on each call.
    return thread() == QThread::currentThread();
}

void LinkWriter::send(const QString& text) {
    if (_here()) {
        _send_here(text);
        return;
    }
    // Counted before it is posted, so text waiting for the other thread already shows in
    // unsent_bytes; the posted call takes the same length off again.
    _passing += text.size();
    QMetaObject::invokeMethod(this, [this, text] {
        _passing -= text.size();
        _send_here(text);
    });
}

void LinkWriter::close(QWebSocketProtocol::CloseCode code, const QString& reason) {
    if (_here()) {
        _close_here(code, reason);
        return;
    }
    QMetaObject::invokeMethod(this, [this, code, reason] { _close_here(code, reason); });
}

void LinkWriter::abort() {
    if (_here()) {
        _socket->abort();
        return;
    }
    QMetaObject::invokeMethod(this, [this] { _socket->abort(); });
}

qint64 LinkWriter::unsent_bytes() const {
    // _passing counts UTF-16 units and _buffered counts bytes, so for text beyond ASCII the sum is
    // an estimate.
    return _passing + (_held != nullptr ? _held->held_chars() : 0) + _buffered;
}

void LinkWriter::_send_here(const QString& text) {
    if (_held == nullptr) {
        _socket->sendTextMessage(text);
        _note_buffer();
        return;
    }
    _held->hold({text, TEXT, 0});
}

void LinkWriter::_close_here(QWebSocketProtocol::CloseCode code, const QString& reason) {
    if (_held == nullptr || _held->empty()) {
        _socket->close(code, reason);
        return;
    }
    // Closing directly would overtake the frames still held; the callback turns the int back into
    // a close code.
    _held->hold({reason, CLOSE, int(code)});
}

void LinkWriter::_note_buffer() {
    _buffered = _socket->bytesToWrite();
}

} // namespace gw
