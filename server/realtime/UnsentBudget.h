#pragma once

#include "server/ConnectionLimits.h"

#include <vector>

namespace gw {

struct ClientLink;
class LinkTable;

// What each link may hold unsent. A link over its allowance skips the frames that can be sent
// again later (ticks, lobby lists, notifications); one that stays over is cut off.
class UnsentBudget {
public:
    // The smallest share of the unsent budget a link keeps when the budget is tight.
    static constexpr qint64 MIN_SHARE = 64 * 1024;

    void set_limits(const ConnectionLimits& limits) { _limits = limits; }
    // What every link together held unsent at the last check.
    qint64 total() const { return _total; }
    bool has_room(const ClientLink& link) const;

    // Measures every link, shrinks each one's allowance when all together hold too much, and
    // cuts off the links that stayed over too long. Answers the lobby links that have drained
    // since they missed a room list.
    std::vector<ClientLink*> check(const LinkTable& links, qint64 now_ms);
    // Notes whether the link is over its allowance and cuts it off when it has been for too
    // long; answers whether it has room. Run on every message of the link too, so that a
    // thread too busy to tick does not put the cut off.
    bool check_link(ClientLink& link, qint64 now_ms);

private:
    ConnectionLimits _limits;
    qint64 _allowance = ConnectionLimits{}.max_unsent_bytes;
    qint64 _total = 0;
};

} // namespace gw
