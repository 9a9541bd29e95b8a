/*
 * Serves the latest notifications, registers devices for pushes and lets an operator post a
 * notification. The list is read directly in the handler, while the other two hand a job to the
 * writer and answer with what the job returns. An operator's post must pass the loopback check,
 * the key check and the body check, in that order, before a job is made; the job stores it and
 * then queues it to the hub.
 */
#include "server/NotificationHub.h"
#include "server/db/AccountStore.h"
#include "server/db/DatabaseWriter.h"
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

// The x-admin-key header wins, even when it is empty; the bearer token is read only if that header
// is absent.
QByteArray admin_key_of(const QHttpServerRequest& request) {
    for (const auto& [name, value] : request.headers()) {
        if (name.compare("x-admin-key", Qt::CaseInsensitive) == 0) {
            return value.trimmed();
        }
    }
    return http::bearer_token(request).toUtf8();
}

// On the writer's thread with its stores.
QHttpServerResponse register_push_token(AccountStore& accounts, NotificationStore& notices,
                                        const http::ApiCall& call) {
    const auto body = call.body_object();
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
    const auto user = accounts.user_for_token(call.bearer);
    // user is tested first, because the two comparisons after it read its value.
    if (!user || (owner != *user && owner != AccountStore::player_id_for_user(*user))) {
        return http::error(http::Status::Unauthorized,
                           QStringLiteral("Sign in as this user to register its device."));
    }
    // save_push_token() has the last word on the values; when it returns false the answer is the
    // same as for a missing field.
    if (!notices.save_push_token(owner, token)) {
        return http::error(http::Status::BadRequest,
                           QStringLiteral("A user id and a token are needed."));
    }
    return QHttpServerResponse(QJsonObject{{QStringLiteral("success"), true}});
}

} // namespace

void HttpApi::_register_notification_routes(QHttpServer& http, const QString& admin_key) {
    using Method = QHttpServerRequest::Method;
    http.route(QStringLiteral("/api/notifications"), Method::Get,
               [this](const QHttpServerRequest& r) { return _notifications(r); });
    http.route(QStringLiteral("/api/notifications/register-token"), Method::Post,
               [this](const QHttpServerRequest& r) {
                   // ApiCall::of() copies the request now, since the job runs on the writer's
                   // thread and must not refer to r.
                   return _write(
                       [call = http::ApiCall::of(r)](AccountStore& a, NotificationStore& n) {
                           return register_push_token(a, n, call);
                       });
               });
    // Without a configured key the operator endpoint does not exist.
    if (!admin_key.isEmpty()) {
        // The key is hashed once here, and the route keeps the digest instead of the key.
        http.route(QStringLiteral("/api/admin/notifications"), Method::Post,
                   [this, hash = key_hash(admin_key.toUtf8())](const QHttpServerRequest& r) {
                       return _admin_notification(r, hash);
                   });
    }
}

QHttpServerResponse HttpApi::_notifications(const QHttpServerRequest& request) {
    bool ok = false;
    int limit =
        request.query().queryItemValue(QStringLiteral("limit"), QUrl::FullyDecoded).toInt(&ok);
    // A limit that is missing, not a number or too big for an int falls back to the default; one
    // that parses, such as limit=5, is passed on as it is.
    if (!ok) {
        limit = NotificationStore::DEFAULT_LIMIT;
    }
    return QHttpServerResponse(_notices.latest(limit));
}

QFuture<QHttpServerResponse> HttpApi::_admin_notification(const QHttpServerRequest& request,
                                                          const QByteArray& expected_hash) {
    // Behind a trusted proxy on this machine, the client it names must be on this machine too.
    if (!_proxies.client(request).isLoopback()) {
        // Checked before the key, so a caller elsewhere gets 403 whether or not its key is right.
        return http::ready(http::error(
            http::Status::Forbidden, QStringLiteral("Only this machine may post notifications.")));
    }
    // Hashes have one length, so the comparison takes the same time whatever the key.
    const QByteArray given = key_hash(admin_key_of(request));
    // Both sides are SHA-256 digests of 32 bytes, so given.size() fits expected_hash as well.
    if (CRYPTO_memcmp(given.constData(), expected_hash.constData(), size_t(given.size())) != 0) {
        return http::ready(
            http::error(http::Status::Unauthorized, QStringLiteral("Wrong admin key.")));
    }
    const auto body = http::ApiCall::of(request).body_object();
    if (!body) {
        return http::ready(
            http::error(http::Status::BadRequest, QStringLiteral("The body must be an object.")));
    }
    // Stored first, then pushed to the connected clients on the hub's thread.
    return _write([item = *body, hub = &_hub](AccountStore&, NotificationStore& notices) {
        const auto stored = notices.add(item);
        if (!stored) {
            return http::error(http::Status::BadRequest, QStringLiteral("A title is needed."));
        }
        // The job is on the writer's thread, so the post is queued to the hub's own. stored is
        // captured by value because the job may return before the post runs.
        QMetaObject::invokeMethod(
            hub, [hub, stored] { hub->post(*stored); }, Qt::QueuedConnection);
        return QHttpServerResponse(QJsonObject{{QStringLiteral("success"), true},
                                               {QStringLiteral("notification"), *stored}});
    });
}

} // namespace gw
