#pragma once

#include <QVariantList>
#include <QVariantMap>

namespace gw {

// Room records arrive with lower-case keys ("roomId") or with a capital first letter ("RoomId").
// The normalised record holds every known key in lower case; the lower-case form wins when both
// are present, and other keys pass through unchanged.
QVariantMap normalize_room_info(const QVariantMap& room);
// Keeps only the objects of a room list, each normalised.
QVariantList normalize_room_list(const QVariantList& rooms);

} // namespace gw
