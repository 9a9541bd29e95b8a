#include "ocean/OceanMeshes.h"
#include "ocean/OceanRenderData.h"
#include "ocean/OceanWorld3D.h"
#include "render/InstanceTable.h"
#include "render/Mesh.h"

#include <QTest>
#include <algorithm>
#include <cmath>

using namespace gw;

namespace {
constexpr double FRAME = 1.0 / 60.0;

struct World {
    OceanWorld3D w;
    World() { w.build(); }
    MinnowSchools::School& school(int i) {
        return w.schools().schools()[static_cast<std::size_t>(i)];
    }
    QVector3D centre(int i) { return w.schools().center_at(school(i), w.time()); }
};

// Moves every other school far away, so a test looks at one school alone.
void isolate(World& f, int keep) {
    for (int i = 0; i < MinnowSchools::SCHOOL_COUNT; ++i) {
        if (i != keep) {
            f.school(i).cx += 1000.0;
        }
    }
}
} // namespace

class TestOceanLife : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void moving_tables_never_copy_what_the_renderer_holds();
    void eat_radius_includes_equality_data();
    void eat_radius_includes_equality();
    void radii_follow_size();
    void eaten_minnow_respawns_at_home_after_14s();
    void flee_direction_slope_is_limited_data();
    void flee_direction_slope_is_limited();
    void minnows_stay_in_bounds();
    void recovered_minnow_steers_home_slowly();
    void far_school_is_stepped_rigidly_at_most_10_per_second();
    void far_school_takes_the_far_mesh_with_a_margin();
    void props_past_the_fog_leave_the_tables();
    void passive_step_never_shares_a_frame_with_an_active_one();
    void hoop_reach_data();
    void hoop_reach();
    void hoop_cooldown_flash_and_pop();
    void hoops_count_in_index_order();
    void hoop_test_follows_bobbing();
    void turtle_two_swims_its_ellipse();
};

void TestOceanLife::eat_radius_includes_equality_data() {
    QTest::addColumn<float>("mouth_gap");
    QTest::addColumn<float>("body_gap");
    QTest::addColumn<int>("eaten");
    QTest::newRow("at mouth radius") << 3.0f << 20.0f << 1;
    QTest::newRow("just outside mouth") << 3.01f << 20.0f << 0;
    QTest::newRow("body swims through") << 20.0f << 2.5f << 1;
    QTest::newRow("just outside body") << 20.0f << 2.6f << 0;
}

void TestOceanLife::eat_radius_includes_equality() {
    QFETCH(float, mouth_gap);
    QFETCH(float, body_gap);
    QFETCH(int, eaten);
    World f;
    isolate(f, 0);
    auto& s = f.school(0);
    const QVector3D c = f.centre(0);
    for (auto& m : s.members) {
        m.pos = c + QVector3D(0, 0, 40);
    }
    s.members[0].pos = c;
    const QVector3D mouth = c + QVector3D(mouth_gap, 0, 0);
    const QVector3D player = c + QVector3D(0, 0, -body_gap);
    QCOMPARE(f.w.update_schools_and_eat(player, mouth, 1.0, FRAME), eaten);
    QCOMPARE(s.members[0].alive, eaten == 0);
}

void TestOceanLife::radii_follow_size() {
    QVERIFY(qAbs(MinnowSchools::eat_radius(1.0) - 3.0) < 1e-12);
    QVERIFY(qAbs(std::sqrt(0.72) * MinnowSchools::eat_radius(1.0) - 2.5456) < 1e-3);
    QVERIFY(qAbs(MinnowSchools::flee_radius(1.0) - 14.5) < 1e-12);
    World f;
    isolate(f, 2);
    auto& s = f.school(2);
    const QVector3D c = f.centre(2);
    for (auto& m : s.members) {
        m.pos = c + QVector3D(40, 0, 0);
    }
    s.members[3].pos = c + QVector3D(1, 0, 0);
    s.members[7].pos = c + QVector3D(-1, 0, 0);
    QCOMPARE(f.w.update_schools_and_eat(c + QVector3D(0, 0, 20), c, 1.0, FRAME), 2);
}

