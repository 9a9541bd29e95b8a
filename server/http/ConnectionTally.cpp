/*
 * Keeps the running count of open connections, per address and in all, behind one mutex, so
 * threads see the total and the map change together. Each add needs one later remove under the
 * connection's current key, which move may have changed since. An address whose count drops to
 * zero leaves the map.
 */
#include "server/http/ConnectionTally.h"

namespace gw {

// A limit of 120 gives the buckets 120 / 60.0 = 2.0 and 120.
ConnectionTally::ConnectionTally(const ConnectionLimits& limits)
    : _limits(limits)
    , _requests(limits.http_requests_per_minute / 60.0, limits.http_requests_per_minute) {}

// Takes no lock: its callers already hold the mutex, which is not recursive.
bool ConnectionTally::_full(const QString& key) const {
    return !key.isEmpty() && _per_address.value(key) >= _limits.max_connections_per_address;
}

bool ConnectionTally::full(const QString& key) const {
    const QMutexLocker lock(&_mutex);
    return _total >= _limits.max_connections || _full(key);
}

void ConnectionTally::add(const QString& key) {
    const QMutexLocker lock(&_mutex);
    ++_total;
    if (!key.isEmpty()) {
        ++_per_address[key];
    }
}

void ConnectionTally::remove(const QString& key) {
    const QMutexLocker lock(&_mutex);
    --_total;
    const auto it = _per_address.find(key);
    if (it != _per_address.end() && --*it <= 0) {
        _per_address.erase(it);
    }
}

bool ConnectionTally::move(const QString& from, const QString& to) {
    const QMutexLocker lock(&_mutex);
    if (from == to) {
        return true;
    }
    // Checked before any count changes, so a refusal leaves both addresses as they were.
    if (_full(to)) {
        return false;
    }
    const auto it = _per_address.find(from);
    if (it != _per_address.end() && --*it <= 0) {
        _per_address.erase(it);
    }
    if (!to.isEmpty()) {
        ++_per_address[to];
    }
    return true;
}

bool ConnectionTally::take_request(const QString& key, qint64 now_ms) {
    const QMutexLocker lock(&_mutex);
    return _requests.take(key, now_ms);
}

int ConnectionTally::total() const {
    const QMutexLocker lock(&_mutex);
    return _total;
}

} // namespace gw
