/*
 * Sets up the database-backed API in install() and answers room creation. install() does
 * everything that can fail first, then gives the server the account store, adds the routes and
 * ties the end of a match to _settle(). The routes and that handler hold a plain pointer to the
 * HttpApi, so it must live as long as they can be called. Room creation checks the session, the
 * body, the name and the invite code before it asks the registry for a room.
 */
#include "server/http/HttpApi.h"

#include "server/GameServer.h"
#include "server/Nickname.h"
#include "server/RateLimiter.h"
#include "server/db/AccountStore.h"
#include "server/db/DatabaseWriter.h"
#include "server/http/HttpReplies.h"

#include "core/JsonRead.h"
#include "core/Level.h"

#include <QHttpServer>
#include <climits>
#include <cstdio>

namespace gw {

HttpApi::HttpApi(GameServer& server, AccountStore& accounts, Database& database, const Clock& clock)
    : _accounts(accounts)
    , _notices(database, clock)
    , _rooms(server.rooms())
    , _realtime(server.realtime())
    , _hub(server.notifications())
    , _clock(clock)
    , _proxies(server.config().trusted_proxies) {}

// The ledger's handler holds a plain pointer to this object, so it is cleared here; the server
// must therefore still exist when the HttpApi is destroyed.
HttpApi::~HttpApi() {
    _realtime.ledger().set_match_end_handler({});
}

QString HttpApi::_client_key(const QHttpServerRequest& request) const {
    return RateLimiter::address_key(_proxies.client(request));
}

std::unique_ptr<HttpApi> HttpApi::install(GameServer& server, Database& database, QString* error,
                                          const Clock& clock) {
    const ServerConfig& config = server.config();
    auto store = std::make_unique<AccountStore>(database, clock);
    AccountStore& accounts = *store;
    // Declared after store, so on a failed return the api goes before the AccountStore it refers
    // to.
    std::unique_ptr<HttpApi> api(new HttpApi(server, accounts, database, clock));
    if (!api->_notices.seed_welcome()) {
        *error = QStringLiteral("Cannot write the welcome notification");
        return nullptr;
    }
    api->_writer = DatabaseWriter::open(database, clock, error);
    if (!api->_writer) {
        return nullptr;
    }
    // Google sign-in needs both settings; with either one empty _google stays null and
    // google_enabled() is false.
    if (!config.google_jwks.isEmpty() && !config.google_audience.isEmpty()) {
        api->_google =
            std::make_unique<GoogleTokenVerifier>(config.google_issuers, config.google_audience);
        api->_google_keys =
            std::make_unique<GoogleKeySource>(*api->_google, config.google_jwks, api.get());
        if (!api->_google_keys->start(error)) {
            return nullptr;
        }
    }
    // Without this setting the limiter keeps its 20 sign-ins per 60000 ms.
    if (config.guest_logins_per_minute) {
        api->_guest_logins.set_limit(*config.guest_logins_per_minute);
    }
    // Every failing return is above this line, so a failed install gives the server no account
    // directory and no routes. The move passes on only the pointer, so the accounts reference
    // stays good while the server keeps the store.
    server.set_account_directory(std::move(store));
    QHttpServer& http = server.http();
    api->_register_account_routes(http);
    api->_register_fish_routes(http);
    api->_register_notification_routes(http, config.admin_key);
    api->_register_room_routes(http);
    // A match's earnings are stored when it ends, whether or not the client asks.
    server.realtime().ledger().set_match_end_handler(
        [raw = api.get()](const QString& user_id) { (void)raw->_settle(user_id); });
    return api;
}

// An account without an email gets an explicit null, so a client finds the email key in either
// case.
QJsonObject HttpApi::account_json(const AccountRecord& a) {
    return QJsonObject{
        {QStringLiteral("userId"), a.user_id},
        {QStringLiteral("playerId"), a.player_id},
        {QStringLiteral("nickname"), a.nickname},
        {QStringLiteral("email"), a.email ? QJsonValue(*a.email) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("authProvider"), a.auth_provider},
        {QStringLiteral("experience"), a.experience},
        {QStringLiteral("level"), a.level()},
        {QStringLiteral("totalFishEaten"), a.total_fish_eaten},
        {QStringLiteral("highestScore"), a.highest_score},
        {QStringLiteral("matchesPlayed"), a.matches_played},
        {QStringLiteral("activeFishId"), a.active_fish_id},
    };
}

void HttpApi::_register_room_routes(QHttpServer& http) {
    http.route(QStringLiteral("/api/rooms/create"), QHttpServerRequest::Method::Post,
               [this](const QHttpServerRequest& r) { return _create_room(r); });
}

QHttpServerResponse HttpApi::_create_room(const QHttpServerRequest& request) {
    // Rooms take a share of the machine, so only signed-in players open them.
    const http::ApiCall call = http::ApiCall::of(request);
    const auto owner = _accounts.user_for_token(call.bearer);
    if (!owner) {
        return http::error(http::Status::Unauthorized, QStringLiteral("Sign in first."));
    }
    const auto body = call.body_object();
    if (!body) {
        return http::error(http::Status::BadRequest, QStringLiteral("The body must be an object."));
    }
    const auto small = [&](QLatin1StringView key, int def) {
        // Clamped before the cast to int, so 3000000000 becomes 2147483647 instead of wrapping to
        // a negative number.
        return int(std::clamp<qint64>(json::read_int(*body, key, def), INT_MIN, INT_MAX));
    };
    RoomSettings settings;
    settings.name = json::read_string(*body, QLatin1StringView("roomName"));
    if (nickname::refused(nickname::clean(settings.name, Room::NAME_LENGTH))) {
        return http::error(http::Status::BadRequest,
                           QStringLiteral("Please choose another room name."));
    }
    settings.max_players = small(QLatin1StringView("maxPlayers"), 12);
    settings.bot_count = small(QLatin1StringView("botCount"), 8);
    // Without requireInviteCode a sent inviteCode is ignored; with it, a code of nothing but
    // spaces is empty after trimming and is refused.
    if (json::read_bool(*body, QLatin1StringView("requireInviteCode"))) {
        settings.invite_code = json::read_string(*body, QLatin1StringView("inviteCode")).trimmed();
        if (settings.invite_code.isEmpty()) {
            return http::error(http::Status::BadRequest,
                               QStringLiteral("A private room needs an invite code."));
        }
    }
    // The registry gets both the owner and the client's address key, as it can refuse for either
    // one's share of rooms as well as for a full server.
    const auto created = _rooms.create_room_for(settings, *owner, _client_key(request));
    switch (created.refusal) {
    case RoomRegistry::Refusal::None:
        break;
    case RoomRegistry::Refusal::ServerFull:
        return http::error(http::Status::ServiceUnavailable,
                           QStringLiteral("No more rooms can be opened right now."));
    case RoomRegistry::Refusal::OwnerFull:
    case RoomRegistry::Refusal::AddressFull:
        return http::error(http::Status::TooManyRequests,
                           QStringLiteral("You have enough rooms open; play in one of them."));
    }
    const QString& room_id = created.room_id;
    QJsonObject reply{{QStringLiteral("success"), true}, {QStringLiteral("roomId"), room_id}};
    if (const Room* room = _rooms.find(room_id)) {
        const QJsonObject info = room->info_json();
        for (auto it = info.begin(); it != info.end(); ++it) {
            // The room's own info never replaces success or roomId, which are set first.
            if (!reply.contains(it.key())) {
                reply.insert(it.key(), it.value());
            }
        }
    }
    return QHttpServerResponse(reply);
}

} // namespace gw
