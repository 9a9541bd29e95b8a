/*
 * Builds the transforms, colours and material data that fill an InstanceBatch. Qt matrix calls
 * multiply on the right, so in each chain the step written last acts on the mesh first.
 */
#include "ocean/WorldTools.h"

#include "core/Rng.h"
#include "render/ColourSpace.h"

#include <cmath>

namespace gw {

void InstanceBatch::add(const QMatrix4x4& xf, const Rgba& c, const QVector4D& d) {
    // The three vectors grow together, so one index describes one instance; size() and empty()
    // look at transforms alone.
    transforms.push_back(xf);
    colours.push_back(c);
    data.push_back(d);
}

void InstanceBatch::clear() {
    transforms.clear();
    colours.clear();
    data.clear();
}

namespace world_tools {

namespace {
constexpr float deg(double rad) {
    return static_cast<float>(rad * 180.0 / PI);
}
} // namespace

QMatrix4x4 euler(const QVector3D& r) {
    QMatrix4x4 m;
    m.rotate(deg(static_cast<double>(r.y())), 0, 1, 0);
    m.rotate(deg(static_cast<double>(r.x())), 1, 0, 0);
    m.rotate(deg(static_cast<double>(r.z())), 0, 0, 1);
    return m;
}

QMatrix4x4 trs(const QVector3D& pos, const QVector3D& rot, const QVector3D& scale) {
    QMatrix4x4 m;
    m.translate(pos);
    m *= euler(rot);
    m.scale(scale);
    return m;
}

QMatrix4x4 blade_xf(const QVector3D& base, double heading, double lean, const QVector3D& scale) {
    QMatrix4x4 y;
    y.rotate(deg(heading), 0, 1, 0);
    const QVector3D x_axis = y.map(QVector3D(1, 0, 0));
    QMatrix4x4 b;
    b.rotate(deg(lean), x_axis);
    b *= y;
    b.scale(scale);
    // This column is the piece's own y axis with its scale still in it. Half of it lifts the
    // centre so the lower end rests on base: with no lean and scale.y = 4, the centre sits 2
    // above.
    const QVector3D up = b.column(1).toVector3D();
    QMatrix4x4 m = b;
    m.setColumn(3, QVector4D(base + 0.5f * up, 1.0f));
    return m;
}

Rgba pick(Rng& rng, std::span<const Rgba> palette) {
    const std::uint32_t r = rng.next_u32();
    // The palette must not be empty, because the modulo would divide by zero.
    return palette[r % palette.size()];
}

QMatrix4x4 minnow_xform(const QVector3D& p, const QVector3D& v, double m) {
    // Below a speed of about 0.03 the direction is unreliable, so the nose points along +x.
    QVector3D d = v.lengthSquared() > 0.001f ? v.normalized() : QVector3D(1, 0, 0);
    // A nearly vertical d would be almost parallel to +y and its cross product close to zero, so
    // another reference axis takes over.
    const QVector3D r = std::abs(d.y()) < 0.95f ? QVector3D(0, 1, 0) : QVector3D(0, 0, -1);
    const QVector3D z = QVector3D::crossProduct(d, r).normalized();
    const QVector3D y = QVector3D::crossProduct(z, d).normalized();
    const auto mf = static_cast<float>(m);
    QMatrix4x4 xf;
    xf.setColumn(0, QVector4D(mf * d, 0));
    xf.setColumn(1, QVector4D(mf * y, 0));
    xf.setColumn(2, QVector4D(mf * z, 0));
    xf.setColumn(3, QVector4D(p, 1));
    return xf;
}

QVector4D prop_data(double roughness, const Rgba& emission, double energy) {
    const auto e = static_cast<float>(energy);
    const QVector4D glow = colour_space::to_linear(emission);
    return {glow.x() * e, glow.y() * e, glow.z() * e, static_cast<float>(roughness)};
}

} // namespace world_tools
} // namespace gw
