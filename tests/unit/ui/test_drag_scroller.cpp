// Drag-and-fling scrolling: the threshold, the first step, rounding and range per variant,
// smoothing and fling, takeover by a later finger, blocking, and in a real window the tap that
// still reaches a button, the scroll bar and the mouse.
#include "core/Clock.h"
#include "ui/DragScroller.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>
#include <QtQml/qqmlextensionplugin.h>

// Both macros tie the QML modules into a statically linked test; in such a build the imports of
// Gillwick.Ui and Gillwick.Scenes in the QML strings below depend on them.
Q_IMPORT_QML_PLUGIN(Gillwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_ScenesPlugin)

using namespace gw;

namespace {

// A 400x600 scroller around a Flickable with 3000 px of content (range 0..2400) and, when
// asked, a scroll bar at its right edge.
const QByteArray kArea = R"(
import QtQuick
import Gillwick.Ui
DragScroller {
    id: s
    width: 400; height: 600
    property bool withBar: true
    scroll_bar: withBar ? bar : null
    Flickable { id: f; objectName: "flick"; x: 0; y: 0; width: 380; height: 600
                contentHeight: 3000; interactive: false }
    Rectangle { id: bar; objectName: "bar"; x: 385; width: 15; height: 600 }
    target: f
}
)";

} // namespace

// Most tests call press, move and release on _s directly, with a clock that moves only when told,
// so speeds and offsets come out exact. The last four open an AreaWindow and send real window
// events. Qt Test calls init() before each test function and data row, so each starts with a new
// scroller.
class TestDragScroller : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void threshold_and_first_step_data();
    void threshold_and_first_step();
    void rounding_per_variant_data();
    void rounding_per_variant();
    void range_per_variant();
    void fling_data();
    void fling();
    void fling_eases_and_a_press_stops_it();
    void later_finger_takes_over();
    void presses_that_do_not_track_data();
    void presses_that_do_not_track();
    void blocking_stops_a_drag();
    void drag_is_recent_for_220_ms();
    void tap_still_presses_a_button_data();
    void tap_still_presses_a_button();
    void scroll_bar_press_is_left_to_the_bar();
    void mouse_only_where_enabled();
    void touch_drag_scrolls();

private:
    void make(DragScroller::Variant v = DragScroller::HelpModal, bool bar = true);
    // Moves the tracked pointer in steps of dy pixels, each ms apart.
    void drag_steps(int steps, double dy, int ms, int pointer = 1);
    double offset() const { return _s->offset(); }

    // Declared before _root so that it is destroyed after the objects created in it.
    QQmlEngine _engine;
    std::unique_ptr<QObject> _root;
    DragScroller* _s = nullptr;
    // Not set back between tests, so they can rely only on time differences.
    FakeClock _clock;
    // The finger's position. drag_steps moves it; a direct move() call does not, so a test that
    // mixes both must update it itself.
    QPointF _at{100, 300};
};

void TestDragScroller::init() {
    make();
}

// Replaces the whole QML tree. A test that needs another variant or no bar calls this again and
// loses what init() set up.
void TestDragScroller::make(DragScroller::Variant v, bool bar) {
    QQmlComponent c(&_engine);
    c.setData(kArea, QUrl());
    _root.reset(c.create());
    QVERIFY2(_root, qPrintable(c.errorString()));
    _s = qobject_cast<DragScroller*>(_root.get());
    // False turns the scroll_bar binding to null; the bar item itself stays in the tree.
    _s->setProperty("withBar", bar);
    _s->set_variant(v);
    _s->set_clock(&_clock);
    _at = {100, 300};
}

// The clock advances before each move, so the scroller sees a speed of dy / ms: steps of -8.04 px
// every 20 ms are a finger going up at 402 px/s.
void TestDragScroller::drag_steps(int steps, double dy, int ms, int pointer) {
    for (int i = 0; i < steps; ++i) {
        _clock.advance_ms(ms);
        _at.ry() += dy;
        _s->move(pointer, _at);
    }
}

