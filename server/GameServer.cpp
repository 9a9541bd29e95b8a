/*
 * Joins the HTTP routes, the room registry and the realtime service behind one port. The
 * constructor wires and configures them but opens no port; listen() binds the TCP server and then
 * starts the realtime side. An upgraded connection goes from the HTTP server's queue to the
 * realtime service, together with its TCP socket.
 */
#include "server/GameServer.h"

#include "server/InMemoryAccountDirectory.h"
#include "server/RoomRoutes.h"
#include "server/http/GuardedTcpServer.h"
#include "server/realtime/TickTrace.h"

#include "core/Rng.h"

#include <QHostAddress>
#include <QWebSocket>

namespace gw {

namespace {

// A configured seed is returned as it is, so the rooms and the realtime side, which each call
// this, share it. Without one, each call draws its own 64 bits, the first draw as the high half.
std::uint64_t seed_of(const ServerConfig& config) {
    if (config.seed) {
        return *config.seed;
    }
    Rng entropy = Rng::from_entropy();
    return (std::uint64_t(entropy.next_u32()) << 32) | entropy.next_u32();
}

// QHostAddress parses only numeric addresses, so "localhost" is mapped by hand to 127.0.0.1. Any
// other host name gives a null address, which listen() answers with 0.
QHostAddress address_of(const QString& host) {
    if (host == QLatin1StringView("localhost")) {
        return QHostAddress(QHostAddress::LocalHost);
    }
    return QHostAddress(host);
}

} // namespace

GameServer::GameServer(const ServerConfig& config, QObject* parent)
    : QObject(parent)
    , _config(config)
    , _accounts(std::make_unique<InMemoryAccountDirectory>())
    , _rooms(seed_of(config))
    , _realtime(_rooms, _notifications, config.tick_rate, seed_of(config)) {
    _realtime.set_account_directory(_accounts.get());
    _realtime.set_fake_lag(config.fake_lag_ms, config.fake_jitter_ms);
    _realtime.set_limits(config.limits);
    if (!config.trace_path.isEmpty()) {
        _trace = std::make_unique<TickTrace>(config.trace_path);
        _realtime.set_trace(_trace.get());
    }
    _rooms.set_limits({config.max_created_rooms.value_or(RoomRegistry::MAX_CREATED_ROOMS),
                       config.max_rooms_per_account.value_or(RoomRegistry::MAX_ROOMS_PER_OWNER),
                       config.max_rooms_per_address.value_or(RoomRegistry::MAX_ROOMS_PER_ADDRESS)});
    register_room_routes(_http, _rooms);
    // The HTTP server hands an upgrade over only when a route takes the request; for an upgrade
    // this one writes nothing, so the WebSocket handshake answers it.
    _http.route(QStringLiteral("/ws"),
                [](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
                    if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) != 0) {
                        responder.write(QHttpServerResponder::StatusCode::UpgradeRequired);
                    }
                });
    _realtime.set_threads(config.threads);
    connect(&_http, &QAbstractHttpServer::newWebSocketConnection, this, [this] {
        // Drains the queue, since several connections may be waiting by the time this runs.
        while (_http.hasPendingWebSocketConnections()) {
            // release() gives up the unique_ptr's ownership, so the raw pointer must reach
            // accept().
            QWebSocket* socket = _http.nextPendingWebSocketConnection().release();
            QString client;
            QTcpSocket* tcp =
                _tcp ? _tcp->take_socket(socket->peerAddress(), socket->peerPort(), &client)
                     : nullptr;
            _realtime.accept(socket, tcp, client);
        }
    });
}

// Defined here because the header only forward-declares the types its unique_ptrs delete.
GameServer::~GameServer() = default;

void GameServer::set_account_directory(std::unique_ptr<AccountDirectory> accounts) {
    // This destroys the previous directory, so the realtime side needs the new pointer at once;
    // references from accounts() end here too.
    _accounts = std::move(accounts);
    _realtime.set_account_directory(_accounts.get());
}

quint16 GameServer::listen() {
    const QHostAddress address = address_of(_config.host);
    if (address.isNull()) {
        return 0;
    }
    auto* tcp = new GuardedTcpServer(_config.limits, _config.trusted_proxies, &_http);
    if (!tcp->listen(address, _config.port)) {
        delete tcp;
        return 0;
    }
    _http.bind(tcp);
    // Set only after listening succeeded, so port() stays 0 after a failed first attempt.
    _tcp = tcp;
    // Asks the socket, because a configured port of 0 lets the system choose one.
    _port = tcp->serverPort();
    _realtime.start();
    return _port;
}

} // namespace gw
