/*
 * Checks the movement rules of a fish: its speed by size, when it may boost, how it speeds up and
 * coasts, how walls stop it and what a boost costs. The tests set up a State, pass it with an
 * Input to FishMotion::step and read the result from the same State, which step changes in place.
 * The return value of step tells whether the score changed. Expected values are worked out from
 * the constants of FishMotion where the exact curve matters.
 */
#include "core/FishMotion.h"

#include <QTest>
#include <cmath>

using namespace gw;

namespace {

// Loop counts below rest on this step length too: twenty steps stand for one second.
constexpr double DT = FishMotion::STEP_S;
constexpr double CLOWNFISH = 230.0;

} // namespace

class TestFishMotion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Speed is the base divided by the square root of the size, but at least 65 % of the base:
    // size 4 would give 115 and is held at 149.5. The boost factor 1.75 is applied after that
    // floor.
    void speed_data() {
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("boost");
        QTest::addColumn<double>("expected");
        QTest::newRow("size 1") << 1.0 << false << 230.0;
        QTest::newRow("size 1, boost") << 1.0 << true << 402.5;
        QTest::newRow("size 2") << 2.0 << false << 230.0 / std::sqrt(2.0);
        QTest::newRow("size 4 stops at the floor") << 4.0 << false << 149.5;
        QTest::newRow("size 4.5, boost") << 4.5 << true << 149.5 * 1.75;
        QTest::newRow("size below 0.1 counts as 0.1") << 0.01 << false << 230.0 / std::sqrt(0.1);
    }
    void speed() {
        QFETCH(double, size);
        QFETCH(bool, boost);
        QFETCH(double, expected);
        QVERIFY(std::abs(FishMotion::speed(CLOWNFISH, size, boost) - expected) < 1e-9);
    }

    // Boosting is allowed with a score above 15 or within 1.5 s of a bite, both limits exclusive.
    // To take effect it also needs the wish and enough steering. The 1e9 seconds stand for a bite
    // long past.
    void boost_rule_data() {
        QTest::addColumn<int>("score");
        QTest::addColumn<double>("since_bitten");
        QTest::addColumn<double>("mx");
        QTest::addColumn<bool>("wish");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("in_effect");
        QTest::newRow("above the start score") << 16 << 1e9 << 1.0 << true << true << true;
        QTest::newRow("at the start score") << 15 << 1e9 << 1.0 << true << false << false;
        QTest::newRow("just bitten") << 15 << 0.05 << 1.0 << true << true << true;
        QTest::newRow("end of the bite window") << 15 << 1.49 << 1.0 << true << true << true;
        QTest::newRow("bite window over") << 15 << 1.5 << 1.0 << true << false << false;
        QTest::newRow("not steered") << 80 << 1e9 << 0.0 << true << true << false;
        QTest::newRow("barely steered") << 80 << 1e9 << 0.09 << true << true << false;
        QTest::newRow("not wished") << 80 << 1e9 << 1.0 << false << true << false;
    }
    void boost_rule() {
        QFETCH(int, score);
        QFETCH(double, since_bitten);
        QFETCH(double, mx);
        QFETCH(bool, wish);
        QFETCH(bool, allowed);
        QFETCH(bool, in_effect);
        QCOMPARE(FishMotion::may_boost(score, since_bitten), allowed);
        const FishMotion::Input in{mx, 0, 0, wish};
        QCOMPARE(FishMotion::boost_in_effect(in, score, since_bitten), in_effect);
        FishMotion::State s;
        s.score = score;
        s.since_bitten = since_bitten;
        // step must reach the same verdict as boost_in_effect and store it in the state.
        FishMotion::step(s, in, CLOWNFISH, 1.0, DT);
        QCOMPARE(s.boosting, in_effect);
    }

    void velocity_approaches_steering_then_coasts_to_a_stop() {
        FishMotion::State s;
        FishMotion::step(s, {1, 0, 0, false}, CLOWNFISH, 1.0, DT);
        const double first = CLOWNFISH * (1.0 - std::exp(-FishMotion::STEER_RATE * DT));
        QVERIFY(std::abs(s.vel.x - first) < 1e-9);
        // The position moves with the velocity already updated in this step, not with the one from
        // before it.
        QVERIFY(std::abs(s.pos.x - first * DT) < 1e-9);
        for (int i = 0; i < 40; ++i) {
            FishMotion::step(s, {1, 0, 0, false}, CLOWNFISH, 1.0, DT);
        }
        QVERIFY(std::abs(s.vel.x - CLOWNFISH) < 0.1);

        const double cruising = s.vel.x;
        FishMotion::step(s, {}, CLOWNFISH, 1.0, DT);
        QVERIFY(std::abs(s.vel.x - cruising * std::exp(-FishMotion::COAST_RATE * DT)) < 1e-9);
        // A move vector under the steering threshold still coasts, but never snaps to rest.
        s.vel = {2.4, 0, 0};
        FishMotion::step(s, {0.01, 0, 0, false}, CLOWNFISH, 1.0, DT);
        QVERIFY(s.vel.x > 0.0);
        // The same slow speed with no steering at all is set to exactly zero, so a fish at rest
        // does not creep on forever.
        s.vel = {2.4, 0, 0};
        FishMotion::step(s, {}, CLOWNFISH, 1.0, DT);
        QCOMPARE(s.vel.x, 0.0);
    }

    void a_wall_stops_only_the_motion_into_it_data() {
        QTest::addColumn<int>("axis");
        QTest::addColumn<double>("sign");
        QTest::newRow("+x") << 0 << 1.0;
        QTest::newRow("-x") << 0 << -1.0;
        QTest::newRow("+y") << 1 << 1.0;
        QTest::newRow("-y") << 1 << -1.0;
        QTest::newRow("+z, the surface") << 2 << 1.0;
        QTest::newRow("-z, the seabed") << 2 << -1.0;
    }
    void a_wall_stops_only_the_motion_into_it() {
        QFETCH(int, axis);
        QFETCH(double, sign);
        const double lo[] = {FishMotion::ARENA_MIN_X, FishMotion::ARENA_MIN_Y,
                             FishMotion::ARENA_MIN_Z};
        const double hi[] = {FishMotion::ARENA_MAX_X, FishMotion::ARENA_MAX_Y,
                             FishMotion::ARENA_MAX_Z};
        // Both helpers return references, so the one test body can read and write the axis under
        // test and an axis along the wall.
        const auto at = [axis](Vec3d& v) -> double& {
            return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
        };
        const auto side = [axis](Vec3d& v) -> double& {
            return axis == 0 ? v.y : v.x;
        };
        const double wall = sign > 0 ? hi[axis] : lo[axis];

        FishMotion::State s;
        // The fish is 5 units from the wall and heading out fast enough to pass it within one
        // step, so step has to put it back exactly on the wall.
        at(s.pos) = wall - sign * 5.0;
        at(s.vel) = sign * 400.0;
        side(s.vel) = 100.0;
        FishMotion::Input in;
        (axis == 0 ? in.mx : axis == 1 ? in.my : in.mz) = sign;
        FishMotion::step(s, in, CLOWNFISH, 1.0, DT);
        QCOMPARE(at(s.pos), wall);
        QCOMPARE(at(s.vel), 0.0);
        // The motion along the wall only loses speed by coasting; hitting the wall must not zero
        // it.
        QVERIFY(side(s.vel) > 50.0);

        // Turning away leaves the wall in the very next step.
        (axis == 0 ? in.mx : axis == 1 ? in.my : in.mz) = -sign;
        FishMotion::step(s, in, CLOWNFISH, 1.0, DT);
        // The sign makes the distance from the wall positive on the inside for either direction.
        QVERIFY(sign * (wall - at(s.pos)) > 1.0);
    }

    // The part of a point not yet paid collects in boost_debt, at 0.2 a step, so five steps take
    // one point and step returns true on those steps only.
    void boost_burns_score_down_to_the_start_score() {
        FishMotion::State s;
        s.score = 25;
        const FishMotion::Input in{1, 0, 0, true};
        int changes = 0;
        // One second of boost costs four points, taken a whole point at a time.
        for (int i = 0; i < 20; ++i) {
            changes += FishMotion::step(s, in, CLOWNFISH, 1.0, DT) ? 1 : 0;
        }
        QCOMPARE(s.score, 21);
        QCOMPARE(changes, 4);
        QVERIFY(s.boost_debt < 1.0);
        // Ten more seconds would cost 40 points, but the boost ends once the score is down to
        // START_SCORE, since a boost needs a score above it.
        for (int i = 0; i < 200; ++i) {
            FishMotion::step(s, in, CLOWNFISH, 1.0, DT);
        }
        QCOMPARE(s.score, FishMotion::START_SCORE);
        QVERIFY(!s.boosting);
        // Coasting costs nothing.
        s.score = 40;
        // A single step of ten seconds without the wish to boost: even that long a time must not
        // touch the score.
        QVERIFY(!FishMotion::step(s, {1, 0, 0, false}, CLOWNFISH, 1.0, 10.0));
        QCOMPARE(s.score, 40);
    }
};

QTEST_GUILESS_MAIN(TestFishMotion)
#include "test_fish_motion.moc"
