/*
 * Holds generated meshes against values worked out independently: textbook volumes, bounds,
 * triangle counts and single vertex positions. Winding is judged through the closure check
 * together with the sign of the volume, and by comparing face normals with a known outward
 * direction. Vertex normals are then compared with the faces, so that shading and winding cannot
 * drift apart. The builder tests go on from primitives to merged parts, smoothed normals, the
 * lofted shark body and fin outlines, with one dorsal outline serving both triangulation and
 * extrusion. Angles are radians in the mesh code and degrees in Qt's quaternion.
 */
#include "MeshChecks.h"
#include "render/MeshBuilder.h"
#include "render/Primitives.h"

#include <QQuaternion>
#include <QTest>
#include <cmath>
#include <numbers>

using namespace gw;
using namespace gw::test;
namespace prim = gw::primitives;

// QTest keeps column values in a QVariant, which needs Mesh known as a metatype; the macro has to
// stand at global scope.
Q_DECLARE_METATYPE(gw::Mesh)

namespace {

constexpr double pi = std::numbers::pi;

bool near(float a, float b, float eps = 1e-4f) {
    return std::abs(a - b) <= eps;
}
bool near(const QVector3D& a, const QVector3D& b, float eps = 1e-4f) {
    return (a - b).length() <= eps;
}

// Shoelace sum: positive for counter-clockwise outlines, negative for clockwise ones. The corners
// (0,0), (1,0), (1,1), (0,1) give 2 before the halving and 1 after it.
double polygon_area(const std::vector<QVector2D>& p) {
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const auto &u = p[i], &v = p[(i + 1) % p.size()];
        a += double(u.x()) * v.y() - double(v.x()) * u.y();
    }
    return a / 2;
}

// Casts a ray from q toward +x and flips the answer at each edge it crosses, so an odd number of
// crossings means inside. The first condition takes only edges whose ends lie on different sides
// of q's height, which also keeps the divisor from being zero. Comparing with > at both ends
// counts a corner at that height once where the outline passes through it, not twice.
bool point_in_polygon(const QVector2D& q, const std::vector<QVector2D>& p) {
    bool in = false;
    for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].y() > q.y()) != (p[j].y() > q.y()) &&
            q.x() < (p[j].x() - p[i].x()) * (q.y() - p[i].y()) / (p[j].y() - p[i].y()) + p[i].x())
            in = !in;
    return in;
}

// Counter-clockwise and concave: the left side dents inward at (-0.28, 0.34). Point 4 at height
// 1.2 is the farthest from y = 0, and the first and last points lie below that line at -0.08.
const std::vector<QVector2D> DORSAL{
    {0.5f, -0.08f},  {0.32f, 0.28f},  {0.06f, 0.72f},  {-0.22f, 1.08f}, {-0.42f, 1.2f},
    {-0.49f, 1.16f}, {-0.34f, 0.72f}, {-0.28f, 0.34f}, {-0.44f, 0.06f}, {-0.26f, -0.08f}};

} // namespace

class TestRenderMesh : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void closed_primitives_data();
    void closed_primitives();
    void open_primitives_face_their_side_data();
    void open_primitives_face_their_side();
    void open_dome_shows_both_sides();
    void euler_order_data();
    void euler_order();
    void merged_parts_transform_colour_and_tag();
    void merged_non_uniform_scale_normals();
    void merged_mirror_keeps_faces_outward();
    void smooth_normals_average_over_shared_positions();
    void shark_loft_rings();
    void triangulation_of_concave_outline();
    void extruded_fin_thickness_and_closure();
};

