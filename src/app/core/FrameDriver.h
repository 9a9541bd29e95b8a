#pragma once

#include "core/Clock.h"

#include <QMetaMethod>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

class QQuickWindow;

namespace gw {

// Runs one window's frame step on the GUI thread: it measures the frame time on the monotonic
// clock and calls process(dt) in tree order — the services first (the network service polls its
// link), then the current screen, then that screen's children in the order they were added.
//
// dt is the unclamped frame time in seconds (0 for the first frame): several steps count real
// time with it, and the ones that want the usual [0.001, 0.05] s range clamp it themselves.
//
// A registered object either has a step function or a `process(double)` slot or Q_INVOKABLE
// (or a `process(dt)` function in its QML layout),
// which is how QML-created screens and actors register. Objects that are destroyed drop out.
//
// A hidden or minimised window gets no frames, yet the services' timers (the link's watchdog and
// reconnect) must go on; so while no frame has come for FALLBACK_MS, a timer steps the services
// alone at that rate.
//
// A frame cap makes a fast machine play as a slow one: a frame that comes sooner than the cap
// allows waits on the GUI thread first, as on a device that takes that long to draw.
class FrameDriver : public QObject {
    Q_OBJECT

public:
    using Step = std::function<void(double dt)>;

    static constexpr int FALLBACK_MS = 250;

    explicit FrameDriver(Clock& clock = Clock::system(), QObject* parent = nullptr);

    // Hooks the window's per-frame signal and keeps frames coming, and starts the fallback
    // step. One window per driver.
    void attach(QQuickWindow* window);

    // Services run in the order they were added, before any screen.
    void add_service(QObject* service, Step step);

    // Replaces the current screen and forgets the old screen's children.
    void set_screen(QObject* screen, Step step = {});
    QObject* screen() const { return _screen.object.data(); }

    Q_INVOKABLE void add_child(QObject* child);
    void add_child(QObject* child, Step step);
    Q_INVOKABLE void remove_child(QObject* child);
    int child_count() const;

    // One frame: the time since the previous frame, then the walk.
    void step();
    // The walk with a given dt, without reading the clock.
    void run_frame(double dt);

    // The services alone, when no frame came for FALLBACK_MS; the time since the last step of
    // either kind is their dt.
    void fallback_step();

    // At most this many frames a second; 0 lifts the cap.
    void set_frame_cap(double fps) { _frame_cap = fps > 0 ? fps : 0.0; }
    double frame_cap() const { return _frame_cap; }
    // How a frame waits for its turn under the cap; a real sleep unless a test gives another.
    using Wait = std::function<void(qint64 ms)>;
    void set_wait(Wait wait) { _wait = std::move(wait); }

    double last_dt() const { return _last_dt; }
    qint64 frame_count() const { return _frames; }
    qint64 fallback_count() const { return _fallbacks; }

private:
    struct Node {
        QPointer<QObject> object;
        Step step;
        QMetaMethod method;
        bool owned_step = false; // a step function was given
    };
    static Node _make_node(QObject* object, Step step);
    static bool _run(const Node& node, double dt);
    double _take_dt();
    void _run_services(double dt);

    Clock& _clock;
    QPointer<QQuickWindow> _window;
    std::vector<Node> _services;
    Node _screen;
    std::vector<Node> _children;
    // Bumped on every screen change, so a walk that changed the screen stops before the old
    // screen's children.
    quint64 _screen_generation = 0;
    std::optional<qint64> _last_ms;
    // The screen's time runs from frame to frame: fallback steps between slow frames move the
    // services' clock only, so they must not shorten the screen's frame time.
    std::optional<qint64> _last_frame_ms;
    void _run_frame(double services_dt, double screen_dt);
    void _pace();
    double _frame_cap = 0.0;
    double _next_frame_ms = -1.0;
    Wait _wait;
    double _last_dt = 0.0;
    qint64 _frames = 0;
    qint64 _fallbacks = 0;
    QTimer _fallback;
};

} // namespace gw
