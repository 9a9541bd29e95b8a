/*
 * Drives the arena's HUD on its own, with no game and no window. Each test gets a new HUD over
 * fake services, pushes values in through its update and trigger calls, moves time on by calling
 * process with seconds, and reads texts, colours, scales and opacities back through getters. No
 * clock runs by itself, so an animation stands still until process is called, and the sums of
 * those steps are what the timing checks rest on. The language and the player's id come from
 * outside the HUD: the first through the services, the second as an argument of the leaderboard
 * update.
 */
#include "FakeArenaServices.h"
#include "arena/ArenaHud.h"
#include "core/Storage.h"
#include "localization/StringTables.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace gw;

namespace {
// Turns a bar colour into a word, so a failed row reads "amber" against "red". QColor compares its
// stored channels exactly, so these floats must equal the HUD's own. Any other colour comes back
// as its #rrggbb name, which matches no row and shows up in the failure.
QString colour_name(const QColor& c) {
    if (c == QColor::fromRgbF(0.24f, 0.94f, 0.45f)) {
        return QStringLiteral("green");
    }
    if (c == QColor::fromRgbF(1.0f, 0.78f, 0.16f)) {
        return QStringLiteral("amber");
    }
    if (c == QColor::fromRgbF(1.0f, 0.22f, 0.22f)) {
        return QStringLiteral("red");
    }
    return c.name();
}

// The braces fill the entry in its field order: rank, id, name, score. fromLatin1 is enough for
// the plain names used here; an emoji or a Turkish letter outside Latin-1 would arrive garbled.
LeaderboardEntry entry(qint64 rank, const char* id, const char* name, qint64 score) {
    return {rank, QString::fromLatin1(id), QString::fromLatin1(name), score};
}
} // namespace

class TestArenaHud : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    FakeArenaServices* _services = nullptr;
    ArenaHud* _hud = nullptr;

