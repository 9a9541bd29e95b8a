/*
 * Owns the rooms, steps them and closes created ones that stay empty. Rooms live behind
 * unique_ptr, so a Room pointer handed out stays good while the list grows, until that room
 * closes. Each change of the list goes out as rooms_changed, which also raises the version that
 * tells rooms_json_text() to rebuild its text.
 */
#include "server/rooms/RoomRegistry.h"

#include <QJsonDocument>
#include <algorithm>
#include <array>

namespace gw {

namespace {

struct PermanentRoom {
    const char* id;
    const char* name;
};

// The lobby's default rooms; the client shows their names in the player's language.
constexpr std::array<PermanentRoom, 4> PERMANENT_ROOMS{{
    {"perm_coral", "Mercan Kayalığı"},
    {"perm_wreck", "Batık Gemi Derinlikleri"},
    {"perm_trench", "Büyük Okyanus Çukuru"},
    {"perm_lagoon", "Tropik Lagün"},
}};

} // namespace

RoomRegistry::RoomRegistry(std::uint64_t seed, int food_count, QObject* parent)
    : QObject(parent)
    , _rng(seed, 0x5eedf00dULL)
    , _food_count(food_count) {
    // Connected before anyone outside can connect, so the version has already grown when later
    // direct listeners ask for the text.
    connect(this, &RoomRegistry::rooms_changed, this, [this] { ++_list_version; });
    for (const PermanentRoom& p : PERMANENT_ROOMS) {
        RoomSettings settings{QString::fromUtf8(p.name), PERMANENT_MAX_PLAYERS, PERMANENT_BOTS, {}};
        _rooms.push_back(std::make_unique<Room>(
            QString::fromLatin1(p.id), settings, true,
            (std::uint64_t(_rng.next_u32()) << 32) | _rng.next_u32(), _food_count));
    }
}

Room* RoomRegistry::find(const QString& room_id) {
    for (const auto& room : _rooms) {
        if (room->id() == room_id) {
            return room.get();
        }
    }
    return nullptr;
}

Room* RoomRegistry::find_by_invite_code(const QString& code) {
    // A blank code names no room, so it is turned away before the search.
    if (code.trimmed().isEmpty()) {
        return nullptr;
    }
    for (const auto& room : _rooms) {
        if (room->has_invite_code() && room->invite_code_matches(code)) {
            return room.get();
        }
    }
    return nullptr;
}

Room* RoomRegistry::pick_quick_match() {
    Room* best = nullptr;
    for (const auto& room : _rooms) {
        // Only a strictly fuller room replaces the best one, so ties go to the earlier room; with
        // the permanent rooms empty that is perm_coral. Null comes back when they are full.
        if (room->permanent() && !room->is_full() &&
            (best == nullptr || room->player_count() > best->player_count())) {
            best = room.get();
        }
    }
    return best;
}

RoomRegistry::Created RoomRegistry::create_room_for(const RoomSettings& settings,
                                                    const QString& owner, const QString& address) {
    // Permanent rooms count toward no limit. An empty owner or address matches nothing, so
    // create_room() meets only the cap on created rooms as long as the other limits are above
    // zero.
    int created = 0;
    int owned = 0;
    int from_address = 0;
    for (const auto& r : _rooms) {
        if (!r->permanent()) {
            ++created;
            owned += !owner.isEmpty() && r->owner() == owner ? 1 : 0;
            from_address += !address.isEmpty() && r->owner_address() == address ? 1 : 0;
        }
    }
    if (created >= _limits.created) {
        return {{}, Refusal::ServerFull};
    }
    if (owned >= _limits.per_owner) {
        return {{}, Refusal::OwnerFull};
    }
    if (from_address >= _limits.per_address) {
        return {{}, Refusal::AddressFull};
    }
    QString id;
    do {
        // Eight hex digits padded with zeros, so a draw of 255 gives room_000000ff; a taken id is
        // drawn again.
        id = QStringLiteral("room_%1").arg(_rng.next_u32(), 8, 16, QLatin1Char('0'));
    } while (find(id) != nullptr);
    const std::uint64_t seed = (std::uint64_t(_rng.next_u32()) << 32) | _rng.next_u32();
    auto room = std::make_unique<Room>(id, settings, false, seed, _food_count);
    room->set_owner(owner, address);
    // The room is in the list before the signal, so listeners can already find it.
    _rooms.push_back(std::move(room));
    Q_EMIT rooms_changed();
    return {id, Refusal::None};
}

QJsonArray RoomRegistry::rooms_json() const {
    QJsonArray list;
    for (const auto& room : _rooms) {
        list.append(room->info_json());
    }
    return list;
}

const QByteArray& RoomRegistry::rooms_json_text() const {
    // The versions start at 0 and 1, so the first call builds the text. A player coming or going
    // raises no version by itself; mark_changed() has to be called for the text to show it. The
    // returned reference changes content at the next rebuild.
    if (_text_version != _list_version) {
        _list_text = QJsonDocument(rooms_json()).toJson(QJsonDocument::Compact);
        _text_version = _list_version;
    }
    return _list_text;
}

int RoomRegistry::online_count() const {
    int count = _lobby_count;
    for (const auto& room : _rooms) {
        count += room->player_count();
    }
    return count;
}

void RoomRegistry::step(double dt) {
    for (const auto& room : _rooms) {
        room->step(dt);
    }
    close_expired();
}

double RoomRegistry::lifetime_scale(int created) const {
    // With a cap of 64, 32 rooms give 1.0, 48 give about 0.58 and 64 give 1/6, which makes 180
    // seconds 30 and 30 seconds 5. The max keeps a cap of zero from dividing by zero.
    const double fill = double(created) / std::max(1, _limits.created);
    if (fill <= 0.5) {
        return 1.0;
    }
    return std::max(LAST_PLACES_SCALE, 1.0 - (fill - 0.5) * 2.0 * (1.0 - LAST_PLACES_SCALE));
}

void RoomRegistry::close_expired() {
    const auto before = _rooms.size();
    // Taken once before anything is erased, so rooms closing in the same pass are measured by the
    // same scale.
    const double scale = lifetime_scale(int(std::count_if(
        _rooms.begin(), _rooms.end(), [](const auto& room) { return !room->permanent(); })));
    QStringList closed;
    std::erase_if(_rooms, [&](const std::unique_ptr<Room>& room) {
        const double lifetime =
            scale * (room->ever_joined() ? EMPTY_ROOM_LIFETIME : UNJOINED_ROOM_LIFETIME);
        const bool expired =
            !room->permanent() && room->player_count() == 0 && room->empty_seconds() >= lifetime;
        if (expired) {
            closed.append(room->id());
        }
        return expired;
    });
    // Sent after the erasing, so a listener works on a finished list; find() no longer knows these
    // ids, and old pointers to the rooms are dead.
    for (const QString& id : closed) {
        Q_EMIT room_closed(id);
    }
    if (_rooms.size() != before) {
        Q_EMIT rooms_changed();
    }
}

} // namespace gw
