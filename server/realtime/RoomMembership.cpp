/*
 * Moves links in and out of rooms and passes their game messages to the room's sim. A successful
 * join, quick match or rejoin goes through _enter, except a rejoin that takes over a fish still
 * swimming; both routes finish in _send_joined, which issues a resume key. leave stores that key
 * with the departure, and a later rejoin must show it to get place, score and hp back. The link's
 * room_id ties the calls together: it is set on entry, cleared on leaving, and looked up again in
 * the registry whenever the current room is needed.
 */
#include "server/realtime/RoomMembership.h"

#include "server/realtime/LinkTable.h"
#include "server/rooms/RoomRegistry.h"
#include "server/sim/SimValues.h"
#include "server/sim/Species.h"

#include "core/JsonRead.h"

#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <cmath>

namespace gw {

using json::read_bool;
using json::read_int;
using json::read_string;

namespace {

// Compares in a time that does not depend on where the two first differ.
bool same_key(const QString& expected, const QString& given) {
    // An empty expected key matches nothing, not even an empty given one.
    if (expected.isEmpty() || expected.size() != given.size()) {
        return false;
    }
    unsigned diff = 0;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        diff |= unsigned(expected.at(i).unicode() ^ given.at(i).unicode());
    }
    return diff == 0;
}

// A missing key counts as 0, while a value that is present but not a finite number gives nullopt,
// so callers can refuse a malformed message yet accept one that leaves an axis out.
std::optional<double> finite_number(const QJsonObject& o, QLatin1StringView key) {
    const QJsonValue v = o.value(key);
    if (v.isUndefined()) {
        return 0.0;
    }
    if (!v.isDouble() || !std::isfinite(v.toDouble())) {
        return std::nullopt;
    }
    return v.toDouble();
}

} // namespace

RoomMembership::RoomMembership(RoomRegistry& rooms)
    : _rooms(rooms) {}

void RoomMembership::join(ClientLink& c, const QJsonObject& msg) {
    const QString room_id = read_string(msg, QLatin1StringView("roomId"));
    const QString code = read_string(msg, QLatin1StringView("inviteCode"));
    Room* room = nullptr;
    if (room_id.isEmpty()) {
        room = _rooms.find_by_invite_code(code);
    } else {
        room = _rooms.find(room_id);
        if (room == nullptr) {
            c.send_join_error(QStringLiteral("Room not found."));
            return;
        }
    }
    // An invite code that found no room arrives here with room still null and goes through the
    // guard like any other try. The lines below dereference room, so they rely on Opens being
    // given only for a real room.
    if (!_code_opens(c, room, code)) {
        return;
    }
    // A link already in this room needs no further place, so a full room does not turn it away.
    if (room->is_full() && c.room_id != room->id()) {
        c.send_join_error(QStringLiteral("Room is full."));
        return;
    }
    _enter(c, *room, read_string(msg, QLatin1StringView("fishId"), c.fish_id));
}

bool RoomMembership::_code_opens(ClientLink& c, const Room* room, const QString& code) {
    switch (_codes.check(c, room, code)) {
    case InviteCodeGuard::Verdict::Opens:
        return true;
    case InviteCodeGuard::Verdict::TooManyTries:
        c.send_join_error(QStringLiteral("Too many tries, wait a minute"));
        return false;
    case InviteCodeGuard::Verdict::WrongCode:
        c.send_join_error(QStringLiteral("Wrong invite code."));
        return false;
    }
    return false;
}

void RoomMembership::quick_match(ClientLink& c, const QJsonObject& msg) {
    Room* room = _rooms.pick_quick_match();
    if (room == nullptr) {
        c.send_join_error(QStringLiteral("Every room is full."));
        return;
    }
    _enter(c, *room, read_string(msg, QLatin1StringView("fishId"), c.fish_id));
}

