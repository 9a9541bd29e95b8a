/*
 * Ties the ocean together: it builds the world from one seed, advances it frame by frame and
 * offers it to the scene. build runs on completion or at the first request for a table or mesh,
 * whichever comes first, and fills the static tables. process then moves the clock _t on, animates
 * what depends on it and hands the results to the render data. update_schools_and_eat and
 * check_ring_pass bring in the player and read the same _t, so schools, hoops and creatures agree
 * on the time.
 */
#include "ocean/OceanWorld3D.h"

#include "ocean/OceanMeshes.h"
#include "render/InstanceTable.h"
#include "render/ProceduralGeometry.h"

#include <QColor>
#include <QCryptographicHash>
#include <QVariantMap>

namespace gw {

namespace {

// Each kelp blade as the camera sees it: the line from its foot to its tip, as thick as the
// blade is wide. A blade's transform is centred on the blade, its y column the whole blade.
std::vector<FollowCamera::Obstacle> kelp_obstacles(const InstanceBatch& kelp) {
    std::vector<FollowCamera::Obstacle> out;
    out.reserve(kelp.size());
    for (const QMatrix4x4& xf : kelp.transforms) {
        // Foot and tip lie half a y column either side of the centre: a centre at height 5 with a
        // y column of (0, 10, 0) spans 0 to 10. An x column of length 2 gives a radius of 1.3, of
        // which 0.3 is clearance.
        const QVector3D centre = xf.column(3).toVector3D();
        const QVector3D half = 0.5f * xf.column(1).toVector3D();
        const float width = xf.column(0).toVector3D().length();
        out.push_back({centre - half, centre + half, 0.5f * width + 0.3f});
    }
    return out;
}

} // namespace

// Camera, schools and creatures get height functions that read _terrain when called, so all three
// go by the same ground. The functions hold this, so they must not be used after the world is
// gone.
OceanWorld3D::OceanWorld3D(QObject* parent)
    : QObject(parent)
    , _rng(WORLD_SEED)
    , _camera([this](double x, double z) { return _terrain.terrain_h(x, z); })
    , _schools([this](double x, double z) { return _terrain.terrain_h(x, z); })
    , _creatures([this](double x, double z) { return _terrain.terrain_h(x, z); })
    , _scenery(_terrain)
    , _render(this) {
    _camera.place_at_rest();
}

void OceanWorld3D::componentComplete() {
    if (!_built) {
        build();
    }
}

// Bindings ask for tables and meshes before the component completes: build on first request.
InstanceTable* OceanWorld3D::table(const QString& name) {
    if (!_built) {
        build();
    }
    return _render.table(name);
}

ProceduralGeometry* OceanWorld3D::geometry(const QString& key) {
    if (!_built) {
        build();
    }
    return _render.geometry(key);
}

void OceanWorld3D::set_mobile(bool on) {
    // Emitting only on a real change keeps a binding that writes the same value back from going
    // round in a loop.
    if (_mobile != on) {
        _mobile = on;
        Q_EMIT mobile_changed();
    }
}

QVariantList OceanWorld3D::vent_positions() const {
    QVariantList out;
    for (const QVector3D& v : _scenery.vents()) {
        out.push_back(QVariant::fromValue(v));
    }
    return out;
}

QVariantList OceanWorld3D::point_lights() const {
    QVariantList out;
    for (const auto& l : _scenery.lights()) {
        // Callers find each value by its key, so the key names are part of the interface;
        // brightness carries the light's energy.
        QVariantMap m;
        m.insert(QStringLiteral("position"), QVariant::fromValue(l.position));
        m.insert(QStringLiteral("color"), QVariant::fromValue(l.colour.to_qcolor()));
        m.insert(QStringLiteral("brightness"), l.energy);
        m.insert(QStringLiteral("range"), l.range);
        out.push_back(m);
    }
    return out;
}

// The builders that draw share _rng, so their order fixes the layout: moving one, or adding a
// draw, shifts every random step after it. Seeding first makes the result independent of draws
// made earlier.
void OceanWorld3D::build() {
    _rng.seed(WORLD_SEED);
    // Steps 1 (environment) and 3 (surface) draw nothing and live in the scene description.
    _scenery.build_terrain();
    _scenery.build_shafts(_rng);
    _scenery.build_kelp(_rng);
    // This reads the finished kelp transforms, so it has to follow build_kelp. It takes nothing
    // from _rng.
    _camera.set_obstacles(kelp_obstacles(_scenery.kelp()));
    _scenery.build_corals(_rng);
    _scenery.build_rocks(_rng);
    _scenery.build_landmarks(_rng);
    _creatures.build_starfish(_rng);
    _creatures.build_turtles();
    // Hoops are fixed places with no draws; they exist from construction.
    _creatures.build_jellies(_rng);
    _schools.build(_rng);
    _scenery.build_vents(_rng);
    // Creatures and hoops are posed before fill_static copies them, so the tables start out with
    // their state at _t. The zero step means no time passes for the hoops.
    _creatures.animate(_t);
    _hoops.animate(_t, 0.0);
    // Set before the signal goes out, so a handler that asks for a table does not start a second
    // build.
    _built = true;
    _render.fill_static(*this);
    Q_EMIT built_changed();
}

void OceanWorld3D::process(double dt) {
    // The clock moves first, so everything animated below uses this frame's time.
    _t += dt;
    _camera.decay(dt);
    _creatures.animate(_t);
    _hoops.animate(_t, dt);
    _school_accum += dt;
    // Schools sweep passively only if update_schools_and_eat has not run since the last call. The
    // flag is cleared just after this test, so it works whether that call comes before or after
    // process in a frame. Places are worked out from _t, so stepping only every PASSIVE_STEP_S
    // builds up no lag.
    if (!_schools_stepped && _school_accum >= PASSIVE_STEP_S) {
        _school_accum = 0.0;
        _step_schools_passive(PASSIVE_STEP_S);
    }
    _schools_stepped = false;
    _update_far_schools();
    if (_built) {
        // Until the camera is initialised its pose is not used as a view point, so the static
        // tables are not cut around a meaningless place.
        if (_camera.initialised()) {
            _render.follow_camera(*this, _camera.pose().camera_world);
        }
        // This comes after creatures, hoops and schools have moved, so the tables take in the
        // movement of this call.
        _render.fill_moving(*this);
    }
    Q_EMIT camera_changed();
    Q_EMIT frame_updated();
}

void OceanWorld3D::_update_far_schools() {
    const QVector3D eye = _camera.pose().camera_world;
    // Starting from the old mask gives hysteresis: a school within SCHOOL_FAR_MARGIN of the limit
    // keeps its bit, so it does not flicker between near and far. Bit i stands for school i, so
    // schools 0 and 3 far away give 1 + 8 = 9.
    int mask = _far_schools;
    const auto& schools = _schools.schools();
    // Stopping at 31 keeps the shift off the sign bit of int.
    for (std::size_t i = 0; i < schools.size() && i < 31; ++i) {
        const double away = static_cast<double>(schools[i].center.distanceToPoint(eye));
        const int bit = 1 << i;
        if (away > SCHOOL_FAR_DISTANCE + SCHOOL_FAR_MARGIN) {
            mask |= bit;
        } else if (away < SCHOOL_FAR_DISTANCE - SCHOOL_FAR_MARGIN) {
            mask &= ~bit;
        }
    }
    if (mask != _far_schools) {
        _far_schools = mask;
        Q_EMIT far_schools_changed();
    }
}

void OceanWorld3D::_step_schools_passive(double dt) {
    _schools.step_passive(_t, dt);
}

void OceanWorld3D::update_tps_camera(const QVector3D& target, double heading, double pitch,
                                     double size_factor, double dt, bool boost) {
    _camera.update_tps_camera(target, heading, pitch, size_factor, dt, boost);
    // process emits this as well, but the pose changes here, and bindings should not have to wait
    // for the next frame.
    Q_EMIT camera_changed();
}

void OceanWorld3D::pulse_eat_fov(double amount) {
    _camera.pulse_eat_fov(amount);
}

double OceanWorld3D::terrain_h(double x, double z) const {
    return _terrain.terrain_h(x, z);
}

int OceanWorld3D::update_schools_and_eat(const QVector3D& player, const QVector3D& mouth,
                                         double size_factor, double dt) {
    // Tells the next process call to leave out the passive step, which would otherwise move the
    // schools a second time.
    _schools_stepped = true;
    return _schools.update_and_eat(_t, player, mouth, size_factor, dt);
}

bool OceanWorld3D::check_ring_pass(const QVector3D& pos) {
    return _hoops.check_ring_pass(pos, _t);
}

void OceanWorld3D::set_fish_container(QObject* node) {
    if (_fish_container != node) {
        _fish_container = node;
        // Both container setters share this signal, so a listener cannot tell from it which of the
        // two changed.
        Q_EMIT containers_changed();
    }
}

void OceanWorld3D::set_food_container(QObject* node) {
    if (_food_container != node) {
        _food_container = node;
        Q_EMIT containers_changed();
    }
}

namespace {
void hash_batch(QCryptographicHash& h, const InstanceBatch& b) {
    // Raw float bytes go in, so a change in the last bit of any value changes the digest. Only
    // transforms and colours count; the batch's custom data is left out.
    for (std::size_t i = 0; i < b.size(); ++i) {
        h.addData(QByteArrayView(reinterpret_cast<const char*>(b.transforms[i].constData()),
                                 16 * sizeof(float)));
        const Rgba& c = b.colours[i];
        const float col[4] = {c.r, c.g, c.b, c.a};
        h.addData(QByteArrayView(reinterpret_cast<const char*>(col), sizeof(col)));
    }
}
} // namespace

QByteArray OceanWorld3D::layout_digest() const {
    QCryptographicHash h(QCryptographicHash::Sha256);
    // The order of this list is part of the digest. No names or counts are hashed between batches,
    // so a batch that moves in the list gives another result for the same world.
    for (const InstanceBatch* b : {&_scenery.shafts(),          &_scenery.kelp(),
                                   &_scenery.coral_spires(),    &_scenery.coral_domes(),
                                   &_scenery.coral_tips(),      &_scenery.rocks(),
                                   &_scenery.cluster_rocks(),   &_scenery.cluster_spires(),
                                   &_scenery.boxes(),           &_scenery.spheres(),
                                   &_scenery.masts(),           &_scenery.columns(),
                                   &_scenery.fallen_columns(),  &_scenery.bowls(),
                                   &_scenery.sails(),           &_creatures.starfish(),
                                   &_creatures.turtle_shells(), &_creatures.turtle_parts(),
                                   &_creatures.jelly_bells(),   &_creatures.jelly_tentacles()}) {
        hash_batch(h, *b);
    }
    // School transforms change as the schools swim, so two digests can be compared only at the
    // same point, such as right after build.
    for (const auto& s : _schools.schools()) {
        for (std::size_t i = 0; i < s.transforms.size(); ++i) {
            h.addData(QByteArrayView(reinterpret_cast<const char*>(s.transforms[i].constData()),
                                     16 * sizeof(float)));
            const float col[4] = {s.colours[i].r, s.colours[i].g, s.colours[i].b, s.colours[i].a};
            h.addData(QByteArrayView(reinterpret_cast<const char*>(col), sizeof(col)));
        }
    }
    const auto& g = _scenery.grid();
    // A vector's elements are contiguous, so positions and colours each go in as one block, in
    // grid order.
    h.addData(QByteArrayView(reinterpret_cast<const char*>(g.positions.data()),
                             static_cast<qsizetype>(g.positions.size() * sizeof(QVector3D))));
    h.addData(QByteArrayView(reinterpret_cast<const char*>(g.colours.data()),
                             static_cast<qsizetype>(g.colours.size() * sizeof(Rgba))));
    for (const QVector3D& v : _scenery.vents()) {
        h.addData(QByteArrayView(reinterpret_cast<const char*>(&v), sizeof(QVector3D)));
    }
    return h.result();
}

double OceanWorld3D::kelp_ripple_cycles() {
    // Passed on from the mesh constants, so the ripple count has one source, next to the blade's
    // subdivisions it has to suit.
    return ocean_meshes::KELP_RIPPLE_CYCLES;
}

} // namespace gw
