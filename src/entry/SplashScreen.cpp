/*
 * Plays the opening animation and then asks for the next screen. process() adds up the time, and
 * the logo's opacity, its scale and the bar are each computed from that one value. The end of the
 * bar, skip() and input seen by the window's event filter all meet in _move_on.
 */
#include "entry/SplashScreen.h"

#include "localization/LocalizationManager.h"

#include <QEasingCurve>
#include <QEvent>
#include <QKeyEvent>
#include <QWindow>
#include <algorithm>

namespace gw {

namespace {

// Stays at 1 once the duration has passed, so shorter animations rest while the bar runs on. The
// duration must not be zero.
double progress(double elapsed, double duration) {
    return std::clamp(elapsed / duration, 0.0, 1.0);
}

} // namespace

SplashScreen::SplashScreen(QObject* parent)
    : ScreenController(parent) {}

SplashScreen::~SplashScreen() {
    // The window may outlive the screen, so the filter is taken off.
    set_input_window(nullptr);
}

double SplashScreen::logo_opacity() const {
    return progress(_elapsed, FADE_SECONDS);
}

double SplashScreen::logo_scale() const {
    // Qt's OutBack uses Penner's overshoot of 1.70158 by default.
    static const QEasingCurve back(QEasingCurve::OutBack);
    // OutBack passes 1 before settling, so the logo briefly grows beyond full size.
    return START_SCALE +
           (1.0 - START_SCALE) * back.valueForProgress(progress(_elapsed, GROW_SECONDS));
}

double SplashScreen::bar_value() const {
    static const QEasingCurve quad(QEasingCurve::InOutQuad);
    // A quarter of the time gives 12.5, half gives 50.
    return 100.0 * quad.valueForProgress(progress(_elapsed, BAR_SECONDS));
}

void SplashScreen::set_input_window(QWindow* window) {
    if (_input_window == window) {
        return;
    }
    if (_input_window) {
        _input_window->removeEventFilter(this);
    }
    _input_window = window;
    if (_input_window) {
        _input_window->installEventFilter(this);
    }
    Q_EMIT input_window_changed();
}

void SplashScreen::_on_open() {
    _set_texts();
    Q_EMIT frame_changed();
}

void SplashScreen::_on_close() {
    set_input_window(nullptr);
}

void SplashScreen::_set_texts() {
    _loading_text =
        lang() ? lang()->t(QStringLiteral("splash_loading")) : QStringLiteral("splash_loading");
    Q_EMIT loading_text_changed();
}

void SplashScreen::process(double dt) {
    if (_moved_on || held() || !opened()) {
        return;
    }
    // A negative step counts as zero, so the animation never runs backwards.
    _elapsed += std::max(0.0, dt);
    Q_EMIT frame_changed();
    // All three animations end with the bar.
    if (_elapsed >= BAR_SECONDS) {
        _move_on();
    }
}

void SplashScreen::skip() {
    _move_on();
}

void SplashScreen::hold_at(double seconds) {
    // Holding also blocks _move_on, so even the bar's last frame can be held.
    set_held(true);
    _elapsed = std::clamp(seconds, 0.0, BAR_SECONDS);
    Q_EMIT frame_changed();
}

bool SplashScreen::is_skip_event(const QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    // The second press of a quick pair arrives as this type.
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        return true;
    case QEvent::TouchUpdate: {
        // A second finger going down while another one rests.
        const auto& touch = static_cast<const QTouchEvent&>(event);
        return std::any_of(touch.points().begin(), touch.points().end(),
                           [](const QEventPoint& p) { return p.state() == QEventPoint::Pressed; });
    }
    case QEvent::KeyPress: {
        const int key = static_cast<const QKeyEvent&>(event).key();
        return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    }
    default:
        return false;
    }
}

bool SplashScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event && opened() && is_skip_event(*event)) {
        _move_on();
    }
    // The skipping event is still passed to the base class, whose answer decides whether it goes
    // further.
    return ScreenController::eventFilter(watched, event);
}

void SplashScreen::_move_on() {
    if (_moved_on || !shown() || held()) {
        return;
    }
    // Set before the signal and the request, so a call made from either returns early.
    _moved_on = true;
    Q_EMIT moved_on_changed();
    _request_screen(QString::fromLatin1(NEXT_SCREEN));
}

} // namespace gw
