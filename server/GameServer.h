#pragma once

#include "server/NotificationHub.h"
#include "server/ServerConfig.h"
#include "server/realtime/RealtimeService.h"
#include "server/rooms/RoomRegistry.h"

#include <QHttpServer>
#include <QObject>
#include <memory>

namespace gw {

class AccountDirectory;
class GuardedTcpServer;
class TickTrace;

// HTTP under /api/ and the realtime WebSocket at /ws on one port.
class GameServer : public QObject {
    Q_OBJECT
public:
    explicit GameServer(const ServerConfig& config, QObject* parent = nullptr);
    ~GameServer() override;

    // Replaces the account directory the realtime side asks; the server keeps it.
    void set_account_directory(std::unique_ptr<AccountDirectory> accounts);
    AccountDirectory& accounts() { return *_accounts; }

    // Starts listening and ticking; answers the port, or 0 when the address cannot be used.
    quint16 listen();
    quint16 port() const { return _port; }

    const ServerConfig& config() const { return _config; }
    QHttpServer& http() { return _http; }
    RoomRegistry& rooms() { return _rooms; }
    NotificationHub& notifications() { return _notifications; }
    RealtimeService& realtime() { return _realtime; }
    // The tick trace the configuration asked for, open or not (see its error()); else nullptr.
    const TickTrace* trace() const { return _trace.get(); }

private:
    ServerConfig _config;
    std::unique_ptr<AccountDirectory> _accounts;
    QHttpServer _http;
    RoomRegistry _rooms;
    NotificationHub _notifications;
    // Outlives the realtime side, which writes to it.
    std::unique_ptr<TickTrace> _trace;
    RealtimeService _realtime;
    GuardedTcpServer* _tcp = nullptr; // owned by the HTTP server
    quint16 _port = 0;
};

} // namespace gw