void TestRenderMesh::closed_primitives_data() {
    QTest::addColumn<Mesh>("mesh");
    QTest::addColumn<QVector3D>("lo");
    QTest::addColumn<QVector3D>("hi");
    QTest::addColumn<double>("volume");
    QTest::addColumn<double>("volume_tolerance"); // fraction, for tessellated curves
    QTest::addColumn<QVector3D>("centre");        // faces point away from it (convex shapes)
    QTest::addColumn<bool>("convex");

    const QVector3D o;
    // Expected volumes are those of the smooth shapes. Flat facets inside a curve enclose a little
    // less, hence the wider tolerance for coarser meshes.
    QTest::newRow("unit sphere r0.5 h1")
        << prim::sphere(0.5f, 1, 40, 20) << QVector3D(-.5f, -.5f, -.5f) << QVector3D(.5f, .5f, .5f)
        << 4.0 / 3 * pi * 0.125 << 0.02 << o << true;
    QTest::newRow("ellipsoid r1 h2 28x16")
        << prim::sphere(1, 2, 28, 16) << QVector3D(-1, -1, -1) << QVector3D(1, 1, 1) << 4.0 / 3 * pi
        << 0.03 << o << true;
    QTest::newRow("flat sphere r0.3 h1.2")
        << prim::sphere(0.3f, 1.2f, 32, 16) << QVector3D(-.3f, -.6f, -.3f)
        << QVector3D(.3f, .6f, .3f) << 4.0 / 3 * pi * 0.09 * 0.6 << 0.02 << o << true;
    // The centre is lifted to y = 0.01 because the base lies in y = 0: measured from the origin,
    // base faces would give a dot product of 0 and fail.
    QTest::newRow("hemisphere r0.5 h0.5")
        << prim::hemisphere(0.5f, 0.5f, 40, 20) << QVector3D(-.5f, 0, -.5f)
        << QVector3D(.5f, .5f, .5f) << 2.0 / 3 * pi * 0.125 << 0.02 << QVector3D(0, 0.01f, 0)
        << true;
    QTest::newRow("hemisphere r1 h1 12x6")
        << prim::hemisphere(1, 1, 12, 6) << QVector3D(-1, 0, -1) << QVector3D(1, 1, 1)
        << 2.0 / 3 * pi << 0.1 << QVector3D(0, 0.01f, 0) << true;
    // pi / 3 * h * (r1^2 + r1 * r2 + r2^2) with h = 1: the bracket is 0.2925 and the volume about
    // 0.306.
    QTest::newRow("truncated cone")
        << prim::truncated_cone(0.15f, 0.45f, 1, 64) << QVector3D(-.45f, -.5f, -.45f)
        << QVector3D(.45f, .5f, .45f) << pi / 3 * (0.0225 + 0.0675 + 0.2025) << 0.01 << o << true;
    QTest::newRow("cone, top radius 0")
        << prim::truncated_cone(0, 0.2f, 1, 64) << QVector3D(-.2f, -.5f, -.2f)
        << QVector3D(.2f, .5f, .2f) << pi / 3 * 0.04 << 0.01 << o << true;
    // With six segments the expected volume uses the hexagon itself, with area 6 * 0.5 * sin(60
    // degrees) * r^2, so the tolerance can be tight. Two corners lie on the x axis, which leaves z
    // reaching only 0.866 of the radius.
    QTest::newRow("thin cone 6 segments")
        << prim::truncated_cone(0.04f, 0.06f, 1, 6) << QVector3D(-.06f, -.5f, -.06f * 0.8660254f)
        << QVector3D(.06f, .5f, .06f * 0.8660254f)
        << 6 * 0.5 * std::sin(pi / 3) / 3 * (0.0016 + 0.0024 + 0.0036) << 1e-4 << o << true;
    // The height includes both caps, so the cylinder between them is 1 - 2 * 0.3 = 0.4 long.
    QTest::newRow("capsule r0.3 H1")
        << prim::capsule(0.3f, 1, 48, 12) << QVector3D(-.3f, -.5f, -.3f) << QVector3D(.3f, .5f, .3f)
        << pi * 0.09 * 0.4 + 4.0 / 3 * pi * 0.027 << 0.02 << o << true;
    QTest::newRow("box 1x2x3") << prim::box(1, 2, 3) << QVector3D(-.5f, -1, -1.5f)
                               << QVector3D(.5f, 1, 1.5f) << 6.0 << 1e-6 << o << true;
    QTest::newRow("prism 0.11x0.16x0.065")
        << prim::prism(0.11f, 0.16f, 0.065f) << QVector3D(-0.055f, -0.08f, -0.0325f)
        << QVector3D(0.055f, 0.08f, 0.0325f) << 0.5 * 0.11 * 0.16 * 0.065 << 1e-4 << o << true;
    // Inner radius 1 and outer radius 2 mean a centre circle of 1.5 and a tube of 0.5, so the
    // volume is 2 * pi^2 * 1.5 * 0.5^2.
    QTest::newRow("torus 1..2") << prim::torus(1, 2, 48, 24) << QVector3D(-2, -.5f, -2)
                                << QVector3D(2, .5f, 2) << 2 * pi * pi * 1.5 * 0.25 << 0.02 << o
                                << false;
}

