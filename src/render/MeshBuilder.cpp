/*
 * Generates meshes from compact descriptions: lists of parts, rings along an axis and flat
 * outlines. loft() and extruded_fin() add vertices with empty normals, connect them into
 * triangles, and finish with smooth_normals(), which has to come last because it reads the final
 * positions and winding. extruded_fin() gets its flat sides from triangulate(). merged() instead
 * places copies of finished shapes and keeps their normals, turned along with each part.
 */
#include "render/MeshBuilder.h"

#include "core/MathUtil.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace gw::mesh_builder {

Mesh merged(const std::vector<MeshPart>& parts) {
    Mesh out;
    for (const auto& part : parts) {
        if (!part.shape)
            continue;
        // Works on a copy, so several parts can use the same shape.
        Mesh piece = *part.shape;
        QMatrix4x4 m;
        // Each call multiplies on the right, so a point is scaled first, then rotated, then moved:
        // without rotation, x = 1 with scale 2 and offset 5 lands at 7.
        m.translate(part.offset);
        m *= euler_matrix(part.rotation);
        m.scale(part.scale);
        transform_mesh(piece, m);
        piece.set_colour(part.colour);
        // A tag replaces the shape's texture coordinates with one value for the whole part;
        // without a tag they are kept.
        if (part.tag)
            piece.uv0.assign(piece.positions.size(), *part.tag);
        out.append(piece);
    }
    return out;
}

namespace {

struct PositionKey {
    qint64 x, y, z;
    bool operator==(const PositionKey&) const = default;
};

size_t qHash(const PositionKey& k, size_t seed = 0) {
    return ::qHashMulti(seed, k.x, k.y, k.z);
}

// Positions closer than a micro-unit count as the same point.
PositionKey key_of(const QVector3D& p) {
    constexpr double q = 1e6;
    // Rounding to integers makes the key exact to compare and hash: 0.5 becomes 500000, and both 0
    // and -0 become 0.
    return {std::llround(p.x() * q), std::llround(p.y() * q), std::llround(p.z() * q)};
}

} // namespace

// Replaces all normals. Vertices at the same position share one normal even if their uv or colour
// differ, so a seam in those attributes does not show up in the lighting.
void smooth_normals(Mesh& mesh) {
    QHash<PositionKey, int> group_of;
    std::vector<int> group(mesh.positions.size());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const auto key = key_of(mesh.positions[i]);
        auto it = group_of.find(key);
        // A new group takes the current map size as its number, which keeps numbers dense from 0
        // so they can index `sum`.
        if (it == group_of.end())
            it = group_of.insert(key, static_cast<int>(group_of.size()));
        group[i] = it.value();
    }
    std::vector<QVector3D> sum(static_cast<std::size_t>(group_of.size()));
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const auto a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        // Twice the area times the unit normal: larger faces weigh more, degenerate ones nothing.
        const QVector3D n = QVector3D::crossProduct(mesh.positions[b] - mesh.positions[a],
                                                    mesh.positions[c] - mesh.positions[a]);
        sum[static_cast<std::size_t>(group[a])] += n;
        sum[static_cast<std::size_t>(group[b])] += n;
        sum[static_cast<std::size_t>(group[c])] += n;
    }
    mesh.normals.resize(mesh.positions.size());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const QVector3D& s = sum[static_cast<std::size_t>(group[i])];
        // Points up when no face uses the position or the faces around it cancel out.
        mesh.normals[i] = s.lengthSquared() > 0 ? s.normalized() : QVector3D(0, 1, 0);
    }
}

