/*
 * Checks the desktop Google sign-in through success, refusal, bad settings and cancellation. A
 * typical test starts a sign-in whose browser opener only stores the address, fetches that
 * address, and then requests the resulting redirect, sometimes altered, from the sign-in's
 * loopback listener; the answer lands in an Outcome. What the identity server received comes back
 * as JSON lines on its standard output, gathered in one event list that is emptied before each
 * test. The full-flow test must run before the login test, which reuses the ID token it obtained.
 */
#include "core/Storage.h"
#include "network/NetworkManager.h"
#include "platform/CredentialStore.h"
#include "platform/DesktopGoogleSignIn.h"
#include "platform/NativePlugin.h"
#include "support/ConsoleCapture.h"
#include "support/ScriptedHttpServer.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace gw;

namespace {

// A reference and not a copy, so clearing it in init empties the capture itself.
QStringList& g_console = gw::test::ConsoleCapture::lines();

// The done flag separates "not answered yet" from "answered with a failure", which ok alone could
// not show.
struct Outcome {
    bool done = false;
    bool ok = false;
    QString id_token;
    QString message;
};

// Makes the "browser" record the address the sign-in opens instead of showing it.
void capture_browser(gw::DesktopGoogleSignIn& signin, QUrl& opened) {
    // Returning true tells the sign-in that the browser opened; another test returns false to see
    // the failure. The address is written through a reference, so the caller's variable must
    // outlive the opener's use.
    signin.set_browser_opener([&opened](const QUrl& url) {
        opened = url;
        return true;
    });
}

// Starts a sign-in whose answer lands in out.
void start(gw::DesktopGoogleSignIn& signin, const QString& email, Outcome& out) {
    // The null context means no object's deletion can drop the callback. Since out is held by
    // reference, it must stay alive until the answer has come.
    signin.sign_in(email, nullptr, [&out](bool ok, const QString& token, const QString& message) {
        out = {true, ok, token, message};
    });
}

} // namespace

// The desktop sign-in end to end against a real OpenID Connect server on loopback, with the
// test playing the browser.
class TestGoogleSignIn : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void full_flow_gives_id_token_with_pkce_and_keeps_secrets_quiet();
    void obtained_token_is_what_google_login_posts();
    void refused_answers_data();
    void refused_answers();
    void code_exchange_refusal_is_reported();
    void missing_settings_fail_clearly_data();
    void missing_settings_fail_clearly();
    void browser_that_cannot_open_fails();
    void callback_after_context_is_gone_is_dropped();
    void new_sign_in_cancels_the_one_in_flight();

private:
    bool start_mock(QProcess& p, QString* issuer, const QString& mode = {});
    QJsonObject next_event(QProcess& p, const QString& kind, int wait_ms = 10000);
    GoogleSignInSettings settings_for(const QString& issuer) const;
    QUrl browse_to_redirect(const QUrl& authorization_url);
    int get(const QUrl& url);

    QProcess _mock;
    QString _issuer;
    // Holds events read from a mock but not yet asked for. A second mock started by a test adds to
    // the same list, so an event does not tell which process sent it.
    QList<QJsonObject> _events;
    QNetworkAccessManager _browser;
    // Carries the token from the full-flow test to the login test. Empty means the full flow did
    // not get that far, and the login test then skips.
    QString _obtained_id_token;
};

// Starts a mock and waits for it to report its address, which goes into issuer. Gives false if the
// process does not start within 5 seconds or no usable address arrives.
bool TestGoogleSignIn::start_mock(QProcess& p, QString* issuer, const QString& mode) {
    // Setting a process environment replaces the inherited one entirely, so the mode is added to a
    // copy of the system's; otherwise node would lose variables such as PATH.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!mode.isEmpty())
        env.insert(QStringLiteral("MOCK_TOKEN_MODE"), mode);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QStringLiteral(REPO_ROOT));
    p.start(QStandardPaths::findExecutable(QStringLiteral("node")),
            {QStringLiteral(OIDC_MOCK_SCRIPT)});
    if (!p.waitForStarted(5000))
        return false;
    const QJsonObject e = next_event(p, QStringLiteral("listening"));
    *issuer = e.value(QLatin1String("issuer")).toString();
    return !issuer->isEmpty();
}