void TestOceanLife::eaten_minnow_respawns_at_home_after_14s() {
    World f;
    isolate(f, 1);
    auto& s = f.school(1);
    auto& m = s.members[5];
    const QVector3D c0 = f.centre(1);
    const QVector3D eaten_at = m.pos;
    for (std::size_t i = 0; i < s.members.size(); ++i) {
        if (i != 5) {
            s.members[i].pos = c0 + QVector3D(0, 0, -20);
        }
    }
    QCOMPARE(f.w.update_schools_and_eat(c0 + QVector3D(0, 0, 40), eaten_at, 1.0, FRAME), 1);
    QVERIFY(s.transforms[5].column(0).toVector3D().length() < 0.001f);
    double dead_for = 0.0;
    // The player keeps 30 units from the centre: near, but outside the flee radius.
    while (!m.alive) {
        f.w.process(0.05);
        const QVector3D c = f.centre(1);
        f.w.update_schools_and_eat(c + QVector3D(0, 0, 30), c + QVector3D(0, 0, 30), 1.0, 0.05);
        dead_for += 0.05;
        QVERIFY(dead_for < 15.0);
    }
    QVERIFY(qAbs(dead_for - 14.0) < 0.051);
    const QVector3D home = f.centre(1) + m.home_off;
    // Back in formation at the current centre (one step of steering at most), not where eaten.
    QVERIFY((m.pos - home).length() < 0.6f);
    QVERIFY((m.pos - eaten_at).length() > 1.0f);
    QVERIFY(s.transforms[5].column(0).toVector3D().length() > 0.5f);
}

void TestOceanLife::flee_direction_slope_is_limited_data() {
    QTest::addColumn<QVector3D>("away");
    QTest::addColumn<float>("rise");
    QTest::newRow("level") << QVector3D(3, 0, 4) << 0.0f;
    QTest::newRow("gentle climb") << QVector3D(1, 0.3f, 0) << 0.3f / std::sqrt(1.09f);
    QTest::newRow("steep climb") << QVector3D(0, 5, 1) << 0.45f;
    QTest::newRow("fish right above") << QVector3D(0, -2, 0) << -0.45f;
    QTest::newRow("fish right below") << QVector3D(0, 2, 0) << 0.45f;
}

void TestOceanLife::flee_direction_slope_is_limited() {
    QFETCH(QVector3D, away);
    QFETCH(float, rise);
    const QVector3D d = MinnowSchools::flee_direction(away);
    QVERIFY(qAbs(d.length() - 1.0f) < 1e-5f);
    QVERIFY(qAbs(d.y() - rise) < 1e-5f);
    // The horizontal heading stays away from the fish.
    QVERIFY(d.x() * away.x() + d.z() * away.z() >= 0.0f);
}

void TestOceanLife::minnows_stay_in_bounds() {
    World f;
    // A fish dives through every school from above and below, to exercise steep flight.
    for (int frame = 0; frame < 600; ++frame) {
        const int target = (frame / 75) % MinnowSchools::SCHOOL_COUNT;
        const QVector3D c = f.centre(target);
        const float bob = (frame % 2 == 0) ? 2.5f : -2.5f;
        const QVector3D player = c + QVector3D(0, bob, 0);
        f.w.update_schools_and_eat(player, player + QVector3D(1.5f, 0, 0), 1.0, FRAME);
        for (const auto& s : f.w.schools().schools()) {
            if ((s.center - player).lengthSquared() > MinnowSchools::FAR_SQ) {
                continue;
            }
            for (const auto& m : s.members) {
                if (!m.alive) {
                    continue;
                }
                QVERIFY(m.pos.x() >= -150.0f && m.pos.x() <= 150.0f);
                QVERIFY(m.pos.z() >= -86.0f && m.pos.z() <= 86.0f);
                QVERIFY(m.pos.y() <= 29.4f + 1e-4f);
                QVERIFY(
                    static_cast<double>(m.pos.y()) >=
                    f.w.terrain_h(static_cast<double>(m.pos.x()), static_cast<double>(m.pos.z())) +
                        1.1 - 1e-4);
            }
        }
        f.w.process(FRAME);
    }
}

void TestOceanLife::recovered_minnow_steers_home_slowly() {
    World f;
    isolate(f, 3);
    auto& s = f.school(3);
    f.w.process(0.07); // one passive step puts the school in formation
    QVector3D c = f.centre(3);
    // Scare the school, then leave: after 1.6 s the flee timers run out.
    f.w.update_schools_and_eat(c, c + QVector3D(0, 0, 50), 1.0, FRAME);
    QVERIFY(std::any_of(s.members.begin(), s.members.end(),
                        [](const auto& m) { return m.alive && m.flee_timer > 0.0; }));
    for (int i = 0; i < 200; ++i) {
        f.w.process(FRAME);
        c = f.centre(3);
        f.w.update_schools_and_eat(c + QVector3D(0, 0, 40), c + QVector3D(0, 0, 40), 1.0, FRAME);
    }
    for (const auto& m : s.members) {
        QCOMPARE(m.flee_timer, 0.0);
        QVERIFY(m.vel.length() <= 5.2f + 1e-3f);
    }
}