// Skins a body along x through elliptical rings. Stations must run from tail to nose with rising
// x, because falling x would turn the skin inward. Fewer than two stations or three points per
// ring give an empty mesh.
Mesh loft(const std::vector<LoftStation>& stations, int points_per_ring, float nose_offset) {
    Mesh mesh;
    if (stations.size() < 2 || points_per_ring < 3)
        return mesh;
    std::vector<LoftStation> rings;
    for (std::size_t k = 0; k + 1 < stations.size(); ++k) {
        const LoftStation &s0 = stations[k], &s1 = stations[k + 1];
        for (const float u : {0.0f, 0.5f}) {
            // At the two samples used, 0 and 0.5, this cosine ease gives 0 and 0.5, so the ring
            // added between two stations is their plain average. It would bend the profile only at
            // other samples.
            const float mu = (1.0f - std::cos(u * static_cast<float>(PI))) * 0.5f;
            auto mix = [](float a, float b, float t) {
                return a + (b - a) * t;
            };
            rings.push_back({mix(s0.x, s1.x, u), mix(s0.centre_y, s1.centre_y, mu),
                             mix(s0.upper_radius, s1.upper_radius, mu),
                             mix(s0.lower_radius, s1.lower_radius, mu),
                             mix(s0.half_width, s1.half_width, mu)});
        }
    }
    // Each segment adds just its start and middle, so the last station is still due: 9 stations
    // make 8 * 2 + 1 = 17 rings.
    rings.push_back(stations.back());

    const int n = points_per_ring;
    for (std::size_t i = 0; i < rings.size(); ++i) {
        const LoftStation& r = rings[i];
        for (int j = 0; j < n; ++j) {
            const double theta = TAU * j / n;
            const float c = static_cast<float>(std::cos(theta));
            const float s = static_cast<float>(std::sin(theta));
            // The angle starts at the top, so a positive cosine is the upper half. The two radii
            // meet without a step, because the height they scale is zero at the sides.
            const float radius = c >= 0 ? r.upper_radius : r.lower_radius;
            mesh.add_vertex({r.x, r.centre_y + radius * c, r.half_width * s}, {},
                            {static_cast<float>(i) / static_cast<float>(rings.size() - 1),
                             static_cast<float>(j) / static_cast<float>(n)});
        }
    }
    // Wraps the point number, so the last strip of a ring joins back to point 0 without a
    // duplicate vertex.
    auto at = [n](std::size_t ring, int j) {
        return static_cast<std::uint32_t>(ring * static_cast<std::size_t>(n) +
                                          static_cast<std::size_t>(j % n));
    };
    for (std::size_t i = 0; i + 1 < rings.size(); ++i)
        for (int j = 0; j < n; ++j) {
            mesh.add_listed_triangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            mesh.add_listed_triangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    const LoftStation &tail = rings.front(), &nose = rings.back();
    const auto tail_centre = mesh.add_vertex({tail.x, tail.centre_y, 0}, {}, {0, 0.5f});
    // The caps' listed orders already face out of the body the way the skin does once the skin
    // is reversed; reversing them too would turn both ends inward.
    for (int j = 0; j < n; ++j)
        mesh.add_triangle(tail_centre, at(0, j + 1), at(0, j));
    const auto nose_centre =
        mesh.add_vertex({nose.x + nose_offset, nose.centre_y, 0}, {}, {1, 0.5f});
    const std::size_t last = rings.size() - 1;
    for (int j = 0; j < n; ++j)
        mesh.add_triangle(nose_centre, at(last, j), at(last, j + 1));
    smooth_normals(mesh);
    return mesh;
}

// Each row gives x, centre height, upper radius, lower radius and half width, in the rising x
// order that loft() needs.
const std::vector<LoftStation>& shark_body_stations() {
    static const std::vector<LoftStation> stations{
        {-1.05f, 0.02f, 0.14f, 0.12f, 0.09f}, {-0.82f, 0.02f, 0.24f, 0.2f, 0.18f},
        {-0.48f, 0.03f, 0.5f, 0.42f, 0.44f},  {-0.05f, 0.04f, 0.88f, 0.72f, 0.84f},
        {0.26f, 0.03f, 0.96f, 0.78f, 0.96f},  {0.58f, 0.08f, 0.78f, 0.54f, 0.8f},
        {0.86f, 0.16f, 0.48f, 0.22f, 0.52f},  {1.08f, 0.18f, 0.2f, 0.09f, 0.22f},
        {1.2f, 0.18f, 0.02f, 0.02f, 0.02f}};
    return stations;
}

// Gives 17 rings of 18 points plus two cap centres, 308 vertices in all, with the nose tip at x =
// 1.2 + 0.015.
Mesh shark_body() {
    return loft(shark_body_stations(), 18, 0.015f);
}

namespace {

// Twice the signed area of the triangle o, a, b, positive when it runs counter-clockwise: (0,0),
// (1,0), (0,1) gives 1.
double cross(const QVector2D& o, const QVector2D& a, const QVector2D& b) {
    return (static_cast<double>(a.x()) - o.x()) * (static_cast<double>(b.y()) - o.y()) -
           (static_cast<double>(a.y()) - o.y()) * (static_cast<double>(b.x()) - o.x());
}

// Expects a, b, c counter-clockwise. Points on an edge count as inside, so no ear is cut through a
// corner that touches it.
bool inside_or_on(const QVector2D& p, const QVector2D& a, const QVector2D& b, const QVector2D& c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

} // namespace

// Ear clipping: repeatedly cuts off a convex corner whose triangle contains no other corner, until
// three remain. The result holds indices into the caller's outline, whichever way that outline
// runs.
std::vector<std::array<int, 3>> triangulate(const std::vector<QVector2D>& outline) {
    std::vector<std::array<int, 3>> out;
    const int n = static_cast<int>(outline.size());
    if (n < 3)
        return out;
    // Sums to twice the signed area, of which only the sign matters; a counter-clockwise unit
    // square gives 2.
    double area = 0;
    for (int i = 0; i < n; ++i)
        area += cross(QVector2D(0, 0), outline[static_cast<std::size_t>(i)],
                      outline[static_cast<std::size_t>((i + 1) % n)]);
    std::vector<int> ring(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        ring[static_cast<std::size_t>(i)] = area >= 0 ? i : n - 1 - i; // walk counter-clockwise
    auto pt = [&](int idx) {
        return outline[static_cast<std::size_t>(idx)];
    };

    std::size_t guard = 0;
    std::size_t i = 0;
    while (ring.size() > 3) {
        const std::size_t m = ring.size();
        const int a = ring[(i + m - 1) % m], b = ring[i % m], c = ring[(i + 1) % m];
        bool ear = cross(pt(a), pt(b), pt(c)) > 0;
        for (std::size_t k = 0; ear && k < m; ++k) {
            const int v = ring[k];
            if (v == a || v == b || v == c)
                continue;
            const QVector2D p = pt(v);
            // A repeated point lying on one of the triangle's corners would otherwise count as
            // inside and block the ear.
            if (p == pt(a) || p == pt(b) || p == pt(c))
                continue;
            ear = !inside_or_on(p, pt(a), pt(b), pt(c));
        }
        if (ear) {
            out.push_back({a, b, c});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i % m));
            guard = 0;
            // The next corner has moved into position i, so i stays put unless the cut removed the
            // end of the ring.
            if (i >= ring.size())
                i = 0;
            continue;
        }
        i = (i + 1) % m;
        // Counts failed corners in a row and restarts after each cut, so passing m means the whole
        // ring was tried.
        if (++guard > m) {
            // No ear left (collinear or self-touching input): drop the flattest corner so the
            // walk always ends.
            out.push_back({a, b, c});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i % m));
            guard = 0;
            i = 0;
        }
    }
    if (cross(pt(ring[0]), pt(ring[1]), pt(ring[2])) != 0)
        out.push_back({ring[0], ring[1], ring[2]});
    return out;
}

