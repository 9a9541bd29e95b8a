/*
 * Wraps one simulation with the room's clocks and its memory of players who left. The room clock
 * runs at each step, but the simulation advances only while a player is in, so an empty room
 * stands still while its departures still age. Settings are clamped and trimmed once, on
 * construction.
 */
#include "server/rooms/Room.h"

#include "server/Nickname.h"

#include <algorithm>

namespace gw {

// _bot_count is declared ahead of _sim in the class, so the simulation is built with the clamped
// count.
Room::Room(QString id, const RoomSettings& settings, bool permanent, std::uint64_t seed,
           int food_count)
    : _id(std::move(id))
    , _name(nickname::clean(settings.name, NAME_LENGTH))
    , _max_players(std::clamp(settings.max_players, MIN_PLAYERS, MAX_PLAYERS))
    , _bot_count(std::clamp(settings.bot_count, 0, MAX_BOTS))
    , _invite_code(settings.invite_code.trimmed().left(INVITE_CODE_LENGTH))
    , _permanent(permanent)
    , _sim(seed, food_count, _bot_count) {}

bool Room::invite_code_matches(const QString& code) const {
    // A room without a code accepts whatever is given, so a search by code must test
    // has_invite_code() first.
    if (_invite_code.isEmpty()) {
        return true;
    }
    // Children type these codes; letter case is not worth a failed join.
    return code.trimmed().compare(_invite_code, Qt::CaseInsensitive) == 0;
}

void Room::step(double dt) {
    _clock += dt;
    if (player_count() == 0) {
        _empty_seconds += dt;
        return;
    }
    _empty_seconds = 0.0;
    _ever_joined = true;
    _sim.step(dt);
    _full_foods_timer -= dt;
}

bool Room::take_full_foods_due() {
    if (_full_foods_timer > 0.0) {
        return false;
    }
    // The timer is set anew, not added to, so a long overdue list is sent once and not several
    // times in a row.
    _full_foods_timer = FULL_FOODS_INTERVAL;
    return true;
}

// Reads the fish from the simulation, so it has to run before the fish is removed there.
void Room::remember_departure(const QString& player_id, const QString& resume_key) {
    const sim::SimFish* f = _sim.find(player_id);
    if (f != nullptr && f->alive) {
        _departures.insert(player_id, {f->pos, f->score, f->hp, _clock, resume_key});
    } else {
        _departures.remove(player_id);
    }
    // Old entries are swept out only when someone leaves, which is why remembered() checks the age
    // again.
    for (auto it = _departures.begin(); it != _departures.end();) {
        it = _clock - it->at > DEPARTURE_MEMORY ? _departures.erase(it) : std::next(it);
    }
}

std::optional<Room::Departure> Room::remembered(const QString& player_id) const {
    const auto it = _departures.constFind(player_id);
    if (it == _departures.cend() || _clock - it->at > DEPARTURE_MEMORY) {
        return std::nullopt;
    }
    return *it;
}

QJsonObject Room::info_json() const {
    return QJsonObject{
        {QStringLiteral("roomId"), _id},
        {QStringLiteral("roomName"), _name},
        {QStringLiteral("currentPlayers"), player_count()},
        {QStringLiteral("maxPlayers"), _max_players},
        {QStringLiteral("botCount"), _bot_count},
        {QStringLiteral("pingMs"), 25},
        {QStringLiteral("hasInviteCode"), has_invite_code()},
        {QStringLiteral("inviteCode"), QString()},
        {QStringLiteral("status"), 1},
    };
}

} // namespace gw
