#include "ocean/GradientNoise.h"
#include "ocean/OceanMeshes.h"
#include "ocean/OceanWorld3D.h"

#include <QSet>
#include <QTest>
#include <cmath>

using namespace gw;

namespace {
// Where a piece made by blade_xf meets the ground: its origin minus half its up column.
QVector3D blade_base(const QMatrix4x4& m) {
    return m.column(3).toVector3D() - 0.5f * m.column(1).toVector3D();
}
bool near(double a, double b, double eps = 1e-3) {
    return std::abs(a - b) <= eps;
}
} // namespace

class TestOceanLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noise_is_smooth_bounded_and_seeded();
    void terrain_bounds_data();
    void terrain_bounds();
    void building_twice_gives_identical_layout();
    void scenery_stands_on_the_seabed();
    void terrain_mesh_covers_the_walls_and_paints_them();
    void starfish_stay_inside_the_arena();
    void minnow_and_star_meshes();
    void giant_shell_opens_upward();
    void kelp_ripple_fits_the_blade_rows();
};

void TestOceanLayout::noise_is_smooth_bounded_and_seeded() {
    const GradientNoise a(11, 0.045, 3);
    const GradientNoise b(11, 0.045, 3);
    const GradientNoise c(12, 0.045, 3);
    double lo = 1, hi = -1, max_step = 0;
    int differ = 0;
    for (int i = 0; i < 4000; ++i) {
        const double x = -200 + 0.1 * i;
        const double z = 37.0 - 0.07 * i;
        const double v = a.sample(x, z);
        QCOMPARE(v, b.sample(x, z));
        differ += v != c.sample(x, z) ? 1 : 0;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        max_step = std::max(max_step, std::abs(a.sample(x + 0.01, z) - v));
    }
    QVERIFY(lo >= -1.0 && hi <= 1.0);
    QVERIFY2(hi - lo > 0.6, "noise is nearly flat");
    QVERIFY2(max_step < 0.02, "noise is not smooth");
    QVERIFY(differ > 3900);
}

void TestOceanLayout::terrain_bounds_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("z");
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::newRow("centre") << 0.0 << 0.0 << -13.0 << -10.5;
    QTest::newRow("inside the walls") << 140.0 << 80.0 << -13.0 << -10.5;
    QTest::newRow("x wall") << 170.0 << 0.0 << 13.0 << 25.5;
    QTest::newRow("-x wall") << -166.0 << 10.0 << 13.0 << 25.5;
    QTest::newRow("z wall") << 20.0 << 98.0 << 13.0 << 25.5;
    QTest::newRow("corner") << 200.0 << -130.0 << 13.0 << 25.5;
}

void TestOceanLayout::terrain_bounds() {
    QFETCH(double, x);
    QFETCH(double, z);
    QFETCH(double, lo);
    QFETCH(double, hi);
    OceanWorld3D world;
    const double h = world.terrain_h(x, z);
    QVERIFY2(h >= lo && h <= hi, qPrintable(QString::number(h)));
}

void TestOceanLayout::building_twice_gives_identical_layout() {
    OceanWorld3D a;
    a.build();
    OceanWorld3D b;
    b.build();
    QCOMPARE(a.layout_digest(), b.layout_digest());
    // Rebuilding reseeds: the same world again, with no pieces doubled.
    const auto kelp = a.scenery().kelp().size();
    a.build();
    QCOMPARE(a.layout_digest(), b.layout_digest());
    QCOMPARE(a.scenery().kelp().size(), kelp);
    // Time moves the creatures and schools, so the digest covers them.
    b.process(0.5);
    QVERIFY(a.layout_digest() != b.layout_digest());
}