// Takes the first queued event of this kind and keeps the rest, so tests may ask for events in
// another order than they arrived. With the default wait it makes up to 200 rounds; the 200 ms
// wait used to show that no event came makes 4. An empty object means none was found or the
// process ended.
QJsonObject TestGoogleSignIn::next_event(QProcess& p, const QString& kind, int wait_ms) {
    for (int i = 0; i < wait_ms / 50; ++i) {
        while (p.canReadLine()) {
            const QJsonObject o = QJsonDocument::fromJson(p.readLine()).object();
            _events << o;
        }
        for (qsizetype k = 0; k < _events.size(); ++k)
            if (_events[k].value(QLatin1String("event")).toString() == kind)
                return _events.takeAt(k);
        if (p.state() == QProcess::NotRunning)
            break;
        // Returns early when output arrives. It watches only this process, so the application's
        // own events, such as network replies, are handled separately on the next line.
        p.waitForReadyRead(50);
        QCoreApplication::processEvents();
    }
    return {};
}

// A skip here skips every test in the class, as nearly all of them need the mock's address.
void TestGoogleSignIn::initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        QSKIP("node is not installed; the desktop sign-in tests need it");
    if (!QDir(QStringLiteral(REPO_ROOT "/node_modules/oauth2-mock-server")).exists())
        QSKIP("oauth2-mock-server is not installed; run npm ci at the repository root");
    QVERIFY2(start_mock(_mock, &_issuer), "the OpenID Connect mock did not start");
    gw::test::ConsoleCapture::install();
}

void TestGoogleSignIn::cleanupTestCase() {
    gw::test::ConsoleCapture::uninstall();
    if (_mock.state() != QProcess::NotRunning) {
        _mock.closeWriteChannel();
        if (!_mock.waitForFinished(3000))
            _mock.kill();
    }
}

// Runs before each test and each data row. Without it, a token event left by a successful sign-in
// would make a refused row look as if it had reached the code exchange. Lines already waiting in
// the pipe are thrown away for the same reason.
void TestGoogleSignIn::init() {
    g_console.clear();
    _events.clear();
    while (_mock.canReadLine())
        _mock.readLine();
}

GoogleSignInSettings TestGoogleSignIn::settings_for(const QString& issuer) const {
    GoogleSignInSettings s;
    s.authorization_url = QUrl(issuer + QStringLiteral("/authorize"));
    s.token_url = QUrl(issuer + QStringLiteral("/token"));
    s.client_id = QStringLiteral("gillwick-test-client");
    s.client_secret = QStringLiteral("test-client-secret");
    // Longer than the 5 and 10 second waits in the tests, so an attempt that hangs fails the
    // test's own wait before this limit can end it.
    s.time_limit_ms = 20000;
    return s;
}