void TestRenderMesh::closed_primitives() {
    QFETCH(Mesh, mesh);
    QFETCH(QVector3D, lo);
    QFETCH(QVector3D, hi);
    QFETCH(double, volume);
    QFETCH(double, volume_tolerance);
    QFETCH(QVector3D, centre);
    QFETCH(bool, convex);

    QVERIFY(near(mesh.bounds_min(), lo));
    QVERIFY(near(mesh.bounds_max(), hi));
    QCOMPARE(closed_fault(mesh), QString());
    const double v = signed_volume(mesh);
    QVERIFY2(std::abs(v - volume) <= volume * volume_tolerance,
             qPrintable(QStringLiteral("volume %1, expected %2").arg(v).arg(volume)));

    for (std::size_t t = 0; t < std::size_t(mesh.triangle_count()); ++t) {
        const QVector3D c = face_centroid(mesh, t);
        QVector3D away = c - centre;
        if (!convex) { // torus: away from the nearest point of the tube's centre circle
            const QVector3D flat(c.x(), 0, c.z());
            // The radius 1.5 belongs to the torus row; another non-convex shape would need its own
            // reference.
            away = c - flat.normalized() * 1.5f;
        }
        QVERIFY2(QVector3D::dotProduct(face_normal(mesh, t), away) > 0,
                 qPrintable(QStringLiteral("triangle %1 faces inward").arg(t)));
    }
    // Vertex normals are unit length and agree with the faces they belong to.
    for (std::size_t t = 0; t < std::size_t(mesh.triangle_count()); ++t)
        for (int k = 0; k < 3; ++k) {
            const QVector3D n = mesh.normals[mesh.indices[3 * t + k]];
            QVERIFY(near(n.length(), 1.0f));
            QVERIFY(QVector3D::dotProduct(n, face_normal(mesh, t)) > 0);
        }
    QCOMPARE(mesh.colours.size(), mesh.positions.size());
    QCOMPARE(mesh.uv0.size(), mesh.positions.size());
}

void TestRenderMesh::open_primitives_face_their_side_data() {
    QTest::addColumn<Mesh>("mesh");
    QTest::addColumn<QVector3D>("facing");
    QTest::addColumn<QVector3D>("lo");
    QTest::addColumn<QVector3D>("hi");
    QTest::addColumn<int>("triangles");
    QTest::newRow("quad 12x42 faces +z") << prim::quad(12, 42) << QVector3D(0, 0, 1)
                                         << QVector3D(-6, -21, 0) << QVector3D(6, 21, 0) << 2;
    // The last two arguments count inner cuts, not cells: 22 and 16 give 23 by 17 cells of two
    // triangles, 782 in all.
    QTest::newRow("plane 660x480 faces +y")
        << prim::plane(660, 480, 22, 16) << QVector3D(0, 1, 0) << QVector3D(-330, 0, -240)
        << QVector3D(330, 0, 240) << 2 * 23 * 17;
    QTest::newRow("kelp blade x-y faces +z")
        << prim::plane(1.6f, 1.0f, 0, 10, prim::PlaneFacing::FrontZ) << QVector3D(0, 0, 1)
        << QVector3D(-.8f, -.5f, 0) << QVector3D(.8f, .5f, 0) << 2 * 11;
}

