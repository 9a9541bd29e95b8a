#pragma once

#include <QtGlobal>

namespace gw {

// level = 1 + floor(sqrt(max(0, xp) / 140)); level L begins at 140 * (L - 1)^2 experience.
constexpr qint64 XP_PER_LEVEL_UNIT = 140;

qint64 level_for_xp(qint64 xp);
qint64 xp_for_level(qint64 level);

} // namespace gw
