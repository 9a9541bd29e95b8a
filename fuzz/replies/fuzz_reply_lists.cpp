// Feeds reply bodies to the decoders of HTTP lists: the rooms of /api/rooms, the notifications
// of /api/notifications (the first byte picks the limit asked for) and the fish catalogue's
// entries. Besides crashes and sanitizer reports it checks that every list is bounded: at most
// its cap, every room with an id of its own, texts cut and counts clamped.
#include "core/JsonRead.h"
#include "fish/FishEntries.h"
#include "network/FieldLimits.h"
#include "network/NotificationInfo.h"
#include "network/RoomInfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Aborting, not returning, is what makes the fuzzer treat the input as a crash and save it for
// replay.
void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// Counts code points, so a surrogate pair is one character. A missing key gives an invalid
// QVariant, which reads as an empty string and counts 0.
qsizetype chars(const QVariant& v) {
    return static_cast<qsizetype>(v.toString().toStdU32String().size());
}

void check_rooms(QByteArrayView body) {
    const auto rooms = gw::RoomInfo::list_from_json(body);
    // A body the decoder rejects as a whole gives no list, and there is then nothing to check.
    if (!rooms) {
        return;
    }
    check(rooms->size() <= gw::RoomInfo::MAX_ROOMS, "at most MAX_ROOMS rooms");
    QSet<QString> ids;
    for (const QVariant& v : *rooms) {
        const QVariantMap r = v.toMap();
        const QString id = r.value(QStringLiteral("roomId")).toString();
        check(!id.isEmpty() && !ids.contains(id), "every room has its own id");
        ids.insert(id);
        check(chars(r.value(QStringLiteral("roomName"))) <= gw::FieldLimits::ROOM_NAME_CHARS,
              "short room names");
        const QVariant players = r.value(QStringLiteral("currentPlayers"));
        // The range is checked only for a 64-bit integer; a room whose count is absent or of
        // another type passes.
        if (players.typeId() == QMetaType::LongLong) {
            check(players.toLongLong() >= 0 &&
                      players.toLongLong() <= gw::FieldLimits::MAX_ROOM_FISH,
                  "players that can be true");
        }
    }
}

void check_notifications(QByteArrayView body, qint64 limit) {
    const auto items = gw::NotificationInfo::list_from_json(body, limit);
    if (!items) {
        return;
    }
    // The limit can be negative here, and then the list must be empty.
    check(items->size() <= std::max<qint64>(0, limit), "no more than asked for");
    QSet<QString> ids;
    for (const QVariant& v : *items) {
        const QVariantMap n = v.toMap();
        const QString id = gw::NotificationInfo::id_of(n);
        // Notifications without an id may repeat; only ids that are not empty have to differ.
        check(id.isEmpty() || !ids.contains(id), "every id once");
        ids.insert(id);
        check(chars(n.value(QStringLiteral("messageEn"))) <=
                  gw::FieldLimits::NOTIFICATION_MESSAGE_CHARS,
              "short messages");
    }
}

void check_fish(QByteArrayView body) {
    const auto list = gw::json::parse_array(body.toByteArray());
    if (!list) {
        return;
    }
    const QJsonArray bounded = gw::FishEntries::bounded(*list);
    check(bounded.size() <= gw::FishEntries::MAX_ENTRIES, "at most MAX_ENTRIES fish");
    QSet<QString> ids;
    for (const QJsonValue& v : bounded) {
        const QJsonObject e = v.toObject();
        const QString id = gw::json::read_string(e, QLatin1StringView("fishId"));
        check(!id.isEmpty() && !ids.contains(id), "every fish has its own id");
        ids.insert(id);
        const qint64 required = gw::json::read_int(e, QLatin1StringView("requiredAds"), 1);
        const qint64 watched = gw::json::read_int(e, QLatin1StringView("adsWatched"), 0);
        check(required >= 0 && required <= gw::FishEntries::MAX_REQUIRED_ADS, "ads needed");
        // Without a numeric requiredAds, the 1 read above is only this check's default, so
        // adsWatched is not held to it: an entry with just adsWatched 3 passes, while requiredAds
        // 2 with adsWatched 3 fails.
        const bool counted = e.value(QLatin1StringView("requiredAds")).isDouble();
        check(watched >= 0 && (!counted || watched <= required), "ads watched");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    check_rooms(input);
    // The byte 0 to 255 becomes a limit of -8 to 247, so negative, zero and large limits are all
    // reached: byte 8 asks for 0, byte 28 for 20. Empty input has no such byte and uses 15.
    const qint64 limit = size > 0 ? static_cast<qint64>(data[0]) - 8 : 15;
    // Only this decoder skips the limit byte; the other two read the input from its start.
    check_notifications(size > 0 ? input.sliced(1) : input, limit);
    check_fish(input);
    return 0;
}
