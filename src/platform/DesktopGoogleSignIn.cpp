/*
 * Signs the user in with Google through the system browser, using the OAuth 2.0 authorization code
 * flow with PKCE, and hands an ID token to the callback. sign_in creates the state and verifier,
 * opens a loopback listener and starts the flow; the browser's redirect then arrives in
 * _on_callback and the code-exchange reply in _on_token_reply. Outcomes reach the caller through
 * _finish, which reports at most once per sign-in. The listener, flow, timer and connections of
 * one sign-in hang on its _attempt object, so dropping that object cuts off late events.
 */
#include "platform/DesktopGoogleSignIn.h"

#include "core/JsonRead.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QRandomGenerator>
#include <QTimer>

#ifndef GILLWICK_GOOGLE_CLIENT_ID_DEFAULT
#define GILLWICK_GOOGLE_CLIENT_ID_DEFAULT ""
#endif
#ifndef GILLWICK_GOOGLE_CLIENT_SECRET_DEFAULT
#define GILLWICK_GOOGLE_CLIENT_SECRET_DEFAULT ""
#endif

namespace gw {

// The loopback listener. It also takes the code-exchange reply itself, because the stock handler
// drops failed replies without a word, which would leave the sign-in waiting for ever.
class LoopbackReplyHandler : public QOAuthHttpServerReplyHandler {
    Q_OBJECT

public:
    using QOAuthHttpServerReplyHandler::QOAuthHttpServerReplyHandler;

