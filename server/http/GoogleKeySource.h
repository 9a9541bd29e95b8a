#pragma once

#include "server/http/GoogleTokenVerifier.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QObject>
#include <QTimer>

namespace gw {

// Keeps the verifier's keys current from a JWKS file or URL. A URL is fetched at start and
// every hour; a token signed by an unknown key asks for an early refresh, at most once a minute.
class GoogleKeySource : public QObject {
    Q_OBJECT
public:
    static constexpr int REFRESH_MS = 3600 * 1000;
    static constexpr qint64 MIN_EARLY_REFRESH_MS = 60 * 1000;
    static constexpr qint64 MAX_DOCUMENT_BYTES = 1 << 20;

    GoogleKeySource(GoogleTokenVerifier& verifier, QString source, QObject* parent = nullptr);

    // Loads a file at once; starts fetching a URL. False when the source cannot be used.
    bool start(QString* error);
    void refresh_early();

Q_SIGNALS:
    void keys_loaded(int count);

private:
    bool _is_url() const;
    void _load();
    void _take(const QByteArray& document);

    GoogleTokenVerifier& _verifier;
    QString _source;
    QNetworkAccessManager _network;
    QTimer _timer;
    QElapsedTimer _since_load;
    bool _fetching = false;
};

} // namespace gw
