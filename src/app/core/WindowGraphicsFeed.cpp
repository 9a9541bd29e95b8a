/*
 * Feeds GraphicsQuality with the time between presented frames and, once per attach, the name of
 * the renderer. attach connects both signals: frameSwapped leads to _on_frame, while the first
 * beforeRendering reads the name on the render thread and posts it back to the feed's own thread.
 * The quality and clock are held by reference and must outlive the feed.
 */
#include "app/core/WindowGraphicsFeed.h"

#include "core/Clock.h"
#include "ocean/GraphicsQuality.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace gw {

namespace {

QString api_name(QSGRendererInterface::GraphicsApi api) {
    switch (api) {
    case QSGRendererInterface::OpenGL:
        return QStringLiteral("OpenGL");
    case QSGRendererInterface::Vulkan:
        return QStringLiteral("Vulkan");
    case QSGRendererInterface::Metal:
        return QStringLiteral("Metal");
    case QSGRendererInterface::Direct3D11:
        return QStringLiteral("Direct3D 11");
    case QSGRendererInterface::Software:
        return QStringLiteral("software");
    default:
        return QStringLiteral("unknown");
    }
}

// Runs on the render thread, where the window's GL context is current.
QString renderer_name(QQuickWindow& window) {
    QSGRendererInterface* ri = window.rendererInterface();
    if (!ri) {
        return QStringLiteral("unknown");
    }
    const auto api = ri->graphicsApi();
    if (api == QSGRendererInterface::OpenGL) {
        auto* context = static_cast<QOpenGLContext*>(
            ri->getResource(&window, QSGRendererInterface::OpenGLContextResource));
        // glGetString works only on the context current in the calling thread, so any other case
        // falls through to the API's name, as does a null answer.
        if (context && QOpenGLContext::currentContext() == context) {
            const auto* name =
                reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER));
            if (name) {
                return QString::fromLatin1(name);
            }
        }
    }
    return api_name(api);
}

} // namespace

WindowGraphicsFeed::WindowGraphicsFeed(GraphicsQuality& quality, Clock& clock, QObject* parent)
    : QObject(parent)
    , _quality(quality)
    , _clock(clock) {}

void WindowGraphicsFeed::attach(QQuickWindow& window) {
    _window = &window;
    connect(&window, &QQuickWindow::frameSwapped, this, &WindowGraphicsFeed::_on_frame);
    QPointer<WindowGraphicsFeed> self(this);
    // The window is the connection's context object, so the connection ends with it and the
    // captured reference does not outlive it. The feed has no such tie, hence the QPointer.
    connect(
        &window, &QQuickWindow::beforeRendering, &window,
        [self, &window] {
            if (!self) {
                return;
            }
            const QString name = renderer_name(window);
            // Queued, so that set_device runs on the feed's thread and not on the render thread.
            QMetaObject::invokeMethod(
                self.data(),
                [self, name] {
                    if (self) {
                        self->_quality.set_device(name);
                    }
                },
                Qt::QueuedConnection);
        },
        static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::SingleShotConnection));
}

void WindowGraphicsFeed::_on_frame() {
    const qint64 now = _clock.monotonic_ms();
    // A window that was hidden or stalled starts over rather than counting the gap.
    if (_last_ms >= 0 && now - _last_ms < 1000) {
        _quality.add_frame_interval(double(now - _last_ms) / 1000.0);
    }
    _last_ms = now;
}

} // namespace gw
