#pragma once

#include <QByteArrayView>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace gw {

// The room records of one reply (`/api/rooms` or a realtime "rooms_list"), as the lobby takes
// them. Keys arrive in lower case ("roomId") or with a capital first letter ("RoomId"); a
// record holds every known key in lower case, the lower-case form winning when both are
// present, and other keys pass through unchanged. Only records with a room id are taken, each
// id once, at most MAX_ROOMS of them; names and codes are cut to their limits and counts are
// clamped to what a room can hold.
class RoomInfo {
public:
    // Far more than a lobby lists; a longer reply is read no further.
    static constexpr qsizetype MAX_ROOMS = 200;

    // One record with its keys in lower case and its values bounded; a record without a room
    // id gives nothing.
    static std::optional<QVariantMap> normalize(const QVariantMap& room);
    // The object entries of a list, normalised, without the ones that give nothing or repeat a
    // room id, at most MAX_ROOMS.
    static QVariantList normalize_list(const QVariantList& rooms);
    // The same from JSON text that must hold a list; nothing when it does not. Reads no
    // further than the entries it keeps.
    static std::optional<QVariantList> list_from_json(QByteArrayView json);

    // Collects the rooms of one reply as they are read.
    class Collector {
    public:
        // False once the list is full: the rest of the reply can be skipped.
        bool add(const QVariantMap& room);
        QVariantList take() { return std::move(_rooms); }

    private:
        QVariantList _rooms;
        QSet<QString> _ids;
    };
};

} // namespace gw
