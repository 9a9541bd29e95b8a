/*
 * Brings raw room records into one bounded form and gathers them into a list without repeats. Each
 * record passes through normalize, which settles the key spelling, rejects a record without an id
 * and then limits texts and counts. Both list readers feed a Collector, whose add() also tells
 * them when to stop, so variant lists and JSON text follow the same rules.
 */
#include "network/RoomInfo.h"

#include "core/JsonRead.h"
#include "network/FieldLimits.h"
#include "network/GameTickJson.h"

#include <QJsonValue>
#include <algorithm>

namespace gw {

namespace {

// Only keys listed here have their capital form folded; normalize derives that form by raising the
// first letter.
constexpr QLatin1StringView ROOM_KEYS[] = {
    QLatin1StringView("roomId"),         QLatin1StringView("roomName"),
    QLatin1StringView("currentPlayers"), QLatin1StringView("maxPlayers"),
    QLatin1StringView("botCount"),       QLatin1StringView("pingMs"),
    QLatin1StringView("hasInviteCode"),  QLatin1StringView("inviteCode"),
    QLatin1StringView("status")};

constexpr qint64 DEFAULT_MAX_PLAYERS = 36; // as the room card reads a missing capacity

// A string cut to its limit; another kind of value is dropped, as the card reads it as "".
void bound_text(QVariantMap& room, const QString& key, qsizetype max_chars) {
    const auto it = room.find(key);
    if (it == room.end()) {
        return;
    }
    // For "roomId" this means that a numeric id is dropped too, and normalize then rejects the
    // record.
    if (it->typeId() == QMetaType::QString) {
        *it = json::cut_text(it->toString(), max_chars);
    } else {
        room.erase(it);
    }
}

// A number, cut toward zero and clamped; a value of another kind stays for the reader's default.
std::optional<qint64> bound_count(QVariantMap& room, const QString& key, qint64 lo, qint64 hi) {
    const auto it = room.find(key);
    if (it == room.end()) {
        return std::nullopt;
    }
    const std::optional<qint64> whole = json::whole(QJsonValue::fromVariant(*it));
    if (!whole) {
        return std::nullopt;
    }
    // Clamp needs lo <= hi, which holds for the player count because the capacity is at least 1.
    const qint64 v = std::clamp(*whole, lo, hi);
    *it = static_cast<qlonglong>(v);
    return v;
}

} // namespace

std::optional<QVariantMap> RoomInfo::normalize(const QVariantMap& raw) {
    QVariantMap room = raw;
    for (QLatin1StringView key : ROOM_KEYS) {
        const QString lower(key);
        QString capital = lower;
        capital[0] = capital[0].toUpper();
        if (!room.contains(lower) && room.contains(capital)) {
            room.insert(lower, room.value(capital));
        }
        // Removed even when the lower-case key was already there, so the two spellings never
        // remain side by side.
        room.remove(capital);
    }
    const QString id_key = QStringLiteral("roomId");
    // Cut before the emptiness test and before Collector compares ids, so ids that differ only
    // past the limit count as the same room.
    bound_text(room, id_key, FieldLimits::ID_CHARS);
    if (room.value(id_key).toString().isEmpty()) {
        return std::nullopt;
    }
    bound_text(room, QStringLiteral("roomName"), FieldLimits::ROOM_NAME_CHARS);
    bound_text(room, QStringLiteral("inviteCode"), FieldLimits::INVITE_CODE_CHARS);
    // Has to come before "currentPlayers", which it limits: with a capacity of 10, 25 players
    // become 10. The default serves only as that limit and is not written into the record.
    const qint64 capacity =
        bound_count(room, QStringLiteral("maxPlayers"), 1, FieldLimits::MAX_ROOM_FISH)
            .value_or(DEFAULT_MAX_PLAYERS);
    bound_count(room, QStringLiteral("currentPlayers"), 0, capacity);
    bound_count(room, QStringLiteral("botCount"), 0, FieldLimits::MAX_ROOM_FISH);
    bound_count(room, QStringLiteral("pingMs"), 0, FieldLimits::MAX_PING_MS);
    return room;
}

bool RoomInfo::Collector::add(const QVariantMap& raw) {
    if (_rooms.size() >= MAX_ROOMS) {
        return false;
    }
    if (std::optional<QVariantMap> room = normalize(raw)) {
        const QString id = room->value(QStringLiteral("roomId")).toString();
        // The first record with an id wins; a repeat is dropped, yet reading goes on.
        if (!_ids.contains(id)) {
            _ids.insert(id);
            _rooms.append(std::move(*room));
        }
    }
    // The call that stores the 200th room already returns false, so false does not mean that this
    // room was refused.
    return _rooms.size() < MAX_ROOMS;
}

QVariantList RoomInfo::normalize_list(const QVariantList& rooms) {
    Collector out;
    for (const QVariant& r : rooms) {
        if (r.typeId() == QMetaType::QVariantMap && !out.add(r.toMap())) {
            break;
        }
    }
    return out.take();
}

std::optional<QVariantList> RoomInfo::list_from_json(QByteArrayView json) {
    Collector out;
    // On failure the rooms gathered so far are discarded, which lets a caller tell a bad reply
    // from a list without usable rooms.
    if (!tick_json::read_object_list(json, [&out](QVariantMap&& room) { return out.add(room); })) {
        return std::nullopt;
    }
    return out.take();
}

} // namespace gw
