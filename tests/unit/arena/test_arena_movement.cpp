/*
 * Drives an ArenaGame against fake services that record what it sends, and checks steering,
 * boosting, camera and eating by numbers. init() builds a new game and services for each test or
 * data row; open() then starts a match and feeds a tick whose fish carries the id given to the
 * services. hold() and the touch, pointer and joystick calls supply input, and frames() advances
 * time. Results are read from the recorded inputs, the match, the movement state and the hud.
 * keys() and joystick() exercise ArenaKeys and VirtualJoystick directly, without the game.
 */
#include "FakeArenaServices.h"
#include "actors/Fish3D.h"
#include "arena/ArenaGame.h"
#include "arena/ArenaKeys.h"
#include "arena/OwnFishPrediction.h"
#include "arena/VirtualJoystick.h"
#include "core/Storage.h"
#include "ocean/OceanWorld3D.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace gw;

namespace {

// The id 7 has to match the one open() gives the services and the target of the bite in
// boost_rules(). The default score of 15 sits exactly on the boost limit, where boosting is still
// refused, so tests that need plain boosting pass a higher one.
FishSnapshot own(double px = 0, qint64 score = 15, double scale = 1.0,
                 const char* species = "clownfish") {
    FishSnapshot s;
    s.id = QStringLiteral("7");
    s.name = QStringLiteral("Nemo");
    s.fish_id = QString::fromLatin1(species);
    s.px = px;
    s.py = 0;
    s.pz = 0;
    s.score = score;
    s.scale = scale;
    return s;
}

GameTick tick_of(FishSnapshot s) {
    GameTick t;
    t.fishes = {std::move(s)};
    return t;
}

// Codes of physical key positions, named after the letter a qwerty keyboard has there. keys_data()
// pairs them with other letters to stand for other layouts.
constexpr quint32 XKB_W = 25, XKB_A = 38, XKB_Q = 24, XKB_S = 39;

} // namespace

class TestArenaMovement : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    FakeArenaServices* _services = nullptr;
    ArenaGame* _game = nullptr;

    // Expects the game and services fresh from init(). The services get their id before the tick
    // arrives, so the game can tell which fish in it is its own.
    void open(FishSnapshot s = own()) {
        _game->set_headless(false);
        _game->set_mobile(false);
        _game->set_services(_services);
        _game->open();
        _services->id = QStringLiteral("7");
        _game->_on_game_tick(tick_of(std::move(s)));
    }
    // Advances n * dt seconds in equal steps. The step matters as well as the total, because
    // inputs go out on some frames and not on others.
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) {
            _game->process(dt);
        }
    }
    // Passes 0 for both native codes, which leaves the Qt key as the one thing that says which key
    // it is.
    void hold(int key, bool down = true) {
        if (down) {
            _game->key_pressed(key, 0, 0, false);
        } else {
            _game->key_released(key, 0, 0);
        }
    }

