/*
 * Plays short matches against a complete ArenaGame whose services are fakes. A test opens the
 * game, sets the own id through join where it needs a known fish, hands in ticks built by the
 * small helpers and runs frames with process. It then checks the actors, the food, the HUD and the
 * prediction, along with the sounds, reports, screens and leaves that the fake services recorded.
 * Ticks carry what the server says and frames carry time, so a check made straight after a tick
 * sees the state before any gliding or waiting has begun. The tick timeline is also tested alone.
 */
#include "FakeArenaServices.h"
#include "actors/Fish3D.h"
#include "actors/FoodBatch3D.h"
#include "arena/ArenaGame.h"
#include "arena/TickTimeline.h"
#include "core/Storage.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

using namespace gw;

namespace {

// A living fish at full health with a score of 15, the base from which the progress tests count
// gains. The name is built from the id, so fish match by name only where a test gives them the
// same one.
FishSnapshot fish(const char* id, double px, double py = 0, double pz = 0) {
    FishSnapshot s;
    s.id = QString::fromLatin1(id);
    s.name = QStringLiteral("Fish") + s.id;
    s.fish_id = QStringLiteral("clownfish");
    s.px = px;
    s.py = py;
    s.pz = pz;
    s.score = 15;
    s.hp = 100;
    s.max_hp = 100;
    return s;
}

// Only the fish are filled in. A tick without foods leaves the food field as it was, which the
// eating test relies on when it sends its second tick.
GameTick tick_of(std::vector<FishSnapshot> fishes) {
    GameTick t;
    t.fishes = std::move(fishes);
    return t;
}

TickEvent tick_event(TickEventType type, const char* source, const char* target,
                     const char* msg = "+1") {
    TickEvent e;
    e.type = type;
    e.source = QString::fromLatin1(source);
    e.target = QString::fromLatin1(target);
    bool ok = false;
    // Food and fish share the one target string. When it reads as a number the food id is set too,
    // so "5" gives 5; fish ids here are digits as well and get it along the way. A target that is
    // not a number leaves the field at its default.
    const qint64 food = e.target.toLongLong(&ok);
    if (ok) {
        e.target_food_id = food;
    }
    e.msg = QString::fromLatin1(msg);
    return e;
}

FoodItem food(qint64 id, double px) {
    FoodItem f;
    f.id = id;
    f.px = px;
    return f;
}

} // namespace

class TestArenaMatch : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    FakeArenaServices* _services = nullptr;
    ArenaGame* _game = nullptr;

    // The services and both flags are set before the game opens, as opening already reads them: it
    // captures the pointer, or not when headless, and takes over the invite code and the reconnect
    // state.
    void open(bool headless = false) {
        _game->set_headless(headless);
        _game->set_mobile(false);
        _game->set_services(_services);
        _game->open();
    }
    // The own fish "7" seeded at the origin.
    void join() {
        // With the id known before the first tick, the fish is found by id and not by name. A
        // failed QVERIFY in a helper returns only from the helper, so the test that called join
        // would still run on.
        _services->id = QStringLiteral("7");
        _game->_on_game_tick(tick_of({fish("7", 0)}));
        QVERIFY(_game->my_fish());
    }

