#include "server/GameServer.h"
#include "server/ServerConfig.h"
#include "server/db/Database.h"
#include "server/http/HttpApi.h"
#include "server/realtime/TickTrace.h"

#include "core/Storage.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signal_fds[2] = {-1, -1};

// Only a write is safe inside a signal handler; the event loop reads it and quits.
void on_signal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(g_signal_fds[0], &byte, 1);
}

void quit_on_signals(QCoreApplication& app) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signal_fds) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(g_signal_fds[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char byte = 0;
        [[maybe_unused]] const auto n = ::read(g_signal_fds[1], &byte, 1);
        app.quit();
    });
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Sockets share the open-file limit with the database and the process's own files. The limit is
// raised as far as allowed and the connection cap kept under it, so the server refuses a
// connection cleanly instead of failing to accept it.
void fit_connection_cap(gw::ConnectionLimits& limits) {
    constexpr rlim_t RESERVED_FILES = 128;
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0) {
        return;
    }
    if (files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &files) != 0) {
            ::getrlimit(RLIMIT_NOFILE, &files);
        }
    }
    if (files.rlim_cur == RLIM_INFINITY) {
        return;
    }
    const rlim_t room =
        files.rlim_cur > 2 * RESERVED_FILES ? files.rlim_cur - RESERVED_FILES : files.rlim_cur / 2;
    if (rlim_t(limits.max_connections) > room) {
        limits.max_connections = int(room);
        std::fprintf(stderr, "[Server] At most %d connections (the open-file limit is %llu)\n",
                     limits.max_connections, static_cast<unsigned long long>(files.rlim_cur));
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("gillwick-server"));

    QString error;
    auto config = gw::ServerConfig::parse(QCoreApplication::arguments(), &error);
    if (!config) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    fit_connection_cap(config->limits);
    if (!config->data_dir.isEmpty()) {
        gw::Storage::set_data_dir(config->data_dir);
    }
    quit_on_signals(app);

    // The database outlives the server, whose account directory reads it.
    const auto database = gw::Database::open(
        config->db_url, gw::Storage::path(QStringLiteral("gillwick-server.sqlite")), &error);
    if (!database) {
        std::fprintf(stderr, "[Server] %s\n", qPrintable(error));
        return 1;
    }
    gw::GameServer server(*config);
    if (server.trace() != nullptr && !server.trace()->active()) {
        std::fprintf(stderr, "[Server] %s\n", qPrintable(server.trace()->error()));
        return 1;
    }
    const auto api = gw::HttpApi::install(server, *database, &error);
    if (!api) {
        std::fprintf(stderr, "[Server] %s\n", qPrintable(error));
        return 1;
    }
    const quint16 port = server.listen();
    if (port == 0) {
        std::fprintf(stderr, "[Server] Cannot listen on %s:%u\n", qPrintable(config->host),
                     unsigned(config->port));
        return 1;
    }
    std::printf("[Server] Listening on http://%s:%u\n", qPrintable(config->host), unsigned(port));
    // On stderr, so that the listening line stays the only one tools read from stdout.
    std::fprintf(stderr, "[Server] Database %s; Google sign-in %s; operator endpoint %s\n",
                 qPrintable(database->description()), api->google_enabled() ? "on" : "off",
                 config->admin_key.isEmpty() ? "off" : "on");
    std::fflush(stdout);
    const int rc = QCoreApplication::exec();
    std::printf("[Server] Stopped\n");
    return rc;
}
