/*
 * Compares the bytes each link still holds unsent with one allowance shared by the links. check()
 * works that allowance out anew from their sum and then runs check_link() on each. Calls to
 * has_room() and check_link() between two checks use the allowance the last one left.
 */
#include "server/realtime/UnsentBudget.h"

#include "server/realtime/LinkTable.h"
#include "server/realtime/LinkWriter.h"

#include <algorithm>

namespace gw {

bool UnsentBudget::has_room(const ClientLink& link) const {
    return link.out->unsent_bytes() <= _allowance;
}

std::vector<ClientLink*> UnsentBudget::check(const LinkTable& links, qint64 now_ms) {
    qint64 total = 0;
    for (const auto& c : links) {
        total += c->out->unsent_bytes();
    }
    _total = total;
    _allowance = _limits.max_unsent_bytes;
    if (total > _limits.unsent_budget_bytes && !links.empty()) {
        // With a budget of 64 MiB and 2048 links the even share is 32 KiB, so MIN_SHARE lifts it
        // to 64 KiB; max_unsent_bytes still caps the result.
        _allowance = std::min(
            _allowance, std::max(MIN_SHARE, _limits.unsent_budget_bytes / qint64(links.size())));
    }
    std::vector<ClientLink*> drained;
    for (const auto& c : links) {
        if (!check_link(*c, now_ms)) {
            continue;
        }
        if (c->missed_rooms) {
            c->missed_rooms = false;
            if (c->authed && c->room_id.isEmpty()) {
                drained.push_back(c.get());
            }
        }
    }
    return drained;
}

bool UnsentBudget::check_link(ClientLink& link, qint64 now_ms) {
    if (has_room(link)) {
        link.over_since_ms = -1;
        return true;
    }
    if (link.over_since_ms < 0) {
        // The time of the first miss is kept until the link has room again, where -1 clears it.
        link.over_since_ms = now_ms;
    } else if (now_ms - link.over_since_ms > _limits.stalled_link_ms) {
        // A close frame would wait behind what is stuck; the socket goes at once.
        link.cut_off();
    }
    return false;
}

} // namespace gw