private Q_SLOTS:
    void initTestCase() { Storage::set_data_dir(_dir.path()); }
    void init() {
        _services = new FakeArenaServices;
        _game = new ArenaGame;
    }
    void cleanup() {
        // The game holds a pointer to the services, so it is deleted before them.
        delete _game;
        delete _services;
    }

    void opening_order_and_banner() {
        // Both values are set before opening and no signal is sent, so the banner and the code can
        // only come from the game reading the current state as it opens.
        _services->reconnecting = true;
        _services->invite = QStringLiteral("REEF42");
        open();
        QVERIFY(_game->opened());
        QVERIFY(_game->hud()->reconnect_visible());
        QVERIFY(_game->pointer_captured());
        QCOMPARE(_game->hud()->invite_code(), QStringLiteral("REEF42"));
        _game->copy_invite_pressed();
        QCOMPARE(_services->clipboard, QStringLiteral("REEF42"));
        Q_EMIT _services->reconnecting_state_changed(false);
        QCOMPARE(_game->hud()->celebration_text(), QStringLiteral("✅ Reconnected! Resuming game!"));
    }

    void own_fish_by_name() {
        open();
        FishSnapshot a = fish("11", 0);
        a.name = QStringLiteral("Nemo");
        FishSnapshot b = fish("12", 500);
        b.name = QStringLiteral("Nemo");
        // No id has been set, so the game looks for its player's name. Two fish are called Nemo;
        // the first in the tick's order wins, and its id is stored in the services for the ticks
        // that follow.
        _game->_on_game_tick(tick_of({fish("10", 100), a, b}));
        QCOMPARE(_services->id, QStringLiteral("11"));
        QCOMPARE(_game->actors()->count(), 3);
        QVERIFY(_game->my_fish()->is_local_player);
        QCOMPARE(_game->actors()->id_of(_game->my_fish()), QStringLiteral("11"));
        QVERIFY(!_game->actors()->find(QStringLiteral("12"))->is_local_player);
        // A fish absent from the next tick goes; the own one stays.
        _game->_on_game_tick(tick_of({a}));
        QCOMPARE(_game->actors()->count(), 1);
        QVERIFY(_game->my_fish());
        // The own fish gets no special treatment when it is missing from a tick: its actor goes
        // and my_fish becomes null, so callers have to check it.
        _game->_on_game_tick(tick_of({fish("10", 100)}));
        QVERIFY(!_game->my_fish());
    }

    // The own fish is seeded at rest at the origin; a server without acknowledgements then
    // reports it at px. Tolerances are body lengths (80 units) times the size factor.
    void reconciliation_data() {
        // In numbers, a quarter of a body length is 20 units at scale 1 and 40 at scale 2, and
        // four body lengths are 320 and 640. So 35 is left alone only for the big fish, 315 still
        // blends, and 330 snaps at scale 1 but blends at scale 2.
        QTest::addColumn<double>("px");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("in_place");
        QTest::addColumn<bool>("snapped");
        QTest::newRow("within a quarter body length") << 15.0 << 1.0 << true << false;
        QTest::newRow("a big fish's quarter is bigger") << 35.0 << 2.0 << true << false;
        QTest::newRow("beyond it: corrected") << 60.0 << 1.0 << false << false;
        QTest::newRow("four body lengths still blend") << 315.0 << 1.0 << false << false;
        QTest::newRow("beyond four body lengths: snap") << 330.0 << 1.0 << false << true;
        QTest::newRow("a big fish snaps later") << 330.0 << 2.0 << false << false;
    }
    void reconciliation() {
        QFETCH(double, px);
        QFETCH(double, scale);
        QFETCH(bool, in_place);
        QFETCH(bool, snapped);
        open();
        join();
        // One frame with no key held leaves the fish at the origin, so the error measured by the
        // next tick is exactly px.
        _game->process(0.02);
        const QVector3D drawn = _game->match().local_pos;
        FishSnapshot s = fish("7", px);
        s.scale = scale;
        _game->_on_game_tick(tick_of({s}));
        const OwnFishPrediction& p = _game->match().prediction;
        QCOMPARE(_game->match().snaps, snapped ? 1 : 0);
        QVERIFY(qAbs(_game->match().last_recon_error - px) < 1e-6);
        const double after = p.drawn_position().x;
        if (in_place) {
            // Inside the tolerance the prediction is kept and no offset is made, so small
            // differences do not pull at the fish on each tick.
            QCOMPARE(after, static_cast<double>(drawn.x()));
            QCOMPARE(p.offset().x, 0.0);
        } else if (snapped) {
            QVERIFY(qAbs(after - px) < 1e-6);
        } else {
            // The prediction takes the server's place; the drawn fish glides there.
            QVERIFY2(qAbs(after - static_cast<double>(drawn.x())) < 1e-6,
                     qPrintable(QString::number(after)));
            // The offset is the drawn place minus the predicted one, here 0 - px, which is what
            // keeps the fish from jumping in this frame. It shrinks by exp(-10 * dt) each frame,
            // so 30 frames of 1/60 s give exp(-5) at any split of the half second: an offset of
            // -60 ends near -0.4.
            QVERIFY(qAbs(p.offset().x + px) < 1e-6);
            for (int i = 0; i < 30; ++i) {
                _game->process(1.0 / 60);
            }
            QVERIFY(qAbs(p.offset().x + px * std::exp(-10.0 * 0.5)) < 1e-3);
        }
    }

    // Other fish are drawn at the times their states hold: the server's step times, moved by the
    // least delay seen, so late arrivals do not bunch them up.
    void tick_times_for_other_fish() {
        TickTimeline timeline;
        // The packets arrive at 5.030, 5.060, 5.145, 5.160 and 5.220 s. The least delay drops from
        // 0.030 to 0.010 at the second one, so the stamps are 5.030, 5.060, 5.110, 5.160 and
        // 5.210.
        const double delays[] = {0.030, 0.010, 0.045, 0.010, 0.020};
        double previous = 0;
        for (int i = 0; i < 5; ++i) {
            const double stamp = timeline.stamp(100 + i, (100 + i) * 0.05 + delays[i]);
            // The first gap is only 0.03 s because the least delay was still being found. From the
            // third stamp on, the gaps are the server's even 0.05 s.
            if (i >= 2) {
                QVERIFY(qAbs(stamp - previous - 0.05) < 1e-9);
            }
            // A stamp may not lie later than the arrival of its packet, or a fish would be placed
            // at a time not yet reached.
            QVERIFY(stamp <= (100 + i) * 0.05 + delays[i] + 1e-9);
            previous = stamp;
        }
        // A restarted server counts from the start again; one without step numbers is taken as
        // it arrives.
        QVERIFY(qAbs(timeline.stamp(3, 9.0) - 9.0) < 1e-9);
        QCOMPARE(timeline.stamp(std::nullopt, 9.5), 9.5);
    }

    void death_and_reseed() {
        open();
        join();
        FishSnapshot dead = fish("7", 300);
        dead.alive = false;
        dead.respawn_timer = 2.34;
        _game->_on_game_tick(tick_of({dead}));
        ArenaHud& hud = *_game->hud();
        QVERIFY(hud.respawn_visible());
        QVERIFY(!_game->pointer_captured());
        QCOMPARE(hud.respawn_countdown(),
                 QStringLiteral("Eaten by a bigger fish!\nAuto-respawn: 2.3 s"));
        // The countdown shows one decimal, so 2.34 reads 2.3. With this little time left the text
        // changes to a word instead of counting down to zero.
        dead.respawn_timer = 0.05;
        _game->_on_game_tick(tick_of({dead}));
        QCOMPARE(hud.respawn_countdown(), QStringLiteral("Eaten by a bigger fish!\nRespawning..."));

        // Space sends, and sends again while the button is disabled.
        QVERIFY(_game->key_pressed(Qt::Key_Space, 0, 0, false));
        QCOMPARE(hud.respawn_button_text(), QStringLiteral("SPAWNING..."));
        QVERIFY(!hud.respawn_button_enabled());
        QVERIFY(_game->key_pressed(Qt::Key_Return, 0, 0, false));
        QCOMPARE(_services->respawns, 2);

        // Coming back to life seeds the fish again at the server's place. The point lies 1200
        // units away, far past the 320 that would snap, yet snaps stays 0 because this is no
        // correction.
        _game->_on_game_tick(tick_of({fish("7", 1200, 40, 10)}));
        QVERIFY(!hud.respawn_visible());
        QVERIFY(hud.respawn_button_enabled());
        QCOMPARE(hud.respawn_button_text(), QStringLiteral("RESPAWN NOW"));
        QVERIFY(_game->pointer_captured());
        QCOMPARE(_game->match().local_pos, QVector3D(1200, 40, 10));
        QCOMPARE(_game->match().snaps, 0);
    }

    void eat_food_near_and_far_data() {
        QTest::addColumn<double>("render_distance");
        QTest::addColumn<bool>("near");
        QTest::newRow("30 units") << 30.0 << true;
        QTest::newRow("33 units") << 33.0 << false;
    }
    void eat_food_near_and_far() {
        QFETCH(double, render_distance);
        QFETCH(bool, near);
        open();
        join();
        // Positions in a tick are game units and the reach is measured in render units, 0.04 to
        // one. So 30 becomes 750 game units and 33 becomes 825, one on each side of the limit.
        GameTick t = tick_of({fish("7", 0), fish("9", render_distance / 0.04)});
        t.foods = std::vector<FoodItem>{food(5, 100), food(6, 200)};
        _game->_on_game_tick(t);
        QCOMPARE(_game->food_batch()->food_count(), 2);
        GameTick eat = tick_of({fish("7", 0), fish("9", render_distance / 0.04)});
        eat.events = std::vector<TickEvent>{tick_event(TickEventType::EatFood, "9", "5")};
        _game->_on_game_tick(eat);
        // The food goes at any distance, because the server has said it was eaten. Distance only
        // decides whether the flying piece and the bite are shown, and another fish's meal makes
        // no sound for the player.
        QCOMPARE(_game->food_batch()->food_count(), 1);
        QCOMPARE(_game->food_batch()->flyers().size(), near ? std::size_t(1) : std::size_t(0));
        QCOMPARE(_game->actors()->find(QStringLiteral("9"))->bite() > 0, near);
        QCOMPARE(_services->count_sound(QStringLiteral("eat")), 0);
    }

    void own_eats_raise_the_pitch() {
        open();
        join();
        GameTick t = tick_of({fish("7", 0)});
        // Events are handled in the order they stand in the tick. Each catch of a streak adds 0.08
        // to the pitch, giving 1.08 and then 1.16, and the banner keeps the text of the last one.
        t.events = std::vector<TickEvent>{tick_event(TickEventType::EatFood, "7", "1"),
                                          tick_event(TickEventType::EatFood, "7", "2", "+5")};
        _game->_on_game_tick(t);
        QCOMPARE(_services->count_sound(QStringLiteral("eat")), 2);
        QCOMPARE(_services->sounds.at(0).pitch, 1.08);
        QCOMPARE(_services->sounds.at(1).pitch, 1.16);
        QCOMPARE(_game->hud()->eat_combo(), 2);
        QCOMPARE(_game->hud()->eat_banner_text(), QStringLiteral("+5"));
    }

    void bite_by_unknown_attacker() {
        open();
        join();
        GameTick t = tick_of({fish("7", 0)});
        // No tick ever named fish 404, so there is no actor to animate as the biter. The victim's
        // side must work without it: the vignette, the sound, the flash and the boost window.
        t.events = std::vector<TickEvent>{tick_event(TickEventType::BiteDamage, "404", "7")};
        _game->_on_game_tick(t);
        QCOMPARE(_game->hud()->vignette_opacity(), 0.34);
        QCOMPARE(_services->count_sound(QStringLiteral("hurt")), 1);
        // The bite opens the boost window at the start score, as on the server.
        QVERIFY(_game->match().prediction.may_boost(15));
        QVERIFY(_game->my_fish()->hurt_flash() > 0);
    }

    void far_fish_are_not_drawn() {
        open();
        join();
        // In render units the two other fish are 120 and 140 away, on either side of the drawing
        // limit.
        _game->_on_game_tick(tick_of({fish("7", 0), fish("8", 120 / 0.04), fish("9", 140 / 0.04)}));
        FishActorList& actors = *_game->actors();
        QSignalSpy changed(&actors, &QAbstractItemModel::dataChanged);
        actors.update_shown(QVector3D());
        QVERIFY(actors.shown(actors.find(QStringLiteral("7"))));
        QVERIFY(actors.shown(actors.find(QStringLiteral("8"))));
        QVERIFY(!actors.shown(actors.find(QStringLiteral("9"))));
        // Fish start out as shown, so only the one that becomes hidden is reported. Asking again
        // from the same point changes nothing and must send no signal, as each one makes the views
        // attached to the model refresh.
        QCOMPARE(changed.count(), 1);
        actors.update_shown(QVector3D());
        QCOMPARE(changed.count(), 1);
        const QModelIndex row = actors.index(2);
        QCOMPARE(actors.data(row, FishActorList::ShownRole).toBool(), false);
    }

    void foods_without_full_flag_replace_the_field() {
        open();
        GameTick a;
        a.foods = std::vector<FoodItem>{food(1, 0), food(2, 0), food(3, 0)};
        _game->_on_game_tick(a);
        GameTick b;
        b.foods = std::vector<FoodItem>{food(4, 0)};
        // The full flag is on by default, so this list is the whole field: three foods become one,
        // not four.
        _game->_on_game_tick(b);
        QCOMPARE(_game->food_batch()->food_count(), 1);
        GameTick c;
        // With the flag off the tick holds changes only. The added food 5 joins food 4, and the
        // plain list with food 9 is ignored.
        c.foods_full = false;
        c.foods = std::vector<FoodItem>{food(9, 0)};
        c.added_foods = std::vector<FoodItem>{food(5, 0)};
        _game->_on_game_tick(c);
        QCOMPARE(_game->food_batch()->food_count(), 2);
        QVERIFY(_game->food_batch()->entry(5));
        QVERIFY(!_game->food_batch()->entry(9));
    }

    void progress_flushes() {
        open();
        join();
        auto at_score = [this](qint64 score) {
            FishSnapshot s = fish("7", 0);
            s.score = score;
            _game->_on_game_tick(tick_of({s}));
        };
        // The gain counts from the starting 15: 114 is 99 points and stays unsent, while 115 makes
        // 100 and is reported. The count then starts again from there.
        at_score(114);
        QCOMPARE(_services->reports.size(), std::size_t(0));
        at_score(115);
        QCOMPARE(_services->reports.size(), std::size_t(1));
        QCOMPARE(_services->reports.back().score, 100);
        QCOMPARE(_services->reports.back().completed, false);

        GameTick kill = tick_of({fish("7", 0)});
        // The score stays at 115 so that the tick brings no points. A caught fish is reported at
        // once, without waiting for 100 points, which is why this report holds one kill and a
        // score of 0.
        kill.fishes[0].score = 115;
        kill.events = std::vector<TickEvent>{tick_event(TickEventType::EatFish, "7", "9")};
        _game->_on_game_tick(kill);
        QCOMPARE(_services->reports.size(), std::size_t(2));
        QCOMPARE(_services->reports.back().score, 0);
        QCOMPARE(_services->reports.back().kills, 1);
        QCOMPARE(_services->count_sound(QStringLiteral("eat_big")), 1);
        QCOMPARE(_game->hud()->celebration_text(), QStringLiteral("🦈 GREAT HUNT! Big catch!"));

        // Score and kills are what was gained since the last report, both 0 by now, while best is
        // the highest score of the whole match. Leaving still sends this report because it marks
        // the match as completed.
        _game->_on_leave_match();
        QCOMPARE(_services->reports.size(), std::size_t(3));
        const auto& last = _services->reports.back();
        QCOMPARE(last.score, 0);
        QCOMPARE(last.kills, 0);
        QCOMPARE(last.best, 115);
        QVERIFY(last.completed);
        QCOMPARE(_services->leaves, 1);
        QCOMPARE(_services->screens, QStringList{QStringLiteral("scenes/MainMenu")});
        QVERIFY(!_game->pointer_captured());
        // Ticks after leaving change nothing.
        at_score(900);
        QCOMPARE(_services->reports.size(), std::size_t(3));
    }

    void room_gone_ends_the_match() {
        open();
        join();
        FishSnapshot s = fish("7", 0);
        // A gain of 45 is below the 100 that sends a report, so it is still held back when the
        // room closes and has to go out with the last one.
        s.score = 60;
        _game->_on_game_tick(tick_of({s}));
        Q_EMIT _services->room_join_failed(QStringLiteral("Room not found"));
        QCOMPARE(_services->leaves, 1);
        QVERIFY(_game->hud()->room_closed_visible());
        QCOMPARE(_game->hud()->room_closed_text(), QStringLiteral("This ocean room has closed"));
        QCOMPARE(_services->reports.size(), std::size_t(1));
        QCOMPARE(_services->reports.back().score, 45);
        QVERIFY(_services->reports.back().completed);
        QVERIFY(_services->screens.isEmpty());
        // The card stays up for a while before the menu opens, which is why no screen was asked
        // for above. These 45 frames of 0.05 s make 2.25 s, enough to run out that wait.
        for (int i = 0; i < 45; ++i) {
            _game->process(0.05);
        }
        QCOMPARE(_services->screens, QStringList{QStringLiteral("scenes/MainMenu")});
        // A second refusal does not report or leave again.
        Q_EMIT _services->room_join_failed(QStringLiteral("Room not found"));
        QCOMPARE(_services->leaves, 1);
        QCOMPARE(_services->reports.size(), std::size_t(1));
    }

    void pause_by_escape() {
        open();
        join();
        QVERIFY(_game->key_pressed(Qt::Key_Escape, 0, 0, false));
        QVERIFY(_game->hud()->pause_visible());
        QVERIFY(!_game->pointer_captured());
        // The last argument marks a key repeat. Without that check, holding Escape would open and
        // close the pause card over and over; the repeat makes no click either, so two sounds are
        // counted in the end.
        QVERIFY(_game->key_pressed(Qt::Key_Escape, 0, 0, true));
        QVERIFY2(_game->hud()->pause_visible(), "a repeat is not a fresh press");
        QVERIFY(_game->key_pressed(Qt::Key_Escape, 0, 0, false));
        QVERIFY(!_game->hud()->pause_visible());
        QVERIFY(_game->pointer_captured());
        QCOMPARE(_services->count_sound(QStringLiteral("click")), 2);
    }

    void pause_buttons() {
        open();
        _game->sound_pressed();
        QCOMPARE(_game->hud()->sound_text(), QStringLiteral("Sound: Off"));
        QCOMPARE(_services->sounds.back().name, QStringLiteral("click"));
        // The language change must rewrite the sound button from the current setting: it was
        // switched off above, so the Turkish label has to say off as well.
        _game->language_pressed();
        QCOMPARE(_game->hud()->lang_text(), QStringLiteral("Dil: Türkçe"));
        QCOMPARE(_game->hud()->sound_text(), QStringLiteral("Ses: Kapalı"));
        _game->language_pressed();
    }

    void headless_captures_nothing() {
        open(true);
        QVERIFY(!_game->pointer_captured());
        // The click may be taken or refused. If it is taken, the pointer must still be free
        // afterwards.
        QVERIFY(!_game->pointer_pressed(Qt::LeftButton) || !_game->pointer_captured());
    }
};

QTEST_MAIN(TestArenaMatch)
#include "test_arena_match.moc"
