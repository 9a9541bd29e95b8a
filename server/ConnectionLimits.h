#pragma once

#include <QtGlobal>

namespace gw {

// What one client, or all of them together, may hold of the server: sockets, time, memory.
struct ConnectionLimits {
    // Open connections of every kind (HTTP and WebSocket). One more is answered 503 and closed,
    // so the clients already connected keep their room.
    int max_connections = 10000;
    int max_connections_per_address = 128;
    // HTTP requests one address may make in a minute, all at once if it likes; a busy household
    // behind one address makes a few a second. One more is answered 429 and closed.
    int http_requests_per_minute = 1200;
    // A request head must be whole this long after it starts (or after the connection opens).
    qint64 head_time_ms = 10000;
    // A kept-alive connection waiting for its next request closes after this long.
    qint64 idle_time_ms = 15000;
    // A body must be whole within this grace plus its size at the minimum rate.
    qint64 body_grace_ms = 10000;
    qint64 min_body_bytes_per_second = 4096;
    // Realtime links: what one link may hold unsent before frames for it are skipped, and what
    // all of them may hold together (past it each link's share shrinks to an equal part). A
    // link that stays over for stalled_link_ms is cut off.
    qint64 max_unsent_bytes = 4 * 1024 * 1024;
    qint64 unsent_budget_bytes = 256 * 1024 * 1024;
    qint64 stalled_link_ms = 10000;
    // Realtime messages all links of one address may send a second (a player in a room sends
    // about 35), with a burst of twice as many; more are dropped unread.
    int messages_per_address = 1000;
    // A signed-in link that sends nothing while in the lobby is closed after this long.
    qint64 lobby_idle_ms = 5 * 60 * 1000;
};

} // namespace gw
