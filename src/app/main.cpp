#include "app/AppMode.h"
#include "core/Storage.h"

#include <QGuiApplication>
#include <QSurfaceFormat>
#include <QtQuick3D/qquick3d.h>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char* argv[]) {
#ifdef __GLIBC__
    // Blocks of 128 KiB and more come from the system and go back to it when freed. Left to
    // itself glibc raises that threshold to the largest block freed so far, and from then on the
    // full-window texture the renderer makes anew every frame (the ocean's post effect reads the
    // depth) comes from the render thread's heap, which fragments: on the software renderer a
    // 15-minute match held some 200 MB of freed heap and climbed from 440 MB to 590 MB.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args << QString::fromLocal8Bit(argv[i]);
    }
    const QString program = QString::fromLocal8Bit(argc > 0 ? argv[0] : "gillwick");
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(qPrintable(gw::app_usage(program)), stdout);
        return 0;
    }

    // Without a mode flag the executable is the game.
    const gw::AppMode* chosen = nullptr;
    for (const gw::AppMode& mode : gw::app_modes()) {
        if (!mode.flag.isEmpty() && args.contains(mode.flag)) {
            chosen = &mode;
            break;
        }
    }
    if (!chosen) {
        chosen = gw::default_app_mode();
    }
    if (!chosen) {
        std::fputs(qPrintable(gw::app_usage(program)), stderr);
        return 2;
    }

    // Fractional scale factors are used as they are, so text and artwork stay sharp at 125 %
    // or 150 %.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Gillwick"));
    QGuiApplication::setOrganizationName(QStringLiteral("Gillwick"));
    QGuiApplication::setDesktopFileName(QStringLiteral("gillwick"));
    // Needs the application object; before it the call crashes.
    QSurfaceFormat::setDefaultFormat(QQuick3D::idealSurfaceFormat());
    gw::Storage::apply_command_line(args);
    return chosen->run(app, args);
}
