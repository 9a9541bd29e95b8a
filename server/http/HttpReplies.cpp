/*
 * Builds replies, copies out what a handler needs of a request, and decides whether a call may act
 * for an account. ApiCall::of() gathers the body, query, token and address in one go, and
 * refuse_unless_owner() then works from that copy and the account store alone.
 */
#include "server/http/HttpReplies.h"

#include "server/db/AccountStore.h"

#include "core/JsonRead.h"

#include <QUrlQuery>

namespace gw::http {

QHttpServerResponse error(Status status, const QString& message) {
    return QHttpServerResponse(
        QJsonObject{{QStringLiteral("success"), false}, {QStringLiteral("message"), message}},
        status);
}

QFuture<QHttpServerResponse> ready(QHttpServerResponse response) {
    return QtFuture::makeReadyFuture(std::move(response));
}

QString bearer_token(const QHttpServerRequest& request) {
    for (const auto& [name, value] : request.headers()) {
        if (name.compare("authorization", Qt::CaseInsensitive) != 0) {
            continue;
        }
        const QByteArray v = value.trimmed();
        // "Bearer " is 7 characters and the value is already trimmed, so "Bearer abc" gives "abc"
        // and a bare "Bearer" (6) gives "".
        if (v.size() > 7 && v.left(7).compare("bearer ", Qt::CaseInsensitive) == 0) {
            return QString::fromLatin1(v.mid(7).trimmed());
        }
        // The first Authorization header decides, even if a later one carries a bearer token.
        return {};
    }
    return {};
}

ApiCall ApiCall::of(const QHttpServerRequest& request) {
    return {request.body(), request.query(), bearer_token(request), request.remoteAddress()};
}

std::optional<QJsonObject> ApiCall::body_object() const {
    return json::parse_object(body);
}

QString ApiCall::query_value(const QString& key) const {
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

std::optional<QHttpServerResponse>
refuse_unless_owner(const ApiCall& call, const AccountStore& accounts, const QString& user_id) {
    if (user_id.isEmpty()) {
        return error(Status::BadRequest, QStringLiteral("Sign in first."));
    }
    if (!accounts.find(user_id)) {
        return error(Status::NotFound, QStringLiteral("Unknown account."));
    }
    const QString& token = call.bearer;
    if (token.isEmpty()) {
        if (accounts.has_sessions(user_id)) {
            return error(Status::Unauthorized, QStringLiteral("This account needs its token."));
        }
        return std::nullopt;
    }
    // An unknown token gives an empty optional, which is unequal to any user id, so it is refused
    // too.
    if (accounts.user_for_token(token) != user_id) {
        return error(Status::Unauthorized, QStringLiteral("The token does not fit this account."));
    }
    return std::nullopt;
}

} // namespace gw::http
