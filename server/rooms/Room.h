#pragma once

#include "server/sim/OceanSim.h"
#include "server/sim/SimValues.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

namespace gw {

struct RoomSettings {
    QString name;
    int max_players = 12;
    int bot_count = 8;
    QString invite_code;
};

// One ocean room: its settings and its own independent simulation.
class Room {
public:
    static constexpr int MIN_PLAYERS = 1;
    static constexpr int MAX_PLAYERS = 36;
    static constexpr int MAX_BOTS = 36;
    // Names are cleaned as nicknames are, and cut to this many code points.
    static constexpr int NAME_LENGTH = 32;
    static constexpr int INVITE_CODE_LENGTH = 16;
    // Members get the whole food list this often, so any drift in their copy heals.
    static constexpr double FULL_FOODS_INTERVAL = 10.0;
    // A departed player's fish is remembered this long, so a reconnect can resume it.
    static constexpr double DEPARTURE_MEMORY = 60.0;

    Room(QString id, const RoomSettings& settings, bool permanent, std::uint64_t seed,
         int food_count = sim::DEFAULT_FOOD_COUNT);

    const QString& id() const { return _id; }
    const QString& name() const { return _name; }
    int max_players() const { return _max_players; }
    int bot_count() const { return _bot_count; }
    const QString& invite_code() const { return _invite_code; }
    bool has_invite_code() const { return !_invite_code.isEmpty(); }
    bool permanent() const { return _permanent; }
    bool invite_code_matches(const QString& code) const;

    sim::OceanSim& sim() { return _sim; }
    const sim::OceanSim& sim() const { return _sim; }
    int player_count() const { return _sim.player_count(); }
    bool is_full() const { return player_count() >= _max_players; }

    // Steps the simulation when anyone is in the room; counts idle time otherwise.
    void step(double dt);
    double empty_seconds() const { return _empty_seconds; }
    // Whether anyone has been in the room since it opened.
    bool ever_joined() const { return _ever_joined; }

    // Who opened a created room: an account and the address it came from.
    void set_owner(const QString& user_id, const QString& address) {
        _owner = user_id;
        _owner_address = address;
    }
    const QString& owner() const { return _owner; }
    const QString& owner_address() const { return _owner_address; }
    // True once per full-food interval of simulated time.
    bool take_full_foods_due();

    // What the room last saw of a player's fish: a rejoin is trusted up to this and no further.
    struct Departure {
        sim::Vec3 pos;
        int score = 0;
        double hp = 0.0;
        double at = 0.0;
        // The key the owner was given with the fish; a resume needs it.
        QString resume_key;
    };
    // Records the fish as it leaves, with the key its owner holds; a dead fish leaves nothing
    // to resume.
    void remember_departure(const QString& player_id, const QString& resume_key);
    // The fish the player left with, if that was recent.
    std::optional<Departure> remembered(const QString& player_id) const;
    void forget_departure(const QString& player_id) { _departures.remove(player_id); }

    // The room as the lobby lists it. The invite code itself is never listed.
    QJsonObject info_json() const;

private:
    QString _id;
    QString _name;
    int _max_players;
    int _bot_count;
    QString _invite_code;
    bool _permanent;
    sim::OceanSim _sim;
    double _empty_seconds = 0.0;
    bool _ever_joined = false;
    QString _owner;
    QString _owner_address;
    double _full_foods_timer = FULL_FOODS_INTERVAL;
    QHash<QString, Departure> _departures;
    double _clock = 0.0;
};

} // namespace gw