// GETs the authorization URL as a browser would and returns where the server redirects to.
QUrl TestGoogleSignIn::browse_to_redirect(const QUrl& authorization_url) {
    QNetworkRequest req(authorization_url);
    // Following the redirect automatically would deliver the answer to the listener at once, and
    // tests could no longer inspect or alter it first.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = _browser.get(req);
    // Connecting after the request was made is early enough, because finished is emitted from the
    // event loop, which runs only inside the wait.
    QSignalSpy done(reply, &QNetworkReply::finished);
    if (!done.wait(5000))
        return {};
    reply->deleteLater();
    // Resolving against the request address also handles a relative redirect. The reply is still
    // readable here, as deleteLater acts only once control is back in the event loop.
    return authorization_url.resolved(
        reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
}

// Gives the HTTP status, or 0 when no response arrived, since a missing attribute converts to
// zero. The wait keeps the event loop running, which the listener in this same thread needs in
// order to answer.
int TestGoogleSignIn::get(const QUrl& url) {
    QNetworkReply* reply = _browser.get(QNetworkRequest(url));
    QSignalSpy done(reply, &QNetworkReply::finished);
    done.wait(5000);
    reply->deleteLater();
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

void TestGoogleSignIn::full_flow_gives_id_token_with_pkce_and_keeps_secrets_quiet() {
    DesktopGoogleSignIn signin(settings_for(_issuer));
    QUrl opened;
    capture_browser(signin, opened);
    Outcome out;
    // The plus sign is deliberate input: sent unescaped in a query it could be read as a space, so
    // the later login_hint check would catch lost escaping.
    start(signin, QStringLiteral("kid+fish@example.com"), out);
    // There is no wait before this check, so the opener has to be called within sign_in itself.
    QVERIFY(opened.isValid());
    // Kept in a variable because the object reports 0 once its listener closes, and the port is
    // probed again at the end.
    const quint16 port = signin.listening_port();
    QVERIFY(port != 0);

    const QUrlQuery q(opened);
    QCOMPARE(q.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
    // The redirect address is itself a URL inside a query, so it arrives percent-encoded and has
    // to be fully decoded before its host and port can be read.
    const QString redirect = q.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded);
    QCOMPARE(QUrl(redirect).host(), QStringLiteral("127.0.0.1"));
    QCOMPARE(QUrl(redirect).port(), int(port));

    // The browser follows the server's redirect to the loopback listener.
    const QUrl back = browse_to_redirect(opened);
    QCOMPARE(back.port(), int(port));
    const QString code = QUrlQuery(back).queryItemValue(QStringLiteral("code"));
    QVERIFY(!code.isEmpty());
    // The listener answers the browser with a page before the sign-in is finished; the code
    // exchange may still be running, hence the wait that follows.
    QCOMPARE(get(back), 200);
    QTRY_VERIFY_WITH_TIMEOUT(out.done, 10000);
    QVERIFY2(out.ok, qPrintable(out.message));

    // What the server saw: the address intact, the scope, and a verifier matching the challenge.
    const QJsonObject authorize = next_event(_mock, QStringLiteral("authorize"));
    const QJsonObject aq = authorize.value(QLatin1String("query")).toObject();
    QCOMPARE(aq.value(QLatin1String("login_hint")).toString(),
             QStringLiteral("kid+fish@example.com"));
    QCOMPARE(aq.value(QLatin1String("scope")).toString(), QStringLiteral("openid email profile"));
    const QString challenge = aq.value(QLatin1String("code_challenge")).toString();
    const QJsonObject token = next_event(_mock, QStringLiteral("token"));
    const QJsonObject body = token.value(QLatin1String("body")).toObject();
    const QString verifier = body.value(QLatin1String("code_verifier")).toString();
    // PKCE allows verifiers of 43 to 128 characters.
    QVERIFY(verifier.size() >= 43 && verifier.size() <= 128);
    // The challenge went out with the first request and the verifier with the second. Deriving one
    // from the other again shows that both belong to the same attempt.
    QCOMPARE(pkce::challenge_for(verifier), challenge);
    QCOMPARE(body.value(QLatin1String("grant_type")).toString(),
             QStringLiteral("authorization_code"));
    QCOMPARE(body.value(QLatin1String("client_id")).toString(),
             QStringLiteral("gillwick-test-client"));

    // The ID token is the server's signed token for this client.
    const QList<QByteArray> parts = out.id_token.toLatin1().split('.');
    QCOMPARE(parts.size(), 3);
    const QJsonObject claims =
        QJsonDocument::fromJson(QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding))
            .object();
    QCOMPARE(claims.value(QLatin1String("aud")).toString(), QStringLiteral("gillwick-test-client"));

    // The listener is closed after the callback.
    QTRY_COMPARE(signin.listening_port(), quint16(0));
    // A reported port of 0 would not prove that the socket is closed, so a real connection to the
    // old port must fail as well.
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(!probe.waitForConnected(2000));

    // Stored before the console checks, so a failure there does not also make the login test skip.
    _obtained_id_token = out.id_token;
    for (const QString& line : std::as_const(g_console)) {
        QVERIFY2(!line.contains(out.id_token), "the ID token reached the console");
        QVERIFY2(!line.contains(code), "the authorization code reached the console");
        QVERIFY2(!line.contains(verifier), "the verifier reached the console");
        QVERIFY2(!line.contains(QLatin1String("test-client-secret")),
                 "the secret reached the console");
    }
}

void TestGoogleSignIn::obtained_token_is_what_google_login_posts() {
    if (_obtained_id_token.isEmpty())
        QSKIP("the full flow did not produce a token");
    QTemporaryDir dir;
    Storage::set_data_dir(dir.path());
    gw::test::ScriptedHttpServer api;
    // The scripted answer is a success whatever the token, so the test turns on what the client
    // sends and how it handles that answer.
    api.route("POST /api/auth/firebase-login",
              {200, R"({"success":true,"userId":"g-1","token":"session"})"});
    MemoryCredentialStore store;
    NativePluginHost no_plugin;
    NetworkManager nm(store);
    nm.set_plugin_host(no_plugin);
    nm.server_host = QStringLiteral("127.0.0.1");
    nm.server_http_port = api.port();
    // Empty until the callback runs, so the wait below ends on an answer of either kind and the
    // value is checked after it.
    std::optional<bool> ok;
    nm.login_with_firebase_google(_obtained_id_token, QStringLiteral("Kid"), nullptr,
                                  [&](bool success, const QVariantMap&) { ok = success; });
    QTRY_VERIFY(ok);
    QVERIFY(*ok);
    const auto sent = api.last(QStringLiteral("/api/auth/firebase-login"));
    QVERIFY(sent);
    QCOMPARE(
        QJsonDocument::fromJson(sent->body).object().value(QLatin1String("idToken")).toString(),
        _obtained_id_token);
    QCOMPARE(nm.auth_provider, QStringLiteral("google"));
    for (const QString& line : std::as_const(g_console))
        QVERIFY2(!line.contains(_obtained_id_token), "the ID token reached the console");
}

// The first column names the change made to the server's redirect, and the second is a fragment
// the failure message must contain. For the error rows the text after the equals sign becomes the
// error value.
void TestGoogleSignIn::refused_answers_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong state") << QStringLiteral("wrong_state")
                                 << QStringLiteral("state mismatch");
    QTest::newRow("no state") << QStringLiteral("no_state") << QStringLiteral("state mismatch");
    QTest::newRow("access denied")
        << QStringLiteral("error=access_denied") << QStringLiteral("refused (access_denied)");
    // An unexpected error value must not be echoed: the message says "unknown" in place of the
    // markup.
    QTest::newRow("other error, hostile text")
        << QStringLiteral("error=<script>") << QStringLiteral("failed (unknown)");
    QTest::newRow("no code") << QStringLiteral("no_code")
                             << QStringLiteral("no authorization code");
}

