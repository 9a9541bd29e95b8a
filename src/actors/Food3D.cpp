/*
 * Builds the meshes of four small food creatures and animates an eaten one flying into the mouth
 * of its eater. Each creature is a merged set of stretched simple shapes, baked at two levels of
 * detail and cached by name. A flyer is created by spawn_eaten_flyer, advanced by process once per
 * step until that returns false, and steers towards wherever the eater is at that moment. A count
 * shared by all flyers limits how many exist at once; leave gives a place back.
 */
#include "actors/Food3D.h"

#include "actors/FoodBatch3D.h"
#include "core/MathUtil.h"
#include "render/MeshBuilder.h"
#include "render/MeshCache.h"
#include "render/Primitives.h"

#include <QMetaMethod>
#include <algorithm>
#include <cmath>

namespace gw {

namespace {

// Raised in spawn_eaten_flyer and lowered in leave. The _counted flag of each flyer makes sure
// that it is lowered once per flyer.
int g_active_flyers = 0;

QVector4D rgb(float r, float g, float b) {
    return {r, g, b, 1.0f};
}

const QVector4D SHRIMP_RED = rgb(1.0f, 0.42f, 0.28f);
const QVector4D SHRIMP_LIGHT = rgb(1.0f, 0.58f, 0.4f);
const QVector4D WHITE = rgb(0.96f, 0.96f, 0.98f);
const QVector4D EYE_BLACK = rgb(0.03f, 0.03f, 0.06f);
const QVector4D SNAIL_YELLOW = rgb(0.98f, 0.86f, 0.32f);
const QVector4D LAVENDER = rgb(0.76f, 0.34f, 0.86f);
const QVector4D MAGENTA = rgb(0.95f, 0.3f, 0.58f);
const QVector4D AMBER = rgb(1.0f, 0.65f, 0.18f);
const QVector4D CRAB_RED = rgb(0.94f, 0.24f, 0.18f);
const QVector4D CRAB_ORANGE = rgb(1.0f, 0.48f, 0.22f);
const QVector4D MUSSEL_BLUE = rgb(0.24f, 0.22f, 0.56f);
const QVector4D SHELL_RIM_BLUE = rgb(0.38f, 0.46f, 0.82f);
const QVector4D PEARL = rgb(1.0f, 0.97f, 0.92f);

// The ball and the hemisphere have diameter 1, so the scale given to such a part is simply its
// full size.
struct Shapes {
    Mesh unit_sphere, capsule, thin_cone, hemisphere;
};

// The creatures are built from the same parts at both details; the far detail has fewer
// segments and rings, which a creature a few dozen pixels tall does not show.
const Shapes& shapes(Food3D::Detail detail) {
    // Both sets are built on the first call, whichever detail is asked for. They are static
    // because each MeshPart keeps a pointer to its shape, which must still exist when the parts
    // are merged.
    static const Shapes full{primitives::sphere(0.5f, 1.0f, 10, 6),
                             primitives::capsule(0.3f, 1.0f, 8, 3),
                             primitives::truncated_cone(0.04f, 0.06f, 1.0f, 6),
                             primitives::hemisphere(0.5f, 0.5f, 10, 5)};
    static const Shapes far{primitives::sphere(0.5f, 1.0f, 6, 4),
                            primitives::capsule(0.3f, 1.0f, 6, 2),
                            primitives::truncated_cone(0.04f, 0.06f, 1.0f, 3),
                            primitives::hemisphere(0.5f, 0.5f, 8, 3)};
    return detail == Food3D::Detail::Far ? far : full;
}

MeshPart part(const Mesh& shape, const QVector4D& colour, QVector3D offset, QVector3D rotation,
              QVector3D scale) {
    return {&shape, colour, offset, rotation, scale, std::nullopt};
}

Mesh bake_shrimp(const Shapes& s) {
    std::vector<MeshPart> p{
        part(s.unit_sphere, SHRIMP_RED, {0.24f, 0.05f, 0}, {0, 0, -0.25f}, {0.65f, 0.46f, 0.44f}),
        part(s.unit_sphere, SHRIMP_LIGHT, {-0.12f, 0.02f, 0}, {0, 0, 0.25f}, {0.55f, 0.4f, 0.38f}),
        part(s.unit_sphere, SHRIMP_RED, {-0.42f, -0.1f, 0}, {0, 0, 0.65f}, {0.42f, 0.3f, 0.28f})};
    // To mirror a part across the body, the z offset and the turns about x and y take the sign of
    // the side, while the turn about z does not. The other creatures follow the same rule.
    for (const float side : {-1.0f, 1.0f}) {
        p.push_back(part(s.unit_sphere, SHRIMP_LIGHT, {-0.62f, -0.22f, 0.14f * side},
                         {0, 0.45f * side, 0.4f}, {0.35f, 0.08f, 0.22f}));
        p.push_back(part(s.unit_sphere, EYE_BLACK, {0.52f, 0.14f, 0.14f * side}, {},
                         {0.11f, 0.11f, 0.11f}));
        p.push_back(part(s.thin_cone, WHITE, {0.32f, 0.26f, 0.1f * side}, {0.15f * side, 0, 0.95f},
                         {0.6f, 0.72f, 0.6f}));
    }
    return mesh_builder::merged(p);
}

Mesh bake_snail(const Shapes& s) {
    const float half_pi = static_cast<float>(PI / 2);
    // The quarter turn about z lays the capsule along x, so its second scale factor, 1.1,
    // stretches the length of the snail.
    std::vector<MeshPart> p{
        part(s.capsule, SNAIL_YELLOW, {0.05f, -0.18f, 0}, {0, 0, half_pi}, {0.75f, 1.1f, 0.85f})};
    for (const float side : {-1.0f, 1.0f}) {
        p.push_back(part(s.thin_cone, SNAIL_YELLOW, {0.48f, 0.05f, 0.12f * side},
                         {0.25f * side, 0, -0.25f}, {0.8f, 0.32f, 0.8f}));
        p.push_back(part(s.unit_sphere, EYE_BLACK, {0.54f, 0.22f, 0.16f * side}, {},
                         {0.11f, 0.11f, 0.11f}));
    }
    // The shell is three balls of falling size, 0.68, 0.46 and 0.28, each higher and further
    // towards +z. It is deliberately one-sided, so it stays outside the mirrored loop.
    p.push_back(part(s.unit_sphere, LAVENDER, {-0.14f, 0.14f, 0}, {}, {0.68f, 0.64f, 0.56f}));
    p.push_back(part(s.unit_sphere, MAGENTA, {-0.16f, 0.26f, 0.14f}, {}, {0.46f, 0.44f, 0.42f}));
    p.push_back(part(s.unit_sphere, AMBER, {-0.18f, 0.34f, 0.24f}, {}, {0.28f, 0.28f, 0.28f}));
    return mesh_builder::merged(p);
}

Mesh bake_crab(const Shapes& s) {
    std::vector<MeshPart> p{part(s.unit_sphere, CRAB_RED, {0, 0, 0}, {}, {0.72f, 0.4f, 0.82f})};
    for (const float side : {-1.0f, 1.0f}) {
        p.push_back(part(s.thin_cone, WHITE, {0.24f, 0.22f, 0.16f * side},
                         {0.15f * side, 0, -0.15f}, {0.7f, 0.22f, 0.7f}));
        p.push_back(
            part(s.unit_sphere, EYE_BLACK, {0.26f, 0.34f, 0.18f * side}, {}, {0.1f, 0.1f, 0.1f}));
        p.push_back(part(s.unit_sphere, CRAB_ORANGE, {0.46f, 0.02f, 0.32f * side},
                         {0, -0.5f * side, 0}, {0.32f, 0.18f, 0.22f}));
        // Three legs on each side at x = -0.18, 0 and 0.18.
        for (int k = 0; k < 3; ++k)
            p.push_back(part(s.thin_cone, CRAB_ORANGE,
                             {-0.18f + 0.18f * static_cast<float>(k), -0.06f, 0.48f * side},
                             {1.15f * side, 0, 0.1f}, {0.8f, 0.38f, 0.8f}));
    }
    return mesh_builder::merged(p);
}

Mesh bake_mussel(const Shapes& s) {
    const float pi = static_cast<float>(PI);
    return mesh_builder::merged(
        {part(s.hemisphere, MUSSEL_BLUE, {0, -0.05f, 0}, {pi, 0, 0.15f}, {1.15f, 0.75f, 1.35f}),
         part(s.hemisphere, SHELL_RIM_BLUE, {-0.08f, 0.28f, 0}, {-0.42f, 0, 0},
              {1.12f, 0.72f, 1.32f}),
         part(s.unit_sphere, PEARL, {0.05f, 0.08f, 0}, {}, {0.46f, 0.46f, 0.46f})});
}

Mesh bake(int kind, Food3D::Detail detail) {
    const Shapes& s = shapes(detail);
    switch (kind) {
    case 0:
        return bake_shrimp(s);
    case 2:
        return bake_crab(s);
    case 3:
        return bake_mussel(s);
    // Kind 1 and any unknown number give the snail, in step with mesh_name_for, which also falls
    // back to 1.
    default:
        return bake_snail(s);
    }
}

} // namespace

Food3D::Food3D(QObject* parent)
    : QObject(parent) {}

Food3D::~Food3D() {
    // A flyer destroyed in mid-flight still gives its place back; after a finished flight this
    // does nothing.
    leave();
}

// Type 1 is the shrimp and type 2 the mussel. Any other type takes turns by id: id 4 gives the
// snail, kind 1, and id 7 the crab, kind 2.
int Food3D::get_food_kind(qint64 type, qint64 id) {
    if (type == 1)
        return 0;
    if (type == 2)
        return 3;
    return id % 2 == 0 ? 1 : 2; // -3 % 2 is -1: odd
}

// The heading depends only on the id, so an item faces the same way each time it is set up. There
// are twelve directions, 30 degrees apart; id -1 leaves remainder -1, becomes 11 and faces 330
// degrees.
double Food3D::heading_for(qint64 id) {
    qint64 m = id % 12;
    if (m < 0)
        m += 12;
    return static_cast<double>(m) * TAU / 12.0;
}

// The last two axes swap: pz becomes the height y and py becomes the depth z. The point (1, 2, 3)
// maps to (1, 3, 2) times WORLD_S.
QVector3D Food3D::render_position(double px, double py, double pz) {
    return {static_cast<float>(WORLD_S * px), static_cast<float>(WORLD_S * pz),
            static_cast<float>(WORLD_S * py)};
}

QString Food3D::mesh_name_for(int kind, Detail detail) {
    if (kind < 0 || kind > 3)
        kind = 1;
    return detail == Detail::Far ? QStringLiteral("food_creature_far_%1").arg(kind)
                                 : QStringLiteral("food_creature_%1").arg(kind);
}

void Food3D::register_meshes() {
    // Names and bake arguments match those in get_baked_mesh, so a mesh is the same whichever way
    // it is first requested.
    for (const Detail d : {Detail::Full, Detail::Far})
        for (int k = 0; k < 4; ++k)
            MeshCache::register_builder(mesh_name_for(k, d), [k, d] { return bake(k, d); });
}

std::shared_ptr<const Mesh> Food3D::get_baked_mesh(int kind, Detail detail) {
    // Repeated here although mesh_name_for does the same, because the raw kind is also passed on
    // to bake.
    if (kind < 0 || kind > 3)
        kind = 1;
    // All four kinds of a detail come to life together, on the first request for any of them.
    for (int k = 0; k < 4; ++k)
        MeshCache::get(mesh_name_for(k, detail), [k, detail] { return bake(k, detail); });
    return MeshCache::get(mesh_name_for(kind, detail),
                          [kind, detail] { return bake(kind, detail); });
}

int Food3D::active_flyers() {
    return g_active_flyers;
}

Food3D* Food3D::spawn_eaten_flyer(FoodBatch3D* parent, int kind, const QVector3D& start,
                                  double heading, QObject* eater) {
    // Null is a normal result when the limit is reached, so callers must be ready to show no
    // flight.
    if (g_active_flyers >= MAX_ACTIVE_FLYERS || !parent || !eater)
        return nullptr;
    auto* flyer = new Food3D(parent);
    // Clamping serves only as a range test: an invalid kind becomes 1, not the nearest end.
    flyer->_kind = std::clamp(kind, 0, 3) == kind ? kind : 1;
    flyer->_position = start;
    flyer->_yaw = heading;
    // Counted before the calls below, so that leave balances the total however the flight ends.
    // The batch adopts the flyer before play_eaten_effect emits its first signals.
    flyer->_counted = true;
    ++g_active_flyers;
    parent->adopt_flyer(flyer);
    flyer->play_eaten_effect(eater);
    return flyer;
}

void Food3D::setup(const FoodItem& item) {
    _food_id = item.id;
    _food_value = item.val;
    _kind = get_food_kind(item.type, item.id);
    _position = render_position(item.px, item.py, item.pz);
    _yaw = heading_for(item.id);
    _scale = 1.0;
    // Signals go out after all fields are set, so a listener never reads a half-updated item.
    Q_EMIT appearance_changed();
    Q_EMIT frame_changed();
}

void Food3D::play_eaten_effect(QObject* eater) {
    // A second call during a flight is ignored; restarting would make the food jump to a new start
    // and eater.
    if (_flying)
        return;
    _eater = eater;
    _progress = 0.0;
    _start = _position;
    _flying = true;
    Q_EMIT appearance_changed();
    Q_EMIT frame_changed();
}

// Needs a live eater, which process checks first. The mouth position is preferred, then the first
// property that converts to a vector, and last the start point, which leaves the food in place.
QVector3D Food3D::_target() const {
    QObject* e = _eater.data();
    const QMetaObject* mo = e->metaObject();
    // Looking the method up first avoids Qt's warning about a missing method on eaters without
    // one. The direct connection makes the call finish before mouth is read.
    if (mo->indexOfMethod("get_mouth_world_position()") >= 0) {
        QVector3D mouth;
        if (QMetaObject::invokeMethod(e, "get_mouth_world_position", Qt::DirectConnection,
                                      Q_RETURN_ARG(QVector3D, mouth)))
            return mouth;
    }
    for (const char* name : {"world_position", "scenePosition", "position"}) {
        const QVariant v = e->property(name);
        if (v.canConvert<QVector3D>())
            return v.value<QVector3D>();
    }
    return _start;
}

bool Food3D::process(double dt) {
    // An item that has never flown reports true and stays; one whose flight is over keeps
    // reporting false.
    if (!_flying)
        return !_flight_done;
    _progress += dt / FLIGHT_SECONDS;
    // The flight also ends early when the eater is gone, so _target is never called without one.
    // The place is freed before the signal, so listeners already see the lower count.
    if (_progress >= 1.0 || !_eater) {
        _flying = false;
        _flight_done = true;
        leave();
        Q_EMIT frame_changed();
        return false;
    }
    const QVector3D target = _target();
    // Squaring makes the food start slowly and speed up: at half time e is 0.25 and the scale
    // 0.77. Near the end the scale approaches 0.08.
    const double e = _progress * _progress;
    // Measured from the fixed start and not from the last position, so the path still ends at the
    // target when the eater moves.
    _position = _start + (target - _start) * static_cast<float>(e);
    _scale = std::max(0.05, 1.0 - 0.92 * e);
    _yaw += FLYER_SPIN * dt;
    Q_EMIT frame_changed();
    return true;
}

void Food3D::leave() {
    if (!_counted)
        return;
    _counted = false;
    g_active_flyers = std::max(0, g_active_flyers - 1);
}

// The yaw is kept in radians, while fromAxisAndAngle expects degrees.
QQuaternion Food3D::rotation() const {
    return QQuaternion::fromAxisAndAngle(0, 1, 0, static_cast<float>(_yaw * 180.0 / PI));
}

} // namespace gw
