/*
 * Opens a window, either the whole game or an empty one for comparison, and leaves the event loop
 * with code 0 at the first swapped frame. The word after the flag picks the window; a wrong word
 * gives 2 and a game that does not start gives 1.
 */
#include "app/AppMode.h"
#include "app/core/GameWindow.h"
#include "platform/CredentialStore.h"

#include <QGuiApplication>
#include <QQuickView>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <cstdio>

namespace gw {
namespace {

// Quits at the first frame the window shows, saying so; the start-up benchmark times it.
void quit_at_first_frame(QQuickWindow& window) {
    QObject::connect(
        &window, &QQuickWindow::frameSwapped, &window,
        [] {
            std::printf("[StartupProbe] first frame\n");
            std::fflush(stdout);
            QCoreApplication::exit(0);
        },
        Qt::SingleShotConnection);
}

int run_probe(QGuiApplication& app, const QStringList& args) {
    const qsizetype i = args.indexOf(QStringLiteral("--startup-probe"));
    // With nothing after the flag this stays empty, matches neither word and ends at the usage
    // text.
    const QString what = i + 1 < args.size() ? args.at(i + 1) : QString();
    if (what == QLatin1String("empty")) {
        // The baseline: an empty Qt Quick window of the game's size.
        QQuickWindow window;
        window.resize(GameWindow::default_size());
        quit_at_first_frame(window);
        window.show();
        return app.exec();
    }
    if (what != QLatin1String("splash")) {
        std::fprintf(stderr, "usage: --startup-probe splash|empty\n");
        return 2;
    }
    // The probe runs on a credential store in memory, not on the operating system's.
    GameWindow window(app, args, std::make_unique<MemoryCredentialStore>());
    if (!window.start()) {
        return 1;
    }
    // Connected before show(), so the first frame cannot pass unnoticed.
    quit_at_first_frame(window.view());
    window.show();
    return app.exec();
}

const AppModeRegistration probe_mode{
    {QStringLiteral("--startup-probe"), QStringLiteral("splash|empty [--data-dir DIR]"),
     QStringLiteral("opens the game (or an empty window) and exits at its first frame; "
                    "bench/app times it"),
     [](QGuiApplication& app, const QStringList& args) {
         return run_probe(app, args);
     }}};

} // namespace
} // namespace gw
