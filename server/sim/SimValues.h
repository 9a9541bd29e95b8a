#pragma once

#include "core/FishMotion.h"

// Tuning of the ocean simulation. server/README.md lists these values and what they feel like.
namespace gw::sim {

// Arena of game space; z is height. Movement and its arena are shared with the client.
constexpr double ARENA_MIN_X = FishMotion::ARENA_MIN_X;
constexpr double ARENA_MAX_X = FishMotion::ARENA_MAX_X;
constexpr double ARENA_MIN_Y = FishMotion::ARENA_MIN_Y;
constexpr double ARENA_MAX_Y = FishMotion::ARENA_MAX_Y;
constexpr double ARENA_MIN_Z = FishMotion::ARENA_MIN_Z;
constexpr double ARENA_MAX_Z = FishMotion::ARENA_MAX_Z;
// Spawns keep clear of the walls.
constexpr double SPAWN_MARGIN = 150.0;

constexpr int START_SCORE = FishMotion::START_SCORE;
constexpr int MAX_SCORE = 99999;
// Size factor = 1 + growth * GROWTH_PER_ROOT * (sqrt(score) - sqrt(15)), capped.
constexpr double GROWTH_PER_ROOT = 0.12;
constexpr double MAX_SCALE = 4.5;

// Health: 100 at size 1, more for bigger fish; regrows after a quiet spell.
constexpr double BASE_MAX_HP = 100.0;
constexpr double MAX_HP_PER_SCALE = 20.0;
constexpr double REGEN_DELAY = 3.0;
constexpr double REGEN_PER_SECOND = 6.0;
// A spawned fish keeps its shield until it is first steered, at least SPAWN_INVULNERABLE and at
// most SPAWN_SHIELD_IDLE_MAX seconds, so a child still finding the controls is not eaten.
constexpr double SPAWN_INVULNERABLE = 3.0;
constexpr double SPAWN_SHIELD_IDLE_MAX = 12.0;
// A fish spawns at least this far from every fish big enough to bite it (beyond a bot's chase
// range, two seconds of a big fish's boost), the best of this many random places.
constexpr double SAFE_SPAWN_DISTANCE = 900.0;
constexpr int SPAWN_TRIES = 16;
constexpr double RESPAWN_DELAY = 5.0;

// Mouth and body sizes in game units at size factor 1.
constexpr double MOUTH_OFFSET = 16.0;
// A food is eaten when it touches the mouth ball: EAT_RADIUS (at size factor 1) around the
// mouth point plus the food's own radius. The ball reaches from the fish's middle to past its
// nose (the body is about 85 units long), so a food the drawn head touches, or passes within
// about a third of a body length of, is eaten: a child steering with a mouse or a thumb aims
// the fish it sees, not a point.
constexpr double EAT_RADIUS = 34.0;
// Radius of the creature the client draws for a food type (about one render unit, 25 game
// units, across; the rare mussel is bigger).
constexpr double FOOD_RADIUS[] = {12.0, 12.0, 16.0};
constexpr double MAX_FOOD_RADIUS = 16.0;
constexpr double food_radius(int type) {
    return type >= 0 && type <= 2 ? FOOD_RADIUS[type] : FOOD_RADIUS[0];
}
constexpr double BODY_RADIUS = 22.0;
constexpr double BITE_REACH = 14.0;
// "Clearly bigger": the biter's size factor must be this many times the target's.
constexpr double BITE_SIZE_RATIO = 1.12;
constexpr double BITE_COOLDOWN = 0.6;
constexpr double BITE_DAMAGE = 18.0;
constexpr double BITE_DAMAGE_MAX_RATIO = 2.5;
// Share of the eaten fish's score the eater gains.
constexpr double KILL_SCORE_SHARE = 0.5;
constexpr int MAX_FOODS_EATEN_PER_STEP = 4;

// Foods: types 0, 1, 2 are worth 1, 2, 5 points and appear at these shares.
constexpr int DEFAULT_FOOD_COUNT = 2500;
constexpr int MAX_FOOD_COUNT = 4000;
constexpr double FOOD_SHARE_TYPE1 = 0.13;
constexpr double FOOD_SHARE_TYPE2 = 0.04;
constexpr double FOOD_RESPAWN_MIN = 1.0;
constexpr double FOOD_RESPAWN_MAX = 4.0;

// Minnow schools are simulated by the client; the server credits what a fish can plausibly eat.
constexpr int MINNOW_SCORE = 2;
constexpr double MINNOW_BURST = 10.0;
constexpr double MINNOWS_PER_SECOND = 6.0;

} // namespace gw::sim
