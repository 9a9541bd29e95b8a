#pragma once

#include "server/realtime/ClientLink.h"

#include <QHash>
#include <memory>
#include <vector>

namespace gw {

// The open links, in the order they opened, found by id and by the player signed in on them.
class LinkTable {
public:
    using Links = std::vector<std::unique_ptr<ClientLink>>;

    ClientLink& add(std::unique_ptr<ClientLink> link);
    // Removes the link and hands it back; null when it is not open.
    std::unique_ptr<ClientLink> take(quint64 id);
    ClientLink* find(quint64 id) const { return _by_id.value(id); }
    // The signed-in link that plays this id, if any.
    ClientLink* find_player(const QString& player_id) const;

    int size() const { return int(_links.size()); }
    bool empty() const { return _links.empty(); }
    Links::const_iterator begin() const { return _links.begin(); }
    Links::const_iterator end() const { return _links.end(); }

private:
    Links _links;
    QHash<quint64, ClientLink*> _by_id;
};

} // namespace gw