void TestGoogleSignIn::refused_answers() {
    QFETCH(QString, answer);
    QFETCH(QString, message);
    DesktopGoogleSignIn signin(settings_for(_issuer));
    QUrl opened;
    capture_browser(signin, opened);
    Outcome out;
    start(signin, QStringLiteral("kid@example.com"), out);
    QVERIFY(opened.isValid());
    const QString state = QUrlQuery(opened).queryItemValue(QStringLiteral("state"));
    // Starts from a genuine redirect and changes its query, so the listener's address and the
    // untouched parameters stay correct.
    QUrl back = browse_to_redirect(opened);
    QUrlQuery bq(back);
    if (answer == QLatin1String("wrong_state")) {
        bq.removeAllQueryItems(QStringLiteral("state"));
        bq.addQueryItem(QStringLiteral("state"), state + QStringLiteral("x"));
    } else if (answer == QLatin1String("no_state")) {
        bq.removeAllQueryItems(QStringLiteral("state"));
    } else if (answer == QLatin1String("no_code")) {
        bq.removeAllQueryItems(QStringLiteral("code"));
    } else {
        bq.clear();
        // For "error=access_denied" this yields "access_denied". The value is percent-encoded
        // before it is added, so "<script>" travels as "%3Cscript%3E".
        const QString value = answer.section(QLatin1Char('='), 1);
        bq.addQueryItem(QStringLiteral("error"),
                        QString::fromLatin1(QUrl::toPercentEncoding(value)));
        // The correct state goes along with the error; otherwise the row would end as a state
        // mismatch and never test the error handling.
        bq.addQueryItem(QStringLiteral("state"), state);
    }
    back.setQuery(bq);
    get(back);
    QTRY_VERIFY_WITH_TIMEOUT(out.done, 5000);
    QVERIFY(!out.ok);
    QVERIFY(out.id_token.isEmpty());
    QVERIFY2(out.message.contains(message), qPrintable(out.message));
    QTRY_COMPARE(signin.listening_port(), quint16(0));
    // A refused answer never reaches the code exchange.
    QVERIFY(next_event(_mock, QStringLiteral("token"), 200).isEmpty());
}

void TestGoogleSignIn::code_exchange_refusal_is_reported() {
    // Needs a process of its own, because the mode is passed in the environment at start and the
    // shared mock has to go on issuing tokens.
    QProcess refusing;
    QString issuer;
    QVERIFY(start_mock(refusing, &issuer, QStringLiteral("refuse")));
    DesktopGoogleSignIn signin(settings_for(issuer));
    QUrl opened;
    capture_browser(signin, opened);
    Outcome out;
    start(signin, QStringLiteral("kid@example.com"), out);
    get(browse_to_redirect(opened));
    QTRY_VERIFY_WITH_TIMEOUT(out.done, 10000);
    QVERIFY(!out.ok);
    // The server's error code from the token request has to survive into the message given to the
    // caller.
    QVERIFY2(out.message.contains(QLatin1String("invalid_grant")), qPrintable(out.message));
    refusing.closeWriteChannel();
    if (!refusing.waitForFinished(3000))
        refusing.kill();
}

