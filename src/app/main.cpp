#include "app/AppMode.h"
#include "core/Storage.h"

#include <QGuiApplication>
#include <QSurfaceFormat>
#include <QtQuick3D/qquick3d.h>
#include <cstdio>

int main(int argc, char* argv[]) {
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args << QString::fromLocal8Bit(argv[i]);
    }
    const QString program = QString::fromLocal8Bit(argc > 0 ? argv[0] : "gillwick");

    const gw::AppMode* chosen = nullptr;
    for (const gw::AppMode& mode : gw::app_modes()) {
        if (args.contains(mode.flag)) {
            chosen = &mode;
            break;
        }
    }
    if (!chosen) {
        // The game's screens are not part of this build yet: say what the executable can do,
        // without needing a display.
        std::fputs(qPrintable(gw::app_usage(program)), stderr);
        return 2;
    }

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Gillwick"));
    QGuiApplication::setOrganizationName(QStringLiteral("Gillwick"));
    // Needs the application object; before it the call crashes.
    QSurfaceFormat::setDefaultFormat(QQuick3D::idealSurfaceFormat());
    gw::Storage::apply_command_line(args);
    return chosen->run(app, args);
}