void TestDragScroller::threshold_and_first_step_data() {
    QTest::addColumn<QList<double>>("ys"); // successive finger y positions after a press at 300
    QTest::addColumn<bool>("dragging");
    QTest::addColumn<double>("offset");
    QTest::addColumn<bool>("last_consumed");
    QTest::newRow("12 px is still a tap") << QList<double>{294, 288} << false << 0.0 << false;
    QTest::newRow("12 px downward is still a tap") << QList<double>{312} << false << 0.0 << false;
    // 295 is only 5 px from the press and does nothing; at 287 the distance is 13 px, and the
    // offset takes all 13, not just the 1 px past the threshold.
    QTest::newRow("past 12 px the first step is all of it")
        << QList<double>{295, 287} << true << 13.0 << true;
    QTest::newRow("then step by step") << QList<double>{280, 270, 265} << true << 35.0 << true;
    QTest::newRow("sideways never starts") << QList<double>{300, 300} << false << 0.0 << false;
    // Going down 20 px would give -20. The drag still starts and consumes its moves, but the
    // offset cannot leave 0.
    QTest::newRow("back toward the start stays clamped at 0")
        << QList<double>{320, 340} << true << 0.0 << true;
}

void TestDragScroller::threshold_and_first_step() {
    QFETCH(QList<double>, ys);
    QFETCH(bool, dragging);
    QFETCH(double, offset);
    QFETCH(bool, last_consumed);
    QCOMPARE(_s->press(1, _at), false); // a press is never consumed
    QVERIFY(_s->tracking());
    bool consumed = false;
    for (double y : ys) {
        _clock.advance_ms(16);
        // Each move is also 40 px to the side, well over the threshold, which shows that only
        // vertical distance starts a drag.
        consumed = _s->move(1, QPointF(_at.x() + 40, y));
    }
    QCOMPARE(_s->dragging(), dragging);
    // Needs this->, because the fetched local variable hides the method of the same name.
    QCOMPARE(this->offset(), offset);
    QCOMPARE(consumed, last_consumed);
    QCOMPARE(_s->release(1, _at), dragging); // a release ends a drag and only then is consumed
    QVERIFY(!_s->tracking());
}

void TestDragScroller::rounding_per_variant_data() {
    QTest::addColumn<DragScroller::Variant>("variant");
    QTest::addColumn<double>("expected");
    // From 100, a first step of 14.5 px downward: 100 - 15 or round(85.5).
    QTest::newRow("help modal rounds the step") << DragScroller::HelpModal << 85.0;
    QTest::newRow("lobby rounds the position") << DragScroller::Lobby << 86.0;
}

void TestDragScroller::rounding_per_variant() {
    QFETCH(DragScroller::Variant, variant);
    QFETCH(double, expected);
    make(variant);
    // Leaves room for a downward drag; from 0 both variants would stop at 0 and look alike.
    _s->target()->setProperty("contentY", 100.0);
    _s->press(1, _at);
    _s->move(1, _at + QPointF(0, 14.5));
    QCOMPARE(offset(), expected);
}

// The usual range is content minus viewport, 3000 - 600 = 2400. Only the lobby without a bar gets
// 9999, so there a drag can pass the content's end.
void TestDragScroller::range_per_variant() {
    struct Case {
        DragScroller::Variant variant;
        bool bar;
        double max;
    };
    for (const Case& c :
         {Case{DragScroller::HelpModal, true, 2400}, Case{DragScroller::HelpModal, false, 2400},
          Case{DragScroller::Lobby, true, 2400}, Case{DragScroller::Lobby, false, 9999}}) {
        make(c.variant, c.bar);
        QCOMPARE(_s->max_offset(), c.max);
        _s->target()->setProperty("contentY", 2390.0);
        _s->press(1, _at);
        _s->move(1, _at - QPointF(0, 300));
        // 2390 + 300 = 2690 is cut to 2400 in three cases and kept in the fourth.
        QCOMPARE(offset(), std::min(2690.0, c.max));
    }
}