void TestGoogleSignIn::missing_settings_fail_clearly_data() {
    QTest::addColumn<QString>("drop");
    QTest::addColumn<QString>("message");
    QTest::newRow("client id") << QStringLiteral("client_id")
                               << QStringLiteral("missing client id");
    QTest::newRow("authorization URL")
        << QStringLiteral("auth") << QStringLiteral("missing authorization URL");
    QTest::newRow("token URL") << QStringLiteral("token") << QStringLiteral("missing token URL");
}

void TestGoogleSignIn::missing_settings_fail_clearly() {
    QFETCH(QString, drop);
    QFETCH(QString, message);
    // All other settings stay valid, so the failure can only come from the one that is cleared.
    GoogleSignInSettings s = settings_for(_issuer);
    if (drop == QLatin1String("client_id"))
        s.client_id.clear();
    else if (drop == QLatin1String("auth"))
        s.authorization_url = QUrl();
    else
        s.token_url = QUrl();
    DesktopGoogleSignIn signin(s);
    bool browser_opened = false;
    // The assignment both records the call and yields true, so the opener would report success if
    // it were ever called.
    signin.set_browser_opener([&](const QUrl&) { return browser_opened = true; });
    Outcome out;
    start(signin, QStringLiteral("kid@example.com"), out);
    QTRY_VERIFY(out.done);
    QVERIFY(!out.ok);
    QVERIFY2(out.message.contains(message), qPrintable(out.message));
    QVERIFY(!browser_opened);
}

void TestGoogleSignIn::browser_that_cannot_open_fails() {
    DesktopGoogleSignIn signin(settings_for(_issuer));
    signin.set_browser_opener([](const QUrl&) { return false; });
    Outcome out;
    start(signin, QStringLiteral("kid@example.com"), out);
    QTRY_VERIFY(out.done);
    QVERIFY(!out.ok);
    QVERIFY2(out.message.contains(QLatin1String("browser")), qPrintable(out.message));
    // Checked without a retry, so the listener must already be closed by the time the failure is
    // reported.
    QCOMPARE(signin.listening_port(), quint16(0));
}

void TestGoogleSignIn::callback_after_context_is_gone_is_dropped() {
    DesktopGoogleSignIn signin(settings_for(_issuer));
    QUrl opened;
    capture_browser(signin, opened);
    bool called = false;
    // Stands in for a screen that is closed in the middle of a sign-in. It is deleted by hand
    // before the redirect is delivered, so the answer arrives when its context no longer exists.
    auto* screen = new QObject;
    signin.sign_in(QStringLiteral("kid@example.com"), screen,
                   [&](bool, const QString&, const QString&) { called = true; });
    delete screen;
    get(browse_to_redirect(opened));
    // The callback must not run, so it can't signal the end; the test waits for the attempt itself
    // to become inactive and only then checks that nothing was called.
    QTRY_VERIFY_WITH_TIMEOUT(!signin.is_active(), 10000);
    QVERIFY(!called);
}

void TestGoogleSignIn::new_sign_in_cancels_the_one_in_flight() {
    // The first attempt fails at once for want of a client id; the second is sound and must not
    // be ended by the first one's pending failure.
    GoogleSignInSettings s = settings_for(_issuer);
    s.client_id.clear();
    DesktopGoogleSignIn signin(s);
    QUrl opened;
    capture_browser(signin, opened);
    Outcome first;
    start(signin, QStringLiteral("kid@example.com"), first);
    // Replaces the settings while the first attempt's failure is still waiting to be delivered.
    signin.set_settings(settings_for(_issuer));
    Outcome second;
    start(signin, QStringLiteral("kid@example.com"), second);
    // Done without any wait, so starting the second attempt must answer the first one on the spot.
    // Its message is the cancellation and not the missing client id.
    QVERIFY(first.done);
    QVERIFY(!first.ok);
    QVERIFY2(first.message.contains(QLatin1String("cancelled")), qPrintable(first.message));
    // Runs the event loop long enough for a failure queued by the first attempt to arrive, which
    // is the moment it could wrongly end the second.
    QTest::qWait(50);
    QVERIFY(!second.done);
    QVERIFY(signin.is_active());
    get(browse_to_redirect(opened));
    QTRY_VERIFY_WITH_TIMEOUT(second.done, 10000);
    QVERIFY2(second.ok, qPrintable(second.message));
}

// These tests use only processes and sockets, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestGoogleSignIn)
#include "test_google_signin.moc"