private Q_SLOTS:
    void initTestCase() { Storage::set_data_dir(_dir.path()); }
    // QtTest calls this before each data row too, so no held key, cooldown or recorded input
    // carries over from one row to the next.
    void init() {
        _services = new FakeArenaServices;
        _game = new ArenaGame;
    }
    // The game goes first because it was handed the services pointer; this way the services
    // outlive it.
    void cleanup() {
        delete _game;
        delete _services;
    }

    // The camera starts pitched by 8 degrees and forward follows it, so W gives about (0, 0.990,
    // -0.139): mostly along y, with a little negative z.
    void forward_at_pitch_8() {
        open();
        hold(Qt::Key_W);
        frames(1);
        // A reference into the recorded list, so its fields are read before further frames append
        // to that list.
        const auto& in = _services->inputs.back();
        QVERIFY(qAbs(in.mx) < 1e-6);
        QVERIFY(qAbs(in.my - std::cos(8 * M_PI / 180)) < 1e-5);
        QVERIFY(qAbs(in.mz + std::sin(8 * M_PI / 180)) < 1e-5);
        QCOMPARE(_services->inputs.front().seq, 2);
        frames(30);
        QVERIFY(_game->match().local_pos.y() > 0);
        QVERIFY(_game->match().local_pos.z() < 0);
    }

    void diagonal_is_normalised() {
        open();
        hold(Qt::Key_W);
        hold(Qt::Key_D);
        frames(1);
        // Without normalising, W and D together would give a length of about 1.414 and make
        // diagonal swimming faster.
        QVERIFY(qAbs(_game->movement().move_game().length() - 1.0f) < 1e-5f);
    }

    void speeds_data() {
        QTest::addColumn<QString>("species");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("boost");
        QTest::addColumn<double>("speed");
        QTest::newRow("clownfish") << "clownfish" << 1.0 << false << 230.0;
        // Boosting multiplies the speed by 1.75: 230 * 1.75 = 402.5.
        QTest::newRow("clownfish boosting") << "clownfish" << 1.0 << true << 402.5;
        // Size slows a fish down to no less than 0.65 of its speed: 230 * 0.65 = 149.5.
        QTest::newRow("size 4 keeps the floor") << "clownfish" << 4.0 << false << 149.5;
        // A species without a speed of its own gets 240 instead of failing.
        QTest::newRow("unknown species") << "sea_cucumber" << 1.0 << false << 240.0;
        QTest::newRow("anglerfish") << "anglerfish" << 1.0 << false << 270.0;
    }
    void speeds() {
        QFETCH(QString, species);
        QFETCH(double, scale);
        QFETCH(bool, boost);
        QFETCH(double, speed);
        open(own(0, 100, scale, species.toLatin1().constData()));
        _game->movement().camera_pitch = 0;
        hold(Qt::Key_W);
        if (boost) {
            hold(Qt::Key_Shift);
        }
        // Four seconds give the speed time to settle within 0.01. Even at 402.5 the fish covers at
        // most 1610 units along y, short of the 2190 limit in bounds_data(), so the edge cannot
        // slow it.
        frames(240);
        QVERIFY2(
            qAbs(static_cast<double>(_game->match().local_vel.length()) - speed) < 0.01,
            qPrintable(QString::number(static_cast<double>(_game->match().local_vel.length()))));
        QCOMPARE(_services->inputs.back().boost, boost);
    }

    void boost_rules() {
        open(own(0, 15));
        hold(Qt::Key_W);
        hold(Qt::Key_Space);
        int warnings = 0;
        for (int i = 0; i < 290; ++i) { // just under 5 s
            // The cooldown runs down between warnings, so a value higher than before the frame
            // means that a new warning has just restarted it.
            const double before = _game->movement().boost_warn_cd();
            _game->process(1.0 / 60.0);
            if (_game->movement().boost_warn_cd() > before) {
                ++warnings;
                QCOMPARE(_game->hud()->celebration_text(),
                         QStringLiteral("⚡ Need >15 Score to boost!"));
            }
            QVERIFY(!_services->inputs.back().boost);
        }
        // Two in 290 frames: holding the key repeats the warning, but at intervals and not on each
        // frame.
        QCOMPARE(warnings, 2);
        QVERIFY(!_game->hud()->boost_allowed());
        // Right after a bite boosting works for 1.5 s of the server's time.
        GameTick bitten = tick_of(own(0, 15));
        TickEvent bite;
        bite.type = TickEventType::BiteDamage;
        bite.source = QStringLiteral("99");
        // The own fish is the one bitten; the score stays at 15, so the bite alone is what lifts
        // the refusal.
        bite.target = QStringLiteral("7");
        bitten.events = std::vector<TickEvent>{bite};
        _game->_on_game_tick(bitten);
        frames(1);
        QVERIFY(_services->inputs.back().boost);
        QVERIFY(_game->hud()->boost_allowed());
        // With the frame above that makes 73 frames, about 1.22 s, inside the 1.5 s window. The
        // next 30 bring it to 103 frames, about 1.72 s, and past its end.
        frames(72); // 1.2 s
        QVERIFY(_services->inputs.back().boost);
        frames(30);
        QVERIFY(!_services->inputs.back().boost);
    }

    // Being allowed to boost and boosting are separate: a score of 300 keeps the hud flag on,
    // while the input sent carries no boost as long as the fish has no direction to move in.
    void boost_without_move_sends_false() {
        open(own(0, 300));
        hold(Qt::Key_Space);
        frames(10);
        QVERIFY(!_services->inputs.back().boost);
        QVERIFY(_game->hud()->boost_allowed());
    }

    void input_rate() {
        open();
        frames(60);
        // 60 frames of 1/60 s: one input every second frame.
        QCOMPARE(_services->inputs.size(), std::size_t(30));
        const qint64 before = _services->inputs.back().seq;
        hold(Qt::Key_W);
        // Sending starts with the first frame and skips every other one, so frames 1, 3 and so on
        // to 59 made the 30 inputs. Frame 61 sends again and raises the sequence number by one.
        frames(1);
        QCOMPARE(_services->inputs.size(), std::size_t(31));
        QCOMPARE(_services->inputs.back().seq, before + 1);
    }

    // A correction fades at a rate per second, the same at any frame rate.
    void correction_fades_per_second_data() {
        QTest::addColumn<double>("fps");
        QTest::newRow("10 fps") << 10.0;
        QTest::newRow("60 fps") << 60.0;
    }
    // Half a second at either rate must leave exp(-5) of the error, a decay of 10 per second. Five
    // frames of 0.1 s and thirty of 1/60 s agree because exp(-10 * dt) multiplies up to the same
    // total. A linear factor of 1 - 10 * dt would already be 0 after one frame at 10 fps.
    void correction_fades_per_second() {
        QFETCH(double, fps);
        open();
        _game->_on_game_tick(tick_of(own(100)));
        const OwnFishPrediction& p = _game->match().prediction;
        // The server moved the fish from 0 to 100. The offset of -100 cancels the jump at first,
        // so the shown position does not leap.
        QVERIFY(qAbs(p.offset().x + 100) < 1e-6);
        frames(static_cast<int>(std::lround(fps / 2)), 1.0 / fps);
        QVERIFY2(qAbs(p.offset().x + 100 * std::exp(-5.0)) < 1e-6,
                 qPrintable(QString::number(p.offset().x)));
        // The shown position is the corrected one plus the remaining offset: 100 - 0.674 = 99.326.
        QVERIFY(qAbs(_game->match().local_pos.x() - 100 * (1 - std::exp(-5.0))) < 1e-3);
    }

    // Each axis is clamped on its own: x to ±3790, y to ±2190, and z to the uneven range -240 to
    // 680. A point inside must come through unchanged.
    void bounds_data() {
        QTest::addColumn<QVector3D>("start");
        QTest::addColumn<QVector3D>("clamped");
        QTest::newRow("far corner") << QVector3D(5000, -9000, 900) << QVector3D(3790, -2190, 680);
        QTest::newRow("other corner")
            << QVector3D(-5000, 9000, -900) << QVector3D(-3790, 2190, -240);
        QTest::newRow("inside") << QVector3D(100, 200, 300) << QVector3D(100, 200, 300);
    }
    void bounds() {
        QFETCH(QVector3D, start);
        QFETCH(QVector3D, clamped);
        FishSnapshot s = own();
        s.px = start.x();
        s.py = start.y();
        s.pz = start.z();
        open(s);
        frames(1);
        QCOMPARE(_game->match().local_pos, clamped);
    }

    // One finger at a time turns the camera. Touch 1 lands too far left to count, touch 2 takes
    // the camera, and touch 3 is refused while touch 2 holds it.
    void camera_touches() {
        open();
        _game->set_mobile(true);
        QVERIFY(!_game->touch_pressed(1, 300, 1000));
        QVERIFY(_game->touch_pressed(2, 400, 1000));
        QVERIFY(!_game->touch_pressed(3, 800, 1000));
        QVERIFY(_game->touch_moved(2, 10, 5));
        // The move is a distance, not a position, and turns 0.22 degrees per unit: yaw 0 - 10 *
        // 0.22 = -2.2, pitch 8 + 5 * 0.22 = 9.1.
        QVERIFY(qAbs(_game->movement().camera_yaw + 2.2) < 1e-9);
        QVERIFY(qAbs(_game->movement().camera_pitch - 9.1) < 1e-9);
        QVERIFY(!_game->touch_moved(3, 10, 5));
        QVERIFY(_game->touch_released(2));
        // An index of -1 means that no finger holds the camera.
        QCOMPARE(_game->camera_touch_index(), -1);
    }

    void pitch_limits() {
        open();
        QVERIFY(_game->pointer_moved(0, 1000));
        QCOMPARE(_game->movement().camera_pitch, 48.0);
        QVERIFY(_game->pointer_moved(0, -5000));
        QCOMPARE(_game->movement().camera_pitch, -45.0);
        QVERIFY(_game->pointer_moved(100, 0));
        // The mouse turns 0.16 degrees per unit, less than a finger does, and moving right lowers
        // the yaw.
        QCOMPARE(_game->movement().camera_yaw, -16.0);
    }

    void capturing_click_is_consumed() {
        open(own(0, 100));
        _game->pause_pressed();
        QVERIFY(!_game->pointer_captured());
        QVERIFY2(!_game->pointer_moved(50, 0), "the pause card stops the camera");
        _game->resume_pressed();
        // Frees the pointer whatever resuming did with it, so that the next click has something to
        // capture.
        _game->_set_mouse_captured(false);
        QVERIFY(_game->pointer_pressed(Qt::LeftButton));
        QVERIFY(_game->pointer_captured());
        // Score 100 and a held W meet the other conditions for boosting, so a click wrongly
        // counted as boost would show here.
        hold(Qt::Key_W);
        frames(1);
        QVERIFY2(!_game->movement().boost_in_effect(), "the capturing click is not a boost");
    }

    // A key is judged first by its physical position, if the platform reports one that has an
    // action, and otherwise by its Qt meaning. This is why Qt::Key_Q at the A position gives Left
    // alone and not also Down.
    void keys_data() {
        QTest::addColumn<int>("platform");
        QTest::addColumn<int>("key");
        QTest::addColumn<quint32>("scan");
        QTest::addColumn<quint32>("vk");
        QTest::addColumn<int>("actions");
        const int xkb = static_cast<int>(ArenaKeys::ScanCodes::Xkb);
        const int none = static_cast<int>(ArenaKeys::ScanCodes::None);
        const int win = static_cast<int>(ArenaKeys::ScanCodes::Win);
        const int mac = static_cast<int>(ArenaKeys::ScanCodes::Mac);
        QTest::newRow("qwerty W") << xkb << int(Qt::Key_W) << XKB_W << 0u
                                  << int(ArenaKeys::Forward);
        QTest::newRow("azerty Z at W")
            << xkb << int(Qt::Key_Z) << XKB_W << 0u << int(ArenaKeys::Forward);
        QTest::newRow("azerty Q at A steers left only")
            << xkb << int(Qt::Key_Q) << XKB_A << 0u << int(ArenaKeys::Left);
        QTest::newRow("azerty A at Q goes down")
            << xkb << int(Qt::Key_A) << XKB_Q << 0u << int(ArenaKeys::Down);
        QTest::newRow("turkish F at W")
            << xkb << int(Qt::Key_G) << XKB_W << 0u << int(ArenaKeys::Forward);
        QTest::newRow("turkish F at S")
            << xkb << int(Qt::Key_I) << XKB_S << 0u << int(ArenaKeys::Back);
        QTest::newRow("W elsewhere counts by meaning")
            << xkb << int(Qt::Key_W) << 60u << 0u << int(ArenaKeys::Forward);
        QTest::newRow("arrow by meaning")
            << xkb << int(Qt::Key_Up) << 111u << 0u << int(ArenaKeys::Forward);
        QTest::newRow("no positions") << none << int(Qt::Key_C) << 0u << 0u << int(ArenaKeys::Down);
        // With no position codes the scan value must be ignored: Z has no action by meaning,
        // although the code is that of W.
        QTest::newRow("no positions, Z") << none << int(Qt::Key_Z) << XKB_W << 0u << 0;
        QTest::newRow("windows W position")
            << win << int(Qt::Key_Z) << 0x11u << 0u << int(ArenaKeys::Forward);
        QTest::newRow("windows right control")
            << win << int(Qt::Key_Control) << 0x11Du << 0u << int(ArenaKeys::Down);
        // On the mac the position comes in the third value, the virtual key; the scan code is 0.
        QTest::newRow("mac W position")
            << mac << int(Qt::Key_Z) << 0u << 0x0Du << int(ArenaKeys::Forward);
        QTest::newRow("space boosts")
            << xkb << int(Qt::Key_Space) << 65u << 0u << int(ArenaKeys::Boost);
    }
    // Releasing passes key 0 where codes exist, so the press has to be remembered by its code.
    // That covers the row with W at code 60, whose position has no action and cannot be looked up
    // again on release.
    void keys() {
        QFETCH(int, platform);
        QFETCH(int, key);
        QFETCH(quint32, scan);
        QFETCH(quint32, vk);
        QFETCH(int, actions);
        ArenaKeys k;
        k.set_scan_codes(static_cast<ArenaKeys::ScanCodes>(platform));
        QCOMPARE(int(k.press(key, scan, vk)), actions);
        QCOMPARE(int(k.held()), actions);
        // The release of the same physical key clears it, whatever it reads as now.
        k.release(platform == static_cast<int>(ArenaKeys::ScanCodes::None) ? key : 0, scan, vk);
        QCOMPARE(int(k.held()), 0);
    }

    void joystick() {
        VirtualJoystick stick;
        stick.set_base_width(120);
        stick.set_base_centre(QPointF(60, 60));
        // No QML engine creates this item, so the test makes the call that normally follows
        // setting the properties.
        stick.componentComplete();
        QCOMPARE(stick.radius(), 60.0);
        QSignalSpy spy(&stick, &VirtualJoystick::input_vector_changed);
        // The touch is 100 right of the centre with a radius of 60, so the vector is cut to length
        // 1 instead of reaching 1.67.
        stick.begin_touch(4, QPointF(160, 60));
        QVERIFY(stick.is_active());
        QCOMPARE(stick.output_vector(), QVector2D(1, 0));
        stick.begin_touch(5, QPointF(60, 0));
        QCOMPARE(stick.tracked_touch(), 4);
        const int before = spy.count();
        // Half a pixel barely turns the vector, and a change that small must not emit the signal.
        stick.move_touch(4, QPointF(160.5, 60.5));
        QCOMPARE(spy.count(), before);
        // 30 below the centre is half the radius, and y grows downwards, so the result is +0.5.
        stick.move_touch(4, QPointF(60, 90));
        QCOMPARE(stick.output_vector(), QVector2D(0, 0.5f));
        stick.end_touch(4);
        QVERIFY(!stick.is_active());
        QCOMPARE(stick.output_vector(), QVector2D(0, 0));
        // The release has to be signalled as well; a listener that follows the signal alone would
        // otherwise keep steering.
        QCOMPARE(spy.last().at(0).value<QVector2D>(), QVector2D(0, 0));
    }

    void joystick_steers() {
        open();
        _game->movement().camera_pitch = 0;
        // Up on the stick is negative y and means forward, the same as W.
        _game->set_joystick_vector(QVector2D(0, -1));
        frames(60);
        const auto& in = _services->inputs.back();
        QVERIFY(in.my > 0.99);
        // A deflection of 0.08 lies in the dead zone and must give exactly zero, not a slow drift.
        _game->set_joystick_vector(QVector2D(0, -0.08f));
        frames(60);
        QCOMPARE(_game->movement().move_game(), QVector3D());
    }

    void minnows_eaten() {
        OceanWorld3D world;
        world.build();
        _game->set_world_object(&world);
        // Three minnows of school 0 where the own fish is, the rest far away.
        auto& school = world.schools().schools()[0];
        const QVector3D c = world.schools().center_at(school, world.time());
        for (std::size_t i = 0; i < school.members.size(); ++i) {
            // The other minnows sit 40 world units away, which is 1000 units in the game's scale.
            school.members[i].pos = i < 3 ? c : c + QVector3D(0, 0, 40);
        }
        FishSnapshot at = own();
        // Turns world coordinates back into game ones: one game unit is 0.04 world units, and y
        // and z swap places.
        at.px = c.x() / 0.04f;
        at.py = c.z() / 0.04f;
        at.pz = c.y() / 0.04f;
        open(at);
        // A step of 1 ms hardly lets the school swim on, so the three minnows are still at the
        // fish when eating is checked.
        frames(1, 0.001);
        // The three are reported together as one entry of 3, with one +6 banner and one sound, not
        // three of each.
        QCOMPARE(_services->schools, std::vector<qint64>{3});
        QCOMPARE(_game->hud()->eat_banner_text(), QStringLiteral("+6"));
        QCOMPARE(_game->hud()->eat_banner_color(), QColor::fromRgbF(1.0f, 0.85f, 0.2f));
        QCOMPARE(_services->count_sound(QStringLiteral("eat")), 1);
        // The world is a local while the game lives until cleanup(), so the pointer is taken back
        // before the world goes.
        _game->set_world_object(nullptr);
    }
};

// The moc file has to be included here because the Q_OBJECT class is declared in a .cpp and not in
// a header.
QTEST_MAIN(TestArenaMovement)
#include "test_arena_movement.moc"
