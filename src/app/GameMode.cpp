/*
 * Registers the mode without a flag, which opens the game window and runs the event loop until the
 * application quits. A platform without a display, or a window that fails to start, ends the run
 * with code 1.
 */
#include "app/AppMode.h"
#include "app/core/GameWindow.h"

#include <QGuiApplication>
#include <cstdio>

namespace gw {
namespace {

int run_game(QGuiApplication& app, const QStringList& args) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen") ||
        QGuiApplication::platformName() == QLatin1String("minimal")) {
        std::fprintf(stderr, "[Gillwick] No display: the game needs a window.\n");
        return 1;
    }
    // A local object, so it stays alive until exec() returns.
    GameWindow window(app, args);
    if (!window.start()) {
        return 1;
    }
    window.show();
    return app.exec();
}

const AppModeRegistration game_mode{
    {QString(), QStringLiteral("[--host HOST] [--port PORT] [--data-dir DIR] [--mobile]"),
     QStringLiteral("plays the game (the default); F11 toggles full screen"),
     [](QGuiApplication& app, const QStringList& args) {
         return run_game(app, args);
     }}};

} // namespace
} // namespace gw
