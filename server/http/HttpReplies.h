#pragma once

#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonObject>
#include <optional>

namespace gw {

class AccountStore;

namespace http {

using Status = QHttpServerResponse::StatusCode;

// {"success": false, "message": message} with the status.
QHttpServerResponse error(Status status, const QString& message);
// The request body when it is one JSON object.
std::optional<QJsonObject> body_object(const QHttpServerRequest& request);
// The token of an "Authorization: Bearer <token>" header, or "".
QString bearer_token(const QHttpServerRequest& request);
QString query_value(const QHttpServerRequest& request, const QString& key);

// Nothing when the request may act for the account; else the refusal to send: 400 without a
// user id, 404 for an unknown account, 401 when the account has sessions and the request
// does not carry one of their tokens.
std::optional<QHttpServerResponse> refuse_unless_owner(const QHttpServerRequest& request,
                                                       const AccountStore& accounts,
                                                       const QString& user_id);

} // namespace http
} // namespace gw
