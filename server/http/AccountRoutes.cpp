#include "server/Nickname.h"
#include "server/db/AccountStore.h"
#include "server/db/DatabaseWriter.h"
#include "server/http/HttpApi.h"
#include "server/http/HttpReplies.h"
#include "server/realtime/RealtimeService.h"

#include "core/JsonRead.h"

#include <QHttpServer>

namespace gw {

namespace {

using http::ApiCall;

QJsonObject sign_in_reply(const SignIn& sign_in) {
    QJsonObject reply = HttpApi::account_json(sign_in.account);
    reply.insert(QStringLiteral("success"), true);
    reply.insert(QStringLiteral("token"), sign_in.token);
    return reply;
}

QJsonObject progress_json(const AccountRecord& a) {
    QJsonObject reply = HttpApi::account_json(a);
    reply.insert(QStringLiteral("success"), true);
    return reply;
}

// The account a call acts for (its owner's token checked) and the call's body object; else
// the refusal to send.
std::optional<QHttpServerResponse> read_owned_body(const ApiCall& call,
                                                   const AccountStore& accounts, QString& user_id,
                                                   QJsonObject& body) {
    user_id = call.query_value(QStringLiteral("userId"));
    if (auto refusal = http::refuse_unless_owner(call, accounts, user_id)) {
        return refusal;
    }
    const auto object = call.body_object();
    if (!object) {
        return http::error(http::Status::BadRequest, QStringLiteral("The body must be an object."));
    }
    body = *object;
    return std::nullopt;
}

// The writes below run on the writer's thread with its stores.

QHttpServerResponse set_nickname(AccountStore& accounts, const ApiCall& call) {
    QString user_id;
    QJsonObject body;
    if (auto refusal = read_owned_body(call, accounts, user_id, body)) {
        return std::move(*refusal);
    }
    const QString typed = json::read_string(body, QLatin1StringView("nickname"));
    if (nickname::refused(nickname::clean(typed))) {
        return http::error(http::Status::BadRequest,
                           QStringLiteral("Please choose another nickname."));
    }
    const auto name = accounts.set_nickname(user_id, typed);
    if (!name) {
        return http::error(http::Status::BadRequest, QStringLiteral("The nickname is empty."));
    }
    return QHttpServerResponse(
        QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("nickname"), *name}});
}

} // namespace

void HttpApi::_register_account_routes(QHttpServer& http) {
    using Method = QHttpServerRequest::Method;
    http.route(QStringLiteral("/api/auth/guest-login"), Method::Post,
               [this](const QHttpServerRequest& r) { return _guest_login(r); });
    http.route(QStringLiteral("/api/auth/firebase-login"), Method::Post,
               [this](const QHttpServerRequest& r) { return _firebase_login(r); });
    http.route(QStringLiteral("/api/auth/set-nickname"), Method::Post,
               [this](const QHttpServerRequest& r) {
                   return _write([call = ApiCall::of(r)](AccountStore& a, NotificationStore&) {
                       return set_nickname(a, call);
                   });
               });
    http.route(QStringLiteral("/api/auth/profile"), Method::Get,
               [this](const QHttpServerRequest& r) { return _profile(r); });
    http.route(QStringLiteral("/api/auth/progress"), Method::Post,
               [this](const QHttpServerRequest& r) { return _progress(r); });
}

// The report's figures are the client's word; the server credits what its own rooms recorded
// for the account, and the report only asks it to do so now.
QFuture<QHttpServerResponse> HttpApi::_progress(const QHttpServerRequest& request) {
    const ApiCall call = ApiCall::of(request);
    const QString user_id = call.query_value(QStringLiteral("userId"));
    if (auto refusal = http::refuse_unless_owner(call, _accounts, user_id)) {
        return http::ready(std::move(*refusal));
    }
    if (!call.body_object()) {
        return http::ready(
            http::error(http::Status::BadRequest, QStringLiteral("The body must be an object.")));
    }
    return _settle(user_id);
}

