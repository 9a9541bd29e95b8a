#pragma once

#include <QString>

namespace gw::sim {

// A friendly name for the n-th bot of a room; names repeat with a number after a full round.
QString bot_name(int n);

} // namespace gw::sim
