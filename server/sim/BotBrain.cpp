/*
 * Picks a bot's next steering by looking through the fish and foods of its simulation. The first
 * choice that applies wins: flee, hunt, feed, wander. It writes only the bot's input, timer and
 * wander goal; the simulation moves the fish afterwards, and between thoughts the last input stays
 * in force.
 */
#include "server/sim/BotBrain.h"

#include "server/sim/OceanSim.h"
#include "server/sim/SimValues.h"

#include <cmath>
#include <limits>

namespace gw::sim {

namespace {

constexpr double THREAT_RANGE = 420.0;
constexpr double PREY_RANGE = 550.0;
constexpr double FOOD_RANGE = 700.0;
constexpr double WANDER_SPEED = 0.7;

double distance_sq(const Vec3& a, const Vec3& b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    const double dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The input is the unit direction times magnitude, so 0.7 means seven tenths of full steering
// however far the goal is. A goal at the bot's own position has no direction and stops the
// steering.
void head_for(SimFish& bot, const Vec3& goal, double magnitude, bool boost) {
    const Vec3 d{goal.x - bot.pos.x, goal.y - bot.pos.y, goal.z - bot.pos.z};
    const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (len < 1e-6) {
        bot.input = {};
        return;
    }
    bot.input = {d.x / len * magnitude, d.y / len * magnitude, d.z / len * magnitude, boost};
}

} // namespace

void steer_bot(SimFish& bot, OceanSim& sim, double dt) {
    bot.think_timer -= dt;
    if (bot.think_timer > 0.0) {
        return;
    }
    Rng& rng = sim.rng();
    // Bots think a few times a second, staggered, so their choices look unhurried.
    bot.think_timer = rng.randf_range(0.25, 0.5);

    const SimFish* threat = nullptr;
    const SimFish* prey = nullptr;
    // The best distance starts at the squared range, so one comparison serves both as range limit
    // and as search for the nearest.
    double threat_d = THREAT_RANGE * THREAT_RANGE;
    double prey_d = PREY_RANGE * PREY_RANGE;
    for (const SimFish& other : sim.fishes()) {
        if (&other == &bot || !other.alive) {
            continue;
        }
        const double d = distance_sq(bot.pos, other.pos);
        // A bot that is still shielded cannot be bitten, so it sees no threats and is free to
        // hunt.
        if (other.scale >= bot.scale * BITE_SIZE_RATIO && bot.invulnerable <= 0.0 && d < threat_d) {
            threat = &other;
            threat_d = d;
        } else if (bot.scale >= other.scale * BITE_SIZE_RATIO && other.invulnerable <= 0.0 &&
                   d < prey_d) {
            prey = &other;
            prey_d = d;
        }
    }

    if (threat != nullptr) {
        // The threat's position mirrored through the bot: with the bot at x 100 and the threat at
        // 130, the goal is 70.
        const Vec3 away{2 * bot.pos.x - threat->pos.x, 2 * bot.pos.y - threat->pos.y,
                        2 * bot.pos.z - threat->pos.z};
        head_for(bot, away, 1.0, bot.score > 25 && threat_d < 220.0 * 220.0);
        return;
    }
    if (prey != nullptr) {
        head_for(bot, prey->pos, 1.0, bot.score > 30 && prey_d < 250.0 * 250.0);
        return;
    }

    const Food* nearest = nullptr;
    double food_d = FOOD_RANGE * FOOD_RANGE;
    for (const Food& food : sim.foods()) {
        // A cheap test on one axis that spares most distant foods the full distance.
        if (std::abs(food.pos.x - bot.pos.x) > FOOD_RANGE) {
            continue;
        }
        const double d = distance_sq(bot.pos, food.pos);
        if (d < food_d) {
            food_d = d;
            nearest = &food;
        }
    }
    // In about 15 of 100 thoughts the bot leaves food in reach alone and wanders.
    if (nearest != nullptr && rng.randf() < 0.85) {
        head_for(bot, nearest->pos, 0.85, false);
        return;
    }

    // A new goal is drawn on coming within 120 units, or by a 5 in 100 chance. Spawning sets the
    // goal to the fish's own position, so a fresh bot soon draws a real one.
    if (distance_sq(bot.pos, bot.wander_goal) < 120.0 * 120.0 || rng.randf() < 0.05) {
        bot.wander_goal = {rng.randf_range(ARENA_MIN_X + SPAWN_MARGIN, ARENA_MAX_X - SPAWN_MARGIN),
                           rng.randf_range(ARENA_MIN_Y + SPAWN_MARGIN, ARENA_MAX_Y - SPAWN_MARGIN),
                           rng.randf_range(ARENA_MIN_Z + 40, ARENA_MAX_Z - 40)};
    }
    head_for(bot, bot.wander_goal, WANDER_SPEED, false);
}

} // namespace gw::sim
