// The entry screens in a real window, pressed and typed into as a player would, against the
// stand-in server: the splash hands over to the sign-in screen, a guest reaches the lobby, and a
// returning player passes sign-in without input. The Google form runs against the OpenID
// Connect mock (as Google) with the server checking the mock's ID token through the mock's key
// set: a good sign-in ends on the lobby, a refused one keeps the form open with the server's
// message in red.
#include "ServerProcess.h"
#include "app/core/AppFonts.h"
#include "app/core/GameWindow.h"
#include "app/core/ScreenManager.h"
#include "app/core/ScreensTour.h"
#include "app/core/Services.h"
#include "core/Storage.h"
#include "entry/AuthScreen.h"
#include "network/NetworkManager.h"
#include "platform/CredentialStore.h"
#include "platform/DesktopGoogleSignIn.h"
#include "ui/ParentalGate.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <QtQml/qqmlextensionplugin.h>

// These QML modules are linked in statically. Each import refers to its plugin by name, which
// registers the module and stops the linker from dropping it; without that, the screens' QML
// imports would fail at run time.
Q_IMPORT_QML_PLUGIN(Gillwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_ArenaPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_ActorsPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_EntryPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_LobbyPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_RenderPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_OceanPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_ScenesPlugin)

using namespace gw;

namespace {
constexpr const char* CLIENT_ID = "gillwick-form-test-client";
}