private Q_SLOTS:
    void initTestCase() { Storage::set_data_dir(_dir.path()); }
    // QtTest runs this before every test function and again before every data row, so a combo or a
    // remembered rank cannot pass from one row to the next.
    void init() {
        _services = new FakeArenaServices;
        _hud = new ArenaHud(*_services);
        _hud->setup(true);
    }
    void cleanup() {
        // The HUD was built on a reference to the services, so it has to go first.
        delete _hud;
        delete _services;
    }

    void start_state() {
        QCOMPARE(_hud->score_text(), QStringLiteral("🐟 Score: 15"));
        QCOMPARE(_hud->growth_text(),
                 QStringLiteral("🌟 Size: 1.00x • Growth: 15/120 • Tiny Explorer"));
        // This is the bar before any growth update. By the formula of the growth rows, 15 of 120
        // would give 12.5, so a change to that formula need not move this number.
        QCOMPARE(_hud->growth_value(), 25.0);
        QCOMPARE(_hud->hp_text(), QStringLiteral("❤️ HP: 100"));
        QVERIFY(!_hud->eat_banner_visible());
        QVERIFY(!_hud->combo_visible());
        QVERIFY(!_hud->celebration_visible());
        QCOMPARE(_hud->vignette_opacity(), 0.0);
        QCOMPARE(_hud->sound_text(), QStringLiteral("Sound: On"));
        QCOMPARE(_hud->controls_text(),
                 QStringLiteral("WASD: Swim  •  Mouse: Look  •  Space/Click: Boost  •  E/Q: "
                                "Up/Down"));
        QVERIFY(_hud->controls_hint_exists());
    }

    // The text shows the whole score over the next threshold, while the bar shows the progress
    // inside the current rank. So 119 fills 99.2 percent of the first rank, and 120 already
    // belongs to the second, with an empty bar and 320 as the next goal. The two emperor rows are
    // 2200 points apart, from 5800 to 8000 to 10200. A negative score stays visible in the text
    // but the bar stops at 0.
    void growth_data() {
        QTest::addColumn<qint64>("score");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("bar");
        QTest::newRow("119") << qint64(119)
                             << QStringLiteral("🌟 Size: 1.00x • Growth: 119/120 • Tiny Explorer")
                             << 119.0 / 120.0 * 100.0;
        QTest::newRow("120") << qint64(120)
                             << QStringLiteral("🌟 Size: 1.00x • Growth: 120/320 • Swift Fin")
                             << 0.0;
        QTest::newRow("5800") << qint64(5800)
                              << QStringLiteral(
                                     "🌟 Size: 1.00x • Growth: 5800/8000 • 👑 Ocean Emperor 1")
                              << 0.0;
        QTest::newRow("8000") << qint64(8000)
                              << QStringLiteral(
                                     "🌟 Size: 1.00x • Growth: 8000/10200 • 👑 Ocean Emperor 2")
                              << 0.0;
        QTest::newRow("negative") << qint64(-40)
                                  << QStringLiteral(
                                         "🌟 Size: 1.00x • Growth: -40/120 • Tiny Explorer")
                                  << 0.0;
    }
    void growth() {
        QFETCH(qint64, score);
        QFETCH(QString, text);
        QFETCH(double, bar);
        _hud->update_growth_progress(score, 1.0);
        QCOMPARE(_hud->growth_text(), text);
        QVERIFY2(qAbs(_hud->growth_value() - bar) < 1e-9, qPrintable(QString::number(bar)));
    }

    // Each row: the scores of one match in order; the ranks celebrated along the way.
    void milestones_data() {
        // A rank is celebrated when it beats the highest one seen in the match. In the first row
        // 650 only sets the starting rank and 1150 is the first to count. In the third, 2000 gives
        // Ocean Star, the fall to 15 and the climb to 1850 stay silent, and 2800 gives Sea Legend.
        // In the last, 7999 is still tier 1 and 8000 opens tier 2.
        QTest::addColumn<QList<qint64>>("scores");
        QTest::addColumn<QStringList>("celebrated");
        QTest::newRow("first update only remembers")
            << QList<qint64>{650, 1150} << QStringList{QStringLiteral("Super Swimmer")};
        QTest::newRow("jump celebrates once with the highest rank")
            << QList<qint64>{100, 700} << QStringList{QStringLiteral("Reef Hero")};
        QTest::newRow("after dying only a new high counts")
            << QList<qint64>{15, 2000, 15, 1850, 2800}
            << QStringList{QStringLiteral("Ocean Star"), QStringLiteral("Sea Legend")};
        QTest::newRow("emperor tiers") << QList<qint64>{4100, 5800, 7999, 8000}
                                       << QStringList{QStringLiteral("👑 Ocean Emperor 1"),
                                                      QStringLiteral("👑 Ocean Emperor 2")};
    }
    void milestones() {
        QFETCH(QList<qint64>, scores);
        QFETCH(QStringList, celebrated);
        QStringList seen;
        for (qint64 s : scores) {
            // The return value says whether this update reached a new rank. The text must be read
            // at once, because the next celebration replaces it.
            if (_hud->update_growth_progress(s, 1.0)) {
                seen << _hud->celebration_text();
            }
        }
        QStringList expected;
        for (const QString& rank : celebrated) {
            expected << QStringLiteral("🎉 GREW BIGGER! New Rank: %1!").arg(rank);
        }
        QCOMPARE(seen, expected);
    }

    // The colour follows the share of full health: green above 0.55, amber at 55 and still at 30,
    // red at 28. The label rounds up, so 12.2 reads 13 and a living fish is not shown with 0,
    // while the bar keeps the exact 12.2. Below zero both stop at 0.
    void health_data() {
        QTest::addColumn<double>("hp");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("bar");
        // QtTest turns a plain literal streamed into a row into a QString read as UTF-8, so it
        // fits the QString columns and the heart survives.
        QTest::newRow("30 amber") << 30.0 << "amber"
                                  << "❤️ HP: 30" << 30.0;
        QTest::newRow("28 red") << 28.0 << "red"
                                << "❤️ HP: 28" << 28.0;
        QTest::newRow("56 green") << 56.0 << "green"
                                  << "❤️ HP: 56" << 56.0;
        QTest::newRow("55 is not above 0.55") << 55.0 << "amber"
                                              << "❤️ HP: 55" << 55.0;
        QTest::newRow("fraction rounds up") << 12.2 << "red"
                                            << "❤️ HP: 13" << 12.2;
        QTest::newRow("-5 shows 0") << -5.0 << "red"
                                    << "❤️ HP: 0" << 0.0;
    }
    void health() {
        QFETCH(double, hp);
        QFETCH(QString, colour);
        QFETCH(QString, label);
        QFETCH(double, bar);
        _hud->update_hp_hud(hp, 100);
        QCOMPARE(colour_name(_hud->hp_color()), colour);
        QCOMPARE(_hud->hp_text(), label);
        QVERIFY(qAbs(_hud->hp_value() - bar) < 1e-9);
    }

    void streak() {
        _hud->trigger_hud_eat(QStringLiteral("+1"), false);
        QVERIFY(_hud->eat_banner_visible());
        QCOMPARE(_hud->eat_banner_color(), QColor::fromRgbF(0.45f, 1.0f, 0.55f));
        QVERIFY(!_hud->combo_visible());
        // Twenty steps of 0.05 s make one second: long enough for the banner to hide, short enough
        // for the streak to live on. That is why the next catch counts as the second of a combo.
        for (int i = 0; i < 20; ++i) {
            _hud->process(0.05);
        }
        QVERIFY2(!_hud->eat_banner_visible(), "the banner hides 0.5 s after the pop");
        _hud->trigger_hud_eat(QStringLiteral("+5"), true);
        QCOMPARE(_hud->eat_combo(), 2);
        // The combo label needs at least two catches in a row; a single one leaves it hidden. The
        // flag passed as true turns the banner from green to gold.
        QVERIFY(_hud->combo_visible());
        QCOMPARE(_hud->combo_text(), QStringLiteral("🔥 2x COMBO!"));
        QCOMPARE(_hud->combo_scale(), 1.28);
        QCOMPARE(_hud->score_badge_scale(), 1.26);
        QCOMPARE(_hud->eat_banner_color(), QColor::fromRgbF(1.0f, 0.85f, 0.2f));
        // Frames are clamped to 0.05 s for the streak timer: 80 frames of 0.05 s is 4 s.
        for (int i = 0; i < 80; ++i) {
            _hud->process(0.05);
        }
        QCOMPARE(_hud->eat_combo(), 0);
        QVERIFY(!_hud->combo_visible());
        QCOMPARE(_hud->score_badge_scale(), 1.0);
        // The streak has run out, so counting starts again at 1 instead of going on to 3.
        _hud->trigger_hud_eat(QStringLiteral("+1"), false);
        QCOMPARE(_hud->eat_combo(), 1);
        QVERIFY(!_hud->combo_visible());
        // A stalled frame of 2 s counts as 0.05 s.
        _hud->process(2.0);
        QCOMPARE(_hud->eat_combo(), 1);
    }

    void celebration() {
        _hud->show_celebration(QStringLiteral("first"));
        QCOMPARE(_hud->celebration_scale(), 0.75);
        QCOMPARE(_hud->celebration_opacity(), 1.0);
        // The scale grows from 0.75 to its peak of 1.12 in the first 0.25 s. Unlike the streak
        // timer, this animation takes the full length of a frame, so the long steps below cross
        // whole phases in one call.
        _hud->process(0.25);
        QVERIFY(qAbs(_hud->celebration_scale() - 1.12) < 1e-6);
        _hud->process(1.0);
        // The first celebration is 1.25 s old and still in its hold. A new one takes its place and
        // starts again from the small scale; it does not wait in a queue.
        _hud->show_celebration(QStringLiteral("newest"));
        QCOMPARE(_hud->celebration_text(), QStringLiteral("newest"));
        QCOMPARE(_hud->celebration_scale(), 0.75);
        // Grow 0.25, settle 0.15, hold 1.6, fade 0.4.
        _hud->process(0.4);
        QCOMPARE(_hud->celebration_scale(), 1.0);
        _hud->process(1.6);
        QCOMPARE(_hud->celebration_opacity(), 1.0);
        // Half of the 0.4 s fade gives half the opacity. The last step goes 0.01 s past the end,
        // so that rounding in the summed times cannot leave the text visible.
        _hud->process(0.2);
        QVERIFY(qAbs(_hud->celebration_opacity() - 0.5) < 1e-6);
        QVERIFY(_hud->celebration_visible());
        _hud->process(0.21);
        QVERIFY(!_hud->celebration_visible());
    }

    void vignette() {
        _hud->flash_damage_vignette();
        QCOMPARE(_hud->vignette_opacity(), 0.34);
        // The flash fades evenly from 0.34 over 0.32 s, so 0.16 s leaves 0.17. A second hit starts
        // it again at 0.34 without adding to what is left, and 0.33 s then carries it past the
        // end.
        _hud->process(0.16);
        QVERIFY(qAbs(_hud->vignette_opacity() - 0.17) < 1e-6);
        _hud->flash_damage_vignette();
        QCOMPARE(_hud->vignette_opacity(), 0.34);
        _hud->process(0.33);
        QCOMPARE(_hud->vignette_opacity(), 0.0);
    }

    void leaderboard() {
        _hud->update_leaderboard({entry(1, "9", "Shark", 900), entry(2, "7", "Nemo", 500),
                                  entry(3, "3", "Dory", 300), entry(4, "4", "Bot", 100),
                                  entry(5, "5", "Bot2", 50)},
                                 QStringLiteral("7"));
        QCOMPARE(_hud->row_count(), 5);
        LeaderboardRow* first = _hud->row(0);
        // The spy is made after the first update, so the building of the five rows is not counted.
        // The shorter list must then reuse them: no signal, the same object in row 0, and the two
        // spare rows hidden, not removed.
        QSignalSpy rebuilt(_hud, &ArenaHud::rows_changed);
        _hud->update_leaderboard(
            {entry(1, "7", "Nemo", 950), entry(2, "9", "Shark", 900), entry(3, "3", "Dory", 300)},
            QStringLiteral("7"));
        QCOMPARE(rebuilt.count(), 0);
        QCOMPARE(_hud->row_count(), 5);
        QCOMPARE(_hud->row(0), first);
        int shown = 0;
        for (int i = 0; i < _hud->row_count(); ++i) {
            shown += _hud->row(i)->shown() ? 1 : 0;
        }
        QCOMPARE(shown, 3);
        // A row belongs to a place in the list, not to a fish. Row 0 held Shark a moment ago, so
        // its text, colours and border must all change to the own player's look, and row 1 must
        // lose it.
        const LeaderboardRow* me = _hud->row(0);
        QCOMPARE(me->rank_text(), QStringLiteral("1."));
        QCOMPARE(me->name_text(), QStringLiteral("Nemo"));
        QCOMPARE(me->score_text(), QStringLiteral("950"));
        QVERIFY(me->crown_visible());
        QVERIFY(me->is_me());
        QCOMPARE(me->panel_color(), QColor::fromRgbF(0.12f, 0.45f, 0.85f, 0.85f));
        QCOMPARE(me->border_width(), 1);
        const LeaderboardRow* other = _hud->row(1);
        QVERIFY(!other->crown_visible());
        QVERIFY(!other->is_me());
        QCOMPARE(other->border_width(), 0);
        QCOMPARE(other->name_color(), QColor::fromRgbF(0.9f, 0.95f, 1.0f));
    }

    void reconnect_banner() {
        _hud->on_reconnecting_changed(true);
        QVERIFY(_hud->reconnect_visible());
        QVERIFY(!_hud->celebration_visible());
        // Only the end of a reconnect is celebrated; while it lasts the banner stands alone.
        _hud->on_reconnecting_changed(false);
        QVERIFY(!_hud->reconnect_visible());
        QCOMPARE(_hud->celebration_text(), QStringLiteral("✅ Reconnected! Resuming game!"));
    }

    void language_keeps_spawning() {
        _hud->show_respawn(3.0);
        // Changing the language rewrites the button's text, and that must not bring back the idle
        // label while a respawn is under way. Hiding the card ends the busy state, and the idle
        // label then appears in the language now set.
        _hud->set_respawn_busy();
        QCOMPARE(_hud->respawn_button_text(), QStringLiteral("SPAWNING..."));
        _services->toggle_language();
        _hud->apply_language();
        QCOMPARE(_hud->respawn_button_text(), QStringLiteral("SPAWNING..."));
        QCOMPARE(_hud->pause_title(), QStringLiteral("Oyun Durdu"));
        QCOMPARE(_hud->room_closed_text(), QStringLiteral("Bu okyanus odası kapandı"));
        // The pause card's and the room-closed card's texts come from the string tables.
        QCOMPARE(_hud->room_closed_text(), StringTables::lookup("tr", "room_closed"));
        QCOMPARE(_hud->invite_text(), StringTables::lookup("tr", "pause_invite_code"));
        QCOMPARE(_hud->copy_text(), StringTables::lookup("tr", "btn_copy"));
        _hud->hide_respawn();
        QCOMPARE(_hud->respawn_button_text(), QStringLiteral("HEMEN CANLAN"));
        _services->toggle_language();
    }

    void controls_hint_data() {
        QTest::addColumn<bool>("desktop");
        QTest::newRow("desktop") << true;
        QTest::newRow("phone") << false;
    }
    void controls_hint() {
        QFETCH(bool, desktop);
        // This is the second setup on the same HUD, after the one in init, so the phone row also
        // proves that a hint already made is taken away.
        _hud->setup(desktop);
        QCOMPARE(_hud->controls_hint_exists(), desktop);
        // 160 steps of 0.05 s are 8 s, through which the hint stays fully opaque. It then fades
        // over 1.5 s: 0.75 s leaves half, and 0.76 s more passes the end and removes it.
        for (int i = 0; i < 160; ++i) {
            _hud->process(0.05);
        }
        QCOMPARE(_hud->controls_hint_exists(), desktop);
        if (desktop) {
            QCOMPARE(_hud->controls_hint_opacity(), 1.0);
            _hud->process(0.75);
            QVERIFY(qAbs(_hud->controls_hint_opacity() - 0.5) < 1e-6);
            _hud->process(0.76);
            QVERIFY(!_hud->controls_hint_exists());
        }
    }
};

QTEST_GUILESS_MAIN(TestArenaHud)
#include "test_arena_hud.moc"
