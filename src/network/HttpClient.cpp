/*
 * Turns request descriptions into calls on one QNetworkAccessManager and hands each outcome back
 * as a status and a body. send() takes the address from url_for(), which asks the base provider
 * anew each time, then arms a total timer and a size check that share one flag. When the reply
 * finishes, the observer and then the callback read that flag to tell a given-up request from an
 * answered one.
 */
#include "network/HttpClient.h"

#include "core/JsonRead.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

namespace gw {

HttpRequest HttpRequest::get(QString path, int time_limit_ms) {
    HttpRequest r;
    r.path = std::move(path);
    r.time_limit_ms = time_limit_ms;
    return r;
}

HttpRequest HttpRequest::post(QString path, QJsonObject body, int time_limit_ms) {
    HttpRequest r;
    r.method = "POST";
    r.path = std::move(path);
    r.body = std::move(body);
    r.time_limit_ms = time_limit_ms;
    return r;
}

HttpRequest& HttpRequest::with_query(const QString& key, const QString& value) {
    query.append({key, value});
    return *this;
}

// An error status also gives nothing here, though `body` may hold the server's explanation; a
// caller that wants it parses `body` itself.
std::optional<QJsonObject> HttpReply::object() const {
    if (status != 200)
        return std::nullopt;
    return json::parse_object(body);
}

std::optional<QJsonArray> HttpReply::array() const {
    if (status != 200)
        return std::nullopt;
    return json::parse_array(body);
}

HttpClient::HttpClient(QObject* parent)
    : QObject(parent)
    , _network(new QNetworkAccessManager(this)) {
    // A reply must come from the server asked, never from wherever it points.
    _network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

QUrl HttpClient::base_url() const {
    return _base ? _base() : QUrl();
}

// The override never adds a limit: with an override of 50, a request for 8000 gets 50, while 0 or
// a negative value stays unlimited.
int HttpClient::effective_time_limit_ms(int requested_ms) const {
    if (requested_ms <= 0)
        return 0;
    return _limit_override_ms > 0 ? _limit_override_ms : requested_ms;
}

// setPath takes the path as decoded text, so a '?' in it is escaped and parameters have to come
// through `query`. Keys and values are encoded before joining: the value "a&b" travels as "a%26b"
// and cannot split into two pairs.
QUrl HttpClient::url_for(const HttpRequest& request) const {
    QUrl url = base_url();
    url.setPath(request.path);
    if (!request.query.isEmpty()) {
        QByteArray q;
        for (const auto& [key, value] : request.query) {
            if (!q.isEmpty())
                q += '&';
            q += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
        }
        url.setQuery(QString::fromLatin1(q), QUrl::StrictMode);
    }
    return url;
}

void HttpClient::send(const HttpRequest& request, QObject* context, Callback callback) {
    QNetworkRequest req(url_for(request));
    req.setRawHeader("Accept", "application/json");
    if (!request.bearer_token.isEmpty())
        req.setRawHeader("Authorization", "Bearer " + request.bearer_token.toUtf8());

    QNetworkReply* reply = nullptr;
    if (request.body) {
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        const QByteArray data = QJsonDocument(*request.body).toJson(QJsonDocument::Compact);
        reply = _network->sendCustomRequest(req, request.method, data);
    } else {
        reply = _network->sendCustomRequest(req, request.method);
    }

    // The limit is a total one: a server that trickles bytes must not keep a request alive
    // (a transfer time-out only fires after that long without a byte). Aborting finishes the
    // reply as "no reply", even when a status line had already arrived.
    auto no_reply = std::make_shared<bool>(false);
    if (const int limit = effective_time_limit_ms(request.time_limit_ms); limit > 0) {
        auto* timer = new QTimer(reply);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, reply, [reply, no_reply] {
            *no_reply = true;
            // Aborting makes the reply emit finished, whose handlers below read the flag, so it
            // has to be set first.
            reply->abort();
        });
        timer->start(limit);
    }

    // A body past the limit is not read into memory; the reply ends as "no reply".
    reply->setReadBufferSize(MAX_REPLY_BYTES + 1);
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [reply, no_reply](qint64 received, qint64 total) {
                // `total` is -1 when the server announces no length, so the bytes received are
                // checked too. The buffer's one extra byte lets a body that is too long show
                // itself.
                if (received > MAX_REPLY_BYTES || total > MAX_REPLY_BYTES) {
                    *no_reply = true;
                    reply->abort();
                }
            });

    // The reply is freed whatever happens to the context.
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    // Connected ahead of the callback because slots run in connection order. A failed connection
    // reaches the observer as status 0; a request given up by the timer or the size check does not
    // reach it.
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, no_reply, account = request.account] {
                if (_observer && !*no_reply)
                    _observer(account,
                              reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
            });
    // The reply can still be read here, as deleteLater frees it only once control is back in the
    // event loop.
    connect(reply, &QNetworkReply::finished, context ? context : this,
            [reply, no_reply, callback = std::move(callback)] {
                HttpReply out;
                if (!*no_reply)
                    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                if (out.status != 0)
                    out.body = reply->readAll();
                if (callback)
                    callback(out);
            });
}

} // namespace gw