// Qt Test runs the private slots in declaration order, and this class depends on it:
// start_google_mock fills _issuer before form_signs_in reads it. The mock process and its event
// list are shared by the rows of form_signs_in, while game servers, data directories and windows
// are made afresh inside each test.
class TestEntryFlow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { AppFonts::install(); }

    // Plays two starts of the game against one server and one data directory. The inner braces
    // destroy the first window before the second is built, as quitting and starting again would.
    void splash_then_sign_in_then_lobby() {
        // Server files and game data live in separate temporary directories. Both are declared
        // ahead of the server, so they are deleted only after the server object has been
        // destroyed.
        QTemporaryDir server_dir;
        QTemporaryDir data;
        QVERIFY(server_dir.isValid() && data.isValid());
        ServerProcess server;
        QVERIFY2(server.start(server_dir.path()), server.output().constData());
        // Set before any window exists, so that the game starts on this empty directory and not on
        // data left by an earlier run.
        Storage::set_data_dir(data.path());
        {
            GameWindow window(*qApp, server_args(server),
                              std::make_unique<MemoryCredentialStore>());
            QVERIFY(window.start());
            ScreenManager& screens = *window.runtime().screens();
            QCOMPARE(screens.current_path(), QStringLiteral("scenes/SplashScreen"));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window.view()));
            // The splash moves on by itself after its animation.
            QTRY_COMPARE_WITH_TIMEOUT(screens.current_path(), QStringLiteral("scenes/AuthScreen"),
                                      5000);
            TourContext ui(window);
            // The later check uses endsWith because the typed text may follow characters already
            // in the field; only the typed tail is fixed.
            QVERIFY(ui.type(QStringLiteral("NicknameInput"), QStringLiteral("_Kelp")));
            QVERIFY(ui.click(QStringLiteral("GuestPlayBtn")));
            QTRY_COMPARE_WITH_TIMEOUT(screens.current_path(), QStringLiteral("scenes/MainMenu"),
                                      3000);
            QVERIFY(
                window.runtime().services().network().nickname.endsWith(QStringLiteral("_Kelp")));
        }
        {
            // The next start is a returning player's: sign-in passes without input.
            GameWindow window(*qApp, server_args(server),
                              std::make_unique<MemoryCredentialStore>());
            // Starts directly on the sign-in screen, so the splash delay plays no part. The
            // credential store is a new object, so nothing the first window put in its own store
            // can be what lets this player through; the data directory and the server are what the
            // two starts share.
            QVERIFY(window.start(GameWindow::default_size(), QStringLiteral("scenes/AuthScreen")));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window.view()));
            QVERIFY(TourContext(window).item(QStringLiteral("WelcomeCard")));
            QTRY_COMPARE_WITH_TIMEOUT(window.runtime().screens()->current_path(),
                                      QStringLiteral("scenes/MainMenu"), 3000);
        }
        // The temporary directory is deleted when this function returns, so storage has to stop
        // pointing at it first.
        Storage::set_data_dir(QString());
    }

    // This is a test function and not part of initTestCase, because a skip there would skip the
    // whole class, including the guest test that needs no mock. When it skips or fails, _issuer
    // stays empty and form_signs_in skips its rows in turn.
    void start_google_mock() {
        if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty()) {
            QSKIP("node is not installed; the Google form test needs it");
        }
        if (!QDir(QStringLiteral(REPO_ROOT "/node_modules/oauth2-mock-server")).exists()) {
            QSKIP("oauth2-mock-server is not installed; run npm ci at the repository root");
        }
        _mock.setWorkingDirectory(QStringLiteral(REPO_ROOT));
        _mock.start(QStandardPaths::findExecutable(QStringLiteral("node")),
                    {QStringLiteral(OIDC_MOCK_SCRIPT)});
        QVERIFY(_mock.waitForStarted(5000));
        // The mock's address is known only once it reports it. If the process exits or stays
        // silent until the wait runs out, next_event gives an empty object and the issuer comes
        // out empty, which the next check catches.
        _issuer = next_event(QStringLiteral("listening")).value(QLatin1String("issuer")).toString();
        QVERIFY2(!_issuer.isEmpty(), "the OpenID Connect mock did not start");
    }

    // Closing the mock's standard input gives it the chance to end by itself, and it is killed if
    // it is still running after 3 seconds. The state check covers a mock that was never started
    // because of a skip.
    void cleanupTestCase() {
        if (_mock.state() != QProcess::NotRunning) {
            _mock.closeWriteChannel();
            if (!_mock.waitForFinished(3000)) {
                _mock.kill();
            }
        }
    }

    // Both rows go through the same form and the same mock. The only input that differs is whether
    // the game server is told about the mock's keys, so a different ending comes from the server's
    // decision.
    void form_signs_in_data() {
        QTest::addColumn<bool>("server_knows_google");
        QTest::newRow("accepted, on to the lobby") << true;
        QTest::newRow("refused by the server") << false;
    }

    void form_signs_in() {
        QFETCH(bool, server_knows_google);
        if (_issuer.isEmpty()) {
            QSKIP("no OpenID Connect mock");
        }
        QTemporaryDir server_dir;
        QTemporaryDir data;
        QVERIFY(server_dir.isValid() && data.isValid());
        ServerProcess server;
        QStringList google;
        if (server_knows_google) {
            // The server must be given the same values the token will carry: the audience is the
            // client id used in the sign-in settings below, and the issuer is the mock's own
            // address. A mismatch in either would turn the accepted row into a refusal.
            google << QStringLiteral("--google-jwks") << _issuer + QStringLiteral("/jwks")
                   << QStringLiteral("--google-audience") << QString::fromLatin1(CLIENT_ID)
                   << QStringLiteral("--google-issuer") << _issuer;
        }
        QVERIFY2(server.start(server_dir.path(), 0, 7, google), server.output().constData());

        Storage::set_data_dir(data.path());
        GameWindow window(*qApp, server_args(server), std::make_unique<MemoryCredentialStore>());
        QVERIFY(window.start(GameWindow::default_size(), QStringLiteral("scenes/AuthScreen")));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window.view()));
        TourContext ui(window);
        // The screen goes away once the lobby shows.
        QPointer<AuthScreen> auth = ui.find<AuthScreen>();
        QVERIFY(auth);

        // The system browser is played by a network client that follows the mock's redirect
        // to the screen's loopback listener.
        GoogleSignInSettings settings;
        settings.authorization_url = QUrl(_issuer + QStringLiteral("/authorize"));
        settings.token_url = QUrl(_issuer + QStringLiteral("/token"));
        settings.client_id = QString::fromLatin1(CLIENT_ID);
        settings.client_secret = QStringLiteral("form-test-secret");
        settings.time_limit_ms = 20000;
        DesktopGoogleSignIn desktop(settings);
        QNetworkAccessManager browser;
        // Returning true reports the browser as opened, while the request itself goes on in the
        // event loop. Redirects are handled by hand so that the second request, to the loopback
        // listener, is a separate step. The address is captured by value because the reply
        // finishes after this function has returned.
        desktop.set_browser_opener([&browser](const QUrl& url) {
            QNetworkRequest request(url);
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                 QNetworkRequest::ManualRedirectPolicy);
            QNetworkReply* reply = browser.get(request);
            QObject::connect(reply, &QNetworkReply::finished, &browser, [reply, url, &browser] {
                const QUrl target = url.resolved(
                    reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
                reply->deleteLater();
                browser.get(QNetworkRequest(target));
            });
            return true;
        });
        auth->set_desktop_sign_in(&desktop);

        QVERIFY(ui.click(QStringLiteral("GoogleLoginButton")));
        QVERIFY(auth->google_form_visible());
        QVERIFY(
            ui.type(QStringLiteral("GoogleEmailInput"), QStringLiteral("  Kid.Fish@Example.ORG ")));
        QCOMPARE(auth->google_email(), QStringLiteral("  Kid.Fish@Example.ORG "));
        // Read before continuing, because the accepted row later expects the signed-in player to
        // carry this same nickname.
        const QString nickname = auth->google_nick();
        QVERIFY(!nickname.isEmpty());
        QVERIFY(ui.click(QStringLiteral("GoogleContinueBtn")));
        // The browser leaves the game: a grown-up answers the sum first.
        ParentalGate* gate = auth->gate();
        QVERIFY(gate && gate->visible());
        // The sum is read from the gate, so the test holds whatever two numbers it shows.
        QVERIFY(ui.type(QStringLiteral("ParentalGateInput"),
                        QString::number(gate->first() + gate->second())));
        QVERIFY(ui.click(QStringLiteral("ParentalGateCheckBtn")));
        QVERIFY(!gate->visible());

        // Waiting here also runs the event loop, which is what lets the simulated browser's
        // requests go out.
        const QJsonObject authorize = next_event(QStringLiteral("authorize"));
        QCOMPARE(authorize.value(QLatin1String("query"))
                     .toObject()
                     .value(QLatin1String("login_hint"))
                     .toString(),
                 QStringLiteral("kid.fish@example.org"));
        NetworkManager& network = window.runtime().services().network();
        if (server_knows_google) {
            QTRY_COMPARE_WITH_TIMEOUT(window.runtime().screens()->current_path(),
                                      QStringLiteral("scenes/MainMenu"), 15000);
            QCOMPARE(network.auth_provider, QStringLiteral("google"));
            QVERIFY(!network.user_id.isEmpty());
            QCOMPARE(network.nickname, nickname);
            // The screen may outlive the change of path for a moment, so its deletion is waited
            // for and not checked at once.
            QTRY_VERIFY(!auth);
        } else {
            // Both conditions are needed to know the attempt is over: the button is usable again
            // and the message no longer starts with the blue marker.
            QTRY_VERIFY_WITH_TIMEOUT(auth->google_continue_enabled() &&
                                         !auth->google_message().startsWith(QStringLiteral("🔵")),
                                     15000);
            // The server's own reason is for the log; the child reads the game's friendly line.
            QCOMPARE(auth->google_message(),
                     window.runtime().services().lang().t(QStringLiteral("google_failed")));
            QCOMPARE(auth->google_message_color(), QColor::fromRgbF(1.0f, 0.48f, 0.48f));
            QVERIFY(ui.item(QStringLiteral("GoogleFormCard")));
            QCOMPARE(window.runtime().screens()->current_path(),
                     QStringLiteral("scenes/AuthScreen"));
            // The sign-in object is declared after the window and so is destroyed before it, while
            // the screen is still alive in this row. The screen must let go of the pointer first;
            // in the accepted row it has already been deleted.
            auth->set_desktop_sign_in(nullptr);
        }
        Storage::set_data_dir(QString());
    }

