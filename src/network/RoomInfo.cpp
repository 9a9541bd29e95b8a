#include "network/RoomInfo.h"

namespace gw {

namespace {
constexpr QLatin1StringView ROOM_KEYS[] = {
    QLatin1StringView("roomId"),         QLatin1StringView("roomName"),
    QLatin1StringView("currentPlayers"), QLatin1StringView("maxPlayers"),
    QLatin1StringView("botCount"),       QLatin1StringView("pingMs"),
    QLatin1StringView("hasInviteCode"),  QLatin1StringView("inviteCode"),
    QLatin1StringView("status")};
} // namespace

QVariantMap normalize_room_info(const QVariantMap& room) {
    QVariantMap out = room;
    for (QLatin1StringView key : ROOM_KEYS) {
        QString lower(key);
        QString capital = lower;
        capital[0] = capital[0].toUpper();
        if (!out.contains(lower) && out.contains(capital))
            out.insert(lower, out.value(capital));
        out.remove(capital);
    }
    return out;
}

QVariantList normalize_room_list(const QVariantList& rooms) {
    QVariantList out;
    out.reserve(rooms.size());
    for (const QVariant& r : rooms)
        if (r.typeId() == QMetaType::QVariantMap)
            out.append(normalize_room_info(r.toMap()));
    return out;
}

} // namespace gw
