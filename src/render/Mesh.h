#pragma once

#include <QMatrix4x4>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>
#include <cstdint>
#include <vector>

namespace gw {

// A plain triangle mesh, one entry per vertex in each attribute array. Front faces wind
// counter-clockwise as seen by the viewer, which is what Qt Quick 3D culls by.
struct Mesh {
    std::vector<QVector3D> positions;
    std::vector<QVector3D> normals;
    std::vector<QVector4D> colours; // rgba, 0..1
    std::vector<QVector2D> uv0;
    // Three reals of shader data per vertex (the tangent attribute), or none: most meshes have
    // none. Transforms leave them alone.
    std::vector<QVector3D> extra;
    std::vector<std::uint32_t> indices;

    int vertex_count() const { return static_cast<int>(positions.size()); }
    int triangle_count() const { return static_cast<int>(indices.size() / 3); }
    bool empty() const { return indices.empty(); }

    // Adds a white vertex and returns its index.
    std::uint32_t add_vertex(const QVector3D& position, const QVector3D& normal,
                             const QVector2D& uv = {}, const QVector4D& colour = {1, 1, 1, 1});
    // A triangle whose vertices are given counter-clockwise from its front.
    void add_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // A triangle in the listing order of the design tables, where a front face shows its
    // vertices clockwise; it is stored reversed.
    void add_listed_triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);

    // Appends another mesh; its indices are shifted past this mesh's vertices.
    void append(const Mesh& other);
    void set_colour(const QVector4D& colour);

    // Axis-aligned bounds of the positions; both zero for an empty mesh.
    QVector3D bounds_min() const;
    QVector3D bounds_max() const;
};

// Euler angles in radians composed as R = R_y * R_x * R_z (z acts first, then x, then y).
QMatrix4x4 euler_matrix(const QVector3D& radians);

// Transforms positions by m and normals by the inverse transpose of m's upper 3x3, normalised.
// A mirroring transform (negative determinant) also reverses every triangle, so faces that
// pointed outward still do.
void transform_mesh(Mesh& mesh, const QMatrix4x4& m);

} // namespace gw
