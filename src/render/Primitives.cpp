/*
 * Generates basic solids and flat shapes as indexed triangle meshes with normals and texture
 * coordinates. Round shapes along y describe their profile as rows from top to bottom, which
 * add_rows sweeps around the axis, while add_disc closes flat ends with vertices of its own. Box,
 * prism, plane and torus lay out their vertices directly. For positive sizes, triangle corners run
 * counter-clockwise seen from the side the normal faces, so any change to a vertex order has to
 * keep that. Segment and ring counts are raised to a minimum before anything divides by them.
 */
#include "render/Primitives.h"

#include "core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace gw::primitives {

namespace {

float ftau() {
    return static_cast<float>(TAU);
}
float fpi() {
    return static_cast<float>(PI);
}

// Rows of vertices from top to bottom, each with columns 0..segments (the last repeats the first
// for texture coordinates). Rows whose radius is 0 are poles: their degenerate triangles are left
// out.
struct Row {
    float y = 0;
    float radius = 0;
    float normal_y = 0; // vertical component of the outward normal before normalising
    float normal_xz = 1;
};

// Appends to whatever the mesh already holds. Needs at least two rows, because the v coordinate
// divides by rows.size() - 1, and at least one segment.
void add_rows(Mesh& mesh, const std::vector<Row>& rows, int segments) {
    // Taken before the first vertex goes in, so the indices below stay right in a mesh that
    // already has vertices.
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    const int cols = segments + 1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        for (int j = 0; j <= segments; ++j) {
            const float theta = ftau() * static_cast<float>(j) / static_cast<float>(segments);
            const float c = std::cos(theta), s = std::sin(theta);
            // The horizontal part turns with theta while the vertical part stays the same around
            // the row. The row supplies only the ratio of the two; normalising sets the length.
            QVector3D n(row.normal_xz * c, row.normal_y, row.normal_xz * s);
            mesh.add_vertex({row.radius * c, row.y, row.radius * s}, n.normalized(),
                            {static_cast<float>(j) / static_cast<float>(segments),
                             1.0f - static_cast<float>(i) / static_cast<float>(rows.size() - 1)});
        }
    }
    for (std::size_t i = 0; i + 1 < rows.size(); ++i)
        for (int j = 0; j < segments; ++j) {
            // One cell of the grid: a and b lie on the upper row, c and d below them. With 8
            // segments cols is 9, so cell j = 2 of row 1 has a = 11, b = 12, c = 20, d = 21.
            const auto a = base + static_cast<std::uint32_t>(i * cols + j);
            const auto b = a + 1;
            const auto c = a + static_cast<std::uint32_t>(cols);
            const auto d = c + 1;
            if (rows[i].radius > 0)
                mesh.add_triangle(a, b, c);
            // The triangle a, b, c has its edge on the upper row and b, d, c on the lower one, so
            // a pole at either end drops just the triangle that would collapse there.
            if (rows[i + 1].radius > 0)
                mesh.add_triangle(b, d, c);
        }
}

// A flat disc at height y facing +y (up) or -y.
void add_disc(Mesh& mesh, float y, float radius, int segments, bool up) {
    const QVector3D n(0, up ? 1.0f : -1.0f, 0);
    // The disc shares no vertices with the wall it closes: its normal is vertical, and sharing
    // would round off the rim.
    const auto centre = mesh.add_vertex({0, y, 0}, n, {0.5f, 0.5f});
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    for (int j = 0; j < segments; ++j) {
        const float theta = ftau() * static_cast<float>(j) / static_cast<float>(segments);
        const float c = std::cos(theta), s = std::sin(theta);
        mesh.add_vertex({radius * c, y, radius * s}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
    }
    for (int j = 0; j < segments; ++j) {
        const auto p = first + static_cast<std::uint32_t>(j);
        // The rim wraps to its first point instead of repeating it, since the texture is mapped
        // flat across the disc and has no seam.
        const auto q = first + static_cast<std::uint32_t>((j + 1) % segments);
        // Theta turns from +x towards +z, which is clockwise seen from above, so the upward disc
        // takes its rim points in reverse.
        if (up)
            mesh.add_triangle(centre, q, p);
        else
            mesh.add_triangle(centre, p, q);
    }
}

} // namespace