void TestOceanLife::far_school_is_stepped_rigidly_at_most_10_per_second() {
    World f;
    isolate(f, 4);
    auto& s = f.school(4);
    int redraws = 0;
    QVector3D last = s.members[0].pos;
    for (int i = 0; i < 60; ++i) {
        const QVector3D c = f.centre(4);
        // The mouth sits on a minnow, but the fish is 60 units from the centre: far schools are
        // neither eaten from nor frightened.
        const QVector3D player = c + QVector3D(0, 0, 60);
        QCOMPARE(f.w.update_schools_and_eat(player, s.members[0].pos, 1.0, FRAME), 0);
        for (const auto& m : s.members) {
            QCOMPARE(m.flee_timer, 0.0);
        }
        if (s.members[0].pos != last) {
            ++redraws;
            last = s.members[0].pos;
            for (const auto& m : s.members) {
                // Rigid: every member sits at its home offset from the current centre.
                QVERIFY(qAbs(m.pos.x() - m.home_off.x() - s.center.x()) < 1e-3f);
                QVERIFY(qAbs(m.pos.z() - m.home_off.z() - s.center.z()) < 1e-3f);
            }
        }
        f.w.process(FRAME);
    }
    QVERIFY(redraws >= 8);
    QVERIFY(redraws <= 10);
}

void TestOceanLife::passive_step_never_shares_a_frame_with_an_active_one() {
    World f;
    auto& s = f.school(0);
    f.w.process(0.07);
    QCOMPARE(f.w.school_accumulator(), 0.0); // a passive step ran
    const QVector3D before = s.members[0].pos;
    f.w.process(0.07);
    QVERIFY(s.members[0].pos != before);

    // With the arena stepping first, the world's own update never steps the schools too.
    for (int i = 0; i < 10; ++i) {
        const QVector3D far(0, 500, 0);
        f.w.update_schools_and_eat(far, far, 1.0, 0.07);
        const QVector3D mid = s.members[0].pos;
        f.w.process(0.07);
        QCOMPARE(s.members[0].pos, mid);
        QVERIFY(f.w.school_accumulator() > 0.0);
    }
    // Once the arena stops, passive steps resume in the next frame.
    f.w.process(0.016);
    QCOMPARE(f.w.school_accumulator(), 0.0);
}

void TestOceanLife::hoop_reach_data() {
    QTest::addColumn<QVector3D>("offset");
    QTest::addColumn<bool>("passes");
    QTest::newRow("3.7 across the axis") << QVector3D(3.7f, 0, 0) << true;
    QTest::newRow("3.8 across the axis") << QVector3D(3.8f, 0, 0) << false;
    QTest::newRow("3.7 above the rim") << QVector3D(0, 3.7f, 0) << true;
    QTest::newRow("3.7 along a diagonal") << QVector3D(2.2f, 2.2f, 2.0f) << true;
    QTest::newRow("4 along a diagonal") << QVector3D(2.4f, 2.4f, 2.0f) << false;
    QTest::newRow("centre") << QVector3D(0, 0, 0) << true;
}

void TestOceanLife::hoop_reach() {
    QFETCH(QVector3D, offset);
    QFETCH(bool, passes);
    World f;
    f.w.process(0.3);
    // A sphere around the centre: the hoop's orientation does not matter.
    const QVector3D c = f.w.hoops().centre(0, f.w.time());
    QCOMPARE(f.w.check_ring_pass(c + offset), passes);
}

