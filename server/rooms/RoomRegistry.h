#pragma once

#include "server/rooms/Room.h"

#include <QJsonArray>
#include <QObject>
#include <memory>
#include <vector>

namespace gw {

// Every room of this server: the four permanent ones and those players create. The realtime
// side and the HTTP side both read and create rooms through it.
class RoomRegistry : public QObject {
    Q_OBJECT
public:
    // A created room with nobody in it closes after this many seconds; one that nobody has
    // joined yet closes sooner, so rooms opened and never used do not hold places. Once more
    // than half the created rooms' cap is taken, both shrink, down to LAST_PLACES_SCALE of
    // themselves at the cap, so the last places free up soon.
    static constexpr double EMPTY_ROOM_LIFETIME = 180.0;
    static constexpr double UNJOINED_ROOM_LIFETIME = 30.0;
    static constexpr double LAST_PLACES_SCALE = 1.0 / 6.0;
    // Created rooms are capped so that a flood of create requests cannot exhaust the machine,
    // and so are the live rooms one account or one address may hold. These are the defaults
    // of the settings.
    static constexpr int MAX_CREATED_ROOMS = 64;
    static constexpr int MAX_ROOMS_PER_OWNER = 3;
    static constexpr int MAX_ROOMS_PER_ADDRESS = 8;
    struct Limits {
        int created = MAX_CREATED_ROOMS;
        int per_owner = MAX_ROOMS_PER_OWNER;
        int per_address = MAX_ROOMS_PER_ADDRESS;
    };
    void set_limits(const Limits& limits) { _limits = limits; }
    const Limits& limits() const { return _limits; }
    // What the lifetimes are multiplied by with this many created rooms open.
    double lifetime_scale(int created) const;

    enum class Refusal { None, ServerFull, OwnerFull, AddressFull };
    struct Created {
        QString room_id; // empty when refused
        Refusal refusal = Refusal::None;
    };
    static constexpr int PERMANENT_MAX_PLAYERS = 36;
    static constexpr int PERMANENT_BOTS = 28;

    explicit RoomRegistry(std::uint64_t seed, int food_count = sim::DEFAULT_FOOD_COUNT,
                          QObject* parent = nullptr);

    Room* find(const QString& room_id);
    // The room whose invite code this is, if any.
    Room* find_by_invite_code(const QString& code);
    // The permanent room with space that has the most players, so that players meet.
    Room* pick_quick_match();
    // Creates a room and answers its id; empty when no more rooms may be created.
    QString create_room(const RoomSettings& settings) {
        return create_room_for(settings, {}, {}).room_id;
    }
    // Creates a room for an account calling from an address, within the limits of both.
    Created create_room_for(const RoomSettings& settings, const QString& owner,
                            const QString& address);

    const std::vector<std::unique_ptr<Room>>& rooms() const { return _rooms; }
    QJsonArray rooms_json() const;
    // The same list as compact JSON text, written again only after a change.
    const QByteArray& rooms_json_text() const;
    // Grows at every change of the list.
    quint64 list_version() const { return _list_version; }
    // Players in rooms plus connected players in the lobby.
    int online_count() const;
    void set_lobby_count(int count) { _lobby_count = count; }

    // Advances every room by dt and closes created rooms that stayed empty too long.
    void step(double dt);
    // Closes the created rooms left empty too long (step does it after stepping every room).
    void close_expired();
    // Room lists shown elsewhere are out of date (players came or went, rooms opened or closed).
    void mark_changed() { Q_EMIT rooms_changed(); }

Q_SIGNALS:
    void rooms_changed();
    void room_closed(const QString& room_id);

private:
    Rng _rng;
    int _food_count;
    int _lobby_count = 0;
    Limits _limits;
    std::vector<std::unique_ptr<Room>> _rooms;
    quint64 _list_version = 1;
    mutable quint64 _text_version = 0;
    mutable QByteArray _list_text;
};

} // namespace gw
