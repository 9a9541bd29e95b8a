/*
 * Places a fixed set of hoops that bob and turn, and detects when a position comes close enough to
 * one. A pass starts a cooldown, turns the hoop gold and notes the time; animate then plays the
 * pop from that time and restores the material. Both methods must be given times from the same
 * clock.
 */
#include "ocean/Hoops.h"

#include "ocean/WorldTools.h"

#include <QEasingCurve>
#include <cmath>

namespace gw {

namespace {
constexpr float PLACES[Hoops::COUNT][3] = {{0, 2.5f, 18}, {-48, 7, -24}, {52, 11, 18},
                                           {-28, 17, 42}, {38, 4, -38},  {-102, 12, 14},
                                           {106, 8, -18}, {12, 19, -52}};
}

Hoops::Hoops() {
    for (int i = 0; i < COUNT; ++i) {
        Hoop& h = _hoops[static_cast<std::size_t>(i)];
        h.place = QVector3D(PLACES[i][0], PLACES[i][1], PLACES[i][2]);
        h.base_y = static_cast<double>(PLACES[i][1]);
        h.phase = 1.4 * i;
    }
}

// Takes the time as an argument so that a pass is tested against the hoop's height at that moment.
// Hoop 1 at t = 0 stands at 7 + 0.45 * sin(1.4), about 7.44.
QVector3D Hoops::centre(int i, double t) const {
    const Hoop& h = _hoops[static_cast<std::size_t>(i)];
    return {h.place.x(), static_cast<float>(h.base_y + 0.45 * std::sin(1.4 * t + h.phase)),
            h.place.z()};
}

QMatrix4x4 Hoops::transform(int i) const {
    const Hoop& h = _hoops[static_cast<std::size_t>(i)];
    const double turn = 0.7 * i + 0.65 * _t;
    const auto s = static_cast<float>(h.scale);
    return world_tools::trs(centre(i, _t),
                            QVector3D(static_cast<float>(PI / 2), static_cast<float>(turn), 0),
                            QVector3D(s, s, s));
}

void Hoops::animate(double t, double frame_dt) {
    _t = t;
    static const QEasingCurve pop(QEasingCurve::OutBack);
    for (Hoop& h : _hoops) {
        if (h.cooldown > 0.0) {
            h.cooldown = std::max(0.0, h.cooldown - frame_dt);
        }
        const double since = t - h.passed_at;
        // A negative difference means the clock lies before the pass; the size is reset but the
        // material is left alone.
        if (since < 0.0 || since >= POP_UP_S + POP_DOWN_S) {
            h.scale = 1.0;
            if (since >= POP_UP_S + POP_DOWN_S) {
                h.mat = Material{};
            }
        } else if (since < POP_UP_S) {
            // The curve overshoots and then settles at 1, so this phase ends at 1.45, just where
            // the linear shrink begins.
            h.scale = 1.0 + 0.45 * pop.valueForProgress(since / POP_UP_S);
        } else {
            h.scale = 1.45 - 0.45 * (since - POP_UP_S) / POP_DOWN_S;
        }
    }
}

bool Hoops::check_ring_pass(const QVector3D& pos, double t) {
    // At most one hoop counts per call, the lowest index first. The test is a plain distance to
    // the centre, so the direction of travel does not matter, and the cooldown stops a lingering
    // position from scoring repeatedly.
    for (int i = 0; i < COUNT; ++i) {
        Hoop& h = _hoops[static_cast<std::size_t>(i)];
        if (h.cooldown > 0.0) {
            continue;
        }
        if ((centre(i, t) - pos).length() < static_cast<float>(REACH)) {
            h.cooldown = COOLDOWN_S;
            h.mat.colour = GOLD;
            h.mat.emission = GOLD_EMISSION;
            h.mat.energy = 2.8;
            h.passed_at = t;
            return true;
        }
    }
    return false;
}

} // namespace gw
