#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QOAuth2AuthorizationCodeFlow;

namespace gw {

class LoopbackReplyHandler;

// Where the desktop sign-in talks to. The build fixes the defaults (Google's endpoints and the
// game's installed-app client); the environment overrides them, which the tests use.
struct GoogleSignInSettings {
    static constexpr const char* ENV_AUTHORIZATION_URL = "GILLWICK_GOOGLE_AUTH_URL";
    static constexpr const char* ENV_TOKEN_URL = "GILLWICK_GOOGLE_TOKEN_URL";
    static constexpr const char* ENV_CLIENT_ID = "GILLWICK_GOOGLE_CLIENT_ID";
    static constexpr const char* ENV_CLIENT_SECRET = "GILLWICK_GOOGLE_CLIENT_SECRET";

    QUrl authorization_url;
    QUrl token_url;
    QString client_id;
    // Installed-app clients of Google's project carry a secret that is not confidential, but it
    // still comes from the build or the environment, never from the code.
    QString client_secret;
    // How long the browser step may take before the listener closes.
    int time_limit_ms = 5 * 60 * 1000;
    // Limit for the code exchange request.
    int token_request_limit_ms = 15 * 1000;

    static GoogleSignInSettings build_defaults();
    static GoogleSignInSettings from_environment();

    // The first setting that is missing, as a short name, or empty when all are present.
    QString missing_setting() const;
};

// Google ID token for a desktop build through OAuth 2.0 for installed apps: the system browser,
// a loopback redirect on 127.0.0.1 at a random port, `state`, and PKCE S256. One sign-in runs at
// a time; starting another cancels the one in flight.
class DesktopGoogleSignIn : public QObject {
    Q_OBJECT

public:
    // Opens the authorization URL for the user; returns false when no browser could be started.
    using BrowserOpener = std::function<bool(const QUrl&)>;
    // ok with the ID token, or not ok with a message fit to show the player.
    using Callback = std::function<void(bool ok, const QString& id_token, const QString& message)>;

    explicit DesktopGoogleSignIn(
        GoogleSignInSettings settings = GoogleSignInSettings::from_environment(),
        QObject* parent = nullptr);
    ~DesktopGoogleSignIn() override;

    void set_browser_opener(BrowserOpener opener) { _open_browser = std::move(opener); }
    const GoogleSignInSettings& settings() const { return _settings; }
    // Takes effect from the next sign-in.
    void set_settings(GoogleSignInSettings settings) { _settings = std::move(settings); }

    // Starts the sign-in for the address (sent as login_hint). The callback runs once, unless
    // `context` is gone by then.
    void sign_in(const QString& email, QObject* context, Callback callback);
    void cancel();

    bool is_active() const { return _active; }
    // The loopback port of the sign-in in flight; 0 when none listens.
    quint16 listening_port() const;

private:
    void _on_callback(const QVariantMap& values);
    void _on_token_reply(int status, const QByteArray& body);
    void _fail_soon(const QString& message);
    void _finish(bool ok, const QString& id_token, const QString& message);
    void _tear_down();

    GoogleSignInSettings _settings;
    BrowserOpener _open_browser;
    QNetworkAccessManager* _network = nullptr;
    QOAuth2AuthorizationCodeFlow* _flow = nullptr;
    LoopbackReplyHandler* _handler = nullptr;
    QObject* _attempt = nullptr; // parent of the attempt's timers; its deletion cancels them
    QPointer<QObject> _context;
    bool _has_context = false;
    Callback _callback;
    QString _state;
    QString _verifier;
    bool _active = false;
    bool _callback_seen = false;
};

// Text and checks the flow relies on, open for tests.
namespace pkce {
// 43 characters from the unreserved set, drawn from the system's cryptographic source.
QString make_verifier();
// base64url(SHA-256(verifier)) without padding.
QString challenge_for(const QString& verifier);
} // namespace pkce

} // namespace gw
