/*
 * Builds what a game window runs with and ties it together in two steps. The constructor makes the
 * services from the command line, then the frame driver, lifecycle notices and graphics quality
 * around them. attach() connects these to a window and a QML engine, creates the screen manager
 * and schedules the ad layer for after the first frame. Until attach() has run, screens() is null.
 * The engine has to be alive at that first frame, because the delayed creation uses it by
 * reference.
 */
#include "app/core/AppRuntime.h"

#include "ads/AdManager.h"
#include "app/core/FrameDriver.h"
#include "app/core/LifecycleNotices.h"
#include "app/core/ScreenManager.h"
#include "app/core/Services.h"
#include "app/core/WindowGraphicsFeed.h"
#include "core/Clock.h"
#include "ocean/GraphicsQuality.h"
#include "platform/CredentialStore.h"
#include "platform/NativePlugin.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>
#include <memory>

namespace gw {

AppRuntime::AppRuntime(QGuiApplication& app, const QStringList& args,
                       std::unique_ptr<CredentialStore> credentials, QObject* parent)
    : QObject(parent)
    , _app(app)
    , _credentials(credentials ? std::move(credentials)
                               : std::make_unique<KeychainCredentialStore>()) {
    // The services get the credential store by reference; it is declared before them, so it exists
    // first and outlives them.
    _services = std::make_unique<Services>(Settings::from_command_line(args), *_credentials,
                                           NativePluginHost::instance(), Clock::system());
    _frames = std::make_unique<FrameDriver>(Clock::system());
    _services->drive_with(*_frames);
    _lifecycle = std::make_unique<LifecycleNotices>(_services->network());
    _lifecycle->watch(_app);
    _graphics = std::make_unique<GraphicsQuality>(_services->settings().mobile);
    QString problem;
    if (const auto quality = GraphicsQuality::from_command_line(args, &problem)) {
        _graphics->set_run_setting(*quality);
    } else if (!problem.isEmpty()) {
        // A quality that cannot be read is only reported: the start goes on with the setting the
        // object was built with.
        std::fprintf(stderr, "%s\n", qPrintable(problem));
    }
    _graphics_feed = std::make_unique<WindowGraphicsFeed>(*_graphics, Clock::system());
}

AppRuntime::~AppRuntime() {
    // The layer shows the ad service's objects; it goes before the service does.
    delete _ad_layer.data();
    // Each part goes before what it was built on: the screens before the frame driver, the
    // lifecycle notices before the services that own the network.
    _screens.reset();
    _lifecycle.reset();
    _graphics_feed.reset();
    _frames.reset();
    _services.reset();
}

bool AppRuntime::attach(QQuickWindow& window, QQmlEngine& engine, QQuickItem* top,
                        QQuickItem* screen_host) {
    _services->expose_to(engine);
    engine.rootContext()->setContextProperty(QStringLiteral("FrameDriver"), _frames.get());
    engine.rootContext()->setContextProperty(QStringLiteral("GraphicsQuality"), _graphics.get());
    _frames->attach(&window);
    _graphics_feed->attach(window);
    _lifecycle->watch_window(window);

    _screens = std::make_unique<ScreenManager>(engine, _frames.get());
    _screens->set_host(screen_host ? screen_host : window.contentItem());
    _services->route_screens_to(*_screens);
    // Layouts pass their controller's screen requests on to it.
    engine.rootContext()->setContextProperty(QStringLiteral("Screens"), _screens.get());

    // Compiled now, so a broken layer stops the start; made after the first frame, which then
    // does not wait for it. No ad can be running before then, and the layer shows any that is.
    auto component = std::make_shared<QQmlComponent>(&engine);
    component->setData(QByteArrayLiteral("import Gillwick.Scenes\nSimulatedAdLayer {}\n"),
                       QUrl(QStringLiteral("qrc:/app_ad_layer.qml")));
    if (!component->isReady()) {
        std::fprintf(stderr, "[AppRuntime] The ad layer did not load: %s\n",
                     qPrintable(component->errorString().trimmed()));
        return false;
    }
    QPointer<QQuickItem> layer_parent = top ? top : window.contentItem();
    connect(
        &window, &QQuickWindow::frameSwapped, this,
        [this, component, layer_parent, &engine] {
            // The parent item may be destroyed before the first frame; the QPointer is then null
            // and no layer is made.
            if (layer_parent) {
                _make_ad_layer(*component, engine, layer_parent);
            }
        },
        Qt::SingleShotConnection);
    return true;
}

void AppRuntime::_make_ad_layer(QQmlComponent& component, QQmlEngine& engine, QQuickItem* parent) {
    QObject* created = component.beginCreate(engine.rootContext());
    auto* layer = qobject_cast<QQuickItem*>(created);
    if (!layer) {
        // Created is null when creation failed, which delete accepts, or an object that is not an
        // item, which nobody else would free.
        delete created;
        std::fprintf(stderr, "[AppRuntime] The ad layer did not load: %s\n",
                     qPrintable(component.errorString().trimmed()));
        return;
    }
    layer->setParentItem(parent);
    // Set between beginCreate and completeCreate, so the layer's completion handlers already find
    // the ad service.
    layer->setProperty("ads", QVariant::fromValue(static_cast<QObject*>(&_services->ads())));
    component.completeCreate();
    // Parented last, with its high z: above every screen the window shows.
    _ad_layer = layer;
    Q_EMIT ad_layer_shown();
}

} // namespace gw
