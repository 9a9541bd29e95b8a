/*
 * Counts events per key in windows that begin with the key's own first event, not on a shared
 * clock. take() counts, while exhausted() only looks and leaves the table as it is; both take a
 * window as over once its age reaches the window length.
 */
#include "server/RateLimiter.h"

#include <QHostAddress>
#include <algorithm>
#include <iterator>

namespace gw {

RateLimiter::RateLimiter(int limit, qint64 window_ms)
    : _limit(limit)
    , _window_ms(window_ms) {}

bool RateLimiter::exhausted(const QString& key, qint64 now_ms) const {
    const auto it = _windows.constFind(key);
    return it != _windows.cend() && now_ms - it->start < _window_ms && it->used >= _limit;
}

bool RateLimiter::take(const QString& key, qint64 now_ms) {
    _prune(now_ms);
    Window& w = _windows[key];
    // A new key and an ended window both start afresh at this event. Refused events are not
    // counted and do not move the start, so trying on does not lengthen the wait.
    if (w.used == 0 || now_ms - w.start >= _window_ms) {
        w = {now_ms, 0};
    }
    if (w.used >= _limit) {
        return false;
    }
    ++w.used;
    return true;
}

void RateLimiter::_prune(qint64 now_ms) {
    if (now_ms - _pruned_ms < _window_ms) {
        return;
    }
    _pruned_ms = now_ms;
    for (auto it = _windows.begin(); it != _windows.end();) {
        it = now_ms - it->start >= _window_ms ? _windows.erase(it) : std::next(it);
    }
}

QString RateLimiter::address_key(const QHostAddress& address) {
    bool v4 = false;
    const quint32 ipv4 = address.toIPv4Address(&v4);
    if (v4) {
        return QHostAddress(ipv4).toString();
    }
    if (address.protocol() != QAbstractSocket::IPv6Protocol) {
        return address.toString();
    }
    Q_IPV6ADDR prefix = address.toIPv6Address();
    // Clears the last 8 of the 16 bytes, so addresses that differ only there share one key.
    std::fill(std::begin(prefix.c) + 8, std::end(prefix.c), quint8(0));
    return QHostAddress(prefix).toString() + QStringLiteral("/64");
}

} // namespace gw
