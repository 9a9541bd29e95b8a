#pragma once

#include <QtGlobal>

namespace gw {

// What one client, or all of them together, may hold of the server: sockets, time, memory.
struct ConnectionLimits {
    // Open connections of every kind (HTTP and WebSocket). One more is answered 503 and closed,
    // so the clients already connected keep their room.
    int max_connections = 10000;
    int max_connections_per_address = 128;
    // A request head must be whole this long after it starts (or after the connection opens).
    qint64 head_time_ms = 10000;
    // A kept-alive connection waiting for its next request closes after this long.
    qint64 idle_time_ms = 15000;
    // A body must be whole within this grace plus its size at the minimum rate.
    qint64 body_grace_ms = 10000;
    qint64 min_body_bytes_per_second = 4096;
};

} // namespace gw
