#pragma once

#include "core/MathUtil.h"

#include <QMatrix4x4>
#include <QVector3D>
#include <functional>
#include <vector>

namespace gw {

class Rng;

// Eight client-side schools of minnows: rigid passive and far steps, steering near the player,
// eating and respawn.
class MinnowSchools {
public:
    static constexpr int SCHOOL_COUNT = 8;
    static constexpr int MEMBERS = 22;
    static constexpr double RESPAWN_S = 14.0;
    static constexpr double FAR_SQ = 3200.0;
    static constexpr double FAR_STEP_S = 0.1;
    static constexpr float MAX_FLEE_RISE = 0.45f;

    struct Minnow {
        QVector3D pos;
        QVector3D vel;
        QVector3D home_off;
        double size_mul = 1.0;
        bool alive = true;
        double respawn = 0.0;
        double flee_timer = 0.0;
    };

    struct School {
        std::vector<Minnow> members;
        double speed = 0.1;
        double phase = 0.0;
        double amp = 80.0;
        double cx = 0, cy = 0, cz = 0;
        QVector3D center;
        double far_accum = 0.0;
        Rgba colour;
        // The instance table's content: 22 transforms and colours.
        std::vector<QMatrix4x4> transforms;
        std::vector<Rgba> colours;
        bool dirty = true;
    };

    using HeightFn = std::function<double(double, double)>;

    explicit MinnowSchools(HeightFn height)
        : _height(std::move(height)) {}

    void build(Rng& rng);
    QVector3D center_at(const School& s, double t) const;

    // Rigid step of every school along its sweep.
    void step_passive(double t, double dt);
    // Steering, fleeing and eating near the player; returns the minnows eaten. A long frame is
    // worked off in pieces, so minnows swim at the same pace at any frame rate.
    int update_and_eat(double t, const QVector3D& player, const QVector3D& mouth,
                       double size_factor, double frame_dt);

    // Unit flee direction away from the fish, its vertical part at most 0.45.
    static QVector3D flee_direction(const QVector3D& away);
    static double eat_radius(double size_factor) { return 1.85 + 1.15 * size_factor; }
    static double flee_radius(double size_factor) { return 12.0 + 2.5 * size_factor; }

    std::vector<School>& schools() { return _schools; }
    const std::vector<School>& schools() const { return _schools; }

private:
    void _rigid_step(School& s, const QVector3D& c, const QVector3D& motion, double dt);
    int _step_near(School& s, const QVector3D& c, const QVector3D& player, const QVector3D& mouth,
                   double size_factor, double dt);
    void _write(School& s, std::size_t i, double scale_override = -1.0);

    HeightFn _height;
    std::vector<School> _schools;
};

} // namespace gw
