/*
 * Moves schools of minnows along smooth sweeps and lets the player scatter and eat them. build
 * places the members from the random stream; after that each step takes a school's centre from the
 * clock and moves the members to suit, as one rigid body when the school is far or unattended, one
 * by one when the player is near. Every change to a minnow's place goes through _write, which
 * refreshes its transform and marks the school dirty for whoever draws it. build has to run before
 * any step, since the school list is empty until then.
 */
#include "ocean/MinnowSchools.h"

#include "core/Rng.h"
#include "ocean/Terrain.h"
#include "ocean/WorldTools.h"

#include <algorithm>
#include <cmath>

namespace gw {

namespace {
constexpr Rgba SCHOOL_COLOURS[4] = {
    {0.6f, 0.92f, 1.0f}, {1.0f, 0.86f, 0.18f}, {1.0f, 0.5f, 0.18f}, {0.42f, 1.0f, 0.82f}};
constexpr Rgba WHITE{1, 1, 1};
constexpr float CRUISE = 4.5f;
} // namespace

// The order of the draws is part of the result: the centre, then offsets, size and colour blend
// for each member, then speed, phase and amp. Adding or moving a draw changes every later value
// taken from the same rng.
void MinnowSchools::build(Rng& rng) {
    _schools.assign(SCHOOL_COUNT, School{});
    for (int i = 0; i < SCHOOL_COUNT; ++i) {
        School& s = _schools[static_cast<std::size_t>(i)];
        s.colour = SCHOOL_COLOURS[i % 4];
        s.cx = rng.randf_range(-42, 42);
        s.cy = rng.randf_range(-4, 21);
        s.cz = rng.randf_range(-68, 68);
        const QVector3D home(static_cast<float>(s.cx), static_cast<float>(s.cy),
                             static_cast<float>(s.cz));
        s.members.resize(MEMBERS);
        s.transforms.resize(MEMBERS);
        s.colours.resize(MEMBERS);
        for (std::size_t m = 0; m < MEMBERS; ++m) {
            Minnow& mn = s.members[m];
            const auto ox = static_cast<float>(rng.randf_range(-5.5, 5.5));
            const auto oy = static_cast<float>(rng.randf_range(-1.4, 1.4));
            const auto oz = static_cast<float>(rng.randf_range(-4.5, 4.5));
            mn.home_off = QVector3D(ox, oy, oz);
            mn.pos = home + mn.home_off;
            mn.vel = QVector3D(CRUISE, 0, 0);
            mn.size_mul = rng.randf_range(0.82, 1.15);
            // _write reads members[m] and stores into transforms[m], so place, velocity and size
            // are set first and the vectors already have their full length.
            _write(s, m);
            s.colours[m] = blend(s.colour, WHITE, rng.randf_range(0.0, 0.22));
        }
        s.speed = rng.randf_range(0.08, 0.16);
        s.phase = rng.randf_range(0, 10);
        s.amp = rng.randf_range(55, 105);
        s.center = home;
        s.far_accum = 0.0;
        s.dirty = true;
    }
}

// With the fish straight below, away points along (0, 1, 0): y is held to 0.45, the empty heading
// falls back to +x, and the result is about (0.893, 0.45, 0), still of length 1. A zero away also
// gives +x, because normalized() returns a zero vector for it.
QVector3D MinnowSchools::flee_direction(const QVector3D& away) {
    const QVector3D dir = away.normalized();
    const float y = std::clamp(dir.y(), -MAX_FLEE_RISE, MAX_FLEE_RISE);
    // Keep the heading and limit the slope of the unit direction itself; a plain renormalise
    // would send a minnow straight down when the fish is right above it.
    QVector3D flat(dir.x(), 0.0f, dir.z());
    flat = flat.lengthSquared() > 1e-8f ? flat.normalized() : QVector3D(1, 0, 0);
    return flat * std::sqrt(1.0f - y * y) + QVector3D(0, y, 0);
}

// The centre depends only on t and the school's own numbers, not on the previous step, so skipped
// or uneven steps add no drift.
QVector3D MinnowSchools::center_at(const School& s, double t) const {
    return {static_cast<float>(s.cx + std::sin(t * s.speed + s.phase) * s.amp),
            static_cast<float>(s.cy + 1.2 * std::sin(0.4 * t + s.phase)),
            static_cast<float>(s.cz + 12.0 * std::cos(0.28 * t + s.phase))};
}

// A negative override means the minnow's own size_mul. An eaten one is written at 0.0001, which
// shrinks it out of sight while it keeps its slot.
void MinnowSchools::_write(School& s, std::size_t i, double scale_override) {
    const Minnow& m = s.members[i];
    s.transforms[i] =
        world_tools::minnow_xform(m.pos, m.vel, scale_override >= 0 ? scale_override : m.size_mul);
    s.dirty = true;
}

void MinnowSchools::_rigid_step(School& s, const QVector3D& c, const QVector3D& motion, double dt) {
    // Travel of 0.01 units or less leaves the old velocity in place. Above that only the direction
    // of motion counts, as the speed is set to CRUISE.
    const bool moving = motion.lengthSquared() > 0.0001f;
    for (std::size_t i = 0; i < s.members.size(); ++i) {
        Minnow& m = s.members[i];
        if (!m.alive) {
            m.respawn -= dt;
            if (m.respawn > 0.0) {
                continue;
            }
            m.alive = true;
            m.flee_timer = 0.0;
        }
        QVector3D p = c + m.home_off;
        // The floor is applied first and the ceiling last, so where the ground rises too close to
        // the surface the ceiling wins. std::clamp would be undefined there, with its lower limit
        // above the upper.
        const double lo = _height(static_cast<double>(p.x()), static_cast<double>(p.z())) + 1.2;
        const double hi = ocean::SURFACE_Y - 1.8;
        p.setY(static_cast<float>(std::min(std::max(static_cast<double>(p.y()), lo), hi)));
        m.pos = p;
        if (moving) {
            m.vel = motion.normalized() * CRUISE;
        }
        _write(s, i);
    }
}

void MinnowSchools::step_passive(double t, double dt) {
    for (School& s : _schools) {
        const QVector3D c = center_at(s, t);
        const QVector3D motion = c - s.center;
        s.center = c;
        _rigid_step(s, c, motion, dt);
    }
}

int MinnowSchools::update_and_eat(double t, const QVector3D& player, const QVector3D& mouth,
                                  double size_factor, double frame_dt) {
    const double dt = clamp_dt(frame_dt);
    int eaten = 0;
    for (School& s : _schools) {
        const QVector3D c = center_at(s, t);
        const QVector3D prev = s.center;
        // The centre is stored even on frames that skip the school, so the motion passed below
        // spans one frame. That is enough, because _rigid_step takes just a heading from it.
        s.center = c;

        if (static_cast<double>((c - player).lengthSquared()) > FAR_SQ) {
            // Time is gathered until FAR_STEP_S: with dt at 0.03 the fourth frame steps with 0.12,
            // and the respawn timers get the whole 0.12.
            s.far_accum += dt;
            if (s.far_accum < FAR_STEP_S) {
                continue;
            }
            const double gathered = s.far_accum;
            s.far_accum = 0.0;
            _rigid_step(s, c, c - prev, gathered);
            continue;
        }
        substep(dt, [&](double piece) {
            eaten += _step_near(s, c, player, mouth, size_factor, piece);
        });
    }
    return eaten;
}

int MinnowSchools::_step_near(School& s, const QVector3D& c, const QVector3D& player,
                              const QVector3D& mouth, double size_factor, double dt) {
    const auto dtf = static_cast<float>(dt);
    // At size_factor 1 the mouth reaches 3.0 units (re2 is 9), the body about 2.55 (0.72 * 9 =
    // 6.48 squared), and fleeing starts inside 14.5.
    const double re = eat_radius(size_factor);
    const double re2 = re * re;
    const double rf2 = flee_radius(size_factor) * flee_radius(size_factor);
    int eaten = 0;
    for (std::size_t i = 0; i < s.members.size(); ++i) {
        Minnow& m = s.members[i];
        if (!m.alive) {
            m.respawn -= dt;
            if (m.respawn > 0.0) {
                continue;
            }
            m.alive = true;
            m.flee_timer = 0.0;
            // A returning minnow goes on through the tests below in this same step, so it can be
            // eaten again at once if the player waits at its home.
            m.pos = c + m.home_off;
        }

        // The mouth test includes equality; a fish swimming through eats with its body too.
        if (static_cast<double>((mouth - m.pos).lengthSquared()) <= re2 ||
            static_cast<double>((player - m.pos).lengthSquared()) <= 0.72 * re2) {
            m.alive = false;
            m.respawn = RESPAWN_S;
            _write(s, i, 0.0001);
            ++eaten;
            continue;
        }

        const QVector3D away = m.pos - player;
        const double dd = static_cast<double>(away.lengthSquared());
        // Count down first, then refresh: a minnow keeps fleeing for up to 1.6 s after it has left
        // the flee radius.
        m.flee_timer = std::max(0.0, m.flee_timer - dt);
        if (dd < rf2) {
            m.flee_timer = 1.6;
        }

        QVector3D goal;
        if (m.flee_timer > 0.0 && dd > 0.001) {
            const QVector3D dir = flee_direction(away);
            goal = dir * 11.5f;
        } else {
            // Homing speed grows by 1.4 per unit of distance and meets the 5.2 cap beyond about
            // 3.7 units. Within about 0.7 units the goal is a plain cruise along +x.
            const QVector3D h = c + m.home_off - m.pos;
            if (h.lengthSquared() > 0.5f) {
                goal = 1.4f * h;
                if (goal.length() > 5.2f) {
                    goal = goal.normalized() * 5.2f;
                }
            } else {
                goal = QVector3D(CRUISE, 0, 0);
            }
        }
        m.vel = exp_approach(m.vel, goal, 7.5, dt);
        QVector3D p = m.pos + m.vel * dtf;
        p.setX(std::clamp(p.x(), static_cast<float>(-ocean::ARENA_X + 2),
                          static_cast<float>(ocean::ARENA_X - 2)));
        p.setZ(std::clamp(p.z(), static_cast<float>(-ocean::ARENA_Z + 2),
                          static_cast<float>(ocean::ARENA_Z - 2)));
        const double lo = _height(static_cast<double>(p.x()), static_cast<double>(p.z())) + 1.1;
        const double hi = ocean::SURFACE_Y - 1.6;
        p.setY(static_cast<float>(std::min(std::max(static_cast<double>(p.y()), lo), hi)));
        m.pos = p;
        _write(s, i);
    }
    return eaten;
}

} // namespace gw