void RoomMembership::rejoin(ClientLink& c, const QJsonObject& msg) {
    Room* room = _rooms.find(read_string(msg, QLatin1StringView("roomId")));
    if (room == nullptr) {
        leave(c);
        c.send_join_error(QStringLiteral("Room not found."));
        return;
    }
    if (!_code_opens(c, room, read_string(msg, QLatin1StringView("inviteCode")))) {
        leave(c);
        return;
    }
    // A fish still swimming for this player (its old link died unseen) is taken over as it is:
    // the server's own state beats the client's memory of it.
    if (c.room_id == room->id() && room->sim().find(c.player_id) != nullptr) {
        // The new link's numbering starts over. If last_input_seq stayed at, say, 500, steer would
        // drop its inputs 1 to 500 as stale.
        c.needs_full_foods = true;
        c.last_input_seq = 0;
        room->sim().restart_inputs(c.player_id);
        _send_joined(c, *room, room->sim().find(c.player_id)->species);
        return;
    }
    if (room->is_full()) {
        c.send_join_error(QStringLiteral("Room is full."));
        return;
    }
    // Read before _enter, which makes the room forget this departure.
    const std::optional<Room::Departure> left = room->remembered(c.player_id);
    _enter(c, *room, read_string(msg, QLatin1StringView("fishId"), c.fish_id));
    // Player ids show in every tick; only who was given the fish's key gets the fish back.
    if (!left || !read_bool(msg, QLatin1StringView("hasState")) ||
        !same_key(left->resume_key, read_string(msg, QLatin1StringView("resumeKey")))) {
        return;
    }
    const auto hp = finite_number(msg, QLatin1StringView("hp"));
    if (!hp) {
        return;
    }
    // The client's memory is trusted only up to what this room itself saw the fish leave with;
    // the place is the room's own record.
    const int claimed = int(std::clamp<qint64>(
        read_int(msg, QLatin1StringView("score"), sim::START_SCORE), 0, MAX_RESUME_SCORE));
    // Both values can only go down from the room's record: a claimed 9000 is clamped to 5000, and
    // if the fish left with 1200 it gets 1200, while a claim of 300 stays 300.
    room->sim().restore(c.player_id, left->pos, std::min(claimed, left->score),
                        std::min(*hp, left->hp));
    c.resumed = true;
}

void RoomMembership::steer(ClientLink& c, const QJsonObject& msg) {
    Room* room = _rooms.find(c.room_id);
    if (room == nullptr) {
        return;
    }
    // Sequence numbers start above 0 and grow; one that is missing or not a number, or not
    // above the last one taken (0, a negative one, a repeat), is stale.
    const std::optional<qint64> seq = json::whole(msg.value(QLatin1StringView("seq")));
    if (!seq || *seq <= c.last_input_seq) {
        return;
    }
    const auto mx = finite_number(msg, QLatin1StringView("mx"));
    const auto my = finite_number(msg, QLatin1StringView("my"));
    const auto mz = finite_number(msg, QLatin1StringView("mz"));
    if (!mx || !my || !mz) {
        return;
    }
    // The number is taken only once all three axes have been read, so a malformed message does not
    // use it up.
    c.last_input_seq = *seq;
    sim::MoveInput in{*mx, *my, *mz, read_bool(msg, QLatin1StringView("boost"))};
    // Only directions longer than 1 are scaled: (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8),
    // while a length of 0.5 is kept as it is. If the squares overflow to infinity, the finite axes
    // divide to 0 rather than NaN.
    const double len = std::sqrt(in.mx * in.mx + in.my * in.my + in.mz * in.mz);
    if (len > 1.0) {
        in.mx /= len;
        in.my /= len;
        in.mz /= len;
    }
    room->sim().set_input(c.player_id, in, *seq);
}

void RoomMembership::respawn(const ClientLink& c) {
    if (Room* room = _rooms.find(c.room_id)) {
        room->sim().respawn_now(c.player_id);
    }
}

