#pragma once

#include "server/ConnectionLimits.h"
#include "server/RateBuckets.h"

#include <QHash>
#include <QMutex>
#include <QString>

namespace gw {

// Open connections in all and per client address, and the HTTP requests each address makes.
// A connection is keyed by its client's address key; one from a trusted proxy has no key ("")
// until a request names its client, and counts toward the total only. Shared with every
// connection's watch, which may outlive the listening socket and end on another thread.
class ConnectionTally {
public:
    explicit ConnectionTally(const ConnectionLimits& limits);

    // Whether one more connection with this key would pass a cap.
    bool full(const QString& key) const;
    void add(const QString& key);
    void remove(const QString& key);
    // Moves a connection to another key; false, and nothing moved, when that key is full.
    bool move(const QString& from, const QString& to);
    // Counts one request of the key; false when the key has made its share of them.
    bool take_request(const QString& key, qint64 now_ms);
    int total() const;

private:
    bool _full(const QString& key) const;

    mutable QMutex _mutex;
    const ConnectionLimits _limits;
    int _total = 0;
    QHash<QString, int> _per_address;
    RateBuckets _requests;
};

} // namespace gw
