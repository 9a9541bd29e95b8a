#pragma once

#include <QHash>
#include <QString>

class QHostAddress;

namespace gw {

// Counts events per key (an address, a link, an account) in fixed windows and allows at most
// `limit` of them in each, so a client that keeps trying waits for the window to end.
class RateLimiter {
public:
    RateLimiter(int limit, qint64 window_ms);

    // Whether the key has used up its events in the current window.
    bool exhausted(const QString& key, qint64 now_ms) const;
    // Counts one event and answers whether it was still allowed.
    bool take(const QString& key, qint64 now_ms);

    int limit() const { return _limit; }
    void set_limit(int limit) { _limit = limit; }

    // One text per client: IPv4 addresses (also those mapped into IPv6) as they stand, IPv6
    // ones by their /64, which one household or host usually holds whole.
    static QString address_key(const QHostAddress& address);

private:
    struct Window {
        qint64 start = 0;
        int used = 0;
    };
    // Forgets the windows that ended, at most once a window, so that idle keys cost nothing.
    void _prune(qint64 now_ms);

    int _limit;
    qint64 _window_ms;
    QHash<QString, Window> _windows;
    qint64 _pruned_ms = 0;
};

} // namespace gw
