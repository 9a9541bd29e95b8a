#pragma once

#include "server/RateLimiter.h"
#include "server/db/DatabaseWriter.h"
#include "server/db/NotificationStore.h"
#include "server/http/GoogleKeySource.h"
#include "server/http/GoogleTokenVerifier.h"
#include "server/http/TrustedProxies.h"

#include <QFuture>
#include <QHttpServerResponse>
#include <QJsonObject>
#include <memory>

class QHttpServer;
class QHttpServerRequest;

namespace gw {

class AccountStore;
struct AccountRecord;
class Database;
class GameServer;
class NotificationHub;
class RealtimeService;
class RoomRegistry;
struct ServerConfig;

// The HTTP API under /api/ besides the room list: accounts, progress, fish, notifications,
// push tokens and room creation, answered from the database.
class HttpApi : public QObject {
    Q_OBJECT
public:
    // Guest sign-ins one address may make in a minute.
    static constexpr int GUEST_LOGINS_PER_MINUTE = 20;

    // Gives the server a database-backed account directory and adds the routes. The database
    // must outlive the server; answers nothing and sets error when a setting cannot be used.
    static std::unique_ptr<HttpApi> install(GameServer& server, Database& database, QString* error,
                                            const Clock& clock = Clock::system());

    AccountStore& accounts() { return _accounts; }
    NotificationStore& notification_store() { return _notices; }
    bool google_enabled() const { return _google != nullptr; }

    // The sign-in reply fields of an account.
    static QJsonObject account_json(const AccountRecord& account);

private:
    HttpApi(GameServer& server, AccountStore& accounts, Database& database, const Clock& clock);

public:
    ~HttpApi() override;

private:
    void _register_account_routes(QHttpServer& http);
    void _register_fish_routes(QHttpServer& http);
    void _register_notification_routes(QHttpServer& http, const QString& admin_key);
    void _register_room_routes(QHttpServer& http);

    // Reads are answered here from the reading connection; writes go to the writer, and their
    // reply is sent when the write has committed.
    template <typename Job>
    QFuture<QHttpServerResponse> _write(Job job);

    QFuture<QHttpServerResponse> _guest_login(const QHttpServerRequest& request);
    QFuture<QHttpServerResponse> _progress(const QHttpServerRequest& request);
    // Stores what the account earned in the rooms since it was last settled.
    QFuture<QHttpServerResponse> _settle(const QString& user_id);
    QFuture<QHttpServerResponse> _firebase_login(const QHttpServerRequest& request);
    QHttpServerResponse _profile(const QHttpServerRequest& request);
    QHttpServerResponse _fish_list(const QHttpServerRequest& request);
    QHttpServerResponse _notifications(const QHttpServerRequest& request);
    QFuture<QHttpServerResponse> _admin_notification(const QHttpServerRequest& request,
                                                     const QByteArray& key_hash);
    QHttpServerResponse _create_room(const QHttpServerRequest& request);
    // The address key of the request's client (behind a trusted proxy, the one it names).
    QString _client_key(const QHttpServerRequest& request) const;

    AccountStore& _accounts;
    NotificationStore _notices;
    RoomRegistry& _rooms;
    RealtimeService& _realtime;
    NotificationHub& _hub;
    const Clock& _clock;
    const TrustedProxies _proxies;
    std::unique_ptr<GoogleTokenVerifier> _google;
    std::unique_ptr<GoogleKeySource> _google_keys;
    RateLimiter _guest_logins{GUEST_LOGINS_PER_MINUTE, 60000};
    std::unique_ptr<DatabaseWriter> _writer;
};

template <typename Job>
QFuture<QHttpServerResponse> HttpApi::_write(Job job) {
    return _writer->run(std::move(job));
}

} // namespace gw
