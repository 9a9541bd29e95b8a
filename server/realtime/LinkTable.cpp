/*
 * Owns the open links in a vector, with a hash of plain pointers beside it for lookup by id; both
 * have to change together.
 */
#include "server/realtime/LinkTable.h"

#include <algorithm>

namespace gw {

ClientLink& LinkTable::add(std::unique_ptr<ClientLink> link) {
    ClientLink& added = *link;
    _by_id.insert(added.id, &added);
    // Only the unique_ptr moves, not the link, so the hashed pointer and the returned reference
    // outlive any growth of the vector.
    _links.push_back(std::move(link));
    return added;
}

std::unique_ptr<ClientLink> LinkTable::take(quint64 id) {
    const auto it =
        std::find_if(_links.begin(), _links.end(), [id](const auto& c) { return c->id == id; });
    if (it == _links.end()) {
        return nullptr;
    }
    std::unique_ptr<ClientLink> taken = std::move(*it);
    // Left in the hash, the pointer would dangle once the caller lets the link go.
    _by_id.remove(id);
    _links.erase(it);
    return taken;
}

ClientLink* LinkTable::find_player(const QString& player_id) const {
    for (const auto& c : _links) {
        if (c->authed && c->player_id == player_id) {
            return c.get();
        }
    }
    return nullptr;
}

} // namespace gw
