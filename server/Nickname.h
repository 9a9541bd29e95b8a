#pragma once

#include <QString>

namespace gw::nickname {

constexpr qsizetype MAX_LENGTH = 24;

// The one cleaning of a player's name, for names set over HTTP and over the realtime link:
// control and format characters (the right-to-left override among them) go, spaces at the
// ends are trimmed, and the name is cut to MAX_LENGTH without splitting a character. May be
// empty; each caller has its own fallback name.
QString clean(const QString& raw);

} // namespace gw::nickname
