#include "server/NotificationHub.h"
#include "server/db/AccountStore.h"
#include "server/http/HttpApi.h"
#include "server/http/HttpReplies.h"

#include "core/JsonRead.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QHttpServer>
#include <openssl/crypto.h>

namespace gw {

namespace {

QByteArray key_hash(const QByteArray& key) {
    return QCryptographicHash::hash(key, QCryptographicHash::Sha256);
}

QByteArray admin_key_of(const QHttpServerRequest& request) {
    for (const auto& [name, value] : request.headers()) {
        if (name.compare("x-admin-key", Qt::CaseInsensitive) == 0) {
            return value.trimmed();
        }
    }
    return http::bearer_token(request).toUtf8();
}

} // namespace

void HttpApi::_register_notification_routes(QHttpServer& http, const QString& admin_key) {
    using Method = QHttpServerRequest::Method;
    http.route(QStringLiteral("/api/notifications"), Method::Get,
               [this](const QHttpServerRequest& r) { return _notifications(r); });
    http.route(QStringLiteral("/api/notifications/register-token"), Method::Post,
               [this](const QHttpServerRequest& r) { return _register_token(r); });
    // Without a configured key the operator endpoint does not exist.
    if (!admin_key.isEmpty()) {
        http.route(QStringLiteral("/api/admin/notifications"), Method::Post,
                   [this, hash = key_hash(admin_key.toUtf8())](const QHttpServerRequest& r) {
                       return _admin_notification(r, hash);
                   });
    }
}

QHttpServerResponse HttpApi::_notifications(const QHttpServerRequest& request) {
    bool ok = false;
    int limit = http::query_value(request, QStringLiteral("limit")).toInt(&ok);
    if (!ok) {
        limit = NotificationStore::DEFAULT_LIMIT;
    }
    return QHttpServerResponse(_notices.latest(limit));
}

QHttpServerResponse HttpApi::_register_token(const QHttpServerRequest& request) {
    const auto body = http::body_object(request);
    if (!body) {
        return http::error(http::Status::BadRequest, QStringLiteral("The body must be an object."));
    }
    const QString owner = json::read_string(*body, QLatin1StringView("userId"));
    const QString token = json::read_string(*body, QLatin1StringView("token"));
    if (owner.isEmpty() || token.isEmpty()) {
        return http::error(http::Status::BadRequest,
                           QStringLiteral("A user id and a token are needed."));
    }
    // Pushes reach whoever owns the name, so the caller proves it with a session: the owner is
    // that session's user id or its player id.
    const auto user = _accounts.user_for_token(http::bearer_token(request));
    if (!user || (owner != *user && owner != AccountStore::player_id_for_user(*user))) {
        return http::error(http::Status::Unauthorized,
                           QStringLiteral("Sign in as this user to register its device."));
    }
    if (!_notices.save_push_token(owner, token)) {
        return http::error(http::Status::BadRequest,
                           QStringLiteral("A user id and a token are needed."));
    }
    return QHttpServerResponse(QJsonObject{{QStringLiteral("success"), true}});
}

QHttpServerResponse HttpApi::_admin_notification(const QHttpServerRequest& request,
                                                 const QByteArray& expected_hash) {
    if (!request.remoteAddress().isLoopback()) {
        return http::error(http::Status::Forbidden,
                           QStringLiteral("Only this machine may post notifications."));
    }
    // Hashes have one length, so the comparison takes the same time whatever the key.
    const QByteArray given = key_hash(admin_key_of(request));
    if (CRYPTO_memcmp(given.constData(), expected_hash.constData(), size_t(given.size())) != 0) {
        return http::error(http::Status::Unauthorized, QStringLiteral("Wrong admin key."));
    }
    const auto body = http::body_object(request);
    if (!body) {
        return http::error(http::Status::BadRequest, QStringLiteral("The body must be an object."));
    }
    const auto item = _notices.add(*body);
    if (!item) {
        return http::error(http::Status::BadRequest, QStringLiteral("A title is needed."));
    }
    _hub.post(*item);
    return QHttpServerResponse(
        QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("notification"), *item}});
}

} // namespace gw
