// What the fish model and fish actor tests share: tolerant comparisons and an actor made as the
// match controller makes them.
#pragma once

#include "actors/Fish3D.h"

#include <QVector3D>
#include <cmath>
#include <memory>

namespace gw::test {

inline bool near(double a, double b, double eps = 1e-5) {
    return std::abs(a - b) <= eps;
}
inline bool near(const QVector3D& a, const QVector3D& b, double eps = 1e-4) {
    return (a - b).length() <= eps;
}
inline QVector3D v3(double x, double y, double z) {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

using Snap = Fish3D::SnapshotFields;

inline Snap at(double x, double y, double z) {
    Snap s;
    s.px = x;
    s.py = y;
    s.pz = z;
    return s;
}

// An actor in the scene with a fixed seed, as the match controller makes them.
inline std::unique_ptr<Fish3D> actor(const QString& species = QStringLiteral("clownfish")) {
    auto f = std::make_unique<Fish3D>();
    f->set_rng_seed(7);
    f->update_appearance(species);
    f->enter_scene();
    return f;
}

} // namespace gw::test

Q_DECLARE_METATYPE(gw::test::Snap)
