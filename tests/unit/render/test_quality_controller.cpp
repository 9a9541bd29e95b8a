/*
 * Drives the quality controller with made-up frame times and checks which rung of its ladder it
 * ends on, so no test waits on a real clock. A text plan is expanded into equal frame intervals,
 * and the controller's state carries over from one part of the plan to the next. The rung in use
 * and the rung proven good are checked apart, since a step up is a trial until its frames have
 * been judged. The remaining tests compare the ladder, the switch sets and the level names
 * themselves.
 */
#include "render/GraphicsLevel.h"
#include "render/QualityController.h"

#include <QTest>

using namespace gw;

namespace {

// "3.5@20,9@60": 3.5 s of frames at 20 fps, then 9 s at 60 fps.
void feed(QualityController& c, const QString& plan) {
    for (const QString& part : plan.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList sf = part.split(QLatin1Char('@'));
        const double seconds = sf.at(0).toDouble();
        const double fps = sf.at(1).toDouble();
        // The half rounds to the nearest frame, so 2.9 s at 20 fps gives 58 frames even if the
        // product lands just below that.
        const int frames = static_cast<int>(seconds * fps + 0.5);
        for (int i = 0; i < frames; ++i) {
            c.add_frame(1.0 / fps);
        }
    }
}

// Counts the costly switches. lambert counts when it is off, being the cheaper shading, so High
// ranks 4 and Low ranks 0.
int cost_rank(const GraphicsSwitches& s) {
    return (s.msaa ? 1 : 0) + (s.sun_shadow ? 1 : 0) + (s.glow_pass ? 1 : 0) + (s.lambert ? 0 : 1);
}

} // namespace

class TestQualityController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void steps_data();
    void steps();
    void a_stall_among_fast_frames_changes_nothing();
    void restart_waits_again();
    void nonsense_intervals_are_ignored();
    void every_step_down_costs_less();
    void levels_lose_only_what_costs_and_keep_a_glow();
    void level_names_round_trip();
};

void TestQualityController::steps_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("plan");
    QTest::addColumn<int>("rung");
    QTest::addColumn<int>("good");
    // A step needs the settling second and a full two-second window first.
    QTest::newRow("fast at the top stays") << 0 << "20@60" << 0 << 0;
    QTest::newRow("between the bounds stays") << 2 << "30@40" << 2 << 2;
    QTest::newRow("slow, before the window is full") << 0 << "2.9@20" << 0 << 0;
    // 80 frames of 0.04 s pass the 3 s mark once, so one step is taken. Further down, 5.9 s stops
    // short of a second 3 s and 6.4 s passes it.
    QTest::newRow("slow: one step down") << 0 << "3.2@25" << 1 << 1;
    QTest::newRow("further below: a step per shortfall") << 0 << "3.2@20" << 2 << 2;
    QTest::newRow("far below: straight down") << 0 << "3.3@10" << 4 << 4;
    QTest::newRow("steps wait for each other") << 0 << "5.9@25" << 1 << 1;
    QTest::newRow("slow for long: each step waits") << 0 << "6.4@25" << 2 << 2;
    QTest::newRow("very slow reaches the bottom and stays") << 0 << "40@5" << 4 << 4;
    QTest::newRow("fast: up after the hold") << 4 << "8.9@60" << 4 << 4;
    // good stays 4 here: rung 3 has been entered, but its own window has not been judged yet.
    QTest::newRow("fast: one step up") << 4 << "9.2@60" << 3 << 4;
    QTest::newRow("the rung above proves good") << 4 << "9.2@60,3.2@40" << 3 << 3;
    // Rung 3 is entered within the first 9.2 s and lost again in the slow 3.2 s. The next attempt
    // comes between 14.5 and 15.2 s, against 8.9 to 9.2 s for the first.
    QTest::newRow("a rung that failed waits twice as long")
        << 4 << "9.2@60,3.2@20,14.5@60" << 4 << 4;
    QTest::newRow("and is tried again after that") << 4 << "9.2@60,3.2@20,15.2@60" << 3 << 4;
    QTest::newRow("a start past the ladder is its bottom") << 9 << "1@60" << 4 << 4;
}

void TestQualityController::steps() {
    QFETCH(int, start);
    QFETCH(QString, plan);
    QFETCH(int, rung);
    QFETCH(int, good);
    QualityController c(start);
    feed(c, plan);
    QCOMPARE(c.rung(), rung);
    QCOMPARE(c.good_rung(), good);
}

