#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace gw {

// One fish of a tick. A std::optional field is one whose absence means "keep what was shown
// before" for the fish actor; the others carry their wire default.
struct FishSnapshot {
    QString id;                     // numbers arrive as their text form
    std::optional<QString> name;    // first sight: "Balık"
    std::optional<QString> fish_id; // species; first sight: "clownfish"
    std::optional<double> px;       // reconciliation counts a missing coordinate as 0
    std::optional<double> py;
    std::optional<double> pz;
    double vx = 0.0;
    double vy = 0.0;
    double vz = 0.0;
    double facing = 1.0;
    double scale = 1.0;
    std::optional<qint64> score;  // first sight: 15
    std::optional<double> hp;     // first sight: 100
    std::optional<double> max_hp; // first sight: 100
    bool alive = true;
    double respawn_timer = 0.0;
    bool boost = false;
    bool bot = false;
    bool invulnerable = false;

    bool operator==(const FishSnapshot&) const = default;
};

struct FoodItem {
    qint64 id = 0;
    qint64 type = 0; // 1 and 2 are special kinds, anything else an ordinary pellet
    double px = 0.0;
    double py = 0.0;
    double pz = 0.0;
    qint64 val = 1;

    bool operator==(const FoodItem&) const = default;
};

enum class TickEventType { EatFood, BiteDamage, EatFish };

// Events of other types never reach a GameTick: the decoder drops them.
struct TickEvent {
    TickEventType type = TickEventType::EatFood;
    QString source;                       // acting fish, as text
    QString target;                       // food or fish id, as text
    std::optional<qint64> target_food_id; // when target is a whole number or a digit string
    QString msg = QStringLiteral("+1");

    bool operator==(const TickEvent&) const = default;
};

struct LeaderboardEntry {
    qint64 rank = 0; // the decoder fills a missing rank with the 1-based position
    QString id;
    QString name = QStringLiteral("USER");
    qint64 score = 0;

    bool operator==(const LeaderboardEntry&) const = default;
};

// The "data" object of a game_tick. `foods_full`, `foods`, `added_foods` and `events` are absent
// when the key is missing or not of its kind, because the folding and the match controller treat
// "absent" differently from "empty".
//
// Food application by a reader: when the full list applies (`foods` present and `foods_full`
// true; the match controller counts a missing `foods_full` as true), the field becomes `foods`
// and then `added_foods`, if present, is added; otherwise `added_foods` is added. Adding skips
// ids already present, so additions that the full list already holds change nothing.
struct GameTick {
    std::vector<FishSnapshot> fishes;
    std::optional<std::vector<TickEvent>> events;
    std::optional<bool> foods_full;
    std::optional<std::vector<FoodItem>> foods;
    std::optional<std::vector<FoodItem>> added_foods;
    std::vector<LeaderboardEntry> leaderboard;
    // The server's step number, and the last input `seq` it applied for this player (0 before
    // any); absent from servers that do not acknowledge inputs.
    std::optional<qint64> tick;
    std::optional<qint64> ack_seq;

    // The rule of the match controller: a missing "foodsFull" counts as true.
    bool applies_full_food_list() const { return foods.has_value() && foods_full.value_or(true); }

    bool operator==(const GameTick&) const = default;
};

} // namespace gw
