#pragma once

#include "ui/ScreenController.h"

#include <QPointer>
#include <QString>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

class QEvent;

namespace gw {

// The first screen: the logo grows in, a loading bar fills for 1.45 s, then the sign-in screen
// follows. A press, a touch going down, Enter or Space skips it. The animation is a pure
// function of the time since opening, advanced by the frame walk, so every frame and every test
// sees the same values for the same time.
class SplashScreen : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double logo_opacity READ logo_opacity NOTIFY frame_changed)
    Q_PROPERTY(double logo_scale READ logo_scale NOTIFY frame_changed)
    Q_PROPERTY(double bar_value READ bar_value NOTIFY frame_changed)
    Q_PROPERTY(double elapsed READ elapsed NOTIFY frame_changed)
    Q_PROPERTY(QString loading_text READ loading_text NOTIFY loading_text_changed)
    Q_PROPERTY(bool moved_on READ moved_on NOTIFY moved_on_changed)
    // The window whose presses and keys skip the splash.
    Q_PROPERTY(
        QWindow* input_window READ input_window WRITE set_input_window NOTIFY input_window_changed)

public:
    static constexpr double FADE_SECONDS = 0.35;
    static constexpr double GROW_SECONDS = 0.55;
    static constexpr double BAR_SECONDS = 1.45;
    static constexpr double START_SCALE = 0.72;
    static constexpr const char* NEXT_SCREEN = "scenes/AuthScreen";

    explicit SplashScreen(QObject* parent = nullptr);
    ~SplashScreen() override;

    double logo_opacity() const;
    double logo_scale() const;
    double bar_value() const;
    double elapsed() const { return _elapsed; }
    QString loading_text() const { return _loading_text; }
    bool moved_on() const { return _moved_on; }
    QWindow* input_window() const { return _input_window; }
    void set_input_window(QWindow* window);

    // Advances the animation; at its end the screen moves on.
    Q_INVOKABLE void process(double dt);
    // Moves on now (at most once in the screen's life).
    Q_INVOKABLE void skip();
    // Holds the animation at that time since opening, and the screen where it is.
    Q_INVOKABLE void hold_at(double seconds);

    // Whether an input event skips: a mouse button or touch going down, Enter or Space.
    static bool is_skip_event(const QEvent& event);

Q_SIGNALS:
    void frame_changed();
    void loading_text_changed();
    void moved_on_changed();
    void input_window_changed();

protected:
    void _on_open() override;
    void _on_close() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _move_on();
    void _set_texts();

    double _elapsed = 0.0;
    bool _moved_on = false;
    QString _loading_text;
    QPointer<QWindow> _input_window;
};

} // namespace gw
