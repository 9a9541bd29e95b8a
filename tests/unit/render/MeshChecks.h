/*
 * Judges a triangle mesh by its geometry alone, for tests that need to know whether a surface is
 * closed, wound consistently and facing outward. Vertices are compared by rounded position, so a
 * seam with duplicated vertices still counts as joined. The closure check also passes a mesh that
 * is wholly inside out, so the sign of the volume is needed beside it. The functions read
 * positions through the indices and change nothing.
 */
#pragma once

#include "render/Mesh.h"

#include <QHash>
#include <QString>
#include <cmath>

namespace gw::test {

// Signed volume by the divergence theorem: positive when the faces of a closed mesh point out.
inline double signed_volume(const Mesh& m) {
    double v = 0;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const QVector3D a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                        c = m.positions[m.indices[t + 2]];
        v += QVector3D::dotProduct(a, QVector3D::crossProduct(b, c));
    }
    return v / 6.0;
}

// Adding 0.0 turns an exact -0.0 into 0.0, and the replacement catches small negatives that round
// to it: -0.000001 prints as "-0.00000" and becomes "0.00000". Otherwise one point could get two
// keys and its edges would read as open.
inline QString position_key(const QVector3D& p) {
    return QString::asprintf("%.5f,%.5f,%.5f", double(p.x()) + 0.0, double(p.y()) + 0.0,
                             double(p.z()) + 0.0)
        .replace(QStringLiteral("-0.00000"), QStringLiteral("0.00000"));
}

// Closed and consistently wound: with vertices welded by position, every directed edge appears
// exactly once and its reverse exactly once. Returns an empty string or the first fault.
inline QString closed_fault(const Mesh& m) {
    QHash<QString, int> id;
    auto weld = [&](std::uint32_t i) {
        const QString k = position_key(m.positions[i]);
        auto it = id.find(k);
        if (it == id.end())
            it = id.insert(k, int(id.size()));
        return it.value();
    };
    QHash<QPair<int, int>, int> directed;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const int v[3] = {weld(m.indices[t]), weld(m.indices[t + 1]), weld(m.indices[t + 2])};
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2])
            return QStringLiteral("degenerate triangle %1").arg(t / 3);
        for (int e = 0; e < 3; ++e)
            ++directed[qMakePair(v[e], v[(e + 1) % 3])];
    }
    for (auto it = directed.cbegin(); it != directed.cend(); ++it) {
        if (it.value() != 1)
            return QStringLiteral("edge used %1 times in one direction").arg(it.value());
        if (directed.value(qMakePair(it.key().second, it.key().first)) != 1)
            return QStringLiteral("open edge %1-%2").arg(it.key().first).arg(it.key().second);
    }
    return {};
}

// The length is twice the triangle's area, and a degenerate triangle gives the zero vector. tri
// counts triangles, not indices.
inline QVector3D face_normal(const Mesh& m, std::size_t tri) {
    const QVector3D a = m.positions[m.indices[3 * tri]], b = m.positions[m.indices[3 * tri + 1]],
                    c = m.positions[m.indices[3 * tri + 2]];
    return QVector3D::crossProduct(b - a, c - a);
}

inline QVector3D face_centroid(const Mesh& m, std::size_t tri) {
    return (m.positions[m.indices[3 * tri]] + m.positions[m.indices[3 * tri + 1]] +
            m.positions[m.indices[3 * tri + 2]]) /
           3.0f;
}

} // namespace gw::test