// Gives a flat outline thickness along z, tapering with distance from y = 0. Each outline point
// yields one vertex per side, shared by cap and wall, so the rim is shaded as rounded. Fewer than
// three points give an empty mesh.
Mesh extruded_fin(const std::vector<QVector2D>& outline, float base_half_t, float tip_half_t,
                  bool horizontal) {
    Mesh mesh;
    const int n = static_cast<int>(outline.size());
    if (n < 3)
        return mesh;
    // The small floor keeps the division below defined when the whole outline lies on y = 0.
    float reach = 0.001f;
    for (const auto& p : outline)
        reach = std::max(reach, std::abs(p.y()));
    for (const auto& p : outline) {
        // Half thicknesses of 0.1 at the base and 0.02 at the tip give 0.06 halfway out.
        const float t = base_half_t + (tip_half_t - base_half_t) *
                                          std::clamp(std::abs(p.y()) / reach, 0.0f, 1.0f);
        mesh.add_vertex({p.x(), p.y(), t}, {}, {p.x(), p.y()});
        mesh.add_vertex({p.x(), p.y(), -t}, {}, {p.x(), p.y()});
    }
    // Vertices were added in pairs, so outline point 3 is vertex 6 on the +z side and 7 on the -z
    // side.
    auto plus = [](int i) {
        return static_cast<std::uint32_t>(2 * i);
    };
    auto minus = [](int i) {
        return static_cast<std::uint32_t>(2 * i + 1);
    };
    for (const auto& tri : triangulate(outline)) {
        mesh.add_triangle(plus(tri[0]), plus(tri[1]), plus(tri[2]));
        // The far side swaps two corners so that it faces -z.
        mesh.add_triangle(minus(tri[0]), minus(tri[2]), minus(tri[1]));
    }
    // Walls follow the outline's own direction; a clockwise outline turns them inward, so they
    // are flipped to match the caps, which triangulate() always makes counter-clockwise.
    double area = 0;
    for (int i = 0; i < n; ++i)
        area += cross(QVector2D(0, 0), outline[static_cast<std::size_t>(i)],
                      outline[static_cast<std::size_t>((i + 1) % n)]);
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        if (area >= 0) {
            mesh.add_triangle(plus(i), minus(i), minus(j));
            mesh.add_triangle(plus(i), minus(j), plus(j));
        } else {
            mesh.add_triangle(plus(i), minus(j), minus(i));
            mesh.add_triangle(plus(i), plus(j), minus(j));
        }
    }
    if (horizontal) {
        // (x, y, z) -> (x, z, y) mirrors, so transform_mesh also reverses the faces.
        QMatrix4x4 swap(1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1);
        transform_mesh(mesh, swap);
    }
    smooth_normals(mesh);
    return mesh;
}

} // namespace gw::mesh_builder