void TestRenderMesh::open_primitives_face_their_side() {
    QFETCH(Mesh, mesh);
    QFETCH(QVector3D, facing);
    QFETCH(QVector3D, lo);
    QFETCH(QVector3D, hi);
    QFETCH(int, triangles);
    QCOMPARE(mesh.triangle_count(), triangles);
    QVERIFY(near(mesh.bounds_min(), lo));
    QVERIFY(near(mesh.bounds_max(), hi));
    double area = 0;
    for (std::size_t t = 0; t < std::size_t(mesh.triangle_count()); ++t) {
        const QVector3D n = face_normal(mesh, t);
        QVERIFY(near(n.normalized(), facing));
        // Since the faces all point one way, a total equal to the rectangle's area rules out gaps
        // and overlaps, short of the two cancelling out.
        area += n.length() / 2;
    }
    const QVector3D size = hi - lo;
    const double expected = facing.y() > 0 ? size.x() * size.z() : size.x() * size.y();
    QVERIFY(std::abs(area - expected) < expected * 1e-4);
    for (const auto& n : mesh.normals)
        QVERIFY(near(n, facing));
}

void TestRenderMesh::open_dome_shows_both_sides() {
    const Mesh dome = prim::open_dome(1, 1, 12, 6);
    QVERIFY(near(dome.bounds_min(), QVector3D(-1, 0, -1)));
    QVERIFY(near(dome.bounds_max(), QVector3D(1, 1, 1)));
    double out_area = 0, in_area = 0;
    for (std::size_t t = 0; t < std::size_t(dome.triangle_count()); ++t) {
        const QVector3D n = face_normal(dome, t);
        const QVector3D c = face_centroid(dome, t);
        // No base: every face leans off the y = 0 plane.
        QVERIFY(c.y() > 1e-3f);
        // The dome bulges away from the origin, so a face of the outer skin has its normal along
        // the centroid and one of the inner skin against it.
        const bool out = QVector3D::dotProduct(n, c) > 0;
        (out ? out_area : in_area) += n.length() / 2;
        for (int k = 0; k < 3; ++k) {
            // The skins lie in the same place but need opposite normals, so they cannot share
            // vertices.
            QVERIFY(QVector3D::dotProduct(dome.normals[dome.indices[3 * t + k]], n) > 0);
        }
    }
    // Both skins cover the whole dome (2 pi r^2 for the unit half sphere, less tessellation).
    QVERIFY(std::abs(out_area - 2 * pi) < 0.1 * 2 * pi);
    QVERIFY(std::abs(in_area - out_area) < 1e-6);
}

void TestRenderMesh::euler_order_data() {
    QTest::addColumn<QVector3D>("rotation");
    QTest::addColumn<QVector3D>("v");
    QTest::addColumn<QVector3D>("expected");
    const float h = float(pi / 2);
    QTest::newRow("x turns y to z")
        << QVector3D(h, 0, 0) << QVector3D(0, 1, 0) << QVector3D(0, 0, 1);
    QTest::newRow("y turns x to -z")
        << QVector3D(0, h, 0) << QVector3D(1, 0, 0) << QVector3D(0, 0, -1);
    QTest::newRow("z turns x to y")
        << QVector3D(0, 0, h) << QVector3D(1, 0, 0) << QVector3D(0, 1, 0);
    // z acts first, then x, then y.
    QTest::newRow("z then y") << QVector3D(0, h, h) << QVector3D(1, 0, 0) << QVector3D(0, 1, 0);
    // Here the order shows: z takes x to y, then x takes y to z. With x first the vector would
    // stay put and end at +y.
    QTest::newRow("z then x") << QVector3D(h, 0, h) << QVector3D(1, 0, 0) << QVector3D(0, 0, 1);
    QTest::newRow("x then y") << QVector3D(h, h, 0) << QVector3D(0, 1, 0) << QVector3D(1, 0, 0);
}

void TestRenderMesh::euler_order() {
    QFETCH(QVector3D, rotation);
    QFETCH(QVector3D, v);
    QFETCH(QVector3D, expected);
    const QMatrix4x4 m = euler_matrix(rotation);
    QVERIFY(near(m.map(v), expected));
    // The same composition as a node's eulerRotation in Qt Quick 3D (degrees).
    const QVector3D deg = rotation * float(180.0 / pi);
    // fromEulerAngles takes degrees and likewise turns about z, then x, then y.
    const QQuaternion q = QQuaternion::fromEulerAngles(deg.x(), deg.y(), deg.z());
    QVERIFY(near(q.rotatedVector(v), expected));
    // A vector with three unequal parts brings in every column of the matrix, where an axis vector
    // uses just one.
    const QVector3D odd(0.3f, -1.1f, 0.7f);
    QVERIFY(near(q.rotatedVector(odd), m.map(odd)));
}

