#pragma once

#include "core/Rng.h"
#include "ocean/FollowCamera.h"
#include "ocean/Hoops.h"
#include "ocean/MinnowSchools.h"
#include "ocean/Scenery.h"
#include "ocean/SeaCreatures.h"
#include "ocean/Terrain.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QVector3D>

namespace gw {

// The 3D ocean behind the arena: generated once from fixed seeds, animated every frame, with the
// follow camera and the terrain height query the arena shares. State and transforms live here;
// the scene binds them.
class OceanWorld3D : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* fish_container READ fish_container WRITE set_fish_container NOTIFY
                   containers_changed)
    Q_PROPERTY(QObject* food_container READ food_container WRITE set_food_container NOTIFY
                   containers_changed)

public:
    static constexpr std::uint64_t WORLD_SEED = 7;
    static constexpr double PASSIVE_STEP_S = 0.066;

    explicit OceanWorld3D(QObject* parent = nullptr);

    // Runs the build steps in their fixed order; the world generator is reseeded first.
    void build();
    bool built() const { return _built; }

    // The per-frame update, with the unclamped frame time.
    void process(double dt);

    Q_INVOKABLE void update_tps_camera(const QVector3D& target, double heading, double pitch,
                                       double size_factor = 1.0, double dt = 0.016,
                                       bool boost = false);
    Q_INVOKABLE void pulse_eat_fov(double amount = 1.2);
    Q_INVOKABLE double terrain_h(double x, double z) const;
    Q_INVOKABLE int update_schools_and_eat(const QVector3D& player, const QVector3D& mouth,
                                           double size_factor, double dt);
    Q_INVOKABLE bool check_ring_pass(const QVector3D& pos);
    void _step_schools_passive(double dt);

    QObject* fish_container() const { return _fish_container; }
    QObject* food_container() const { return _food_container; }
    void set_fish_container(QObject* node);
    void set_food_container(QObject* node);

    double time() const { return _t; }
    bool schools_stepped_this_frame() const { return _schools_stepped; }
    double school_accumulator() const { return _school_accum; }

    const Terrain& terrain() const { return _terrain; }
    FollowCamera& camera() { return _camera; }
    const FollowCamera& camera() const { return _camera; }
    MinnowSchools& schools() { return _schools; }
    Hoops& hoops() { return _hoops; }
    const SeaCreatures& creatures() const { return _creatures; }
    const Scenery& scenery() const { return _scenery; }

    // SHA-256 over every generated transform and colour, for reproducibility checks.
    QByteArray layout_digest() const;

Q_SIGNALS:
    void containers_changed();
    // Emitted after each per-frame update, so views refresh what moved.
    void frame_updated();

private:
    Rng _rng;
    Terrain _terrain;
    FollowCamera _camera;
    MinnowSchools _schools;
    Hoops _hoops;
    SeaCreatures _creatures;
    Scenery _scenery;
    QPointer<QObject> _fish_container;
    QPointer<QObject> _food_container;
    bool _built = false;
    double _t = 0.0;
    double _school_accum = 0.0;
    bool _schools_stepped = false;
};

} // namespace gw
