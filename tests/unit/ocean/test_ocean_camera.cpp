#include "ocean/FollowCamera.h"
#include "ocean/OceanWorld3D.h"

#include <QTest>
#include <cmath>

using namespace gw;

namespace {
// Mid-water, far from seabed and surface, so no height limit interferes.
const QVector3D MID(0, 8, 0);

FollowCamera flat_camera() {
    return FollowCamera([](double, double) { return -100.0; });
}
} // namespace

class TestOceanCamera : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void first_call_snaps_to_rig_pose_data();
    void first_call_snaps_to_rig_pose();
    void world_camera_snaps_on_its_first_target();
    void follow_smooth_snap_data();
    void follow_smooth_snap();
    void heading_wraps_the_short_way_and_banks_into_the_turn();
    void camera_scale_data();
    void camera_scale();
    void seabed_and_surface_limits_data();
    void seabed_and_surface_limits();
    void fov_kicks_data();
    void fov_kicks();
    void boost_widening_settles_and_kick_decays();
    void follow_anchor_height_is_limited_data();
    void follow_anchor_height_is_limited();
    void floor_stays_in_view_data();
    void floor_stays_in_view();
    void kelp_between_camera_and_fish_brings_it_closer();
};

void TestOceanCamera::first_call_snaps_to_rig_pose_data() {
    QTest::addColumn<double>("dt");
    QTest::newRow("tiny") << 0.0001;
    QTest::newRow("frame") << 0.016;
    QTest::newRow("hitch") << 2.0;
}

void TestOceanCamera::first_call_snaps_to_rig_pose() {
    QFETCH(double, dt);
    FollowCamera cam = flat_camera();
    cam.update_tps_camera(MID, 0.0, 0.0, 1.0, dt);
    const auto& p = cam.pose();
    QCOMPARE(cam.bank(), 0.0);
    QCOMPARE(cam.smoothed_target(), MID);
    // Size 1: scale 0.88, rig 0.352 up, pitch point 1.364 above the rig, camera 10.56 behind
    // (heading 0 faces +z) and 2.376 above the pitch point.
    const QVector3D pitch_point = MID + QVector3D(0, 0.4f * 0.88f + 1.55f * 0.88f, 0);
    const QVector3D rel = p.camera_world - pitch_point;
    QVERIFY(qAbs(rel.z() + 10.56f) < 1e-4f);
    QVERIFY(qAbs(rel.y() - 2.376f) < 1e-4f);
    QVERIFY(qAbs(rel.x()) < 1e-4f);
    // It looks along +z, toward the target.
    const QVector3D view =
        (p.rig_rotation * p.pitch_rotation * p.camera_rotation).rotatedVector(QVector3D(0, 0, -1));
    QVERIFY(qAbs(view.z() - 1.0f) < 1e-5f);
}

// The world poses its camera at rest before the arena drives it; the arena's first target, even
// one a few units from the origin, must still cut straight to the rig pose.
void TestOceanCamera::world_camera_snaps_on_its_first_target() {
    OceanWorld3D world;
    QVERIFY(!world.camera().initialised());
    QVERIFY(qAbs(world.rig_position().y() - 0.4f * 0.88f) < 1e-5f);
    const QVector3D target(6, 8, 0);
    world.update_tps_camera(target, 40.0, 0.0, 1.0, 0.016);
    QCOMPARE(world.camera().smoothed_target(), target);
    QCOMPARE(world.camera().heading(), 40.0);
    QCOMPARE(world.camera().pitch(), 0.0);
    QCOMPARE(world.camera().bank(), 0.0);
}

void TestOceanCamera::follow_smooth_snap_data() {
    QTest::addColumn<float>("move");
    QTest::addColumn<QString>("expect");
    QTest::newRow("3 exact") << 3.0f << "exact";
    QTest::newRow("4 exact") << 4.0f << "exact";
    QTest::newRow("4.5 smoothed") << 4.5f << "smooth";
    QTest::newRow("15 smoothed") << 15.0f << "smooth";
    QTest::newRow("16.5 snaps") << 16.5f << "snap";
}

void TestOceanCamera::follow_smooth_snap() {
    QFETCH(float, move);
    QFETCH(QString, expect);
    FollowCamera cam = flat_camera();
    cam.update_tps_camera(MID, 0.0, 8.0);
    // Build up a bank with a turn, so a snap visibly resets it.
    cam.update_tps_camera(MID, -40.0, 8.0);
    QVERIFY(cam.bank() > 0.0);
    const QVector3D goal = MID + QVector3D(move, 0, 0);
    cam.update_tps_camera(goal, -40.0, 8.0);
    const float got = cam.smoothed_target().x() - MID.x();
    if (expect == QLatin1String("smooth")) {
        QVERIFY(got > 0.0f && got < move);
        QVERIFY(cam.bank() != 0.0);
    } else {
        QCOMPARE(got, move);
        if (expect == QLatin1String("snap")) {
            QCOMPARE(cam.bank(), 0.0);
            QCOMPARE(cam.heading(), -40.0);
        }
    }
}