void RoomMembership::eat_school(const ClientLink& c, const QJsonObject& msg) {
    const qint64 count = read_int(msg, QLatin1StringView("count"));
    if (Room* room = _rooms.find(c.room_id); room != nullptr && count > 0) {
        // The cap is applied in 64 bits before the cast, so a count of 5000000000 becomes 1000
        // instead of wrapping in an int.
        room->sim().eat_school(c.player_id, int(std::min<qint64>(count, 1000)));
    }
}

// Leaves the old room only when it is a different one; leave needs the old room_id, so this comes
// before the new one is set. The link's flags are reset so that its first tick brings the full
// food list and its input numbers may start again.
void RoomMembership::_enter(ClientLink& c, Room& room, const QString& fish_id) {
    if (c.room_id != room.id()) {
        leave(c);
    }
    c.fish_id = sim::playable_species_or_default(fish_id);
    c.resumed = false;
    room.forget_departure(c.player_id);
    room.sim().add_player(c.player_id, c.nickname, c.fish_id);
    c.room_id = room.id();
    c.needs_full_foods = true;
    c.last_input_seq = 0;
    _send_joined(c, room, c.fish_id);
    _rooms.mark_changed();
}

// Every room_joined gives a new key for the fish that now swims for the link.
void RoomMembership::_send_joined(ClientLink& c, const Room& room, const QString& fish_id) {
    // Four 32-bit words are 16 random bytes, which become 32 hex digits.
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    c.resume_key = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(words.data()), sizeof(words)).toHex());
    QJsonObject reply = ClientLink::message("room_joined");
    reply.insert(QStringLiteral("roomId"), room.id());
    reply.insert(QStringLiteral("playerId"), c.player_id);
    reply.insert(QStringLiteral("fishId"), fish_id);
    reply.insert(QStringLiteral("resumeKey"), c.resume_key);
    c.send(reply);
}

void RoomMembership::leave(ClientLink& c) {
    if (c.room_id.isEmpty()) {
        return;
    }
    if (Room* room = _rooms.find(c.room_id)) {
        // The departure is recorded while the fish is still in the sim, because the call passes
        // only the player id and the key, not the fish's place, score or hp.
        room->remember_departure(c.player_id, c.resume_key);
        room->sim().remove_fish(c.player_id);
        _rooms.mark_changed();
    }
    c.room_id.clear();
}

void RoomMembership::hand_over(ClientLink& from, ClientLink& to) {
    if (Room* room = _rooms.find(from.room_id)) {
        to.room_id = room->id();
        to.resume_key = from.resume_key;
        // With no room_id left, a later leave on the old link returns at once and cannot take out
        // the fish that the new link now holds.
        from.room_id.clear();
    }
}

void RoomMembership::rename_fish(const ClientLink& c) {
    if (Room* room = _rooms.find(c.room_id)) {
        if (sim::SimFish* f = room->sim().find(c.player_id)) {
            f->name = c.nickname;
        }
    }
}

// Only the links are updated here: leave is not called, so no departure is recorded for a later
// rejoin.
void RoomMembership::room_closed(const LinkTable& links, const QString& room_id) {
    for (const auto& c : links) {
        if (c->room_id == room_id) {
            c->room_id.clear();
            c->send(ClientLink::message("left_room"));
        }
    }
}

void RoomMembership::send_rooms(ClientLink& c) {
    c.send_text(rooms_list_text());
}

// The list is already JSON text, so the message is put around it as text instead of being parsed
// and written again. The reference is to the cached member, whose content changes on a later call
// once the list version has moved.
const QString& RoomMembership::rooms_list_text() {
    if (_rooms_text_version != _rooms.list_version()) {
        _rooms_text = QStringLiteral(R"({"action":"rooms_list","rooms":)") +
                      QString::fromUtf8(_rooms.rooms_json_text()) + QLatin1Char('}');
        _rooms_text_version = _rooms.list_version();
    }
    return _rooms_text;
}

} // namespace gw