Mesh sphere(float r, float h, int segments, int rings) {
    segments = std::max(3, segments);
    rings = std::max(2, rings);
    const float hy = h * 0.5f;
    std::vector<Row> rows;
    for (int i = 0; i <= rings; ++i) {
        const float phi = fpi() * static_cast<float>(i) / static_cast<float>(rings);
        // Set to exactly 0 at both poles: the sine of a rounded pi is not quite 0, and add_rows
        // would take the tiny radius for a real ring and emit sliver triangles.
        const float s = (i == 0 || i == rings) ? 0.0f : std::sin(phi);
        const float c = std::cos(phi);
        // Ellipsoid normal: gradient of (x/r)^2 + (y/hy)^2 + (z/r)^2.
        rows.push_back({hy * c, r * s, c / hy, s / r});
    }
    Mesh mesh;
    add_rows(mesh, rows, segments);
    return mesh;
}

namespace {

// Profile of a quarter ellipse from the pole at y = h down to the equator at y = 0. The ends are
// set exactly, so the pole counts as radius 0 and the last row lies at radius r in the plane y =
// 0, where a base disc meets it. r and h must be non-zero, as the normals divide by them.
std::vector<Row> dome_rows(float r, float h, int rings) {
    std::vector<Row> rows;
    for (int i = 0; i <= rings; ++i) {
        const float phi = 0.5f * fpi() * static_cast<float>(i) / static_cast<float>(rings);
        const float s = i == 0 ? 0.0f : (i == rings ? 1.0f : std::sin(phi));
        const float c = i == rings ? 0.0f : std::cos(phi);
        rows.push_back({h * c, r * s, c / h, s / r});
    }
    return rows;
}

} // namespace

Mesh hemisphere(float r, float h, int segments, int rings) {
    segments = std::max(3, segments);
    rings = std::max(1, rings);
    Mesh mesh;
    add_rows(mesh, dome_rows(r, h, rings), segments);
    add_disc(mesh, 0.0f, r, segments, false);
    return mesh;
}

Mesh open_dome(float r, float h, int segments, int rings) {
    segments = std::max(3, segments);
    rings = std::max(1, rings);
    Mesh mesh;
    add_rows(mesh, dome_rows(r, h, rings), segments);
    // The inner skin: the same vertices with flipped normals and every triangle reversed.
    Mesh inner = mesh;
    for (QVector3D& n : inner.normals) {
        n = -n;
    }
    for (std::size_t t = 0; t + 2 < inner.indices.size(); t += 3) {
        std::swap(inner.indices[t + 1], inner.indices[t + 2]);
    }
    // The inner skin needs its own vertices because a vertex holds one normal, and the two skins
    // need opposite ones.
    mesh.append(inner);
    return mesh;
}

Mesh truncated_cone(float top_radius, float bottom_radius, float h, int segments) {
    segments = std::max(3, segments);
    // Vertical share of the side normal for a horizontal share of 1. With radii 0 and 1 and h = 2
    // the slope is 0.5: the side runs along (1, -2), and (1, 0.5) is perpendicular to it. Equal
    // radii give 0, a level normal. The lower limit on h only guards this division; the rows use h
    // as given.
    const float slope = (bottom_radius - top_radius) / std::max(h, 1e-6f);
    std::vector<Row> rows{{0.5f * h, top_radius, slope, 1.0f},
                          {-0.5f * h, bottom_radius, slope, 1.0f}};
    Mesh mesh;
    add_rows(mesh, rows, segments);
    if (top_radius > 0)
        add_disc(mesh, 0.5f * h, top_radius, segments, true);
    if (bottom_radius > 0)
        add_disc(mesh, -0.5f * h, bottom_radius, segments, false);
    return mesh;
}

