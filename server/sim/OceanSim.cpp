/*
 * Runs one room's ocean in fixed passes: inputs and timers, bot steering, movement, eating,
 * biting, then food coming back. Inputs wait on the fish until the next step takes them. Events
 * and newly added foods pile up across steps until clear_tick_outputs() is called, so the caller
 * reads them first and then clears. Score drives scale, and scale drives health, reach and who may
 * bite whom, so code that changes a score must also run _update_size().
 */
#include "server/sim/OceanSim.h"

#include "server/sim/BotBrain.h"
#include "server/sim/BotNames.h"
#include "server/sim/SimValues.h"
#include "server/sim/Species.h"

#include <algorithm>
#include <cmath>

namespace gw::sim {

namespace {

double length(const Vec3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

double distance_sq(const Vec3& a, const Vec3& b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    const double dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

OceanSim::OceanSim(std::uint64_t seed, int food_count, int bot_count)
    : _rng(seed)
    , _food_target(std::clamp(food_count, 0, MAX_FOOD_COUNT)) {
    _foods.reserve(static_cast<std::size_t>(_food_target));
    for (int i = 0; i < _food_target; ++i) {
        _spawn_food();
    }
    for (int i = 0; i < bot_count; ++i) {
        _add_bot();
    }
    // The foods placed here are the starting stock and must not be reported as added by the first
    // tick.
    clear_tick_outputs();
}

double OceanSim::scale_for(int score, double growth) {
    // Growth follows the square root of the score: at four times START_SCORE the root has doubled,
    // at nine times tripled. Scores under START_SCORE count as START_SCORE, so the scale is never
    // below 1.0 for a growth that is not negative.
    const double above = std::sqrt(std::max(score, START_SCORE)) - std::sqrt(double(START_SCORE));
    return std::min(MAX_SCALE, 1.0 + growth * GROWTH_PER_ROOT * above);
}

double OceanSim::speed_for(const SimFish& f) {
    return FishMotion::speed(species(f.species).speed, f.scale, f.boosting);
}

Vec3 OceanSim::mouth_of(const SimFish& f) {
    const double speed = length(f.vel);
    // A slow fish has no steady direction of travel, so its mouth sits to the side it faces; above
    // a speed of 5 it follows the velocity.
    Vec3 dir{f.facing >= 0 ? 1.0 : -1.0, 0, 0};
    if (speed > 5.0) {
        dir = {f.vel.x / speed, f.vel.y / speed, f.vel.z / speed};
    }
    const double reach = MOUTH_OFFSET * f.scale;
    return {f.pos.x + dir.x * reach, f.pos.y + dir.y * reach, f.pos.z + dir.z * reach};
}

Vec3 OceanSim::clamp_to_arena(const Vec3& p) {
    return FishMotion::clamp_to_arena(p);
}

Vec3 OceanSim::_random_point(double margin) {
    // Depth gets a quarter of the margin: 40 keeps a point 40 from the sides but 10 from the front
    // and back.
    return {_rng.randf_range(ARENA_MIN_X + margin, ARENA_MAX_X - margin),
            _rng.randf_range(ARENA_MIN_Y + margin, ARENA_MAX_Y - margin),
            _rng.randf_range(ARENA_MIN_Z + margin * 0.25, ARENA_MAX_Z - margin * 0.25)};
}

void OceanSim::_spawn_food() {
    Food food;
    food.id = _next_food_id++;
    // One roll is split into bands, type 2 first and then type 1; a roll beyond both keeps the
    // defaults of Food.
    const double roll = _rng.randf();
    if (roll < FOOD_SHARE_TYPE2) {
        food.type = 2;
        food.val = 5;
    } else if (roll < FOOD_SHARE_TYPE2 + FOOD_SHARE_TYPE1) {
        food.type = 1;
        food.val = 2;
    }
    food.pos = _random_point(40.0);
    _foods.push_back(food);
    _added_foods.push_back(food);
}

// Tries random points until one is at least SAFE_SPAWN_DISTANCE from any living fish big enough to
// bite this one, and otherwise settles for the best of SPAWN_TRIES. Without such a fish the
// distance stays at 1e300 and the first point is taken. It compares scales, so the size of f must
// be set beforehand.
Vec3 OceanSim::_safe_spawn_point(const SimFish& f) {
    Vec3 best;
    double best_d_sq = -1.0;
    const double safe_sq = SAFE_SPAWN_DISTANCE * SAFE_SPAWN_DISTANCE;
    for (int i = 0; i < SPAWN_TRIES && best_d_sq < safe_sq; ++i) {
        const Vec3 p = _random_point(SPAWN_MARGIN);
        double nearest_sq = 1e300;
        for (const SimFish& other : _fishes) {
            if (&other != &f && other.alive && other.scale >= f.scale * BITE_SIZE_RATIO) {
                nearest_sq = std::min(nearest_sq, distance_sq(p, other.pos));
            }
        }
        if (nearest_sq > best_d_sq) {
            best = p;
            best_d_sq = nearest_sq;
        }
    }
    return best;
}

void OceanSim::_spawn(SimFish& f, int score) {
    f.score = score;
    // Size comes before position, because the search for a safe point needs the scale, and before
    // the last line, which fills health up to the new maximum.
    _update_size(f);
    f.pos = _safe_spawn_point(f);
    f.vel = {};
    f.alive = true;
    f.respawn_timer = 0.0;
    // The long shield is given first; step() cuts it down once the fish steers.
    f.invulnerable = SPAWN_SHIELD_IDLE_MAX;
    f.shield_waits = true;
    f.boosting = false;
    f.input = {};
    // Stands for a bite long past, so the wait after a bite does not hold back a fresh fish.
    f.since_bitten = 1e9;
    f.bite_cooldown = 0.0;
    f.boost_debt = 0.0;
    f.minnow_tokens = MINNOW_BURST;
    f.think_timer = 0.0;
    f.wander_goal = f.pos;
    f.hp = f.max_hp;
}

void OceanSim::_add_bot() {
    SimFish bot;
    bot.id = QStringLiteral("bot_%1").arg(_next_bot);
    bot.name = bot_name(_next_bot - 1);
    ++_next_bot;
    const auto all = all_species();
    bot.species = QString::fromLatin1(all[_rng.bounded(std::uint32_t(all.size()))].id);
    bot.bot = true;
    _spawn(bot, int(_rng.randi_range(START_SCORE, 70)));
    _fishes.push_back(bot);
}

SimFish& OceanSim::add_player(const QString& id, const QString& name, const QString& sp) {
    // A second join under the same id replaces the old fish instead of leaving two. The returned
    // reference is good only until fish are added or removed.
    remove_fish(id);
    SimFish f;
    f.id = id;
    f.name = name;
    f.species = sp;
    _spawn(f, START_SCORE);
    _fishes.push_back(f);
    return _fishes.back();
}

void OceanSim::remove_fish(const QString& id) {
    std::erase_if(_fishes, [&](const SimFish& f) { return f.id == id; });
}

SimFish* OceanSim::find(const QString& id) {
    for (SimFish& f : _fishes) {
        if (f.id == id) {
            return &f;
        }
    }
    return nullptr;
}

const SimFish* OceanSim::find(const QString& id) const {
    // The other overload changes nothing itself, so casting const away here is sound.
    return const_cast<OceanSim*>(this)->find(id);
}

// Dead players count too, so a room whose players are waiting to respawn goes on stepping.
int OceanSim::player_count() const {
    return int(
        std::count_if(_fishes.begin(), _fishes.end(), [](const SimFish& f) { return !f.bot; }));
}

void OceanSim::set_input(const QString& id, const MoveInput& input, qint64 seq) {
    if (SimFish* f = find(id)) {
        // A later input overwrites one still waiting, so a step applies just the newest. input_seq
        // follows only when the input is taken, and so tells which input the simulation has
        // reached.
        f->pending_input = input;
        f->pending_seq = seq;
        f->has_pending = true;
    }
}

void OceanSim::restart_inputs(const QString& id) {
    if (SimFish* f = find(id)) {
        // Numbering starts over and a waiting input is dropped, since its old number would
        // otherwise come back at the next step. The input already in force stays.
        f->input_seq = 0;
        f->has_pending = false;
    }
}

bool OceanSim::respawn_now(const QString& id) {
    SimFish* f = find(id);
    // A living fish is refused, as a respawn would move it and refill its health; a dead one skips
    // what is left of its delay.
    if (f == nullptr || f->alive) {
        return false;
    }
    _spawn(*f, START_SCORE);
    return true;
}

int OceanSim::eat_school(const QString& id, int count) {
    SimFish* f = find(id);
    if (f == nullptr || !f->alive || count <= 0) {
        return 0;
    }
    // Whole tokens are credited and the fraction stays: with 3.7 tokens a claim of 5 gives 3 and
    // leaves 0.7. The small addend keeps a sum like 2.9999999999 from counting as 2.
    const int credited = std::min(count, int(std::floor(f->minnow_tokens + 1e-9)));
    f->minnow_tokens -= credited;
    _add_score(*f, credited * MINNOW_SCORE);
    return credited;
}

// Puts a fish back to an earlier state, held within the arena and the score range. Health comes
// last because its upper bound is the maximum that belongs to the restored score; the lower bound
// of 1 keeps the fish from coming back alive with no health.
void OceanSim::restore(const QString& id, const Vec3& pos, int score, double hp) {
    SimFish* f = find(id);
    if (f == nullptr) {
        return;
    }
    f->pos = clamp_to_arena(pos);
    f->score = std::clamp(score, START_SCORE, MAX_SCORE);
    _update_size(*f);
    f->hp = std::clamp(hp, 1.0, f->max_hp);
}

void OceanSim::clear_tick_outputs() {
    _events.clear();
    _added_foods.clear();
}

void OceanSim::_add_score(SimFish& f, int points) {
    f.score = std::clamp(f.score + points, START_SCORE, MAX_SCORE);
    _update_size(f);
}

// Growing adds the gain in maximum health to the current health as well: when the maximum goes
// from 100 to 110, a fish at 40 rises to 50. Shrinking takes away only what lies above the new
// maximum.
void OceanSim::_update_size(SimFish& f) {
    f.scale = scale_for(f.score, species(f.species).growth);
    const double new_max = BASE_MAX_HP + MAX_HP_PER_SCALE * (f.scale - 1.0);
    if (new_max > f.max_hp) {
        f.hp += new_max - f.max_hp;
    }
    f.max_hp = new_max;
    f.hp = std::min(f.hp, f.max_hp);
}

void OceanSim::_move(SimFish& f, double dt) {
    // FishMotion works on a copy of the state, so what it changes must be copied back. The score
    // is among it, and the size is worked out again when the step reports a new score.
    FishMotion::State m{f.pos, f.vel, f.score, f.boost_debt, f.since_bitten, f.boosting};
    const bool rescored = FishMotion::step(m, f.input, species(f.species).speed, f.scale, dt);
    f.pos = m.pos;
    f.vel = m.vel;
    f.score = m.score;
    f.boost_debt = m.boost_debt;
    f.boosting = m.boosting;
    if (rescored) {
        _update_size(f);
    }
    // Moving almost straight up, down or in depth keeps the last facing, so the fish does not flip
    // back and forth.
    if (std::abs(f.vel.x) > 1.0) {
        f.facing = f.vel.x >= 0 ? 1.0 : -1.0;
    }
}

void OceanSim::_eat_foods(SimFish& f) {
    // Mouth and radius are taken once, so growth from food eaten here widens the reach only from
    // the next step on.
    const Vec3 mouth = mouth_of(f);
    const double mouth_r = EAT_RADIUS * (0.5 + 0.5 * f.scale);
    const double reach = mouth_r + MAX_FOOD_RADIUS;
    int eaten = 0;
    for (std::size_t i = 0; i < _foods.size() && eaten < MAX_FOODS_EATEN_PER_STEP;) {
        const Food& food = _foods[i];
        // The largest food radius is in reach, so this quick test on one axis drops no food the
        // exact one would accept.
        if (std::abs(food.pos.x - mouth.x) > reach) {
            ++i;
            continue;
        }
        const double r = mouth_r + food_radius(food.type);
        if (distance_sq(food.pos, mouth) > r * r) {
            ++i;
            continue;
        }
        SimEvent ev;
        ev.type = SimEvent::Type::EatFood;
        ev.source = f.id;
        ev.target_food = food.id;
        ev.value = food.val;
        _events.push_back(ev);
        _add_score(f, food.val);
        // The return is noted as a moment of simulated time, which step() compares with _time.
        _food_respawns.push_back(_time + _rng.randf_range(FOOD_RESPAWN_MIN, FOOD_RESPAWN_MAX));
        // The last food fills the gap, so i stays put to test it next. The order of the foods is
        // not kept.
        _foods[i] = _foods.back();
        _foods.pop_back();
        ++eaten;
    }
}

void OceanSim::_bite(SimFish& biter, SimFish& target) {
    // A biter of scale 3 on a target of scale 2 does 1.5 times BITE_DAMAGE; the ratio stops at
    // BITE_DAMAGE_MAX_RATIO.
    const double ratio = std::clamp(biter.scale / target.scale, 1.0, BITE_DAMAGE_MAX_RATIO);
    target.hp -= BITE_DAMAGE * ratio;
    // Restarts the wait before the target heals again.
    target.since_bitten = 0.0;
    biter.bite_cooldown = BITE_COOLDOWN;
    SimEvent ev;
    ev.type = SimEvent::Type::BiteDamage;
    ev.source = biter.id;
    ev.target_fish = target.id;
    _events.push_back(ev);
    if (target.hp <= 0.0) {
        _kill(biter, target);
    }
}

void OceanSim::_kill(SimFish& eater, SimFish& victim) {
    SimEvent ev;
    ev.type = SimEvent::Type::EatFish;
    ev.source = eater.id;
    ev.target_fish = victim.id;
    _events.push_back(ev);
    // Rewards the eater from the score the victim died with; that score stays on the dead fish
    // until _spawn() sets a new one.
    _add_score(eater, int(std::lround(victim.score * KILL_SCORE_SHARE)));
    ++eater.kills;
    victim.alive = false;
    victim.hp = 0.0;
    victim.vel = {};
    victim.boosting = false;
    // Clears the steering so the body does not hold on to its last command while it waits for
    // RESPAWN_DELAY.
    victim.input = {};
    victim.respawn_timer = RESPAWN_DELAY;
}

void OceanSim::step(double dt) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(dt > 0.0)) {
        return;
    }
    _time += dt;
    ++_tick;

    // Inputs are taken for dead fish too, so their sequence numbers keep advancing during the
    // respawn wait.
    for (SimFish& f : _fishes) {
        if (f.has_pending) {
            f.input = f.pending_input;
            f.input_seq = f.pending_seq;
            f.has_pending = false;
        }
        f.since_bitten += dt;
        f.bite_cooldown = std::max(0.0, f.bite_cooldown - dt);
        f.invulnerable = std::max(0.0, f.invulnerable - dt);
        const MoveInput& in = f.input;
        if (f.shield_waits && in.mx * in.mx + in.my * in.my + in.mz * in.mz >
                                  FishMotion::STEER_THRESHOLD * FishMotion::STEER_THRESHOLD) {
            // Steered at last: what is left of the short shield still holds.
            f.shield_waits = false;
            // Takes off the difference between the two shields, as if the short one had run since
            // the spawn. With 10 and 3 seconds, steering after 1 second turns the remaining 9 into
            // 2; after 5 seconds nothing is left.
            f.invulnerable =
                std::max(0.0, f.invulnerable - (SPAWN_SHIELD_IDLE_MAX - SPAWN_INVULNERABLE));
        }
        if (!f.alive) {
            f.respawn_timer = std::max(0.0, f.respawn_timer - dt);
            if (f.respawn_timer <= 0.0) {
                _spawn(f, f.bot ? int(_rng.randi_range(START_SCORE, 70)) : START_SCORE);
            }
            // A fish that has just respawned also skips the refill and healing below, as _spawn()
            // has filled both.
            continue;
        }
        f.minnow_tokens = std::min(MINNOW_BURST, f.minnow_tokens + MINNOWS_PER_SECOND * dt);
        if (f.since_bitten > REGEN_DELAY) {
            f.hp = std::min(f.max_hp, f.hp + REGEN_PER_SECOND * dt);
        }
    }

    // Steering has a pass of its own, so bots see this step's respawns, and before movement, so
    // their choice takes effect in the same step.
    for (SimFish& f : _fishes) {
        if (f.bot && f.alive) {
            steer_bot(f, *this, dt);
        }
    }
    for (SimFish& f : _fishes) {
        if (f.alive) {
            _move(f, dt);
        }
    }
    // Eating waits until each living fish has moved, so a fish's place in the list gives it no
    // head start in position.
    for (SimFish& f : _fishes) {
        if (f.alive) {
            _eat_foods(f);
        }
    }

    for (SimFish& biter : _fishes) {
        // Checked as the loop reaches each fish, so one killed earlier in this pass does not bite
        // back.
        if (!biter.alive || biter.bite_cooldown > 0.0) {
            continue;
        }
        const Vec3 mouth = mouth_of(biter);
        for (SimFish& target : _fishes) {
            if (&target == &biter || !target.alive || target.invulnerable > 0.0 ||
                biter.scale < target.scale * BITE_SIZE_RATIO) {
                continue;
            }
            const double reach = BODY_RADIUS * target.scale + BITE_REACH * biter.scale;
            if (distance_sq(mouth, target.pos) <= reach * reach) {
                _bite(biter, target);
                // One bite per fish and step; among several targets in reach the first in the list
                // is taken, not the nearest.
                break;
            }
        }
    }

    // Eaten foods come back elsewhere after a short while, keeping the count steady.
    for (std::size_t i = 0; i < _food_respawns.size();) {
        if (_food_respawns[i] <= _time) {
            // The last entry fills the gap and is tested next, so i advances only past entries
            // still waiting.
            _food_respawns[i] = _food_respawns.back();
            _food_respawns.pop_back();
            _spawn_food();
        } else {
            ++i;
        }
    }
}

} // namespace gw::sim
