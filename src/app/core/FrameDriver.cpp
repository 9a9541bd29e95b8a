#include "app/core/FrameDriver.h"

#include <QQuickWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace gw {

FrameDriver::FrameDriver(Clock& clock, QObject* parent)
    : QObject(parent)
    , _clock(clock) {
    _fallback.setInterval(FALLBACK_MS);
    connect(&_fallback, &QTimer::timeout, this, &FrameDriver::fallback_step);
}

void FrameDriver::attach(QQuickWindow* window) {
    if (_window) {
        disconnect(_window, nullptr, this, nullptr);
    }
    _window = window;
    if (!window) {
        return;
    }
    // afterAnimating comes once per frame on the GUI thread, before the scene is synchronised,
    // so what the steps change is drawn in the same frame.
    connect(window, &QQuickWindow::afterAnimating, this, [this] {
        step();
        if (_window) {
            _window->update();
        }
    });
    window->update();
    _fallback.start();
}

FrameDriver::Node FrameDriver::_make_node(QObject* object, Step step) {
    Node node;
    node.object = object;
    node.owned_step = static_cast<bool>(step);
    node.step = std::move(step);
    if (!node.owned_step && object) {
        const QMetaObject* meta = object->metaObject();
        int index = meta->indexOfMethod("process(double)");
        if (index < 0) {
            // A function of a QML layout without a type annotation.
            index = meta->indexOfMethod("process(QVariant)");
        }
        if (index >= 0) {
            node.method = meta->method(index);
        }
    }
    return node;
}

bool FrameDriver::_run(const Node& node, double dt) {
    if (!node.object) {
        return false;
    }
    if (node.owned_step) {
        node.step(dt);
    } else if (node.method.parameterType(0) == QMetaType::Double) {
        node.method.invoke(node.object.data(), Qt::DirectConnection, Q_ARG(double, dt));
    } else if (node.method.isValid()) {
        node.method.invoke(node.object.data(), Qt::DirectConnection, Q_ARG(QVariant, dt));
    }
    return true;
}

void FrameDriver::add_service(QObject* service, Step step) {
    _services.push_back(_make_node(service, std::move(step)));
}

void FrameDriver::set_screen(QObject* screen, Step step) {
    _screen = _make_node(screen, std::move(step));
    _children.clear();
    ++_screen_generation;
}

void FrameDriver::add_child(QObject* child) {
    add_child(child, {});
}

void FrameDriver::add_child(QObject* child, Step step) {
    if (!child) {
        return;
    }
    const bool known = std::any_of(_children.begin(), _children.end(),
                                   [child](const Node& n) { return n.object == child; });
    if (known) {
        return;
    }
    Node node = _make_node(child, std::move(step));
    if (!node.owned_step && !node.method.isValid()) {
        std::fprintf(stderr, "[FrameDriver] %s has no process(double); not added\n",
                     child->metaObject()->className());
        return;
    }
    _children.push_back(std::move(node));
}

void FrameDriver::remove_child(QObject* child) {
    for (Node& n : _children) {
        if (n.object == child) {
            // Cleared rather than erased: a walk in progress keeps its indices.
            n.object = nullptr;
        }
    }
}

int FrameDriver::child_count() const {
    return static_cast<int>(std::count_if(_children.begin(), _children.end(),
                                          [](const Node& n) { return !n.object.isNull(); }));
}

double FrameDriver::_take_dt() {
    const qint64 now = _clock.monotonic_ms();
    const double dt =
        _last_ms ? static_cast<double>(std::max<qint64>(0, now - *_last_ms)) / 1000.0 : 0.0;
    _last_ms = now;
    return dt;
}

void FrameDriver::_pace() {
    if (_frame_cap <= 0) {
        _next_frame_ms = -1.0;
        return;
    }
    const double period = 1000.0 / _frame_cap;
    const auto now = static_cast<double>(_clock.monotonic_ms());
    if (_next_frame_ms > now) {
        const auto wait = static_cast<qint64>(std::ceil(_next_frame_ms - now));
        if (_wait) {
            _wait(wait);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        }
    }
    // On time or a little late, the next frame keeps the cap's pace on average; a frame later
    // than a whole period starts the pace again, so it does not earn a burst of quick ones.
    const auto start = static_cast<double>(_clock.monotonic_ms());
    _next_frame_ms = _next_frame_ms >= 0 && start - _next_frame_ms < period
                         ? _next_frame_ms + period
                         : start + period;
}

void FrameDriver::step() {
    _pace();
    const qint64 now = _clock.monotonic_ms();
    const double services_dt = _take_dt();
    const double screen_dt =
        _last_frame_ms ? static_cast<double>(std::max<qint64>(0, now - *_last_frame_ms)) / 1000.0
                       : 0.0;
    _last_frame_ms = now;
    _run_frame(services_dt, screen_dt);
}

void FrameDriver::fallback_step() {
    if (_last_ms && _clock.monotonic_ms() - *_last_ms < FALLBACK_MS) {
        return;
    }
    ++_fallbacks;
    _run_services(_take_dt());
}

void FrameDriver::_run_services(double dt) {
    // Each node runs from a copy: a step may add nodes or change the screen, which moves or
    // replaces the stored one while it runs.
    for (std::size_t i = 0; i < _services.size(); ++i) {
        const Node node = _services[i];
        _run(node, dt);
    }
}

void FrameDriver::run_frame(double dt) {
    _run_frame(dt, dt);
}

void FrameDriver::_run_frame(double services_dt, double dt) {
    _last_dt = dt;
    ++_frames;
    _run_services(services_dt);
    // A service may have changed the screen; the walk goes on with the one now current.
    const quint64 generation = _screen_generation;
    {
        const Node node = _screen;
        _run(node, dt);
    }
    // Children added during this walk run from the next frame on.
    const std::size_t count = _children.size();
    for (std::size_t i = 0; i < count && generation == _screen_generation; ++i) {
        const Node node = _children[i];
        _run(node, dt);
    }
    if (generation == _screen_generation) {
        _children.erase(std::remove_if(_children.begin(), _children.end(),
                                       [](const Node& n) { return n.object.isNull(); }),
                        _children.end());
    }
}

} // namespace gw
