#pragma once

#include <QObject>
#include <QPointer>

class QQuickWindow;

namespace gw {

class Clock;
class GraphicsQuality;

// What the window tells the graphics quality: the interval between presented frames, and the
// renderer it draws with (the GL renderer's name, or the graphics API's), read once on the render
// thread when the scene graph first draws.
class WindowGraphicsFeed : public QObject {
    Q_OBJECT

public:
    WindowGraphicsFeed(GraphicsQuality& quality, Clock& clock, QObject* parent = nullptr);

    void attach(QQuickWindow& window);

private:
    void _on_frame();

    GraphicsQuality& _quality;
    Clock& _clock;
    QPointer<QQuickWindow> _window;
    qint64 _last_ms = -1;
};

} // namespace gw