QFuture<QHttpServerResponse> HttpApi::_settle(const QString& user_id) {
    const Earned earned = _realtime.ledger().settle(user_id);
    return _write(
        [user_id, earned, realtime = &_realtime](AccountStore& accounts, NotificationStore&) {
            const auto account = accounts.add_progress(user_id, earned.score_gained, earned.kills,
                                                       earned.best_score, earned.matches_completed);
            if (!account) {
                // Kept for the next settling; the ledger lives on the thread that ticks.
                QMetaObject::invokeMethod(
                    realtime,
                    [realtime, user_id, earned] { realtime->ledger().restore(user_id, earned); },
                    Qt::QueuedConnection);
                return http::error(http::Status::InternalServerError,
                                   QStringLiteral("The progress could not be saved."));
            }
            return QHttpServerResponse(progress_json(*account));
        });
}

QFuture<QHttpServerResponse> HttpApi::_guest_login(const QHttpServerRequest& request) {
    // Every guest sign-in makes an account, so one address makes only a few a minute.
    if (!_guest_logins.take(_client_key(request), _clock.monotonic_ms())) {
        return http::ready(
            http::error(http::Status::TooManyRequests,
                        QStringLiteral("Too many sign-ins from here, wait a minute.")));
    }
    const QString nickname = json::read_string(
        ApiCall::of(request).body_object().value_or(QJsonObject()), QLatin1StringView("nickname"));
    return _write([nickname](AccountStore& accounts, NotificationStore&) {
        const auto sign_in = accounts.create_guest(nickname);
        if (!sign_in) {
            return http::error(http::Status::InternalServerError,
                               QStringLiteral("The account could not be made."));
        }
        return QHttpServerResponse(sign_in_reply(*sign_in));
    });
}

QFuture<QHttpServerResponse> HttpApi::_firebase_login(const QHttpServerRequest& request) {
    // The client reads "success" and "message" of any object reply, so refusals say why.
    if (!_google) {
        return http::ready(
            http::error(http::Status::ServiceUnavailable,
                        QStringLiteral("Google sign-in is not set up on this server.")));
    }
    const auto body = ApiCall::of(request).body_object();
    if (!body) {
        return http::ready(
            http::error(http::Status::BadRequest, QStringLiteral("The body must be an object.")));
    }
    const QString id_token = json::read_string(*body, QLatin1StringView("idToken"));
    const QString kid = GoogleTokenVerifier::key_id(id_token);
    if (!kid.isEmpty() && !_google->knows_key(kid)) {
        // Google rotates its keys; a new one is fetched for the next attempt.
        _google_keys->refresh_early();
    }
    QString reason;
    const auto identity = _google->verify(id_token, _clock.unix_seconds(), &reason);
    if (!identity) {
        return http::ready(http::error(http::Status::Unauthorized, reason));
    }
    const QString preferred = json::read_string(*body, QLatin1StringView("preferredNickname"));
    return _write([identity = *identity, preferred](AccountStore& accounts, NotificationStore&) {
        const auto sign_in = accounts.sign_in_google(identity.subject, identity.email, preferred);
        if (!sign_in) {
            return http::error(http::Status::InternalServerError,
                               QStringLiteral("The account could not be opened."));
        }
        return QHttpServerResponse(sign_in_reply(*sign_in));
    });
}

QHttpServerResponse HttpApi::_profile(const QHttpServerRequest& request) {
    const ApiCall call = ApiCall::of(request);
    const QString user_id = call.query_value(QStringLiteral("userId"));
    if (auto refusal = http::refuse_unless_owner(call, _accounts, user_id)) {
        return std::move(*refusal);
    }
    const auto account = _accounts.find(user_id);
    if (!account) {
        return http::error(http::Status::NotFound, QStringLiteral("Unknown account."));
    }
    return QHttpServerResponse(progress_json(*account));
}

} // namespace gw
