#pragma once

#include "server/TokenBucket.h"

#include <QtGlobal>

namespace gw {

// How many messages one link may send: a bucket of tokens refilled at a steady rate, and a count
// of the windows in a row in which the link sent far more than that.
class MessageBudget {
public:
    // A client may send this many messages per second (with a burst of twice as many); more are
    // dropped unread.
    static constexpr double MESSAGES_PER_SECOND = 120.0;
    // A link that has messages dropped in this many one-second windows in a row, at least
    // FLOOD_DROPS in each, is closed (1008): a flood costs its sender the link, not the server
    // its time.
    static constexpr int FLOOD_WINDOWS = 3;
    static constexpr int FLOOD_DROPS = 30;

    enum class Verdict { Read, Dropped, Flooding };

    // The bucket starts full.
    MessageBudget() = default;

    // Counts a message before anything reads it; answers whether it is to be read, or dropped,
    // or ends a flood that costs the link.
    Verdict take(qint64 now_ms);

private:
    TokenBucket _tokens;
    qint64 _flood_window_ms = 0;
    int _flood_dropped = 0;
    int _flood_windows = 0;
};

} // namespace gw
