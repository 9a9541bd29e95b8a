#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QUrl>
#include <functional>
#include <optional>
#include <utility>

class QNetworkAccessManager;

namespace gw {

// One HTTP request to the game server. The path is fixed by the caller's code; query values and
// the body may come from anywhere, because values are percent-encoded and the body is JSON.
struct HttpRequest {
    QByteArray method = "GET";
    QString path;
    QList<std::pair<QString, QString>> query;
    std::optional<QJsonObject> body;
    // Total time limit from sending to the whole reply, whatever trickles in; 0 means none.
    int time_limit_ms = 0;
    // Sent as "Authorization: Bearer <token>" when not empty.
    QString bearer_token;
    // The account (user id) the request speaks for, if any; only the reply observer reads it.
    QString account;

    static HttpRequest get(QString path, int time_limit_ms);
    static HttpRequest post(QString path, QJsonObject body, int time_limit_ms);
    HttpRequest& with_query(const QString& key, const QString& value);
};

// The outcome of one request. Status 0 means no reply at all (time-out, no connection).
struct HttpReply {
    int status = 0;
    QByteArray body;

    // The body as JSON of the expected kind, only with status 200.
    std::optional<QJsonObject> object() const;
    std::optional<QJsonArray> array() const;
};

// Sends requests to the game server's HTTP API. Every request is independent, any number may be
// in flight, and each callback runs once on the main thread, unless its context object is gone
// by then. Nothing is logged here, so no token or body can reach the console.
class HttpClient : public QObject {
    Q_OBJECT

public:
    using Callback = std::function<void(const HttpReply&)>;
    // A reply body longer than this is cut off and counts as no reply: no endpoint's answer
    // comes near it (a list of rooms is read no further than its first 200 anyway).
    static constexpr qint64 MAX_REPLY_BYTES = 8 * 1024 * 1024;

    explicit HttpClient(QObject* parent = nullptr);

    // "http://host:port", read at every request so a changed server address takes effect.
    void set_base_url_provider(std::function<QUrl()> provider) { _base = std::move(provider); }
    QUrl base_url() const;

    // Tests shorten every non-zero time limit to this; 0 keeps the limits as given.
    void set_time_limit_override_ms(int ms) { _limit_override_ms = ms; }
    int effective_time_limit_ms(int requested_ms) const;

    // The request's full URL: base + path + query, each query value percent-encoded outside the
    // RFC 3986 unreserved set.
    QUrl url_for(const HttpRequest& request) const;

    // Sees every reply's status with the request's account before the callback, whether or not
    // the callback's context still exists.
    void set_reply_observer(std::function<void(const QString& account, int status)> observer) {
        _observer = std::move(observer);
    }

    // `context` guards the callback: when it is destroyed first, the reply is dropped. Without a
    // context the callback lives as long as this client.
    void send(const HttpRequest& request, QObject* context, Callback callback);

private:
    QNetworkAccessManager* _network;
    std::function<QUrl()> _base;
    std::function<void(const QString&, int)> _observer;
    int _limit_override_ms = 0;
};

} // namespace gw