void TestOceanLayout::scenery_stands_on_the_seabed() {
    OceanWorld3D w;
    w.build();
    const auto& s = w.scenery();
    QVERIFY(s.kelp().size() >= 750 && s.kelp().size() <= 1200);
    for (const auto& m : s.kelp().transforms) {
        const QVector3D b = blade_base(m);
        QVERIFY(near(b.y(), w.terrain_h(b.x(), b.z()) - 0.3));
    }
    QVERIFY(!s.coral_spires().empty());
    for (const auto& m : s.coral_spires().transforms) {
        const QVector3D b = blade_base(m);
        QVERIFY(near(b.y(), w.terrain_h(b.x(), b.z()) - 0.2));
    }
    for (const auto& m : s.coral_domes().transforms) {
        const QVector3D o = m.column(3).toVector3D();
        QVERIFY(near(o.y(), w.terrain_h(o.x(), o.z()) - 0.1));
    }
    QCOMPARE(s.rocks().size(), std::size_t(140));
    for (const auto& m : s.rocks().transforms) {
        // Sunk by 0.8 of the half-height: the centre stands 0.2 of the y scale above the sand.
        const QVector3D o = m.column(3).toVector3D();
        const double sy = static_cast<double>(m.column(1).toVector3D().length());
        QVERIFY(near(o.y(), w.terrain_h(o.x(), o.z()) + 0.2 * sy));
    }
    QVERIFY(s.cluster_rocks().size() >= 40 && s.cluster_rocks().size() <= 56);
    for (const auto& m : s.cluster_rocks().transforms) {
        const QVector3D o = m.column(3).toVector3D();
        const double sy = static_cast<double>(m.column(1).toVector3D().length());
        QVERIFY(near(o.y(), w.terrain_h(o.x(), o.z()) + 0.25 * sy));
    }
    for (const auto& m : s.columns().transforms) {
        const QVector3D o = m.column(3).toVector3D();
        const double height = static_cast<double>(m.column(1).toVector3D().length());
        QVERIFY(near(o.y(), w.terrain_h(o.x(), o.z()) + height / 2 - 0.3));
    }
    for (const QVector3D& v : s.vents()) {
        QVERIFY(near(v.y(), w.terrain_h(v.x(), v.z()) + 0.5));
    }
    // Landmark roots: the shipwreck sits 0.5 above the sand at (-86, -30).
    QVERIFY(
        near(s.boxes().transforms.front().column(3).y(), w.terrain_h(-86, -30) + 0.5 + 1.7, 1e-2));
}

void TestOceanLayout::terrain_mesh_covers_the_walls_and_paints_them() {
    OceanWorld3D w;
    w.build();
    const auto& g = w.scenery().grid();
    float minx = 1e9f, maxx = -1e9f, minz = 1e9f, maxz = -1e9f;
    for (const auto& p : g.positions) {
        minx = std::min(minx, p.x());
        maxx = std::max(maxx, p.x());
        minz = std::min(minz, p.z());
        maxz = std::max(maxz, p.z());
    }
    QCOMPARE(minx, -210.0f);
    QCOMPARE(maxx, 210.0f);
    QCOMPARE(minz, -135.0f);
    QCOMPARE(maxz, 133.0f);
    QCOMPARE(g.indices.size(), std::size_t(105 * 67 * 6));
    // Flat floor: a sand blend (blue below green); high wall: rock and moss, darker and bluer.
    const Rgba floor = w.terrain().seabed_colour(0, w.terrain_h(0, 0), 0);
    QVERIFY(floor.r >= 0.13f - 1e-4f && floor.r <= 0.26f + 1e-4f);
    QVERIFY(floor.g >= 0.27f - 1e-4f && floor.g <= 0.36f + 1e-4f);
    int purple = 0;
    for (int i = 0; i < 400; ++i) {
        const double x = 190.0;
        const double z = -130.0 + 0.65 * i;
        const Rgba c = w.terrain().seabed_colour(x, w.terrain_h(x, z), z);
        QVERIFY(c.r <= 0.25f && c.g <= 0.34f);
        const double n = 0.5 * w.terrain().colour_noise().sample(x, z) + 0.5;
        if (n > 0.7) {
            QVERIFY2(c.b > c.g, "purple patch missing where the colour noise is high");
            ++purple;
        }
    }
    Q_UNUSED(purple);
}

void TestOceanLayout::starfish_stay_inside_the_arena() {
    OceanWorld3D w;
    w.build();
    const auto& st = w.creatures().starfish();
    QCOMPARE(st.size(), std::size_t(85));
    for (const auto& m : st.transforms) {
        const QVector3D o = m.column(3).toVector3D();
        QVERIFY(std::abs(o.x()) <= 145.0f && std::abs(o.z()) <= 82.0f);
        QVERIFY(near(o.y(), w.terrain_h(o.x(), o.z()) + 0.18));
    }
}

