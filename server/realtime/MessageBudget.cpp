/*
 * Decides for each message whether the link can pay for it, and watches refusals across one-second
 * windows to tell a burst from a flood.
 */
#include "server/realtime/MessageBudget.h"

namespace gw {

MessageBudget::Verdict MessageBudget::take(qint64 now_ms) {
    if (now_ms - _flood_window_ms >= 1000) {
        // A quiet window in between breaks the run.
        const bool next = now_ms - _flood_window_ms < 2000;
        _flood_windows = next && _flood_dropped >= FLOOD_DROPS ? _flood_windows + 1 : 0;
        _flood_window_ms = now_ms;
        _flood_dropped = 0;
    }
    if (_tokens.take(now_ms, MESSAGES_PER_SECOND, 2 * MESSAGES_PER_SECOND)) {
        return Verdict::Read;
    }
    // Two finished windows in a row with 30 drops each make _flood_windows 2, so the 30th drop in
    // the third gives 2 + 1 and ends the link.
    if (++_flood_dropped >= FLOOD_DROPS && _flood_windows + 1 >= FLOOD_WINDOWS) {
        return Verdict::Flooding;
    }
    return Verdict::Dropped;
}

} // namespace gw
