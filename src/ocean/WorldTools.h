#pragma once

#include "core/MathUtil.h"

#include <QMatrix4x4>
#include <QVector3D>
#include <QVector4D>
#include <span>
#include <vector>

namespace gw {

class Rng;

// One instance table's content: transform, colour and four reals of custom data per instance.
// Custom data is (emission rgb already multiplied by its energy, roughness) for the prop material.
struct InstanceBatch {
    std::vector<QMatrix4x4> transforms;
    std::vector<Rgba> colours;
    std::vector<QVector4D> data;

    void add(const QMatrix4x4& xf, const Rgba& c, const QVector4D& d = {0, 0, 0, 0.8f});
    std::size_t size() const { return transforms.size(); }
    bool empty() const { return transforms.empty(); }
    void clear();
};

namespace world_tools {

// Euler rotation (radians) composed as R = Ry * Rx * Rz.
QMatrix4x4 euler(const QVector3D& r);
QMatrix4x4 trs(const QVector3D& pos, const QVector3D& rot, const QVector3D& scale);
// An upright piece centred on its origin, standing on base and leaning toward the heading side.
QMatrix4x4 blade_xf(const QVector3D& base, double heading, double lean, const QVector3D& scale);
// palette[r mod size] for a non-negative integer r from the generator.
Rgba pick(Rng& rng, std::span<const Rgba> palette);
// Nose along the velocity, back kept up.
QMatrix4x4 minnow_xform(const QVector3D& p, const QVector3D& v, double m);
// Custom data of the prop material: emission colour x energy and roughness.
QVector4D prop_data(double roughness, const Rgba& emission = {0, 0, 0}, double energy = 0.0);

} // namespace world_tools
} // namespace gw