void TestQualityController::a_stall_among_fast_frames_changes_nothing() {
    QualityController c(1);
    feed(c, QStringLiteral("1.5@60"));
    // A single sample among many hardly moves a median, while a mean over the same frames would
    // drop sharply.
    c.add_frame(1.5);
    feed(c, QStringLiteral("3@40"));
    QCOMPARE(c.rung(), 1);
    QCOMPARE(c.median_fps(), 40.0);
}

void TestQualityController::restart_waits_again() {
    QualityController c(0);
    feed(c, QStringLiteral("2.5@25"));
    // A new scene: its loading frames are not held against the rung.
    c.restart();
    feed(c, QStringLiteral("2.5@25"));
    QCOMPARE(c.rung(), 0);
    // Zero means that there is no full window yet. The two slow stretches add up to 5 s, enough
    // for a step had the first one still counted.
    QCOMPARE(c.median_fps(), 0.0);
    feed(c, QStringLiteral("0.7@25"));
    QCOMPARE(c.rung(), 1);
}

void TestQualityController::nonsense_intervals_are_ignored() {
    QualityController c(2);
    for (const double bad : {0.0, -1.0, qQNaN(), qInf()}) {
        for (int i = 0; i < 1000; ++i) {
            // NaN fails every ordered comparison, so a plain check for values at or below zero
            // would let it through.
            QVERIFY(!c.add_frame(bad));
        }
    }
    QCOMPARE(c.rung(), 2);
    QCOMPARE(c.median_fps(), 0.0);
}

void TestQualityController::every_step_down_costs_less() {
    const auto& ladder = QualityController::LADDER;
    QCOMPARE(ladder.front().level, GraphicsLevel::High);
    QCOMPARE(ladder.front().scale, 1.0);
    QCOMPARE(ladder.back().level, GraphicsLevel::Low);
    for (std::size_t i = 1; i < ladder.size(); ++i) {
        const auto& above = ladder[i - 1];
        const auto& below = ladder[i];
        QVERIFY(below.scale <= above.scale);
        QVERIFY(int(below.level) >= int(above.level));
        // Scale and level may each stay equal between neighbours, but not both, or a step down
        // would gain nothing.
        QVERIFY(below.scale < above.scale || below.level != above.level);
    }
}

void TestQualityController::levels_lose_only_what_costs_and_keep_a_glow() {
    const GraphicsSwitches high = graphics_switches(GraphicsLevel::High);
    const GraphicsSwitches medium = graphics_switches(GraphicsLevel::Medium);
    const GraphicsSwitches low = graphics_switches(GraphicsLevel::Low);
    // The richest level draws everything at full size.
    QVERIFY(high.msaa && high.sun_shadow && high.glow_pass && !high.lambert);
    QCOMPARE(high.render_scale, 1.0);
    QCOMPARE(high.glow_emission, 1.0);
    // Medium drops the post pass and halves the shadow map; low is the phone set.
    QVERIFY(!medium.glow_pass && medium.sun_shadow && medium.msaa);
    QCOMPARE(medium.shadow_map_size * 2, high.shadow_map_size);
    QVERIFY(!low.msaa && !low.sun_shadow && !low.glow_pass && low.lambert);
    QCOMPARE(low.shadow_map_size, 0);
    QVERIFY(low.render_scale < 1.0);
    for (const auto& [above, below] : {std::pair{high, medium}, std::pair{medium, low}}) {
        QVERIFY(cost_rank(below) < cost_rank(above));
        QVERIFY(below.render_scale <= above.render_scale);
        QVERIFY(below.shadow_map_size <= above.shadow_map_size);
    }
    // Without the glow pass the hoops and the food glow by themselves.
    for (const auto& s : {medium, low}) {
        QVERIFY(s.glow_emission > 1.0);
    }
}

void TestQualityController::level_names_round_trip() {
    for (const GraphicsLevel level :
         {GraphicsLevel::High, GraphicsLevel::Medium, GraphicsLevel::Low}) {
        QCOMPARE(graphics_level_from_name(graphics_level_name(level)), level);
        QCOMPARE(graphics_level_from_name(graphics_level_name(level).toUpper()), level);
    }
    for (const char* bad : {"", "auto", "ultra", "hi gh"}) {
        QVERIFY(!graphics_level_from_name(QString::fromLatin1(bad)));
    }
}

QTEST_APPLESS_MAIN(TestQualityController)
#include "test_quality_controller.moc"