void TestOceanLife::hoop_cooldown_flash_and_pop() {
    World f;
    Hoops::Hoop& h = f.w.hoops().hoops()[2];
    auto at_hoop = [&] {
        return f.w.hoops().centre(2, f.w.time());
    };
    QVERIFY(f.w.check_ring_pass(at_hoop()));
    QCOMPARE(h.mat.colour, Hoops::GOLD);
    QCOMPARE(h.mat.energy, 2.8);
    double peak = 1.0;
    double t = 0.0;
    bool restored_at_057 = false;
    while (t < 7.9) {
        f.w.process(0.01);
        t += 0.01;
        peak = std::max(peak, h.scale);
        if (t > 0.58 && !restored_at_057) {
            restored_at_057 = h.mat.colour == Hoops::CYAN && h.mat.energy == 1.4 && h.scale == 1.0;
            QVERIFY(restored_at_057);
        }
        if (t < 0.5) {
            QVERIFY(h.mat.colour == Hoops::GOLD);
        }
        QVERIFY2(!f.w.check_ring_pass(at_hoop()), "a cooling hoop counted again");
    }
    // The back-ease-out overshoots 1.45.
    QVERIFY(peak > 1.45);
    QVERIFY(peak < 1.65);
    for (int i = 0; i < 20; ++i) {
        f.w.process(0.01);
    }
    QVERIFY(f.w.check_ring_pass(at_hoop()));
}

void TestOceanLife::hoops_count_in_index_order() {
    World f;
    auto& hoops = f.w.hoops().hoops();
    // Hoop 5 shares hoop 1's place and bobbing, so both are in reach at once.
    hoops[5].place = hoops[1].place;
    hoops[5].base_y = hoops[1].base_y;
    hoops[5].phase = hoops[1].phase;
    const QVector3D p = f.w.hoops().centre(1, f.w.time());
    QVERIFY(f.w.check_ring_pass(p));
    QVERIFY(hoops[1].cooldown > 0.0);
    QCOMPARE(hoops[5].cooldown, 0.0);
    QVERIFY(f.w.check_ring_pass(p));
    QVERIFY(hoops[5].cooldown > 0.0);
    QVERIFY(!f.w.check_ring_pass(p));
}

void TestOceanLife::hoop_test_follows_bobbing() {
    World f;
    // Hoop 0 has phase 0: at t = pi / 2.8 it is at its highest, 0.45 above its resting height.
    f.w.process(PI / 2.8);
    const QVector3D up = f.w.hoops().centre(0, f.w.time());
    QVERIFY(qAbs(up.y() - 2.95f) < 1e-4f);
    QVERIFY(!f.w.check_ring_pass(QVector3D(0, 2.5f - 3.6f, 18)));
    QVERIFY(f.w.check_ring_pass(QVector3D(0, 2.95f + 3.7f, 18)));
}

void TestOceanLife::turtle_two_swims_its_ellipse() {
    World f;
    double max_r = 0;
    for (int i = 0; i < 200; ++i) {
        f.w.process(0.4);
        const auto& t = f.w.creatures().turtles()[2];
        const double ex = (static_cast<double>(t.position.x()) - 0.0) / 52.0;
        const double ez = (static_cast<double>(t.position.z()) + 38.0) / 22.0;
        QVERIFY(qAbs(ex * ex + ez * ez - 1.0) < 1e-4);
        QVERIFY(qAbs(static_cast<double>(t.position.y()) - 4.5) <= 1.1 + 1e-4);
        // The head points along the path.
        const double th = f.w.time() * 0.08 + 4.2;
        const double dx = -52 * std::sin(th);
        const double dz = 22 * std::cos(th);
        const QVector3D nose(static_cast<float>(std::cos(t.heading)), 0,
                             static_cast<float>(-std::sin(t.heading)));
        const QVector3D along =
            QVector3D(static_cast<float>(dx), 0, static_cast<float>(dz)).normalized();
        QVERIFY(QVector3D::dotProduct(nose, along) > 0.9999f);
        max_r = std::max(max_r, std::abs(ex));
    }
    QVERIFY(max_r > 0.99);
}

void TestOceanLife::moving_tables_never_copy_what_the_renderer_holds() {
    World f;
    OceanRenderData& data = f.w.render_data();
    const QStringList names = data.table_names();
    QVERIFY(names.contains(QStringLiteral("school_7")) && names.contains(QStringLiteral("hoops")));
    // Like the renderer, keep each frame's collected tables until the next frame's.
    std::vector<QByteArray> held;
    int copies = 0, uploads = 0;
    for (int frame = 0; frame < 30; ++frame) {
        f.w.process(FRAME);
        held.clear();
        for (const QString& name : names) {
            InstanceTable* t = data.table(name);
            const int before = t->upload_count();
            held.push_back(t->collect(nullptr));
            uploads += t->upload_count() - before;
        }
    }
    for (const QString& name : names) {
        copies += data.table(name)->buffer_copies();
    }
    QVERIFY(uploads > 30); // creatures, hoops and schools did move
    QCOMPARE(copies, 0);
}