void TestRenderMesh::merged_parts_transform_colour_and_tag() {
    const Mesh cube = prim::box(1, 1, 1);
    const Mesh tri = prim::prism(1, 1, 1);
    const QVector4D red(1, 0, 0, 1), blue(0, 0, 1, 0.5f);
    // Part fields in order: mesh, colour, offset, rotation, scale, and a uv0 value that replaces
    // the part's own; nullopt keeps what the mesh had.
    const Mesh m = mesh_builder::merged(
        {{&cube, red, {10, 0, 0}, {0, 0, float(pi / 2)}, {2, 1, 1}, std::nullopt},
         {&tri, blue, {0, 5, 0}, {}, {1, 1, 1}, QVector2D(3, 0)}});
    QCOMPARE(m.vertex_count(), cube.vertex_count() + tri.vertex_count());
    QCOMPARE(m.triangle_count(), cube.triangle_count() + tri.triangle_count());
    // Scale before rotation: the box is 2 wide along x, then turned onto y.
    const auto cv = std::size_t(cube.vertex_count());
    Mesh first;
    first.positions.assign(m.positions.begin(), m.positions.begin() + std::ptrdiff_t(cv));
    // Scaled first, the box spans 2 in x, and the quarter turn brings that onto y, leaving 9.5 to
    // 10.5 in x. Turned first, it would span 9 to 11.
    QVERIFY(near(first.bounds_min(), QVector3D(9.5f, -1, -0.5f)));
    QVERIFY(near(first.bounds_max(), QVector3D(10.5f, 1, 0.5f)));
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        QCOMPARE(m.colours[i], i < cv ? red : blue);
        if (i >= cv)
            QCOMPARE(m.uv0[i], QVector2D(3, 0));
        else
            QCOMPARE(m.uv0[i], cube.uv0[i]);
    }
    // The second part's indices have to be shifted by the vertex count of the first, or its
    // triangles would use the box's vertices.
    for (std::size_t k = std::size_t(cube.indices.size()); k < m.indices.size(); ++k)
        QVERIFY(m.indices[k] >= cv);
    QCOMPARE(closed_fault(m), QString());
    QVERIFY(signed_volume(m) > 0);
}

void TestRenderMesh::merged_non_uniform_scale_normals() {
    // An ellipsoid from a unit sphere: its normals must be the ellipsoid's gradient, which only
    // the inverse transpose gives (transforming normals like positions leans them the wrong way).
    const Mesh unit = prim::sphere(0.5f, 1, 16, 8);
    const QVector3D scale(3, 1, 0.5f), rot(0.3f, 0.7f, -0.4f), offset(1, 2, 3);
    const Mesh m = mesh_builder::merged({{&unit, {1, 1, 1, 1}, offset, rot, scale, std::nullopt}});
    const QMatrix4x4 r = euler_matrix(rot);
    const QMatrix4x4 r_inv = r.transposed();
    const QVector3D half = scale * 0.5f;
    float worst = 1;
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        const QVector3D q = r_inv.map(m.positions[i] - offset);
        // Gradient of x^2/a^2 + y^2/b^2 + z^2/c^2 without the common factor 2; the half axes are
        // 1.5, 0.5 and 0.25.
        const QVector3D grad(q.x() / (half.x() * half.x()), q.y() / (half.y() * half.y()),
                             q.z() / (half.z() * half.z()));
        const QVector3D expected = r.mapVector(grad).normalized();
        QVERIFY(near(m.normals[i].length(), 1.0f));
        worst = std::min(worst, QVector3D::dotProduct(m.normals[i], expected));
    }
    QVERIFY2(worst > 0.9999f, qPrintable(QString::number(worst)));
}