void TestOceanCamera::heading_wraps_the_short_way_and_banks_into_the_turn() {
    FollowCamera cam = flat_camera();
    cam.update_tps_camera(MID, 179.0, 8.0);
    double min_bank = 0.0;
    for (int i = 0; i < 120; ++i) {
        cam.update_tps_camera(MID, -179.0, 8.0, 1.0, 0.016);
        min_bank = std::min(min_bank, cam.bank());
        QVERIFY(cam.bank() <= 0.0);
    }
    // 179 -> -179 is +2 degrees: the heading settles at 181, not at -179 after a 358-degree turn.
    QVERIFY(qAbs(cam.heading() - 181.0) < 1e-3);
    QVERIFY(min_bank < -0.1);
    QVERIFY(min_bank >= -0.84 - 1e-9);
}

void TestOceanCamera::camera_scale_data() {
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("k");
    QTest::newRow("1") << 1.0 << 0.88;
    QTest::newRow("0.5 floor") << 0.5 << 0.85;
    QTest::newRow("9 ceiling") << 9.0 << 2.8;
    QTest::newRow("3") << 3.0 << 1.38;
}

void TestOceanCamera::camera_scale() {
    QFETCH(double, size);
    QFETCH(double, k);
    QVERIFY(qAbs(FollowCamera::camera_scale(size) - k) < 1e-12);
    FollowCamera cam = flat_camera();
    cam.update_tps_camera(MID, 0.0, 0.0, size);
    QVERIFY(qAbs(cam.pose().camera_position.z() + 12.0f * static_cast<float>(k)) < 1e-4f);
}

void TestOceanCamera::seabed_and_surface_limits_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y_above_ground");
    QTest::addColumn<double>("target_y");
    QTest::addColumn<double>("pitch");
    QTest::newRow("looking up over low ground") << 0.0 << 1.0 << 0.0 << -45.0;
    QTest::newRow("looking up near a wall") << 150.0 << 0.5 << 0.0 << -30.0;
    QTest::newRow("looking down at the surface") << 0.0 << 0.0 << 29.0 << 48.0;
}

void TestOceanCamera::seabed_and_surface_limits() {
    QFETCH(double, x);
    QFETCH(double, y_above_ground);
    QFETCH(double, target_y);
    QFETCH(double, pitch);
    OceanWorld3D world;
    const double ground = world.terrain_h(x, 0);
    const double y = target_y != 0.0 ? target_y : ground + y_above_ground;
    const QVector3D target(static_cast<float>(x), static_cast<float>(y), 0);
    for (int i = 0; i < 3; ++i) {
        world.update_tps_camera(target, 0.0, pitch);
        const auto& p = world.camera().pose();
        const double cy = static_cast<double>(p.camera_world.y());
        QVERIFY2(cy >= world.terrain_h(static_cast<double>(p.camera_world.x()),
                                       static_cast<double>(p.camera_world.z())) +
                           1.2 - 1e-4,
                 "camera dips into the seabed");
        QVERIFY2(cy <= 30.0 + 1e-4, "camera rises above 30");
        // The local pose reproduces the clamped world position.
        const QQuaternion frame = p.rig_rotation * p.pitch_rotation;
        const QVector3D rebuilt = p.rig_position + p.rig_rotation.rotatedVector(p.pitch_position) +
                                  frame.rotatedVector(p.camera_position);
        QVERIFY((rebuilt - p.camera_world).length() < 1e-3f);
    }
}

void TestOceanCamera::fov_kicks_data() {
    QTest::addColumn<QList<double>>("pulses");
    QTest::addColumn<double>("kick");
    QTest::newRow("1.2 then 4.0") << QList<double>{1.2, 4.0} << 4.0;
    QTest::newRow("4.0 then 1.2") << QList<double>{4.0, 1.2} << 4.0;
    QTest::newRow("8 capped") << QList<double>{8.0} << 6.0;
    QTest::newRow("default amount") << QList<double>{} << 1.2;
}

void TestOceanCamera::fov_kicks() {
    QFETCH(QList<double>, pulses);
    QFETCH(double, kick);
    OceanWorld3D world;
    if (pulses.isEmpty()) {
        world.pulse_eat_fov();
    }
    for (double p : pulses) {
        world.pulse_eat_fov(p);
    }
    QCOMPARE(world.camera().eat_kick(), kick);
    QCOMPARE(world.camera().fov(), 65.0 + kick);
}

void TestOceanCamera::boost_widening_settles_and_kick_decays() {
    OceanWorld3D world;
    for (int i = 0; i < 300; ++i) {
        world.update_tps_camera(MID, 0.0, 8.0, 1.0, 0.016, true);
        world.process(0.016);
    }
    QVERIFY(qAbs(world.camera().fov() - 71.5) < 1e-3);
    world.pulse_eat_fov(3.2);
    QVERIFY(qAbs(world.camera().fov() - 74.7) < 1e-3);
    for (int i = 0; i < 120; ++i) {
        world.process(0.016);
    }
    QCOMPARE(world.camera().eat_kick(), 0.0);
}

