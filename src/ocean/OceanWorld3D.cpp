#include "ocean/OceanWorld3D.h"

#include <QCryptographicHash>

namespace gw {

OceanWorld3D::OceanWorld3D(QObject* parent)
    : QObject(parent)
    , _rng(WORLD_SEED)
    , _camera([this](double x, double z) { return _terrain.terrain_h(x, z); })
    , _schools([this](double x, double z) { return _terrain.terrain_h(x, z); })
    , _creatures([this](double x, double z) { return _terrain.terrain_h(x, z); })
    , _scenery(_terrain) {}

void OceanWorld3D::build() {
    _rng.seed(WORLD_SEED);
    // Steps 1 (environment) and 3 (surface) draw nothing and live in the scene description.
    _scenery.build_terrain();
    _scenery.build_shafts(_rng);
    _scenery.build_kelp(_rng);
    _scenery.build_corals(_rng);
    _scenery.build_rocks(_rng);
    _scenery.build_landmarks(_rng);
    _creatures.build_starfish(_rng);
    _creatures.build_turtles();
    // Hoops are fixed places with no draws; they exist from construction.
    _creatures.build_jellies(_rng);
    _schools.build(_rng);
    _scenery.build_vents(_rng);
    _creatures.animate(_t);
    _hoops.animate(_t, 0.0);
    _built = true;
}

void OceanWorld3D::process(double dt) {
    _t += dt;
    _camera.decay(dt);
    _creatures.animate(_t);
    _hoops.animate(_t, dt);
    _school_accum += dt;
    if (!_schools_stepped && _school_accum >= PASSIVE_STEP_S) {
        _school_accum = 0.0;
        _step_schools_passive(PASSIVE_STEP_S);
    }
    _schools_stepped = false;
    Q_EMIT frame_updated();
}

void OceanWorld3D::_step_schools_passive(double dt) {
    _schools.step_passive(_t, dt);
}

void OceanWorld3D::update_tps_camera(const QVector3D& target, double heading, double pitch,
                                     double size_factor, double dt, bool boost) {
    _camera.update_tps_camera(target, heading, pitch, size_factor, dt, boost);
}

void OceanWorld3D::pulse_eat_fov(double amount) {
    _camera.pulse_eat_fov(amount);
}

double OceanWorld3D::terrain_h(double x, double z) const {
    return _terrain.terrain_h(x, z);
}

int OceanWorld3D::update_schools_and_eat(const QVector3D& player, const QVector3D& mouth,
                                         double size_factor, double dt) {
    _schools_stepped = true;
    return _schools.update_and_eat(_t, player, mouth, size_factor, dt);
}

bool OceanWorld3D::check_ring_pass(const QVector3D& pos) {
    return _hoops.check_ring_pass(pos, _t);
}

void OceanWorld3D::set_fish_container(QObject* node) {
    if (_fish_container != node) {
        _fish_container = node;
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
    for (const auto& s : _schools.schools()) {
        for (std::size_t i = 0; i < s.transforms.size(); ++i) {
            h.addData(QByteArrayView(reinterpret_cast<const char*>(s.transforms[i].constData()),
                                     16 * sizeof(float)));
            const float col[4] = {s.colours[i].r, s.colours[i].g, s.colours[i].b, s.colours[i].a};
            h.addData(QByteArrayView(reinterpret_cast<const char*>(col), sizeof(col)));
        }
    }
    const auto& g = _scenery.grid();
    h.addData(QByteArrayView(reinterpret_cast<const char*>(g.positions.data()),
                             static_cast<qsizetype>(g.positions.size() * sizeof(QVector3D))));
    h.addData(QByteArrayView(reinterpret_cast<const char*>(g.colours.data()),
                             static_cast<qsizetype>(g.colours.size() * sizeof(Rgba))));
    for (const QVector3D& v : _scenery.vents()) {
        h.addData(QByteArrayView(reinterpret_cast<const char*>(&v), sizeof(QVector3D)));
    }
    return h.result();
}

} // namespace gw
