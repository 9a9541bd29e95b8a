// The fish actor: snapshots, growth, health, heading, culling, overlays and animation.
#include "FishTestSupport.h"
#include "actors/Fish3D.h"
#include "actors/FishModelBuilder.h"
#include "network/GameTick.h"
#include "render/ColourSpace.h"
#include "render/MeshCache.h"
#include <QSignalSpy>
#include <QTest>
#include <cmath>

using namespace gw;
using namespace gw::test;

// Drives one actor at a time without window or network. update_state() feeds it what a server
// snapshot would hold, process() advances it by a frame of the given seconds, and accessors show
// the result. Every test makes its own actor, so they share no state; those made by actor() use a
// fixed seed, which makes random timing repeat.
class TestFishActor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void to_world_swaps_height_and_scales() {
        // Game height is the third coordinate but the second in render space, and a game unit is
        // 0.04 render units: 100 becomes 4, the height 50 becomes 2, and 200 becomes 8 in depth.
        QVERIFY(near(Fish3D::to_world(v3(100, 200, 50)), v3(4, 2, 8)));
    }

    void rebuild_replaces_the_handles() {
        auto f = actor(QStringLiteral("megalodon"));
        QVERIFY(f->model().has_handle(FishHandle::Jaw));
        // The dimensions are the species' own, not the defaults: 1.55 * 1.85 gives a length of
        // about 2.87, and 0.95 * 0.94 a height of about 0.89.
        QVERIFY(near(f->model_dims(), v3(1.55 * 1.85, 0.95 * 0.94, 0.88)));
        Snap s;
        s.fish_id = QStringLiteral("blue_tang");
        f->update_state(s);
        // The first build came from entering the scene, the second from the new species. The jaw
        // must be gone afterwards, since a handle kept from the megalodon would point into a model
        // no longer in use.
        QCOMPARE(f->model_builds(), 2);
        QVERIFY(!f->model().has_handle(FishHandle::Jaw));
        QVERIFY(f->model().has_handle(FishHandle::EyeLeft) &&
                f->model().has_handle(FishHandle::EyeRight));
        // A same-species snapshot rebuilds nothing.
        f->update_state(s);
        QCOMPARE(f->model_builds(), 2);
    }

    // Made directly, because actor() would already enter the scene. Naming a species outside the
    // scene only stores it; the model is built once, on entry, and until then the default
    // dimensions apply.
    void actor_outside_the_scene_builds_on_entry() {
        Fish3D f;
        QCOMPARE(f.model_dims(), FishModelBuilder::DEFAULT_DIMS);
        f.update_appearance(QStringLiteral("goldfish"));
        QVERIFY(!f.has_model());
        f.enter_scene();
        QCOMPARE(f.model_builds(), 1);
        QCOMPARE(f.model().species_id, QStringLiteral("goldfish"));
        // An attached node replaces the built model in the view.
        QObject node;
        f.attach_3d_fish_model(&node);
        QVERIFY(f.model_hidden());
        QCOMPARE(f.attached_model(), &node);
    }

    // Zero counts as facing right, so only a negative value turns the fish to half a circle.
    void first_snapshot_places_the_fish_data() {
        QTest::addColumn<double>("facing");
        QTest::addColumn<double>("heading");
        QTest::newRow("facing right") << 1.0 << 0.0;
        QTest::newRow("facing zero") << 0.0 << 0.0;
        QTest::newRow("facing left") << -1.0 << M_PI;
    }
    void first_snapshot_places_the_fish() {
        QFETCH(double, facing);
        QFETCH(double, heading);
        auto f = actor();
        Snap s = at(120, -40, 30);
        s.facing = facing;
        s.scale = 1.6;
        // The velocity points right in every row, including the one that faces left. The first
        // heading must therefore come from facing and not from movement.
        s.vx = 300;
        f->update_state(s);
        QVERIFY(f->initialised());
        QVERIFY(near(f->pos3d_game, v3(120, -40, 30)));
        // With the factor 0.04, x 120 gives 4.8, the height 30 gives 1.2, and y -40 gives a depth
        // of -1.6.
        QVERIFY(near(f->world_position(), v3(4.8, 1.2, -1.6)));
        QVERIFY(near(f->visual_scale(), 1.6 * 1.1));
        // Appearing at scale 1.6 is not growth, so the first snapshot must not start the growth
        // effect.
        QCOMPARE(f->grow_pop(), 0.0);
        QVERIFY(near(f->heading(), heading));
    }

    // A step of exactly 0.008 still counts as no growth, while 0.0081 does. Tiny changes between
    // snapshots therefore do not set off the effect.
    void grow_pop_needs_more_than_the_threshold_data() {
        QTest::addColumn<double>("next");
        QTest::addColumn<bool>("pop");
        QTest::newRow("same") << 1.0 << false;
        QTest::newRow("step of 0.008") << 1.008 << false;
        QTest::newRow("step of 0.0081") << 1.0081 << true;
        QTest::newRow("big step") << 1.3 << true;
        QTest::newRow("shrink") << 0.7 << false;
    }
    void grow_pop_needs_more_than_the_threshold() {
        QFETCH(double, next);
        QFETCH(bool, pop);
        auto f = actor();
        Snap s = at(0, 0, 0);
        f->update_state(s);
        s.scale = next;
        f->update_state(s);
        // The effect starts at its full value of 1 or not at all. The target scale follows the
        // snapshot in every row, also for shrinking and for steps too small to pop.
        QCOMPARE(f->grow_pop() == 1.0, pop);
        QCOMPARE(f->target_scale, next);
    }

    void missing_fields_keep_the_shown_values() {
        auto f = actor();
        Snap s = at(10, 20, 30);
        s.score = 42;
        s.name = QStringLiteral("Mavi");
        s.hp = 70;
        f->update_state(s);
        f->update_state(Snap{}); // every optional field missing
        QVERIFY(near(f->target_position, v3(10, 20, 30)));
        QCOMPARE(f->current_score, qint64(42));
        QCOMPARE(f->player_name, QStringLiteral("Mavi"));
        QCOMPARE(f->hp, 70.0);
        QCOMPARE(f->label_text(), QStringLiteral("Mavi 42"));
    }

    // Uses the record type of the decoded game tick, not the Snap fields, to show that both are
    // accepted. The height is not set and becomes 0, and the negative maximum health is raised to
    // 1.
    void takes_the_decoded_tick_record() {
        auto f = actor();
        FishSnapshot s;
        s.px = 50;
        s.py = 25;
        s.fish_id = QStringLiteral("tiger_shark");
        s.max_hp = -3;
        s.alive = false;
        QStringList played;
        // Installed before the first update, since a fish that is already dead in its first record
        // makes its sound right there.
        f->set_sound_player([&played](const QString& name) { played << name; });
        f->update_state(s);
        QVERIFY(near(f->target_position, v3(50, 25, 0)));
        QCOMPARE(f->fish_id(), QStringLiteral("tiger_shark"));
        QVERIFY(f->model().shark);
        QCOMPARE(f->max_hp, 1.0);
        QCOMPARE(played.size(), 1);
    }

    void max_hp_is_at_least_one_data() {
        QTest::addColumn<double>("max_hp");
        QTest::addColumn<double>("kept");
        QTest::newRow("zero") << 0.0 << 1.0;
        QTest::newRow("negative") << -25.0 << 1.0;
        QTest::newRow("fraction") << 0.5 << 1.0;
        QTest::newRow("normal") << 250.0 << 250.0;
    }
    // The maximum is the divisor of the health ratio. Raising it to at least 1 keeps the ratio
    // finite: with health 0.5 and a maximum of 0 it becomes 0.5 / 1.
    void max_hp_is_at_least_one() {
        QFETCH(double, max_hp);
        QFETCH(double, kept);
        auto f = actor();
        Snap s = at(0, 0, 0);
        s.max_hp = max_hp;
        s.hp = 0.5;
        f->update_state(s);
        QCOMPARE(f->max_hp, kept);
        QVERIFY(std::isfinite(f->health_ratio()));
    }

    void health_bar_shows_and_colours_data() {
        QTest::addColumn<double>("hp");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<double>("width");
        const QColor green = QColor::fromRgbF(0.24f, 0.95f, 0.45f);
        const QColor amber = QColor::fromRgbF(1.0f, 0.78f, 0.16f);
        const QColor red = QColor::fromRgbF(1.0f, 0.22f, 0.22f);
        QTest::newRow("full") << 100.0 << false << green << 1.0;
        // The bar disappears for a nearly full fish; the cut lies between 99.4 and 99.6 percent.
        // The fill colour and width are still worked out while it is hidden.
        QTest::newRow("99.6 hidden") << 99.6 << false << green << 0.996;
        QTest::newRow("99.4 shown") << 99.4 << true << green << 0.994;
        QTest::newRow("0.56 green") << 56.0 << true << green << 0.56;
        // Each limit belongs to the lower colour: 0.55 is already amber and 0.28 already red.
        QTest::newRow("0.55 amber") << 55.0 << true << amber << 0.55;
        QTest::newRow("0.29 amber") << 29.0 << true << amber << 0.29;
        QTest::newRow("0.28 red") << 28.0 << true << red << 0.28;
        // The width never goes below 0.02, so a sliver stays visible at zero or negative health.
        QTest::newRow("0 still 2 %") << 0.0 << true << red << 0.02;
        QTest::newRow("below 0") << -30.0 << true << red << 0.02;
    }
    void health_bar_shows_and_colours() {
        QFETCH(double, hp);
        QFETCH(bool, shown);
        QFETCH(QColor, colour);
        QFETCH(double, width);
        auto f = actor();
        Snap s = at(0, 0, 0);
        s.hp = hp;
        s.max_hp = 100;
        f->update_state(s);
        QCOMPARE(f->health_bar_visible(), shown);
        QCOMPARE(f->health_fill_color(), colour);
        QVERIFY(near(f->health_fill_width(), width));
    }

    // The sound belongs to the change from alive to dead, not to the dead state. Three dead
    // snapshots in a row play it once; after a return to life, the next death plays it again.
    void death_sound_plays_once() {
        auto f = actor();
        QStringList played;
        f->set_sound_player([&played](const QString& name) { played << name; });
        Snap s = at(0, 0, 0);
        f->update_state(s);
        s.alive = false;
        f->update_state(s);
        f->update_state(s);
        f->update_state(s);
        QCOMPARE(played, QStringList{QStringLiteral("die")});
        QVERIFY(!f->is_alive);
        QVERIFY(!f->health_bar_visible());
        // A dead fish is not animated; back to life it is.
        f->process(0.016);
        QVERIFY(!f->animated_last_frame());
        s.alive = true;
        f->update_state(s);
        f->process(0.016);
        QVERIFY(f->animated_last_frame());
        s.alive = false;
        f->update_state(s);
        QCOMPARE(played.size(), 2);
    }

    // Another fish is drawn 0.1 s behind the clock, between the snapshots around that time:
    // at x 0, 10 and 20 at 0, 0.05 and 0.1 s, moving 200 units a second.
    void other_fish_are_drawn_between_snapshots_data() {
        QTest::addColumn<double>("clock");
        QTest::addColumn<double>("x");
        // The drawn time is the clock minus 0.1, here -0.05, which lies before the first snapshot,
        // so that snapshot's position is used.
        QTest::newRow("before the first") << 0.05 << 0.0;
        QTest::newRow("on a snapshot") << 0.15 << 10.0;
        // Drawn at 0.075 s, halfway between x 10 at 0.05 s and x 20 at 0.1 s.
        QTest::newRow("between two") << 0.175 << 15.0;
        // Drawn at 0.2 s, which is 0.1 s past the newest snapshot: 20 + 200 * 0.1 = 40.
        QTest::newRow("briefly past the newest") << 0.3 << 40.0;
        // Drawn at 0.5 s, 0.4 s past the newest. Going on all the way would give 100; the expected
        // 50 is 20 + 200 * 0.15, so the prediction stops after 0.15 s.
        QTest::newRow("not far past it") << 0.6 << 50.0;
    }
    void other_fish_are_drawn_between_snapshots() {
        QFETCH(double, clock);
        QFETCH(double, x);
        auto f = actor();
        for (int i = 0; i < 3; ++i) {
            Snap s = at(10.0 * i, 0, 0);
            s.vx = 200;
            f->update_state(s, 0.05 * i);
        }
        // A clock set from outside is used as it is. If the frame time were added too, the fish
        // would be about 3.3 units further on and miss the expected x.
        f->set_clock(clock);
        f->process(1.0 / 60);
        QVERIFY2(near(f->pos3d_game, v3(x, 0, 0)), qPrintable(QString::number(f->pos3d_game.x())));
        QVERIFY(near(f->current_velocity, v3(200, 0, 0)));
    }

    void a_respawned_fish_does_not_slide_across() {
        auto f = actor();
        f->update_state(at(0, 0, 0), 0.0);
        // 3000 units in 0.05 s is a new place, not movement. At the drawn time of 0.02 s a plain
        // blend would show the fish at 1200, on its way across the map; it must already be at
        // 3000.
        f->update_state(at(3000, 0, 0), 0.05);
        f->set_clock(0.12);
        f->process(1.0 / 60);
        QVERIFY(near(f->pos3d_game, v3(3000, 0, 0)));
        // Snapshots without a time are stamped with the actor's own clock, its frame times.
        auto g = actor();
        g->update_state(at(0, 0, 0));
        // Six frames of 0.05 s bring the actor's own clock to 0.3 s, which becomes the time of the
        // next snapshot. One more frame makes it 0.35, hence a drawn time of 0.25 and 10 * 0.25 /
        // 0.3 = 8.33.
        for (int i = 0; i < 6; ++i) {
            g->process(0.05);
        }
        g->update_state(at(10, 0, 0));
        g->process(0.05);
        // Drawn at 0.25 s, between 0 (at 0 s) and 10 (at 0.3 s).
        QVERIFY2(near(g->pos3d_game, v3(25.0 / 3.0, 0, 0)),
                 qPrintable(QString::number(g->pos3d_game.x())));
    }

    void slow_fish_keep_their_heading_unless_own() {
        auto other = actor();
        Snap s = at(0, 0, 0);
        s.facing = -1;
        // Slow drift gives no reliable direction, so another player's fish keeps the heading it
        // got from facing. The own fish takes its direction from the camera instead and turns even
        // at this speed.
        s.vx = 5; // under 10 units/s
        other->update_state(s);
        for (int i = 0; i < 60; ++i) {
            other->process(0.016);
        }
        QVERIFY(near(other->heading(), M_PI));

        auto own = actor();
        own->update_state(s);
        // Camera heading 90 degrees looks along +x in render space: fish heading 0.
        own->set_local_movement(v3(0, 0, 0), v3(5, 0, 0), false, 90, 0);
        // The heading turns gradually, so 200 frames, or 3.2 s, give it time to come round from
        // half a circle to 0.
        for (int i = 0; i < 200; ++i) {
            own->process(0.016);
        }
        // Compared through the cosine because a full turn and 0 are the same direction, and the
        // heading may arrive at either.
        QVERIFY(near(std::cos(own->heading()), 1.0, 1e-3));
        QVERIFY(near(own->look_heading(), 0.0));
    }

    void camera_pitch_tips_the_nose_within_limits_data() {
        QTest::addColumn<double>("cam_pitch");
        QTest::addColumn<double>("look_pitch");
        QTest::newRow("level") << 0.0 << 0.0;
        // The nose follows 0.65 of the camera's pitch with the sign reversed: 30 degrees down
        // gives 19.5 degrees, about 0.34 rad. At 89 degrees the result would be about 1.01 rad and
        // is held at 0.7.
        QTest::newRow("down 30") << -30.0 << 0.65 * 30 * M_PI / 180;
        QTest::newRow("far down") << -89.0 << 0.7;
        QTest::newRow("far up") << 89.0 << -0.7;
    }
    void camera_pitch_tips_the_nose_within_limits() {
        QFETCH(double, cam_pitch);
        QFETCH(double, look_pitch);
        auto f = actor();
        f->set_local_movement(v3(0, 0, 0), v3(0, 0, 0), false, 0, cam_pitch);
        QVERIFY(near(f->look_pitch(), look_pitch));
    }

    void banking_has_a_dead_zone_and_a_limit_data() {
        QTest::addColumn<double>("turn");
        QTest::addColumn<bool>("banks");
        QTest::newRow("tiny turn") << 0.03 << false;
        QTest::newRow("small turn") << 0.2 << true;
        QTest::newRow("reverse") << 3.0 << true;
        QTest::newRow("reverse other way") << -3.0 << true;
    }
    // Roll depends on how far the movement points away from the heading. A difference of 0.03 rad
    // must give none, and even almost a reversal must stay within 0.52 rad.
    void banking_has_a_dead_zone_and_a_limit() {
        QFETCH(double, turn);
        QFETCH(bool, banks);
        auto f = actor();
        Snap s = at(0, 0, 0);
        f->update_state(s);
        // Velocity pointing `turn` radians away from the heading (0), kept for many frames with
        // the heading held by re-aiming each frame.
        double max_roll = 0;
        for (int i = 0; i < 40; ++i) {
            // Aims relative to the current heading in every frame. With a fixed direction the fish
            // would turn into it and the roll would fade before its limit was tested.
            const double wanted = f->heading() + turn;
            s.vx = 300 * std::cos(wanted);
            // Negative because the heading grows toward negative game y; with a plus sign the fish
            // would be asked to turn the other way.
            s.vy = -300 * std::sin(wanted);
            f->update_state(s);
            f->process(0.05);
            max_roll = std::max(max_roll, std::abs(f->roll()));
        }
        QCOMPARE(max_roll > 1e-6, banks);
        QVERIFY(max_roll <= 0.52 + 1e-9);
    }

    // The gain text is matched as a whole, which the +20 row shows: it stays green although it
    // begins like +2. A big bite is gold with the larger font, whatever the text says.
    void popup_tint_follows_the_gain_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("big");
        QTest::addColumn<QColor>("tint");
        QTest::addColumn<int>("font");
        QTest::newRow("+2 orange")
            << QStringLiteral("+2") << false << QColor::fromRgbF(1.0f, 0.65f, 0.35f) << 52;
        QTest::newRow("+1 green") << QStringLiteral("+1") << false
                                  << QColor::fromRgbF(0.45f, 1.0f, 0.55f) << 52;
        QTest::newRow("+20 green")
            << QStringLiteral("+20") << false << QColor::fromRgbF(0.45f, 1.0f, 0.55f) << 52;
        QTest::newRow("big +2 gold")
            << QStringLiteral("+2") << true << QColor::fromRgbF(1.0f, 0.85f, 0.15f) << 64;
    }
    void popup_tint_follows_the_gain() {
        QFETCH(QString, text);
        QFETCH(bool, big);
        QFETCH(QColor, tint);
        QFETCH(int, font);
        auto f = actor();
        f->update_state(at(100, 0, 0));
        // In the popup signal, argument 1 is the tint, 2 the font size and 3 the position in
        // render space.
        QSignalSpy popups(f.get(), &Fish3D::popup_spawned);
        QSignalSpy bursts(f.get(), &Fish3D::bite_burst);
        f->trigger_bite(text, big);
        QCOMPARE(popups.size(), 1);
        QCOMPARE(popups[0][1].value<QColor>(), tint);
        QCOMPARE(popups[0][2].toInt(), font);
        QCOMPARE(bursts.size(), 1);
        QCOMPARE(f->bite(), 1.0);
        // The text starts above the mouth point.
        const QVector3D mouth = f->get_mouth_world_position();
        QVERIFY(near(popups[0][3].value<QVector3D>(), mouth + v3(0, 0.8 * f->visual_scale(), 0)));
        // No text, no particles: only the lunge.
        f->trigger_bite(QString(), false, false);
        QCOMPARE(popups.size(), 1);
        QCOMPARE(bursts.size(), 1);
    }

    void mouth_point_is_ahead_of_the_nose() {
        auto f = actor();
        Snap s = at(0, 0, 0);
        s.facing = -1;
        f->update_state(s);
        // The mouth lies 0.95 of the scaled model length ahead of the fish's position. Facing left
        // puts that point on the negative x side.
        const double reach = f->model_dims().x() * f->visual_scale() * 0.95;
        QVERIFY(near(f->get_mouth_world_position(), v3(-reach, 0, 0)));
    }

    // Detail is dropped in steps as the camera moves away: bubbles by 50, animation, shield and
    // health bar by 70, and the label by 85. The own fish is exempt from all of them.
    void remote_fish_are_culled_by_distance_data() {
        QTest::addColumn<double>("distance");
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("label");
        QTest::addColumn<bool>("animated");
        QTest::addColumn<bool>("bubbles");
        QTest::newRow("near") << 20.0 << false << true << true << true;
        QTest::newRow("no bubbles at 50") << 50.0 << false << true << true << false;
        QTest::newRow("70: label, no animation") << 70.0 << false << true << false << false;
        QTest::newRow("85: nothing") << 85.0 << false << false << false << false;
        QTest::newRow("own fish at 85") << 85.0 << true << true << true << true;
    }
    void remote_fish_are_culled_by_distance() {
        QFETCH(double, distance);
        QFETCH(bool, own);
        QFETCH(bool, label);
        QFETCH(bool, animated);
        QFETCH(bool, bubbles);
        auto f = actor();
        Snap s = at(0, 0, 0);
        // Fast, boosting, invulnerable and damaged at once, so each effect has a reason to show.
        // Where one is missing, the distance is the cause.
        s.vx = 400;
        s.boost = true;
        s.invulnerable = true;
        s.hp = 50;
        if (own) {
            f->is_local_player = true;
            f->set_local_movement(v3(0, 0, 0), v3(400, 0, 0), true);
        }
        f->update_state(s);
        f->set_camera_position(v3(0, 0, distance));
        // The phase moves only when the fish is animated. It is left untouched otherwise, which is
        // why an exact comparison works below.
        const double phase_before = f->phase();
        f->process(0.016);
        QCOMPARE(f->label_visible(), label);
        QCOMPARE(f->animated_last_frame(), animated);
        QCOMPARE(f->phase() != phase_before, animated);
        QCOMPARE(f->shield_visible(), animated);
        QCOMPARE(f->health_bar_visible(), animated);
        QCOMPARE(f->bubble_emitting(), bubbles);
    }

    void preview_never_shows_overlays() {
        auto f = std::make_unique<Fish3D>();
        // Set before the model is built and the scene entered, so that the actor is a preview from
        // its first frame.
        f->is_preview = true;
        f->update_appearance(QStringLiteral("tiger_shark"));
        f->enter_scene();
        // Offers everything a preview has to ignore: a position away from the origin, low health
        // and a shield.
        Snap s = at(400, -250, 60);
        s.hp = 10;
        s.invulnerable = true;
        f->update_state(s);
        QVERIFY(!f->health_bar_visible());
        for (int i = 0; i < 30; ++i) {
            f->process(0.016);
            QCOMPARE(f->world_position(), QVector3D());
            QVERIFY(!f->label_visible());
            QVERIFY(!f->health_bar_visible());
            QVERIFY(!f->shield_visible());
        }
        QCOMPARE(f->amp(), 0.065);
        QCOMPARE(f->flash(), 0.0);
        QVERIFY(f->bubble_emitting());
        QVERIFY(near(f->pivot_scale(), v3(1.1, 1.1, 1.1)));
        // The jaw opens and closes slowly between -0.18 and -0.28.
        QVERIFY(f->jaw_turn() <= -0.18 + 1e-9 && f->jaw_turn() >= -0.28 - 1e-9);
        // The preview sways around a slightly turned pose instead of using the heading from a
        // snapshot, so a range is checked and not one value.
        QVERIFY(f->heading() > -0.6 && f->heading() < -0.16);
    }

    void label_is_written_only_on_change() {
        auto f = actor();
        Snap s = at(0, 0, 0);
        s.name = QStringLiteral("Nemo");
        s.score = 30;
        f->update_state(s);
        // Snapshots arrive many times a second, so the label is rewritten only when its text
        // differs. The count is taken after the first one, and two equal snapshots must not raise
        // it.
        const int writes = f->label_writes();
        f->update_state(s);
        f->update_state(s);
        QCOMPARE(f->label_writes(), writes);
        QCOMPARE(f->label_text(), QStringLiteral("Nemo 30"));
        QCOMPARE(f->label_pixel_size(), 0.0115);
        // Becoming the own fish changes the label's size and tint but not its text. The final
        // count is only one higher, so this switch was not counted as a write.
        f->is_local_player = true;
        f->update_state(s);
        QCOMPARE(f->label_pixel_size(), 0.0095);
        QCOMPARE(f->label_tint(), QColor::fromRgbF(1.0f, 0.95f, 0.5f));
        s.score = 31;
        f->update_state(s);
        QCOMPARE(f->label_writes(), writes + 1);
    }

    void own_fish_keeps_its_predicted_velocity() {
        auto f = actor();
        // The own fish is steered by local input. A snapshot with another position, an opposite
        // velocity and no boost must not replace any of it.
        f->set_local_movement(v3(10, 10, 10), v3(50, 0, 0), true);
        Snap s = at(500, 500, 0);
        s.vx = -300;
        s.boost = false;
        f->update_state(s);
        QVERIFY(near(f->current_velocity, v3(50, 0, 0)));
        QVERIFY(f->is_boosting);
        // The frame does not move the fish by its velocity either: 50 * 0.016 would add 0.8 units.
        // The position is the one last given by set_local_movement().
        f->process(0.016);
        // The own fish is not pulled toward the snapshot position.
        QVERIFY(near(f->pos3d_game, v3(10, 10, 10)));
    }

    // Blinks come at random times, so the test does not expect them at certain frames. It needs at
    // least one in 8 seconds and limits the number of squashed frames; the actor's fixed seed
    // makes each run the same.
    void blinks_squash_the_eyes_briefly() {
        auto f = actor();
        f->update_state(at(0, 0, 0));
        int squashed_frames = 0;
        bool blinked = false;
        for (int i = 0; i < 400; ++i) { // 8 s at 20 ms
            f->process(0.02);
            if (f->eye_scale_y() < 1.0) {
                QCOMPARE(f->eye_scale_y(), 0.18);
                ++squashed_frames;
                blinked = true;
            }
        }
        QVERIFY(blinked);
        // Each blink squashes for 0.09 s: at most 5 frames of 20 ms per blink, at most 3 blinks.
        QVERIFY(squashed_frames <= 15);
    }

    void bite_lunge_stretches_then_settles() {
        auto f = actor(QStringLiteral("great_white"));
        f->update_state(at(0, 0, 0));
        f->trigger_bite();
        // The bite falls by 4.5 a second, so 0.05 s takes it from 1 to 0.775. The effect follows
        // the sine of that times pi, about 0.65 here, and is zero at both ends, so the lunge
        // begins and ends smoothly.
        f->process(0.05); // bite 0.775
        const double lunge = std::sin(0.775 * M_PI);
        // Divided by the visual scale to leave the stretch alone: about 1 + 0.26 * 0.65 = 1.17.
        // Jaw and mouth use the same sine value and so move together with the body.
        QVERIFY(near(f->pivot_scale().x() / f->visual_scale(), 1 + 0.26 * lunge, 1e-4));
        QVERIFY(near(f->jaw_turn(), -0.14 - 0.52 * lunge));
        QVERIFY(near(f->mouth_scale(), v3(0.46, 0.14 + 0.32 * lunge, 0.64)));
        // The remaining 0.775 is used up after about 0.17 s, so ten frames are plenty. The bite
        // must stop at exactly 0 and not run below it, and the jaw returns to its rest angle.
        for (int i = 0; i < 10; ++i) {
            f->process(0.05);
        }
        QCOMPARE(f->bite(), 0.0);
        QVERIFY(near(f->jaw_turn(), -0.14));
    }
};

// The actor's state is tested without drawing anything, so a core application is enough.
QTEST_GUILESS_MAIN(TestFishActor)
#include "test_fish_actor.moc"
