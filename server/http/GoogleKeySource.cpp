/*
 * Feeds key documents to the token verifier from either a local file or a URL. A file is read on
 * the spot, so start can report at once whether it gave a key; a URL is fetched asynchronously, so
 * start succeeds before any key has arrived. Every load goes through _load and ends, if a document
 * came, in _take, which signals only when the verifier accepted keys.
 */
#include "server/http/GoogleKeySource.h"

#include <QFile>
#include <QHostAddress>
#include <QNetworkReply>
#include <QUrl>
#include <cstdio>

namespace gw {

GoogleKeySource::GoogleKeySource(GoogleTokenVerifier& verifier, QString source, QObject* parent)
    : QObject(parent)
    , _verifier(verifier)
    , _source(std::move(source)) {
    _timer.setInterval(REFRESH_MS);
    // Only start() sets the timer running, and only for a URL; a file is read again only through
    // refresh_early.
    connect(&_timer, &QTimer::timeout, this, &GoogleKeySource::_load);
}

bool GoogleKeySource::_is_url() const {
    return _source.startsWith(QLatin1StringView("https://")) ||
           _source.startsWith(QLatin1StringView("http://"));
}

bool GoogleKeySource::start(QString* error) {
    if (_is_url()) {
        const QUrl url(_source);
        // Keys fetched in the clear could be swapped on the way; plain http only on this machine.
        const bool loopback =
            QHostAddress(url.host()).isLoopback() || url.host() == QLatin1StringView("localhost");
        if (!url.isValid() || (url.scheme() != QLatin1StringView("https") && !loopback)) {
            *error = QStringLiteral("--google-jwks needs an https URL or a file");
            return false;
        }
        _load();
        _timer.start();
        return true;
    }
    _load();
    if (_verifier.key_count() == 0) {
        *error = QStringLiteral("--google-jwks %1 holds no usable RSA key").arg(_source);
        return false;
    }
    return true;
}

void GoogleKeySource::refresh_early() {
    // The clock restarts with each load, failed ones included, so a broken source is not retried
    // early within the minute either.
    if (_since_load.isValid() && _since_load.elapsed() < MIN_EARLY_REFRESH_MS) {
        return;
    }
    _load();
}

void GoogleKeySource::_load() {
    _since_load.start();
    if (!_is_url()) {
        QFile file(_source);
        if (file.open(QIODevice::ReadOnly)) {
            _take(file.read(MAX_DOCUMENT_BYTES));
        }
        return;
    }
    if (_fetching) {
        return;
    }
    // Allows one fetch at a time. The finished signal also comes after an error or the 10 second
    // timeout, so the flag is cleared on failure too.
    _fetching = true;
    QNetworkRequest request{QUrl(_source)};
    request.setTransferTimeout(10000);
    QNetworkReply* reply = _network.get(request);
    // Passing this as context drops the handler if the object is destroyed before the reply ends.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        _fetching = false;
        if (reply->error() != QNetworkReply::NoError) {
            std::fprintf(stderr, "[GoogleKeySource] Fetching keys failed: %s\n",
                         qPrintable(reply->errorString()));
            return;
        }
        _take(reply->read(MAX_DOCUMENT_BYTES));
    });
}

void GoogleKeySource::_take(const QByteArray& document) {
    const int count = _verifier.set_jwks(document);
    // Zero means the verifier kept its earlier keys, so there is no change to signal.
    if (count == 0) {
        std::fprintf(stderr, "[GoogleKeySource] No usable key in %s\n", qPrintable(_source));
        return;
    }
    Q_EMIT keys_loaded(count);
}

} // namespace gw