    void networkReplyFinished(QNetworkReply* reply) override {
        reply->deleteLater();
        // Without any HTTP answer the attribute is unset and toInt() gives 0, which
        // _on_token_reply reads as an unreachable server.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The base class is not called, so the flow never processes the tokens itself;
        // _on_token_reply is where the exchange ends.
        Q_EMIT token_reply(status, reply->readAll());
    }

Q_SIGNALS:
    void token_reply(int status, const QByteArray& body);
};

namespace {

QString env_or(const char* name, const QString& fallback) {
    // A variable that is set but empty counts as unset and keeps the fallback.
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? fallback : v;
}

QString random_base64url(int bytes) {
    QByteArray raw(bytes, Qt::Uninitialized);
    // The state and verifier must be unguessable, so the bytes come from the system's generator
    // and not from a seeded one.
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    return QString::fromLatin1(
        raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Codes from the outside are shown only when they look like the short codes OAuth defines.
QString safe_code(const QString& code) {
    if (code.isEmpty() || code.size() > 64)
        return QStringLiteral("unknown");
    // The check for values below 128 is needed because isLetterOrNumber() also accepts letters and
    // digits of other scripts.
    for (QChar c : code)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_') &&
            c != QLatin1Char('-') && c != QLatin1Char('.'))
            return QStringLiteral("unknown");
    return code;
}

} // namespace

namespace pkce {

QString make_verifier() {
    // 32 bytes give 43 base64url characters without padding, the shortest verifier PKCE allows.
    return random_base64url(32);
}

// This is the S256 method: the server hashes the verifier it gets with the code and compares the
// result with this challenge, so hash, alphabet and missing padding must match the standard
// exactly.
QString challenge_for(const QString& verifier) {
    const QByteArray digest =
        QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
    return QString::fromLatin1(
        digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace pkce

GoogleSignInSettings GoogleSignInSettings::build_defaults() {
    GoogleSignInSettings s;
    s.authorization_url = QUrl(QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth"));
    s.token_url = QUrl(QStringLiteral("https://oauth2.googleapis.com/token"));
    s.client_id = QStringLiteral(GILLWICK_GOOGLE_CLIENT_ID_DEFAULT);
    s.client_secret = QStringLiteral(GILLWICK_GOOGLE_CLIENT_SECRET_DEFAULT);
    return s;
}

GoogleSignInSettings GoogleSignInSettings::from_environment() {
    GoogleSignInSettings s = build_defaults();
    s.authorization_url = QUrl(env_or(ENV_AUTHORIZATION_URL, s.authorization_url.toString()));
    s.token_url = QUrl(env_or(ENV_TOKEN_URL, s.token_url.toString()));
    s.client_id = env_or(ENV_CLIENT_ID, s.client_id);
    s.client_secret = env_or(ENV_CLIENT_SECRET, s.client_secret);
    return s;
}

// Returns the name of the first unusable setting, or an empty string when sign-in can start. The
// client secret is not checked because sign_in treats it as optional.
QString GoogleSignInSettings::missing_setting() const {
    if (!authorization_url.isValid() || authorization_url.scheme().isEmpty())
        return QStringLiteral("authorization URL");
    if (!token_url.isValid() || token_url.scheme().isEmpty())
        return QStringLiteral("token URL");
    if (client_id.isEmpty())
        return QStringLiteral("client id");
    return {};
}

DesktopGoogleSignIn::DesktopGoogleSignIn(GoogleSignInSettings settings, QObject* parent)
    : QObject(parent)
    , _settings(std::move(settings))
    , _open_browser([](const QUrl& url) { return QDesktopServices::openUrl(url); })
    , _network(new QNetworkAccessManager(this)) {}

DesktopGoogleSignIn::~DesktopGoogleSignIn() {
    // The callback's owner may be going away too; a sign-in cut short by destruction reports
    // nothing.
    _callback = nullptr;
    _tear_down();
}

// Also 0 once the browser's answer has arrived, since _on_callback closes the listener.
quint16 DesktopGoogleSignIn::listening_port() const {
    return _handler && _handler->isListening() ? _handler->port() : 0;
}

void DesktopGoogleSignIn::sign_in(const QString& email, QObject* context, Callback callback) {
    // The earlier caller hears of the cancellation here, before the lines below overwrite its
    // callback.
    if (_active)
        _finish(false, {}, QStringLiteral("Google sign-in was cancelled"));

    _callback = std::move(callback);
    _context = context;
    // Lets _finish tell two null contexts apart: when none was given the callback still runs, but
    // when one was given and _context now reads null it is dropped.
    _has_context = context != nullptr;
    _active = true;
    _callback_seen = false;

    // Must exist before the first _fail_soon, which uses it as the context of its timer.
    _attempt = new QObject(this);
    const QString missing = _settings.missing_setting();
    if (!missing.isEmpty()) {
        _fail_soon(QStringLiteral("Google sign-in is not configured (missing %1)").arg(missing));
        return;
    }

    _state = random_base64url(24);
    _verifier = pkce::make_verifier();
    const QString challenge = pkce::challenge_for(_verifier);

    // Port 0 lets the system choose a free port, and the LocalHost address limits the listener to
    // connections from this machine.
    _handler = new LoopbackReplyHandler(QHostAddress(QHostAddress::LocalHost), 0, _attempt);
    if (!_handler->isListening()) {
        _fail_soon(QStringLiteral("Google sign-in could not listen for the browser's answer"));
        return;
    }
    _handler->setCallbackText(
        QStringLiteral("Sign-in finished. You can close this window and return to the game."));

    // An exchange that stalls before any HTTP status arrives is aborted and shows up as status 0.
    _network->setTransferTimeout(_settings.token_request_limit_ms);
    _flow = new QOAuth2AuthorizationCodeFlow(_network, _attempt);
    _flow->setAuthorizationUrl(_settings.authorization_url);
    _flow->setAccessTokenUrl(_settings.token_url);
    _flow->setClientIdentifier(_settings.client_id);
    if (!_settings.client_secret.isEmpty())
        _flow->setClientIdentifierSharedKey(_settings.client_secret);
    _flow->setScope(QStringLiteral("openid email profile"));
    _flow->setState(_state);
    _flow->setReplyHandler(_handler);

    const QString verifier = _verifier;
    // The query builder leaves '+' as it is, which servers read as a space; an address with a
    // '+' must reach the server intact.
    QString hint = email;
    // For example, name+tag becomes name%2Btag.
    hint.replace(QLatin1Char('+'), QLatin1String("%2B"));
    // Only the challenge travels through the browser; the verifier is sent later with the code,
    // which proves that both requests come from the same program. replace() keeps one value per
    // name in the multimap. The lambda holds copies, so clearing _verifier in _tear_down does not
    // affect it.
    _flow->setModifyParametersFunction(
        [verifier, challenge, hint](QAbstractOAuth::Stage stage,
                                    QMultiMap<QString, QVariant>* params) {
            if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
                params->replace(QStringLiteral("code_challenge"), challenge);
                params->replace(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
                if (!hint.isEmpty())
                    params->replace(QStringLiteral("login_hint"), hint);
            } else if (stage == QAbstractOAuth::Stage::RequestingAccessToken) {
                params->replace(QStringLiteral("code_verifier"), verifier);
            }
        });

    connect(_handler, &QAbstractOAuthReplyHandler::callbackReceived, _attempt,
            [this](const QVariantMap& values) { _on_callback(values); });
    connect(_handler, &LoopbackReplyHandler::token_reply, _attempt,
            [this](int status, const QByteArray& body) { _on_token_reply(status, body); });
    connect(_flow, &QAbstractOAuth::authorizeWithBrowser, _attempt, [this](const QUrl& url) {
        if (!_open_browser || !_open_browser(url))
            _fail_soon(QStringLiteral("The browser could not be opened for Google sign-in"));
    });

    // One limit covers the whole sign-in, including the time spent in the browser. deleteLater()
    // leaves the old attempt alive for a moment, so the comparison stops its timer from ending a
    // newer sign-in.
    QTimer::singleShot(_settings.time_limit_ms, _attempt, [this, attempt = _attempt] {
        if (_attempt == attempt)
            _finish(false, {}, QStringLiteral("Google sign-in timed out"));
    });

    // Comes last because it triggers authorizeWithBrowser, which needs the connections and the
    // parameter function in place.
    _flow->grant();
}

void DesktopGoogleSignIn::_fail_soon(const QString& message) {
    // Reported from the event loop, like every other outcome, and only to the attempt that
    // failed: a sign-in started in between is not touched.
    QTimer::singleShot(0, _attempt, [this, attempt = _attempt, message] {
        if (_attempt == attempt)
            _finish(false, {}, message);
    });
}

void DesktopGoogleSignIn::cancel() {
    // Does nothing when no sign-in is running, as _finish returns early.
    _finish(false, {}, QStringLiteral("Google sign-in was cancelled"));
}

void DesktopGoogleSignIn::_on_callback(const QVariantMap& values) {
    if (!_active || _callback_seen)
        return;
    _callback_seen = true;
    // One answer per sign-in: nothing else may reach the listener.
    _handler->close();

    // Checked before the other values are read, so an answer with a foreign state is reported as
    // such whatever error or code it carries.
    if (values.value(QStringLiteral("state")).toString() != _state) {
        _finish(false, {},
                QStringLiteral("Google sign-in answer did not belong to this sign-in (state "
                               "mismatch)"));
        return;
    }
    const QString error = values.value(QStringLiteral("error")).toString();
    // The standard code for a user or server that declines the request, so it gets its own message
    // instead of the general failure.
    if (error == QLatin1String("access_denied")) {
        _finish(false, {}, QStringLiteral("Google sign-in was refused (access_denied)"));
        return;
    }
    if (!error.isEmpty()) {
        _finish(false, {}, QStringLiteral("Google sign-in failed (%1)").arg(safe_code(error)));
        return;
    }
    if (values.value(QStringLiteral("code")).toString().isEmpty()) {
        _finish(false, {}, QStringLiteral("Google sign-in answer held no authorization code"));
        return;
    }
    // The flow exchanges the code; the reply arrives in _on_token_reply.
}

void DesktopGoogleSignIn::_on_token_reply(int status, const QByteArray& body) {
    if (!_active)
        return;
    // Empty when the body is not a JSON object, for example an HTML error page; both later reads
    // allow for that.
    const auto reply = json::parse_object(body);
    if (status == 0) {
        _finish(false, {}, QStringLiteral("Google sign-in could not reach the token server"));
        return;
    }
    if (status != 200) {
        // OAuth servers name the reason in the body, such as invalid_grant for an expired code;
        // without one the HTTP status is shown.
        const QString code =
            reply ? json::read_string(*reply, QLatin1StringView("error")) : QString();
        if (!code.isEmpty())
            _finish(false, {},
                    QStringLiteral("Google sign-in was refused at the code exchange (%1)")
                        .arg(safe_code(code)));
        else
            _finish(
                false, {},
                QStringLiteral("Google sign-in could not exchange the code (HTTP %1)").arg(status));
        return;
    }
    const QString id_token =
        reply ? json::read_string(*reply, QLatin1StringView("id_token")) : QString();
    if (id_token.isEmpty()) {
        _finish(false, {}, QStringLiteral("Google sign-in reply held no ID token"));
        return;
    }
    _finish(true, id_token, {});
}

void DesktopGoogleSignIn::_finish(bool ok, const QString& id_token, const QString& message) {
    // The first outcome wins; a timeout or cancel that comes after it ends here.
    if (!_active)
        return;
    _active = false;
    // The callback is moved out and the sign-in fully cleared before it is called, so it may start
    // a new sign_in at once without that one being torn down.
    Callback callback = std::move(_callback);
    _callback = nullptr;
    const bool deliver = !_has_context || _context;
    _tear_down();
    if (callback && deliver)
        callback(ok, id_token, message);
}

void DesktopGoogleSignIn::_tear_down() {
    if (_handler)
        _handler->close();
    if (_attempt)
        _attempt->deleteLater();
    // Resetting the pointer at once makes the comparisons in the pending timers fail even before
    // the object is gone.
    _attempt = nullptr;
    _handler = nullptr;
    _flow = nullptr;
    _state.clear();
    _verifier.clear();
}

} // namespace gw

#include "DesktopGoogleSignIn.moc"