void TestDragScroller::fling_data() {
    QTest::addColumn<double>("speed"); // px/s of the finger, upward positive
    QTest::addColumn<double>("start");
    QTest::addColumn<bool>("flings");
    QTest::addColumn<double>("travel"); // from the offset at release
    QTest::newRow("400 px/s coasts 112 px") << 402.0 << 500.0 << true << 112.0;
    QTest::newRow("downward coasts back") << -402.0 << 1500.0 << true << -112.0;
    QTest::newRow("just above 80 px/s") << 81.0 << 500.0 << true << 22.0;
    QTest::newRow("60 px/s stops where it is") << 60.0 << 500.0 << false << 0.0;
    // 13 px to pass the threshold, then 30 steps of 32 px: 973 px before the release.
    QTest::newRow("never past the end") << 1600.0 << 1000.0 << true << 2400.0 - 1973.0;
    // The drag goes from 1300 to 1300 - 973 = 327, so 327 px are left above it. In the row before,
    // it ends at 1973 with 427 px left below.
    QTest::newRow("never before the top") << -1600.0 << 1300.0 << true << -327.0;
}

void TestDragScroller::fling() {
    QFETCH(double, speed);
    QFETCH(double, start);
    QFETCH(bool, flings);
    QFETCH(double, travel);
    _s->target()->setProperty("contentY", start);
    _s->press(1, _at);
    // 20 steps of 20 ms at the speed; the smoothed velocity settles on it.
    const double dy = -speed * 0.02;
    _clock.advance_ms(20);
    // These 13 px in 20 ms are 650 px/s and not the wanted speed, so the thirty even steps that
    // follow must be enough to bring the smoothed velocity within 0.01 px/s of it.
    _at.ry() += dy > 0 ? 13 : -13; // past the threshold first
    _s->move(1, _at);
    drag_steps(30, dy, 20);
    const double at_release = offset();
    QVERIFY(std::abs(_s->velocity() - speed) < 0.01);
    // Connected after the drag, so the count covers the release alone. The signal's argument tells
    // whether a fling follows.
    QSignalSpy finished(_s, &DragScroller::drag_finished);
    QVERIFY(_s->release(1, _at));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), flings);
    QCOMPARE(_s->fling_running(), flings);
    if (flings) {
        QCOMPARE(_s->fling_target(), at_release + travel);
        QCOMPARE(_s->fling_animation()->duration(), 350);
        // Jumps to the end at once. The animation runs on Qt's own timer, so advancing _clock
        // would not move it.
        _s->fling_animation()->setCurrentTime(350);
        QCOMPARE(offset(), at_release + travel);
    } else {
        QCOMPARE(offset(), at_release);
    }
}

void TestDragScroller::fling_eases_and_a_press_stops_it() {
    _s->target()->setProperty("contentY", 500.0);
    _s->press(1, _at);
    _clock.advance_ms(20);
    _s->move(1, _at - QPointF(0, 13));
    // The move above was relative to _at, so _at has to catch up before drag_steps continues from
    // it.
    _at.ry() -= 13;
    drag_steps(30, -8.04, 20);
    const double from = offset();
    _s->release(1, _at);
    QVERIFY(_s->fling_running());
    // Quadratic ease-out: three quarters of the way at half the time.
    _s->fling_animation()->setCurrentTime(175);
    // 175 of 350 ms is half the time: 1 - (1 - 0.5)^2 = 0.75, so 84 of the 112 px are done.
    QCOMPARE(offset(), from + 0.75 * 112);
    // A press anywhere, inside the area or not, stops it where it is.
    _s->press(2, QPointF(-50, -50));
    QVERIFY(!_s->fling_running());
    QCOMPARE(offset(), from + 0.75 * 112);
}

// The second press takes over, and its drag is measured from its own press point: y 100 to 60
// makes 40 px. Finger 1 is ignored from then on, so lifting it does not end the drag of finger 2.
void TestDragScroller::later_finger_takes_over() {
    _s->press(1, _at);
    _s->press(2, QPointF(200, 100));
    QCOMPARE(_s->pointer(), 2);
    QVERIFY(!_s->move(1, _at - QPointF(0, 40)));
    QCOMPARE(offset(), 0.0);
    QVERIFY(_s->move(2, QPointF(200, 60)));
    QCOMPARE(offset(), 40.0);
    QVERIFY(!_s->release(1, _at));
    QVERIFY(_s->dragging());
}

