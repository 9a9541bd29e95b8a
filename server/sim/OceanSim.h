#pragma once

#include "core/FishMotion.h"
#include "core/Rng.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace gw::sim {

using Vec3 = Vec3d;

// Steering as the client sends it: a move vector of length at most 1 in game axes.
using MoveInput = FishMotion::Input;

struct SimFish {
    QString id;
    QString name;
    QString species;
    bool bot = false;
    Vec3 pos;
    Vec3 vel;
    double facing = 1.0;
    int score = 15;
    double scale = 1.0;
    double hp = 100.0;
    double max_hp = 100.0;
    bool alive = true;
    double respawn_timer = 0.0;
    double invulnerable = 0.0;
    // Whether the fish has not been steered since it spawned (its shield waits for that).
    bool shield_waits = false;
    bool boosting = false;
    // The input in effect and the sequence number it came with (0 before any); a newer one
    // waits for the start of the next step.
    MoveInput input;
    qint64 input_seq = 0;
    MoveInput pending_input;
    qint64 pending_seq = 0;
    bool has_pending = false;
    double since_bitten = 1e9;
    double bite_cooldown = 0.0;
    double boost_debt = 0.0;
    double minnow_tokens = 0.0;
    int kills = 0;
    // Bot state.
    Vec3 wander_goal;
    double think_timer = 0.0;
};

struct Food {
    qint64 id = 0;
    int type = 0;
    Vec3 pos;
    int val = 1;
};

struct SimEvent {
    enum class Type { EatFood, BiteDamage, EatFish };
    Type type = Type::EatFood;
    QString source;
    QString target_fish;
    qint64 target_food = 0;
    int value = 0;
};

// One room's ocean: fishes, foods and the rules between them. It steps only when told to, with
// an explicit dt, so a seeded simulation replays the same way every time.
class OceanSim {
public:
    OceanSim(std::uint64_t seed, int food_count, int bot_count);

    // A player's fish, spawned at a random place with the start score.
    SimFish& add_player(const QString& id, const QString& name, const QString& species);
    void remove_fish(const QString& id);
    SimFish* find(const QString& id);
    const SimFish* find(const QString& id) const;

    // Queues steering for the start of the next step; of several, the newest is applied.
    void set_input(const QString& id, const MoveInput& input, qint64 seq);
    // Forgets which inputs were applied, for a new link that counts its own from the start.
    void restart_inputs(const QString& id);
    // Brings a dead fish back at once; a living one is left alone.
    bool respawn_now(const QString& id);
    // Credits minnows the client saw eaten, as many as the fish can plausibly have eaten.
    int eat_school(const QString& id, int count);
    // Puts a fish back where a reconnecting client left it.
    void restore(const QString& id, const Vec3& pos, int score, double hp);

    void step(double dt);

    const std::vector<SimFish>& fishes() const { return _fishes; }
    std::vector<SimFish>& fishes() { return _fishes; }
    const std::vector<Food>& foods() const { return _foods; }
    std::vector<Food>& foods() { return _foods; }
    // What happened and which foods appeared since the last clear_tick_outputs().
    const std::vector<SimEvent>& events() const { return _events; }
    const std::vector<Food>& added_foods() const { return _added_foods; }
    void clear_tick_outputs();

    int player_count() const;
    double time() const { return _time; }
    // Steps taken so far: the number of the tick that describes the present state.
    qint64 tick() const { return _tick; }
    Rng& rng() { return _rng; }

    static double scale_for(int score, double growth);
    static double speed_for(const SimFish& f);
    static Vec3 mouth_of(const SimFish& f);
    static Vec3 clamp_to_arena(const Vec3& p);

private:
    void _spawn_food();
    void _spawn(SimFish& f, int score);
    void _add_bot();
    void _update_size(SimFish& f);
    void _move(SimFish& f, double dt);
    void _eat_foods(SimFish& f);
    void _bite(SimFish& biter, SimFish& target);
    void _kill(SimFish& eater, SimFish& victim);
    void _add_score(SimFish& f, int points);
    Vec3 _random_point(double margin);
    // A spawn place clear of the fish that could bite one of this size.
    Vec3 _safe_spawn_point(const SimFish& f);

    Rng _rng;
    int _food_target;
    double _time = 0.0;
    qint64 _tick = 0;
    qint64 _next_food_id = 1;
    int _next_bot = 1;
    std::vector<SimFish> _fishes;
    std::vector<Food> _foods;
    std::vector<double> _food_respawns;
    std::vector<SimEvent> _events;
    std::vector<Food> _added_foods;
};

} // namespace gw::sim