private:
    // Reads the port at the time of the call, so the arguments are built after the server has
    // started.
    static QStringList server_args(const ServerProcess& server) {
        return {QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                QString::number(server.port())};
    }

    // Returns the oldest event of the given kind and removes it, leaving others queued for later
    // calls. It polls in 50 ms rounds, so 15000 gives 300 tries and a value under 50 gives none. A
    // line that isn't a JSON object becomes an empty one and matches no kind.
    QJsonObject next_event(const QString& kind, int wait_ms = 15000) {
        for (int i = 0; i < wait_ms / 50; ++i) {
            while (_mock.canReadLine()) {
                _events << QJsonDocument::fromJson(_mock.readLine()).object();
            }
            for (qsizetype k = 0; k < _events.size(); ++k) {
                if (_events[k].value(QLatin1String("event")).toString() == kind) {
                    return _events.takeAt(k);
                }
            }
            // Checked only after the output has been read and searched, so an event printed just
            // before the mock exited is still found.
            if (_mock.state() == QProcess::NotRunning) {
                break;
            }
            // A plain sleep would stall the window, the sign-in and the simulated browser, which
            // all run on this thread's event loop.
            QTest::qWait(50);
        }
        return {};
    }

    QProcess _mock;
    QString _issuer;
    QList<QJsonObject> _events;
};

// The tests open real windows and pass qApp to them, so this main must create a GUI application.
QTEST_MAIN(TestEntryFlow)
#include "test_entry_flow.moc"