void TestRenderMesh::merged_mirror_keeps_faces_outward() {
    const Mesh cone = prim::truncated_cone(0.1f, 0.4f, 1, 12);
    const Mesh m = mesh_builder::merged(
        {{&cone, {1, 1, 1, 1}, {}, {0.2f, 0, 0}, {1, 1, -0.85f}, std::nullopt}});
    QCOMPARE(closed_fault(m), QString());
    // A negative z scale mirrors the mesh and turns its winding round. Faces reversed all together
    // would still pass the closure check, so it takes the sign of the volume to notice.
    QVERIFY(signed_volume(m) > 0);
    for (std::size_t t = 0; t < std::size_t(m.triangle_count()); ++t)
        for (int k = 0; k < 3; ++k)
            QVERIFY(QVector3D::dotProduct(m.normals[m.indices[3 * t + k]], face_normal(m, t)) > 0);
}

void TestRenderMesh::smooth_normals_average_over_shared_positions() {
    // Two faces folded 90 degrees along the z axis with separate vertices on the fold, plus a
    // degenerate triangle that must add nothing.
    Mesh m;
    const auto a0 = m.add_vertex({0, 0, 0}, {}), a1 = m.add_vertex({0, 0, 1}, {});
    const auto up = m.add_vertex({1, 0, 0}, {});
    m.add_triangle(a0, a1, up); // normal +y
    const auto b0 = m.add_vertex({0, 0, 0}, {}), b1 = m.add_vertex({0, 0, 1}, {});
    const auto side = m.add_vertex({0, -1, 0}, {});
    m.add_triangle(b0, side, b1); // normal -x
    m.add_triangle(a0, a0, a1);
    mesh_builder::smooth_normals(m);
    // Both faces have area 0.5, so the mean direction is the same whether or not faces are
    // weighted by area.
    const QVector3D fold = QVector3D(-1, 1, 0).normalized();
    for (auto i : {a0, a1, b0, b1})
        QVERIFY(near(m.normals[i], fold));
    QVERIFY(near(m.normals[up], QVector3D(0, 1, 0)));
    QVERIFY(near(m.normals[side], QVector3D(-1, 0, 0)));
}

void TestRenderMesh::shark_loft_rings() {
    const Mesh m = mesh_builder::shark_body();
    // Nine stations with one ring between neighbours make 17 rings of 18 vertices. The two cap
    // centres follow, at 306 for the x = -1.05 end and 307 for the snout.
    QCOMPARE(m.vertex_count(), 17 * 18 + 2);
    QCOMPARE(m.triangle_count(), 16 * 18 * 2 + 2 * 18);
    auto ring = [&](int i, int j) {
        return m.positions[std::size_t(i * 18 + j)];
    };
    // First ring is station 1; j = 0 lies on the ridge of the back, j = 9 under the belly.
    QVERIFY(near(ring(0, 0), {-1.05f, 0.02f + 0.14f, 0}));
    QVERIFY(near(ring(0, 9), {-1.05f, 0.02f - 0.12f, 0}, 1e-5f));
    // The middle ring between stations 4 and 5 is their mean; x is interpolated linearly.
    QVERIFY(near(ring(7, 0), {0.105f, 0.035f + 0.92f, 0}));
    QVERIFY(near(ring(7, 9), {0.105f, 0.035f - 0.75f, 0}, 1e-5f));
    // j counts steps of 20 degrees from the top, so j = 4 stands at 80 degrees: height goes by the
    // cosine, width by the sine.
    QVERIFY(near(ring(7, 4), {0.105f, 0.035f + 0.92f * std::cos(float(4 * pi / 9)),
                              0.9f * std::sin(float(4 * pi / 9))}));
    // Station 5 is the widest ring: upper flank rounder than the lower one.
    QVERIFY(near(ring(8, 0).y(), 0.99f));
    QVERIFY(near(ring(8, 9).y(), -0.75f));
    QVERIFY(near(ring(8, 18 / 4 + 0).z(), 0.96f * std::sin(float(4 * pi / 9))));
    QVERIFY(near(ring(16, 0), {1.2f, 0.2f, 0}));
    // Snout cap centre sits just ahead of the last ring.
    QVERIFY(near(m.positions.back(), {1.215f, 0.18f, 0}));
    QVERIFY(near(m.positions[std::size_t(17 * 18)], {-1.05f, 0.02f, 0}));
    QCOMPARE(closed_fault(m), QString());
    QVERIFY(signed_volume(m) > 0);
    // Smooth normals: the back points up, the belly down, the right flank toward +z.
    QVERIFY(QVector3D::dotProduct(m.normals[8 * 18 + 0], {0, 1, 0}) > 0.9f);
    QVERIFY(QVector3D::dotProduct(m.normals[8 * 18 + 9], {0, -1, 0}) > 0.9f);
    QVERIFY(QVector3D::dotProduct(m.normals[8 * 18 + 4], {0, 0, 1}) > 0.8f);
}