Mesh capsule(float radius, float height, int segments, int rings) {
    segments = std::max(3, segments);
    rings = std::max(1, rings);
    // Half the length of the straight part: radius 0.5 and height 2 give 0.5, so the poles sit at
    // y = 1 and -1. A height below twice the radius gives 0, and the result is a full sphere
    // taller than asked.
    const float half_cylinder = std::max(0.0f, 0.5f * height - radius);
    std::vector<Row> rows;
    for (int i = 0; i <= rings; ++i) { // top cap, pole to equator
        const float phi = 0.5f * fpi() * static_cast<float>(i) / static_cast<float>(rings);
        const float s = i == 0 ? 0.0f : (i == rings ? 1.0f : std::sin(phi));
        const float c = i == rings ? 0.0f : std::cos(phi);
        rows.push_back({half_cylinder + radius * c, radius * s, c, s});
    }
    // The equator is entered a second time at the lower height. The strip between the two equator
    // rows is the cylinder wall, which therefore needs no code of its own.
    for (int i = 0; i <= rings; ++i) { // bottom cap, equator to pole
        const float phi = 0.5f * fpi() * (1.0f + static_cast<float>(i) / static_cast<float>(rings));
        const float s = i == rings ? 0.0f : (i == 0 ? 1.0f : std::sin(phi));
        const float c = i == 0 ? 0.0f : std::cos(phi);
        rows.push_back({-half_cylinder + radius * c, radius * s, c, s});
    }
    Mesh mesh;
    add_rows(mesh, rows, segments);
    return mesh;
}

Mesh box(float sx, float sy, float sz) {
    Mesh mesh;
    const QVector3D half(0.5f * sx, 0.5f * sy, 0.5f * sz);
    // Each face: its normal and two in-face axes u, v with u x v = normal.
    const QVector3D x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    const struct {
        QVector3D n, u, v;
    } faces[] = {{x, y, z}, {-x, z, y}, {y, z, x}, {-y, x, z}, {z, x, y}, {-z, y, x}};
    // Corners are not shared between faces, so each face keeps its flat normal: 24 vertices in
    // all.
    for (const auto& f : faces) {
        // The product is taken per component. For a 2 x 4 x 6 box half is (1, 2, 3), so the +x
        // face has its centre at (1, 0, 0), u = (0, 2, 0) and v = (0, 0, 3).
        const QVector3D centre = f.n * half;
        const QVector3D u = f.u * half, v = f.v * half;
        const auto a = mesh.add_vertex(centre - u - v, f.n, {0, 0});
        const auto b = mesh.add_vertex(centre + u - v, f.n, {1, 0});
        const auto c = mesh.add_vertex(centre + u + v, f.n, {1, 1});
        const auto d = mesh.add_vertex(centre - u + v, f.n, {0, 1});
        mesh.add_triangle(a, b, c);
        mesh.add_triangle(a, c, d);
    }
    return mesh;
}

Mesh prism(float w, float h, float d) {
    Mesh mesh;
    // Counter-clockwise seen from +z; both the end faces and the outward side normals below depend
    // on this order.
    const QVector2D outline[3] = {{-0.5f * w, -0.5f * h}, {0.5f * w, -0.5f * h}, {0, 0.5f * h}};
    const float zf = 0.5f * d, zb = -0.5f * d;
    for (int side = 0; side < 2; ++side) {
        const bool front = side == 0;
        const QVector3D n(0, 0, front ? 1.0f : -1.0f);
        const float zz = front ? zf : zb;
        const auto a = mesh.add_vertex({outline[0].x(), outline[0].y(), zz}, n, {0, 0});
        const auto b = mesh.add_vertex({outline[1].x(), outline[1].y(), zz}, n, {1, 0});
        const auto c = mesh.add_vertex({outline[2].x(), outline[2].y(), zz}, n, {0.5f, 1});
        if (front)
            mesh.add_triangle(a, b, c);
        else
            mesh.add_triangle(a, c, b);
    }
    for (int i = 0; i < 3; ++i) {
        const QVector2D p = outline[i], q = outline[(i + 1) % 3];
        const QVector2D edge = q - p;
        // The bottom edge runs along (w, 0), which gives (0, -w) and so a normal pointing down.
        const QVector3D n = QVector3D(edge.y(), -edge.x(), 0).normalized(); // right of a CCW edge
        const auto pf = mesh.add_vertex({p.x(), p.y(), zf}, n, {0, 1});
        const auto pb = mesh.add_vertex({p.x(), p.y(), zb}, n, {0, 0});
        const auto qb = mesh.add_vertex({q.x(), q.y(), zb}, n, {1, 0});
        const auto qf = mesh.add_vertex({q.x(), q.y(), zf}, n, {1, 1});
        mesh.add_triangle(pf, pb, qb);
        mesh.add_triangle(pf, qb, qf);
    }
    return mesh;
}

