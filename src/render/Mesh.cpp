/*
 * Builds and edits triangle meshes held as parallel attribute arrays that the index list points
 * into. append() joins two meshes and evens out the array lengths, while transform_mesh() changes
 * positions, normals and winding together so that lighting and culling still agree.
 */
#include "render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace gw {

// Leaves `extra` alone, so a mesh that carries shader data fills that array separately.
std::uint32_t Mesh::add_vertex(const QVector3D& position, const QVector3D& normal,
                               const QVector2D& uv, const QVector4D& colour) {
    positions.push_back(position);
    normals.push_back(normal);
    uv0.push_back(uv);
    colours.push_back(colour);
    return static_cast<std::uint32_t>(positions.size() - 1);
}

void Mesh::add_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

void Mesh::add_listed_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    add_triangle(a, c, b);
}

void Mesh::append(const Mesh& other) {
    // Taken before the arrays grow, since it is the shift for the new indices: after 4 existing
    // vertices, the other mesh's index 0 becomes 4.
    const auto base = static_cast<std::uint32_t>(positions.size());
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    colours.insert(colours.end(), other.colours.begin(), other.colours.end());
    uv0.insert(uv0.end(), other.uv0.begin(), other.uv0.end());
    // When neither mesh has extra data the array stays empty. Otherwise the first resize pads this
    // mesh's vertices with zeros so the other's values line up with its own, and the second pads
    // the tail if the other had none.
    if (!extra.empty() || !other.extra.empty()) {
        extra.resize(base);
        extra.insert(extra.end(), other.extra.begin(), other.extra.end());
        extra.resize(positions.size());
    }
    // Keep the attribute arrays the same length even when a source left one out.
    normals.resize(positions.size(), QVector3D(0, 1, 0));
    colours.resize(positions.size(), QVector4D(1, 1, 1, 1));
    uv0.resize(positions.size());
    indices.reserve(indices.size() + other.indices.size());
    for (auto i : other.indices)
        indices.push_back(base + i);
}

void Mesh::set_colour(const QVector4D& colour) {
    colours.assign(positions.size(), colour);
}

QVector3D Mesh::bounds_min() const {
    if (positions.empty())
        return {};
    // Starts from a real vertex, not from zero, so the bounds of a mesh away from the origin do
    // not stretch to include it.
    QVector3D lo = positions.front();
    for (const auto& p : positions)
        lo = QVector3D(std::min(lo.x(), p.x()), std::min(lo.y(), p.y()), std::min(lo.z(), p.z()));
    return lo;
}

QVector3D Mesh::bounds_max() const {
    if (positions.empty())
        return {};
    QVector3D hi = positions.front();
    for (const auto& p : positions)
        hi = QVector3D(std::max(hi.x(), p.x()), std::max(hi.y(), p.y()), std::max(hi.z(), p.z()));
    return hi;
}

namespace {

// A positive angle turns y towards z here, z towards x in rotation_y() and x towards y in
// rotation_z().
QMatrix4x4 rotation_x(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return QMatrix4x4(1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1);
}
QMatrix4x4 rotation_y(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return QMatrix4x4(c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1);
}
QMatrix4x4 rotation_z(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return QMatrix4x4(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

} // namespace

QMatrix4x4 euler_matrix(const QVector3D& radians) {
    return rotation_y(radians.y()) * rotation_x(radians.x()) * rotation_z(radians.z());
}

void transform_mesh(Mesh& mesh, const QMatrix4x4& m) {
    // Cofactor matrix = det * inverse transpose; it stays defined when a scale is zero.
    float a[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            a[r][c] = m(r, c);
    float cof[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Taking the next two rows and columns cyclically builds the alternating cofactor sign
            // into the order of the products, so no separate sign factor is needed.
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cof[r][c] = a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1];
        }
    const float det = a[0][0] * cof[0][0] + a[0][1] * cof[0][1] + a[0][2] * cof[0][2];
    // The cofactors carry the determinant's sign, so under a mirroring transform they would point
    // normals the opposite way; this factor cancels that.
    const float sign = det < 0 ? -1.0f : 1.0f;

    for (auto& p : mesh.positions)
        p = m.map(p);
    for (auto& n : mesh.normals) {
        QVector3D t(cof[0][0] * n.x() + cof[0][1] * n.y() + cof[0][2] * n.z(),
                    cof[1][0] * n.x() + cof[1][1] * n.y() + cof[1][2] * n.z(),
                    cof[2][0] * n.x() + cof[2][1] * n.y() + cof[2][2] * n.z());
        t *= sign;
        // A normal that collapses to zero, as a zero scale can cause, keeps its previous value.
        n = t.lengthSquared() > 0 ? t.normalized() : n;
    }
    if (det < 0)
        for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
            std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
}

} // namespace gw
