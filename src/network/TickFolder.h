#pragma once

#include "network/GameTick.h"

#include <vector>

namespace gw {

// Folds the game ticks that arrived within one frame, oldest first, into the one tick the arena
// receives. See TickFolder.cpp for the rule.
GameTick fold_ticks(std::vector<GameTick>&& ticks);

} // namespace gw