Mesh quad(float width, float height) {
    return plane(width, height, 0, 0, PlaneFacing::FrontZ);
}

Mesh plane(float size_a, float size_b, int subdivisions_a, int subdivisions_b, PlaneFacing facing) {
    // Cuts become cells: 0 cuts give 1 cell, 3 give 4 cells and 5 columns of vertices. Negative
    // counts are treated as 0.
    const int na = std::max(0, subdivisions_a) + 1;
    const int nb = std::max(0, subdivisions_b) + 1;
    const bool up = facing == PlaneFacing::UpY;
    const QVector3D n = up ? QVector3D(0, 1, 0) : QVector3D(0, 0, 1);
    Mesh mesh;
    for (int j = 0; j <= nb; ++j)
        for (int i = 0; i <= na; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(na);
            const float v = static_cast<float>(j) / static_cast<float>(nb);
            // In the upward plane b becomes z, and v is flipped so that v = 1 lies on the -z edge.
            const float a = (u - 0.5f) * size_a, b = (v - 0.5f) * size_b;
            mesh.add_vertex(up ? QVector3D(a, 0, b) : QVector3D(a, b, 0), n,
                            {u, up ? 1.0f - v : v});
        }
    const int cols = na + 1;
    for (int j = 0; j < nb; ++j)
        for (int i = 0; i < na; ++i) {
            const auto p00 = static_cast<std::uint32_t>(j * cols + i);
            const auto p10 = p00 + 1;
            const auto p01 = p00 + static_cast<std::uint32_t>(cols);
            const auto p11 = p01 + 1;
            if (up) { // b runs along z: z x x = +y
                mesh.add_triangle(p00, p01, p11);
                mesh.add_triangle(p00, p11, p10);
            } else { // b runs along y: x x y = +z
                mesh.add_triangle(p00, p10, p11);
                mesh.add_triangle(p00, p11, p01);
            }
        }
    return mesh;
}

Mesh torus(float inner_radius, float outer_radius, int rings, int ring_segments) {
    rings = std::max(3, rings);
    ring_segments = std::max(3, ring_segments);
    // Inner 0.5 and outer 1 give a centre circle of 0.75 and a tube of 0.25, so reach runs from 1
    // at b = 0 to 0.5 at b = pi.
    const float centre = 0.5f * (inner_radius + outer_radius);
    const float tube = 0.5f * (outer_radius - inner_radius);
    Mesh mesh;
    // Both loops include their end value: the first ring and the first point of each ring are
    // repeated with texture coordinate 1, so the index loops need no wrap-around.
    for (int i = 0; i <= rings; ++i) {
        const float a = ftau() * static_cast<float>(i) / static_cast<float>(rings);
        for (int j = 0; j <= ring_segments; ++j) {
            const float b = ftau() * static_cast<float>(j) / static_cast<float>(ring_segments);
            const QVector3D n(std::cos(b) * std::cos(a), std::sin(b), std::cos(b) * std::sin(a));
            const float reach = centre + tube * std::cos(b);
            mesh.add_vertex({reach * std::cos(a), tube * std::sin(b), reach * std::sin(a)}, n,
                            {static_cast<float>(i) / static_cast<float>(rings),
                             static_cast<float>(j) / static_cast<float>(ring_segments)});
        }
    }
    const int cols = ring_segments + 1;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < ring_segments; ++j) {
            const auto a = static_cast<std::uint32_t>(i * cols + j);
            const auto b = a + 1;
            const auto c = a + static_cast<std::uint32_t>(cols);
            const auto d = c + 1;
            mesh.add_triangle(a, b, c);
            mesh.add_triangle(b, d, c);
        }
    return mesh;
}

} // namespace gw::primitives
