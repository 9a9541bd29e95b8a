#pragma once

#include "app/core/Settings.h"
#include "platform/CredentialStore.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <memory>

class QGuiApplication;
class QQmlComponent;
class QQuickWindow;
class QQmlEngine;

namespace gw {

class FrameDriver;
class GraphicsQuality;
class LifecycleNotices;
class ScreenManager;
class Services;
class WindowGraphicsFeed;

// What a game window runs with: the services, the frame driver on the window, the screen
// manager, the lifecycle notices, the graphics quality fed by the window's frames, and the
// simulated-ad layer on the window's top layer.
class AppRuntime : public QObject {
    Q_OBJECT

public:
    // The credential store is the operating system's unless one is given.
    AppRuntime(QGuiApplication& app, const QStringList& args,
               std::unique_ptr<CredentialStore> credentials = nullptr, QObject* parent = nullptr);
    ~AppRuntime() override;

    // Exposes the services to the engine, drives the window's frames, hosts screens in
    // `screen_host` (the window's content item when null) and puts the ad layer above
    // everything in `top` once the window has drawn its first frame.
    bool attach(QQuickWindow& window, QQmlEngine& engine, QQuickItem* top,
                QQuickItem* screen_host = nullptr);

    Services& services() const { return *_services; }
    FrameDriver& frames() const { return *_frames; }
    ScreenManager* screens() const { return _screens.get(); }
    GraphicsQuality& graphics() const { return *_graphics; }
    QQuickItem* ad_layer() const { return _ad_layer.data(); }

Q_SIGNALS:
    void ad_layer_shown();

private:
    void _make_ad_layer(QQmlComponent& component, QQmlEngine& engine, QQuickItem* parent);

    QGuiApplication& _app;
    std::unique_ptr<CredentialStore> _credentials;
    std::unique_ptr<Services> _services;
    std::unique_ptr<FrameDriver> _frames;
    std::unique_ptr<ScreenManager> _screens;
    std::unique_ptr<LifecycleNotices> _lifecycle;
    std::unique_ptr<GraphicsQuality> _graphics;
    std::unique_ptr<WindowGraphicsFeed> _graphics_feed;
    QPointer<QQuickItem> _ad_layer;
};

} // namespace gw
