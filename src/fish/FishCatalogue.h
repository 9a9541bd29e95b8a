#pragma once

#include <QJsonArray>

namespace gw {

// The catalogue the client starts from before the server's arrives: seven fish in display
// order, with the clownfish free, unlocked and selected.
class FishCatalogue {
public:
    static constexpr int BUILTIN_COUNT = 7;

    // A fresh copy each call; callers own and change it freely.
    static QJsonArray builtin();
};

} // namespace gw