void TestOceanLayout::minnow_and_star_meshes() {
    const Mesh minnow = ocean_meshes::build_minnow_mesh();
    // Ten parts of one 10 x 6 sphere each; tags 0 body and fins, 1 eye white, 2 pupil.
    QCOMPARE(minnow.vertex_count() % 10, 0);
    const int per_part = minnow.vertex_count() / 10;
    int tags[3] = {0, 0, 0};
    for (int i = 0; i < minnow.vertex_count(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int tag = static_cast<int>(minnow.uv0[k].x());
        QVERIFY(tag >= 0 && tag <= 2);
        ++tags[tag];
        if (tag > 0) {
            // Eyes and pupils sit forward (+x) on both sides, pupils outside the eye whites.
            QVERIFY(minnow.positions[k].x() > 0.25f);
        }
    }
    QCOMPARE(tags[0], 6 * per_part);
    QCOMPARE(tags[1], 2 * per_part);
    QCOMPARE(tags[2], 2 * per_part);
    // The tail lobes are the part's 0.92 shade, behind the body.
    float min_x = 0;
    for (const auto& p : minnow.positions) {
        min_x = std::min(min_x, p.x());
    }
    QVERIFY(min_x < -0.9f && min_x > -1.0f);

    const Mesh star = ocean_meshes::build_star_mesh();
    float reach = 0, low = 1e9f, high = -1e9f;
    for (const auto& p : star.positions) {
        reach = std::max(reach, std::hypot(p.x(), p.z()));
        low = std::min(low, p.y());
        high = std::max(high, p.y());
    }
    // Five arms reaching about 1.05 out, lying flat at 45 % of the capsule's thickness.
    QVERIFY2(reach > 1.0f && reach < 1.1f, qPrintable(QString::number(reach)));
    // (A six-sided capsule is 0.28 x sin 60 deep across its faces.)
    QVERIFY(high > 0.1f && high <= 0.126f + 1e-4f);
    QVERIFY(qAbs(high + low) < 1e-4f);
}

void TestOceanLayout::giant_shell_opens_upward() {
    OceanWorld3D w;
    w.build();
    QCOMPARE(w.scenery().bowls().size(), std::size_t(1));
    const QMatrix4x4 xf = w.scenery().bowls().transforms.front();
    const auto mesh = ocean_meshes::shared(QStringLiteral("bowl"));
    QVERIFY(mesh);
    std::vector<QVector3D> placed;
    float rim = -1e9f, low = 1e9f;
    for (const QVector3D& p : mesh->positions) {
        placed.push_back(xf.map(p));
        rim = std::max(rim, placed.back().y());
        low = std::min(low, placed.back().y());
    }
    // Radius 6 squashed to 4.2 deep, hanging from its rim.
    QVERIFY(near(rim - low, 4.2, 1e-2));
    int facing_up = 0;
    for (std::size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
        const QVector3D a = placed[mesh->indices[t]], b = placed[mesh->indices[t + 1]],
                        c = placed[mesh->indices[t + 2]];
        // Nothing closes the top: no face lies flat across the rim.
        QVERIFY(std::max({a.y(), b.y(), c.y()}) - std::min({a.y(), b.y(), c.y()}) > 1e-3f ||
                std::abs(a.y() - rim) > 1e-3f);
        // A transform that mirrors would flip these; this one is a turn and a scale.
        facing_up += QVector3D::crossProduct(b - a, c - a).y() > 0 ? 1 : 0;
    }
    // The inside of the bowl shows its front to a camera above it.
    QVERIFY(facing_up >= mesh->triangle_count() / 2);
}

void TestOceanLayout::kelp_ripple_fits_the_blade_rows() {
    const auto blade = ocean_meshes::shared(QStringLiteral("kelp_blade"));
    QVERIFY(blade);
    QSet<int> rows;
    for (const QVector3D& p : blade->positions) {
        rows.insert(qRound(p.y() * 1000));
    }
    // The shader moves the edge only at the rows: a ripple needs more than four of them to read
    // as a wave rather than a zigzag, and the edge still ripples.
    const double cycles = OceanWorld3D::kelp_ripple_cycles();
    QVERIFY2((rows.size() - 1) / cycles > 4.0,
             qPrintable(QStringLiteral("%1 rows, %2 ripples").arg(rows.size()).arg(cycles)));
    QVERIFY(cycles >= 1.0);
}

QTEST_GUILESS_MAIN(TestOceanLayout)
#include "test_ocean_layout.moc"
