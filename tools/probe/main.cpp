// gillwick-probe: a headless client that joins a room on a game server and reports what it saw.
#include "ProbeRun.h"

#include "core/Clock.h"
#include "core/Storage.h"
#include "network/NetworkManager.h"
#include "platform/CredentialStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>

namespace {
std::atomic<bool> g_stop{false};
void request_stop(int) {
    g_stop = true;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("gillwick-probe"));

    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Joins a room as a guest and reports the link's "
                                               "figures as one JSON line."));
    p.addHelpOption();
    const QCommandLineOption host({QStringLiteral("host")}, QStringLiteral("Server host."),
                                  QStringLiteral("H"), gw::NetworkManager::default_server_host());
    const QCommandLineOption port({QStringLiteral("port")}, QStringLiteral("Server port."),
                                  QStringLiteral("P"),
                                  QString::number(gw::NetworkManager::DEFAULT_PORT));
    const QCommandLineOption data_dir({QStringLiteral("data-dir")},
                                      QStringLiteral("Folder for the session file."),
                                      QStringLiteral("D"));
    const QCommandLineOption nickname({QStringLiteral("nickname")},
                                      QStringLiteral("Nickname (random when empty)."),
                                      QStringLiteral("N"));
    const QCommandLineOption quick({QStringLiteral("quick-match")},
                                   QStringLiteral("Join by quick match."));
    const QCommandLineOption join({QStringLiteral("join")}, QStringLiteral("Join this room."),
                                  QStringLiteral("ROOM"));
    const QCommandLineOption invite({QStringLiteral("invite")},
                                    QStringLiteral("Invite code for --join."),
                                    QStringLiteral("CODE"));
    const QCommandLineOption seconds({QStringLiteral("seconds")},
                                     QStringLiteral("How long to stay (default 10)."),
                                     QStringLiteral("S"), QStringLiteral("10"));
    p.addOptions({host, port, data_dir, nickname, quick, join, invite, seconds});
    p.process(app);

    bool port_ok = false;
    const int port_value = p.value(port).toInt(&port_ok);
    bool seconds_ok = false;
    const double run_seconds = p.value(seconds).toDouble(&seconds_ok);
    if (p.isSet(quick) == p.isSet(join) || !port_ok || port_value < 1 || port_value > 65535 ||
        !seconds_ok || !(run_seconds > 0.0)) {
        std::fprintf(stderr, "gillwick-probe: give exactly one of --quick-match or --join ROOM, a "
                             "port 1-65535 and --seconds above 0 (see --help)\n");
        return 2;
    }
    if (p.isSet(data_dir)) {
        gw::Storage::set_data_dir(p.value(data_dir));
    }

    gw::Clock& clock = gw::Clock::system();
    // A probe's guest has no account token worth keeping between runs.
    gw::MemoryCredentialStore credentials;
    gw::NetworkManager network(credentials, clock);
    network.server_host = p.value(host);
    network.server_ws_port = port_value;
    network.server_http_port = port_value;

    gw::ProbeRun::Options options;
    options.nickname = p.value(nickname);
    options.quick_match = p.isSet(quick);
    options.room_id = p.value(join);
    options.invite_code = p.value(invite);
    gw::ProbeRun run(network, options);

    std::signal(SIGINT, request_stop);
    std::signal(SIGTERM, request_stop);

    const qint64 end_ms = clock.monotonic_ms() + static_cast<qint64>(run_seconds * 1000.0);
    qint64 last_ms = clock.monotonic_ms();
    QTimer frame;
    frame.setTimerType(Qt::PreciseTimer);
    frame.setInterval(16);
    QObject::connect(&frame, &QTimer::timeout, &app, [&] {
        const qint64 now = clock.monotonic_ms();
        run.step(static_cast<double>(now - last_ms) / 1000.0);
        last_ms = now;
        if (g_stop || now >= end_ms) {
            frame.stop();
            run.finish();
            std::printf("%s\n", run.summary().constData());
            std::fflush(stdout);
            // Lets the leave and the closing frame go out before the process ends.
            QTimer::singleShot(100, &app, [&] { app.exit(run.joined() ? 0 : 1); });
        }
    });
    run.start();
    frame.start();
    return app.exec();
}
