#include "server/realtime/LinkWriter.h"

#include "core/Clock.h"

#include <QThread>
#include <QWebSocket>
#include <algorithm>

namespace gw {

LinkWriter::LinkWriter(QWebSocket* socket, int lag_ms, int jitter_ms, std::uint64_t seed)
    : QObject(socket)
    , _socket(socket)
    , _lag_ms(std::max(0, lag_ms))
    , _jitter_ms(std::clamp(jitter_ms, 0, _lag_ms))
    , _rng(seed, 0x1a9ULL)
    , _timer(new QTimer(this)) {
    _timer->setSingleShot(true);
    _timer->setTimerType(Qt::PreciseTimer);
    connect(_timer, &QTimer::timeout, this, &LinkWriter::_release);
    connect(socket, &QWebSocket::bytesWritten, this, &LinkWriter::_note_buffer);
}

bool LinkWriter::_here() const {
    return thread() == QThread::currentThread();
}

void LinkWriter::send(const QString& text) {
    if (_here()) {
        _send_here(text);
        return;
    }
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
    return _passing + _held_bytes + _buffered;
}

void LinkWriter::_send_here(const QString& text) {
    if (_lag_ms == 0) {
        _socket->sendTextMessage(text);
        _note_buffer();
        return;
    }
    _hold({0, text});
}

void LinkWriter::_close_here(QWebSocketProtocol::CloseCode code, const QString& reason) {
    if (_held.empty()) {
        _socket->close(code, reason);
        return;
    }
    _hold({0, reason, true, code});
}

void LinkWriter::_note_buffer() {
    _buffered = _socket->bytesToWrite();
}

void LinkWriter::_hold(Held held) {
    const qint64 now = Clock::system().monotonic_ms();
    const qint64 delay = _lag_ms + (_jitter_ms > 0 ? _rng.randi_range(-_jitter_ms, _jitter_ms) : 0);
    held.due_ms = std::max(_last_due_ms, now + delay);
    _last_due_ms = held.due_ms;
    _held_bytes += held.text.size();
    _held.push_back(std::move(held));
    if (!_timer->isActive()) {
        _timer->start(int(std::max<qint64>(0, _held.front().due_ms - now)));
    }
}

void LinkWriter::_release() {
    const qint64 now = Clock::system().monotonic_ms();
    while (!_held.empty() && _held.front().due_ms <= now) {
        Held held = std::move(_held.front());
        _held.pop_front();
        _held_bytes -= held.text.size();
        if (held.close) {
            _socket->close(held.code, held.text);
        } else {
            _socket->sendTextMessage(held.text);
        }
    }
    _note_buffer();
    if (!_held.empty()) {
        _timer->start(int(std::max<qint64>(0, _held.front().due_ms - now)));
    }
}

} // namespace gw
