#pragma once

#include <QFuture>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonObject>
#include <QUrlQuery>
#include <optional>

namespace gw {

class AccountStore;

namespace http {

using Status = QHttpServerResponse::StatusCode;

// {"success": false, "message": message} with the status.
QHttpServerResponse error(Status status, const QString& message);
// A reply that is ready now, for a handler that answers later in other cases.
QFuture<QHttpServerResponse> ready(QHttpServerResponse response);
// The token of an "Authorization: Bearer <token>" header, or "".
QString bearer_token(const QHttpServerRequest& request);

// What the handlers read of a request, copied so that it can go to the writer's thread.
struct ApiCall {
    QByteArray body;
    QUrlQuery query;
    QString bearer;
    QHostAddress remote;

    static ApiCall of(const QHttpServerRequest& request);
    // The body when it is one JSON object.
    std::optional<QJsonObject> body_object() const;
    QString query_value(const QString& key) const;
};

// Nothing when the call may act for the account; else the refusal to send: 400 without a
// user id, 404 for an unknown account, 401 when the account has sessions and the call does
// not carry one of their tokens.
std::optional<QHttpServerResponse>
refuse_unless_owner(const ApiCall& call, const AccountStore& accounts, const QString& user_id);

} // namespace http
} // namespace gw