void TestDragScroller::presses_that_do_not_track_data() {
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("bar_visible");
    QTest::addColumn<bool>("tracks");
    QTest::newRow("inside") << QPointF(100, 300) << true << true;
    QTest::newRow("outside the area") << QPointF(100, 700) << true << false;
    // The flickable ends at x 380 and the bar covers 385 to 400, so x 390 is on the bar but beside
    // the flickable. That is why hiding the bar in the next row still gives no tracking.
    QTest::newRow("on the shown bar") << QPointF(390, 300) << true << false;
    QTest::newRow("bar hidden: still outside the flickable") << QPointF(390, 300) << false << false;
}

void TestDragScroller::presses_that_do_not_track() {
    QFETCH(QPointF, point);
    QFETCH(bool, bar_visible);
    QFETCH(bool, tracks);
    _s->scroll_bar()->setVisible(bar_visible);
    _s->press(1, point);
    QCOMPARE(_s->tracking(), tracks);
}

void TestDragScroller::blocking_stops_a_drag() {
    make(DragScroller::Lobby);
    _s->press(1, _at);
    QVERIFY(_s->move(1, _at - QPointF(0, 20)));
    // Blocking in mid-drag keeps the 20 px already scrolled but drops the pointer, so its next
    // move is not consumed.
    _s->set_blocked(true);
    QVERIFY(!_s->move(1, _at - QPointF(0, 60)));
    QCOMPARE(offset(), 20.0);
    QVERIFY(!_s->tracking());
    _s->press(1, _at);
    QVERIFY(!_s->tracking());
    // Unblocked first, so that the last press can fail to track only because the scroller is
    // inactive.
    _s->set_blocked(false);
    _s->set_active(false);
    _s->press(1, _at);
    QVERIFY(!_s->tracking());
}

void TestDragScroller::drag_is_recent_for_220_ms() {
    make(DragScroller::Lobby);
    QVERIFY(!_s->is_drag_recent());
    _s->press(1, _at);
    _s->move(1, _at - QPointF(0, 20));
    _s->release(1, _at);
    // The clock stood still during the gesture, so the window runs from a single instant: 219 ms
    // is still recent, 220 no longer.
    _clock.advance_ms(219);
    QVERIFY(_s->is_drag_recent());
    _clock.advance_ms(1);
    QVERIFY(!_s->is_drag_recent());
    // A tap is not a drag.
    _s->press(1, _at);
    _s->release(1, _at);
    QVERIFY(!_s->is_drag_recent());
}

namespace {

// A real window with a toy scroll area holding a button near its top.
struct AreaWindow {
    QQuickView view;
    // These three point into the view's tree and stay null if the QML fails to load, so each test
    // checks scroller first.
    QQuickItem* area = nullptr;
    QObject* flick = nullptr;
    DragScroller* scroller = nullptr;

    // The scroller keeps a pointer to the clock, so the clock has to outlive the window.
    explicit AreaWindow(const Clock& clock) {
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent c(view.engine());
        c.setData(R"(
import QtQuick
import Gillwick.Scenes
Item {
    id: root
    width: 400; height: 500
    property int clicks: 0
    ToyScrollArea {
        objectName: "area"
        anchors.fill: parent
        contentHeight: 2000
        ToyButton { objectName: "button"; x: 20; y: 40; width: 200; height: 60; text: "Tap"
                    onClicked: root.clicks++ }
    }
}
)",
                  QUrl());
        auto* root = qobject_cast<QQuickItem*>(c.create());
        if (!root) {
            qWarning().noquote() << c.errorString();
            return;
        }
        view.setContent(QUrl(), nullptr, root);
        view.resize(400, 500);
        view.show();
        area = root->findChild<QQuickItem*>(QStringLiteral("area"));
        scroller = area->findChild<DragScroller*>();
        // No window test advances this clock, so for the scroller no time passes during their
        // gestures.
        scroller->set_clock(&clock);
        flick = scroller->target();
    }
    int clicks() const { return view.rootObject()->property("clicks").toInt(); }
};

} // namespace

void TestDragScroller::tap_still_presses_a_button_data() {
    QTest::addColumn<int>("travel");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<double>("offset");
    QTest::newRow("still") << 0 << 1 << 0.0;
    QTest::newRow("12 px") << 12 << 1 << 0.0;
    QTest::newRow("20 px is a drag") << 20 << 0 << 20.0;
}

