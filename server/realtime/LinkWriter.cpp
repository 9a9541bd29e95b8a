#include "server/realtime/LinkWriter.h"

#include "core/Clock.h"

#include <QWebSocket>
#include <algorithm>

namespace gw {

LinkWriter::LinkWriter(QWebSocket* socket, int lag_ms, int jitter_ms, std::uint64_t seed)
    : _socket(socket)
    , _lag_ms(std::max(0, lag_ms))
    , _jitter_ms(std::clamp(jitter_ms, 0, _lag_ms))
    , _rng(seed, 0x1a9ULL) {
    _timer.setSingleShot(true);
    _timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&_timer, &QTimer::timeout, [this] { _release(); });
}

void LinkWriter::send(const QString& text) {
    if (_lag_ms == 0) {
        _socket->sendTextMessage(text);
        return;
    }
    _hold({0, text});
}

void LinkWriter::close(QWebSocketProtocol::CloseCode code, const QString& reason) {
    if (_held.empty()) {
        _socket->close(code, reason);
        return;
    }
    _hold({0, reason, true, code});
}

qint64 LinkWriter::unsent_bytes() const {
    return _held_bytes + _socket->bytesToWrite();
}

void LinkWriter::_hold(Held held) {
    const qint64 now = Clock::system().monotonic_ms();
    const qint64 delay = _lag_ms + (_jitter_ms > 0 ? _rng.randi_range(-_jitter_ms, _jitter_ms) : 0);
    held.due_ms = std::max(_last_due_ms, now + delay);
    _last_due_ms = held.due_ms;
    _held_bytes += held.text.size();
    _held.push_back(std::move(held));
    if (!_timer.isActive()) {
        _timer.start(int(std::max<qint64>(0, _held.front().due_ms - now)));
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
    if (!_held.empty()) {
        _timer.start(int(std::max<qint64>(0, _held.front().due_ms - now)));
    }
}

} // namespace gw
