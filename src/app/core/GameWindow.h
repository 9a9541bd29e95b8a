#pragma once

#include "app/core/AppRuntime.h"

#include <QIcon>
#include <QObject>
#include <QSize>
#include <QStringList>
#include <memory>

class QGuiApplication;
class QQuickView;

namespace gw {

class CredentialStore;

// The game's window: titled "Gillwick" with the game's icon (set once the first frame is
// shown), 1280x720 at first but never more than the screen has room for, never smaller than
// 960x540 where the screen allows it, F11 between windowed and full screen. It hosts the screens
// and runs the services (AppRuntime); the first screen is the splash.
class GameWindow : public QObject {
    Q_OBJECT

public:
    static constexpr const char* TITLE = "Gillwick";
    static constexpr const char* FIRST_SCREEN = "scenes/SplashScreen";
    static constexpr const char* ICON_PATH = ":/assets/ui/gillwick_icon.svg";
    static QSize default_size() { return {1280, 720}; }
    static QSize minimum_size() { return {960, 540}; }
    // Room left around the window for its frame and title bar, which are not known before the
    // window is shown.
    static QSize frame_allowance() { return {16, 48}; }

    // The size a window asks for at first on a screen with that much room: the request
    // scaled down (aspect kept) to fit, and the minimum lowered to what fits. An empty room
    // (no screen known) leaves the request.
    static QSize fitted_size(QSize requested, QSize room);
    static QSize fitted_minimum(QSize room);

    GameWindow(QGuiApplication& app, const QStringList& args,
               std::unique_ptr<CredentialStore> credentials = nullptr, QObject* parent = nullptr);
    ~GameWindow() override;

    // Builds the window and the runtime and shows the first screen (empty: none). Sizes below
    // the minimum are raised to it; sizes beyond the screen's free room come down to it.
    bool start(QSize size = default_size(),
               const QString& first_screen = QString::fromLatin1(FIRST_SCREEN));
    void show();

    QQuickView& view() const { return *_view; }
    AppRuntime& runtime() const { return *_runtime; }
    void toggle_fullscreen();

    // The game's icon, drawn from its SVG at the usual icon sizes.
    static QIcon game_icon();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGuiApplication& _app;
    QStringList _args;
    std::unique_ptr<QQuickView> _view;
    std::unique_ptr<AppRuntime> _runtime;
    std::unique_ptr<CredentialStore> _credentials;
};

} // namespace gw