void TestOceanLife::far_school_takes_the_far_mesh_with_a_margin() {
    World f;
    f.w.update_tps_camera(QVector3D(0, 10, 0), 0.0, 0.0, 1.0, FRAME);
    const QVector3D eye = f.w.camera().pose().camera_world;
    // The school's distance from the camera, step by step, and whether it is far after each.
    const std::vector<std::pair<float, bool>> steps = {
        {20, false}, {35, false}, {38, true}, {35, true}, {32, true}, {30, false}, {1000, true}};
    for (const auto& [distance, far] : steps) {
        f.school(0).center = eye + QVector3D(distance, 0, 0);
        // Too short a frame for the schools' own step, which would move the centre.
        f.w.process(0.001);
        QVERIFY2(bool(f.w.far_schools() & 1) == far, qPrintable(QString::number(distance)));
    }
    // The far minnow is the same ten parts with fewer vertices.
    const Mesh near_mesh = ocean_meshes::build_minnow_mesh();
    const Mesh far_mesh = ocean_meshes::build_minnow_mesh(true);
    QCOMPARE(far_mesh.colours.size(), far_mesh.positions.size());
    QVERIFY(far_mesh.vertex_count() * 2 < near_mesh.vertex_count());
    QCOMPARE(far_mesh.colours.front(), near_mesh.colours.front());
}

void TestOceanLife::props_past_the_fog_leave_the_tables() {
    World f;
    OceanRenderData& render = f.w.render_data();
    const Scenery& scenery = f.w.scenery();
    InstanceTable* kelp = render.table(QStringLiteral("kelp"));
    InstanceTable* rocks = render.table(QStringLiteral("rocks"));
    // Until the camera is known, every prop is drawn.
    QCOMPARE(kelp->drawn_count(), int(scenery.kelp().size()));
    const float reach = float(OceanRenderData::STATIC_DRAW_DISTANCE);
    // The kept props of a table are exactly those within reach of the view point, in order.
    auto check = [&](InstanceTable* t, const InstanceBatch& batch, const QVector3D& view) {
        int slot = 0;
        for (const QMatrix4x4& xf : batch.transforms) {
            if (xf.column(3).toVector3D().distanceToPoint(view) > reach)
                continue;
            if (slot >= t->drawn_count() || t->transform(slot) != xf)
                return false;
            ++slot;
        }
        return slot == t->drawn_count();
    };
    // The camera at one end of the arena: the far end's props go.
    f.w.update_tps_camera(QVector3D(-200, 10, 0), 0.0, 0.0, 1.0, FRAME);
    f.w.process(0.001);
    const QVector3D eye = f.w.camera().pose().camera_world;
    QCOMPARE(render.static_cuts(), 1);
    QVERIFY(kelp->drawn_count() > 0);
    QVERIFY(kelp->drawn_count() < int(scenery.kelp().size()));
    QVERIFY(check(kelp, scenery.kelp(), eye));
    QVERIFY(check(rocks, scenery.rocks(), eye));
    // A few units on, nothing is written again; past the slack, the tables follow.
    f.w.update_tps_camera(QVector3D(-196, 10, 0), 0.0, 0.0, 1.0, FRAME);
    f.w.process(0.001);
    QCOMPARE(render.static_cuts(), 1);
    for (int i = 0; i < 200; ++i) {
        f.w.update_tps_camera(QVector3D(-200 + 2.0f * i, 10, 0), 0.0, 0.0, 1.0, FRAME);
        f.w.process(0.001);
    }
    QVERIFY(render.static_cuts() > 10);
    const QVector3D moved = f.w.camera().pose().camera_world;
    QVERIFY(moved.distanceToPoint(eye) > 100);
    // Whatever is within the fog's end plus the largest prop of the camera is still drawn.
    for (const InstanceBatch* batch : {&scenery.kelp(), &scenery.rocks()}) {
        InstanceTable* t = batch == &scenery.kelp() ? kelp : rocks;
        int near = 0;
        for (const QMatrix4x4& xf : batch->transforms)
            near += xf.column(3).toVector3D().distanceToPoint(moved) <= 165.0f + 24.0f;
        QVERIFY(t->drawn_count() >= near);
    }
}

QTEST_GUILESS_MAIN(TestOceanLife)
#include "test_ocean_life.moc"