void TestRenderMesh::triangulation_of_concave_outline() {
    const std::vector<QVector2D> comb{{0, 0}, {4, 0}, {4, 3}, {3, 1}, {2, 3}, {1, 1}, {0, 3}};
    for (const auto& outline : {DORSAL, comb}) {
        for (bool reversed : {false, true}) {
            std::vector<QVector2D> p = outline;
            if (reversed)
                std::reverse(p.begin(), p.end());
            // The triangles come out counter-clockwise for either input direction, with indices
            // into the outline as given.
            const auto tris = mesh_builder::triangulate(p);
            QCOMPARE(int(tris.size()), int(p.size()) - 2);
            double sum = 0;
            for (const auto& t : tris) {
                const double a = polygon_area(
                    {p[std::size_t(t[0])], p[std::size_t(t[1])], p[std::size_t(t[2])]});
                QVERIFY(a > 0); // counter-clockwise
                sum += a;
                const QVector2D c =
                    (p[std::size_t(t[0])] + p[std::size_t(t[1])] + p[std::size_t(t[2])]) / 3;
                QVERIFY(point_in_polygon(c, p));
            }
            // The reversed outline has a negative area, hence the inner abs.
            QVERIFY(std::abs(sum - std::abs(polygon_area(p))) < 1e-6);
        }
    }
    QVERIFY(mesh_builder::triangulate({{0, 0}, {1, 0}}).empty());
}

void TestRenderMesh::extruded_fin_thickness_and_closure() {
    const Mesh v = mesh_builder::extruded_fin(DORSAL, 0.1f, 0.015f);
    // Each outline point i gives a vertex at 2i on the plus side and one at 2i + 1 on the minus
    // side.
    QCOMPARE(v.vertex_count(), 20);
    // Ten points triangulate into 8 faces per side, and the rim adds two triangles for each of its
    // 10 edges.
    QCOMPARE(v.triangle_count(), 2 * 8 + 2 * 10);
    // Half the thickness falls linearly from 0.1 at y = 0 to 0.015 at the farthest point, by
    // distance whatever the sign: 0.08 / 1.2 of the way gives about 0.0943.
    QVERIFY(near(v.positions[0], {0.5f, -0.08f, 0.1f + (0.015f - 0.1f) * 0.08f / 1.2f}));
    QVERIFY(near(v.positions[1], {0.5f, -0.08f, -(0.1f + (0.015f - 0.1f) * 0.08f / 1.2f)}));
    QVERIFY(near(v.positions[8], {-0.42f, 1.2f, 0.015f})); // the farthest point is the tip
    QCOMPARE(closed_fault(v), QString());
    QVERIFY(signed_volume(v) > 0);

    const std::vector<QVector2D> pelvic{{0.16f, 0},     {-0.04f, 0.24f}, {-0.34f, 0.42f},
                                        {-0.4f, 0.39f}, {-0.24f, 0.18f}, {-0.2f, 0}};
    // Laid flat, outline y becomes z and the thickness goes along y. That swap of axes mirrors the
    // outline, so the winding has to be turned for the volume to stay positive.
    const Mesh h = mesh_builder::extruded_fin(pelvic, 0.04f, 0.008f, true);
    QVERIFY(near(h.positions[4], {-0.34f, 0.008f, 0.42f}));
    QVERIFY(near(h.positions[5], {-0.34f, -0.008f, 0.42f}));
    QVERIFY(near(h.positions[0], {0.16f, 0.04f, 0}));
    QCOMPARE(closed_fault(h), QString());
    QVERIFY(signed_volume(h) > 0);
    // The + side faces up: the top of a flat fin points along +y.
    QVERIFY(h.normals[4].y() > 0.5f);
}

QTEST_APPLESS_MAIN(TestRenderMesh)
#include "test_render_mesh.moc"