void TestDragScroller::tap_still_presses_a_button() {
    QFETCH(int, travel);
    QFETCH(int, clicks);
    QFETCH(double, offset);
    AreaWindow w(_clock);
    QVERIFY(w.scroller);
    QVERIFY(QTest::qWaitForWindowExposed(&w.view));
    // The button covers x 20 to 220 and y 40 to 100. Even 20 px up, at y 50, the mouse is still on
    // it, so a missing click comes from the drag and not from leaving the button.
    const QPoint p(100, 70);
    QTest::mousePress(&w.view, Qt::LeftButton, {}, p);
    for (int i = 1; i <= travel; ++i)
        QTest::mouseMove(&w.view, p - QPoint(0, i));
    QTest::mouseRelease(&w.view, Qt::LeftButton, {}, p - QPoint(0, travel));
    QCOMPARE(w.clicks(), clicks);
    QCOMPARE(w.flick->property("contentY").toDouble(), offset);
    auto* button = w.view.rootObject()->findChild<QQuickItem*>(QStringLiteral("button"));
    // When a drag takes the gesture over, the button must not be left looking pressed.
    QVERIFY(!button->property("pressed").toBool());
}

void TestDragScroller::scroll_bar_press_is_left_to_the_bar() {
    AreaWindow w(_clock);
    QVERIFY(w.scroller);
    QVERIFY(QTest::qWaitForWindowExposed(&w.view));
    auto* bar = w.area->findChild<QQuickItem*>(QStringLiteral("VerticalScrollBar"));
    QVERIFY(bar && bar->isVisible());
    QCOMPARE(bar->width(), 10.0);
    const QPoint on_bar = bar->mapToScene(QPointF(5, 20)).toPoint();
    QTest::mousePress(&w.view, Qt::LeftButton, {}, on_bar);
    QVERIFY(!w.scroller->tracking());
    // 100 px on the bar must move the content by more than that, as 2000 px of content share a 500
    // px window. From offset 0 a finger drag downward would have stayed at 0.
    for (int i = 1; i <= 100; i += 5)
        QTest::mouseMove(&w.view, on_bar + QPoint(0, i));
    QTest::mouseRelease(&w.view, Qt::LeftButton, {}, on_bar + QPoint(0, 100));
    // The bar dragged the content down the way a bar does, the other way from a finger drag.
    QVERIFY(w.flick->property("contentY").toDouble() > 100);
}

void TestDragScroller::mouse_only_where_enabled() {
    for (bool enabled : {true, false}) {
        AreaWindow w(_clock);
        QVERIFY(w.scroller);
        w.scroller->set_mouse_enabled(enabled);
        QVERIFY(QTest::qWaitForWindowExposed(&w.view));
        // Clear of the button, so the result depends on the scroller alone.
        const QPoint p(300, 300);
        QTest::mousePress(&w.view, Qt::LeftButton, {}, p);
        for (int i = 5; i <= 60; i += 5)
            QTest::mouseMove(&w.view, p - QPoint(0, i));
        QTest::mouseRelease(&w.view, Qt::LeftButton, {}, p - QPoint(0, 60));
        QCOMPARE(w.flick->property("contentY").toDouble(), enabled ? 60.0 : 0.0);
    }
}

void TestDragScroller::touch_drag_scrolls() {
    AreaWindow w(_clock);
    QVERIFY(w.scroller);
    w.scroller->set_mouse_enabled(false);
    QVERIFY(QTest::qWaitForWindowExposed(&w.view));
    static QPointingDevice* touch = QTest::createTouchDevice();
    const QPoint p(100, 70); // starts on the button
    // Each temporary sends its event when it is destroyed at the end of the statement, so press,
    // moves and release arrive one by one.
    QTest::touchEvent(&w.view, touch).press(3, p);
    for (int i = 5; i <= 50; i += 5)
        QTest::touchEvent(&w.view, touch).move(3, p - QPoint(0, i));
    QTest::touchEvent(&w.view, touch).release(3, p - QPoint(0, 50));
    QCOMPARE(w.flick->property("contentY").toDouble(), 50.0);
    QCOMPARE(w.clicks(), 0);
}

QTEST_MAIN(TestDragScroller)
#include "test_drag_scroller.moc"