void TestOceanCamera::follow_anchor_height_is_limited_data() {
    QTest::addColumn<float>("y");
    QTest::addColumn<float>("anchor_y");
    QTest::newRow("mid-water") << 7.5f << 7.5f;
    QTest::newRow("near the surface") << 27.0f << 20.0f;
    QTest::newRow("near the floor") << -9.0f << -5.0f;
}

void TestOceanCamera::follow_anchor_height_is_limited() {
    QFETCH(float, y);
    QFETCH(float, anchor_y);
    FollowCamera cam = flat_camera();
    const QVector3D target(31, y, -12);
    cam.update_tps_camera(target, 30.0, 8.0);
    QCOMPARE(cam.pose().follow_position, QVector3D(31, anchor_y, -12));
}

QTEST_GUILESS_MAIN(TestOceanCamera)
#include "test_ocean_camera.moc"

// Near the surface, looking up, or out over the walls, the bottom of the view still shows sea
// floor: the camera looks down as far as that takes, and no further than the player asked where
// the floor shows anyway.
void TestOceanCamera::floor_stays_in_view_data() {
    QTest::addColumn<QVector3D>("target");
    QTest::addColumn<double>("heading");
    QTest::addColumn<double>("pitch");
    QTest::addColumn<bool>("looks_down");
    QTest::newRow("looking up under the surface") << QVector3D(10, 14, 0) << 30.0 << -42.0 << true;
    QTest::newRow("high up, looking ahead") << QVector3D(0, 27, 0) << 0.0 << -10.0 << true;
    QTest::newRow("high at the wall, facing in") << QVector3D(140, 24, 0) << 270.0 << -8.0 << true;
    QTest::newRow("mid-water at rest") << QVector3D(0, 0, 0) << 0.0 << 8.0 << false;
    QTest::newRow("near the floor, looking up") << QVector3D(0, -8, 0) << 0.0 << -30.0 << true;
    QTest::newRow("near the floor at rest") << QVector3D(0, -8, 0) << 0.0 << 8.0 << false;
}

void TestOceanCamera::floor_stays_in_view() {
    QFETCH(QVector3D, target);
    QFETCH(double, heading);
    QFETCH(double, pitch);
    QFETCH(bool, looks_down);
    OceanWorld3D world;
    const double k = FollowCamera::camera_scale(1.0);
    for (int f = 0; f < 60; ++f) {
        world.update_tps_camera(target, heading, pitch, 1.0, 0.05);
    }
    const FollowCamera& cam = world.camera();
    QVERIFY2(cam.floor_in_view(cam.view_pitch(), k), "no sea floor at the bottom of the view");
    QCOMPARE(cam.view_pitch() > pitch + 0.5, looks_down);
    QVERIFY(cam.view_pitch() <= pitch + FollowCamera::MAX_LOOK_DOWN_DEG + 1e-9);
    // The player's own pitch is kept for steering; only the view looks down.
    QVERIFY(qAbs(cam.pitch() - pitch) < 1e-6);
}

// A kelp blade between the fish and its camera: the camera comes in in front of it (never
// nearer than its least reach), and goes back out once the blade is gone.
void TestOceanCamera::kelp_between_camera_and_fish_brings_it_closer() {
    FollowCamera cam = flat_camera();
    cam.update_tps_camera(MID, 0.0, 8.0);
    QCOMPARE(cam.reach(), 1.0);
    const QVector3D camera = cam.pose().camera_world;
    // A blade standing up across the line, two thirds of the way back to the camera.
    const QVector3D pivot = MID + QVector3D(0, (0.4f + 1.55f) * 0.88f, 0);
    const QVector3D at = pivot + (camera - pivot) * 0.66f;
    cam.set_obstacles({{at - QVector3D(0, 8, 0), at + QVector3D(0, 8, 0), 0.8f}});
    for (int f = 0; f < 30; ++f) {
        cam.update_tps_camera(MID, 0.0, 8.0, 1.0, 0.05);
    }
    QVERIFY2(cam.reach() < 0.66 && cam.reach() > 0.45, qPrintable(QString::number(cam.reach())));
    const QVector3D now = cam.pose().camera_world;
    QVERIFY((now - pivot).length() < (at - pivot).length());
    QCOMPARE(cam.clear_share(pivot, now), 1.0);
    // A blade right behind the fish: the camera stops at its least reach.
    cam.set_obstacles({{pivot + QVector3D(0, -8, -0.5f), pivot + QVector3D(0, 8, -0.5f), 0.8f}});
    for (int f = 0; f < 30; ++f) {
        cam.update_tps_camera(MID, 0.0, 8.0, 1.0, 0.05);
    }
    QVERIFY(qAbs(cam.reach() - FollowCamera::MIN_REACH) < 1e-3);
    // Gone again: it eases back out to its full distance.
    cam.set_obstacles({});
    for (int f = 0; f < 120; ++f) {
        cam.update_tps_camera(MID, 0.0, 8.0, 1.0, 0.05);
    }
    QVERIFY(cam.reach() > 0.99);
}
