// The splash and sign-in controllers without a window: the splash's animation, skip rules and
// single hand-over; the sign-in screen against the real services, a scripted HTTP server and a
// fake native plugin.
#include "ScriptedHttpServer.h"
#include "app/core/GameWindow.h"
#include "app/core/Services.h"
#include "app/core/Settings.h"
#include "core/Clock.h"
#include "core/Storage.h"
#include "entry/AuthScreen.h"
#include "entry/SplashScreen.h"
#include "fish/FishManager.h"
#include "localization/LocalizationManager.h"
#include "network/NetworkManager.h"
#include "platform/CredentialStore.h"
#include "platform/DesktopGoogleSignIn.h"
#include "platform/FakeNativePlugin.h"
#include "platform/NativePlugin.h"
#include "ui/GoogleSignInOffer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTouchEvent>
#include <QUrlQuery>
#include <memory>

using namespace gw;
using gw::test::ScriptedHttpServer;
using gw::test::ScriptedReply;

// Lets the skip tests keep an event in a table column. Events are held by shared pointer because a
// column value has to be copyable. The macro must stand outside any namespace.
Q_DECLARE_METATYPE(std::shared_ptr<QEvent>)

namespace {

// The services of one run, in a data folder of their own, talking to a scripted server.
struct Rig {
    QTemporaryDir data;
    ScriptedHttpServer server;
    MemoryCredentialStore credentials;
    NativePluginHost plugins;
    // Declared last and so destroyed first, while the server, the credentials and the plugin host
    // that the services were built with still exist.
    std::unique_ptr<Services> services;

    // The order matters: the data folder is set and the session and market files are written
    // before the services are made, so these start from that saved state. An empty object writes
    // no file, which makes the default rig a player who is new.
    explicit Rig(const QJsonObject& session = {}, const QJsonObject& market = {}) {
        Storage::set_data_dir(data.path());
        if (!session.isEmpty()) {
            Storage::write(QStringLiteral("fish_session.json"), QJsonDocument(session).toJson());
        }
        if (!market.isEmpty()) {
            Storage::write(QStringLiteral("fish_market.json"), QJsonDocument(market).toJson());
        }
        // Guest sign-in works in every rig without further setup; tests add or replace other
        // routes as they need them.
        server.route("POST /api/auth/guest-login",
                     {200, R"({"success":true,"userId":"u_guest","nickname":"x"})"});
        Settings settings = Settings::from_build();
        // HTTP and WebSocket both go to the scripted server on this machine, so no test depends on
        // a real game server.
        settings.server_host = QStringLiteral("127.0.0.1");
        settings.http_port = server.port();
        settings.ws_port = server.port();
        services = std::make_unique<Services>(settings, credentials, plugins, Clock::system());
    }
    // The body runs before the members are destroyed, so Storage has let go of the folder by the
    // time QTemporaryDir deletes it.
    ~Rig() { Storage::set_data_dir(QString()); }

    // Builds a sign-in screen wired to this rig's services. Pass false to attach a spy or a
    // desktop sign-in before open() runs. The fixed seed makes the rolled nicknames repeat from
    // run to run. The screen is given pointers into the rig, so it must be destroyed before the
    // rig, as happens when it is declared after it.
    std::unique_ptr<AuthScreen> auth(bool open = true) {
        auto screen = std::make_unique<AuthScreen>();
        screen->set_plugin_host(&plugins);
        screen->set_rng_seed(2026);
        screen->set_lang(&services->lang());
        screen->set_audio(&services->audio());
        screen->set_network(&services->network());
        screen->set_fish(&services->fish());
        if (open) {
            screen->open();
        }
        return screen;
    }
    LocalizationManager& lang() { return services->lang(); }
    NetworkManager& network() { return services->network(); }
};

// Finds a starter's entry by its fish id. An unknown id gives an empty map, so a check on it fails
// by comparison instead of crashing.
QVariantMap starter(const AuthScreen& screen, const QString& id) {
    for (const QVariant& v : screen.starters()) {
        if (v.toMap().value(QStringLiteral("fish_id")) == id) {
            return v.toMap();
        }
    }
    return {};
}

// The last button argument is the set of buttons still held. On a release the button is no longer
// among them, so none is passed there.
std::shared_ptr<QEvent> mouse(QEvent::Type type, Qt::MouseButton button) {
    return std::make_shared<QMouseEvent>(type, QPointF(5, 5), QPointF(5, 5), button,
                                         type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                                         Qt::NoModifier);
}

std::shared_ptr<QEvent> key(QEvent::Type type, int k) {
    return std::make_shared<QKeyEvent>(type, k, Qt::NoModifier);
}

// Touch events keep a pointer to their device, and the events made here live on in a test table
// after this function returns. The device is static so that it outlives them.
std::shared_ptr<QEvent> touch(QEvent::Type type, QEventPoint::State state) {
    static QPointingDevice device(
        QStringLiteral("test touch"), 1, QInputDevice::DeviceType::TouchScreen,
        QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 2, 0);
    QEventPoint point(1, state, QPointF(4, 4), QPointF(4, 4));
    return std::make_shared<QTouchEvent>(type, &device, Qt::NoModifier, QList<QEventPoint>{point});
}

} // namespace

// Every sign-in test makes a Rig of its own, so saved files, services and scripted answers do not
// leak from one test to the next. Splash tests need no services: they drive the screen by hand
// through process(), where the time passed is the argument, so they do not wait on a real clock.
// Screens do not switch anything themselves but emit screen_requested, and the tests count and
// read those signals.
class TestEntryScreens : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The window size of the tour and the views --------------------------------------------

    void window_size_from_command_line_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QSize>("size");
        const QSize fallback(1280, 720);
        QTest::newRow("given") << QStringList{"--size", "2400x1080"} << QSize(2400, 1080);
        QTest::newRow("absent") << QStringList{"--mobile"} << fallback;
        QTest::newRow("no value") << QStringList{"--size"} << fallback;
        QTest::newRow("one side") << QStringList{"--size", "1280x"} << fallback;
        QTest::newRow("words") << QStringList{"--size", "wide"} << fallback;
        QTest::newRow("too small") << QStringList{"--size", "200x100"} << fallback;
        QTest::newRow("too large") << QStringList{"--size", "9000x1000"} << fallback;
        QTest::newRow("negative") << QStringList{"--size", "-800x600"} << fallback;
    }

    // An argument that does not give two usable sides falls back as a whole; a valid half is not
    // kept. The 320 is the least side accepted, which rules out 200x100.
    void window_size_from_command_line() {
        QFETCH(QStringList, args);
        QFETCH(QSize, size);
        QCOMPARE(window_size_from_args(args, QSize(1280, 720), 320), size);
    }

    // The game window opens at most as large as the screen has room for, the shape kept, and
    // its minimum comes down on a screen smaller than that.
    void window_fits_the_screen_data() {
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("room");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("minimum");
        QTest::newRow("room to spare")
            << QSize(1280, 720) << QSize(1904, 1032) << QSize(1280, 720) << QSize(960, 540);
        QTest::newRow("laptop") << QSize(1280, 720) << QSize(1350, 720) << QSize(1280, 720)
                                << QSize(960, 540);
        // The height decides here: 1280 * 680 / 720 = 1208.9, cut to 1208.
        QTest::newRow("short screen")
            << QSize(1280, 720) << QSize(1350, 680) << QSize(1208, 680) << QSize(960, 540);
        // Again the height limits: 1280 * 552 / 720 = 981.3, cut to 981. That is still wider than
        // the minimum of 960, so the minimum stays as it is.
        QTest::newRow("small screen")
            << QSize(1280, 720) << QSize(1008, 552) << QSize(981, 552) << QSize(960, 540);
        // Fitting the width alone would give 784x441. The minimum width comes down to the 784
        // there is, but the minimum height of 540 still fits, so it lifts the height from 441 to
        // 540 and the shape is given up.
        QTest::newRow("tiny screen")
            << QSize(1280, 720) << QSize(784, 552) << QSize(784, 540) << QSize(784, 540);
        // A default QSize is invalid and stands for an unknown screen: neither the request nor the
        // minimum is changed.
        QTest::newRow("no screen known")
            << QSize(1280, 720) << QSize() << QSize(1280, 720) << QSize(960, 540);
    }

    void window_fits_the_screen() {
        QFETCH(QSize, requested);
        QFETCH(QSize, room);
        QFETCH(QSize, size);
        QFETCH(QSize, minimum);
        // The minimum is checked on its own because the fitted size depends on it, as the tiny
        // screen shows.
        QCOMPARE(GameWindow::fitted_minimum(room), minimum);
        QCOMPARE(GameWindow::fitted_size(requested, room), size);
    }

    // Splash ------------------------------------------------------------------------------------

    void splash_animation_data() {
        // A scale or bar of -1 means that the row does not check that value. The logo fades in
        // over 0.35 s and grows until 0.55 s, and the bar runs over the whole 1.45 s.
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("bar");
        QTest::addColumn<bool>("moved_on");
        QTest::newRow("start") << 0.0 << 0.0 << 0.72 << 0.0 << false;
        QTest::newRow("half fade") << 0.175 << 0.5 << -1.0 << -1.0 << false;
        QTest::newRow("faded in") << 0.35 << 1.0 << -1.0 << -1.0 << false;
        QTest::newRow("grown") << 0.55 << 1.0 << 1.0 << -1.0 << false;
        // Quadratic ease-in-out: half way in time is half the bar.
        QTest::newRow("bar half") << 0.725 << 1.0 << 1.0 << 50.0 << false;
        // A quarter of 1.45 s: the first half of the curve is 2 * x^2, so x = 0.25 gives 0.125 and
        // the bar stands at 12.5.
        QTest::newRow("bar quarter time") << 0.3625 << 1.0 << -1.0 << 12.5 << false;
        QTest::newRow("end") << 1.45 << 1.0 << 1.0 << 100.0 << true;
    }

    void splash_animation() {
        QFETCH(double, t);
        QFETCH(double, opacity);
        QFETCH(double, scale);
        QFETCH(double, bar);
        QFETCH(bool, moved_on);
        SplashScreen splash;
        QSignalSpy asked(&splash, &SplashScreen::screen_requested);
        splash.open();
        // Frames of uneven length add up to the time.
        double left = t;
        // For t = 1.45 the three steps use up 0.149 s and the last call takes the remaining 1.301
        // s at once. For t = 0 no step fits and only process(0) runs. The outcome must depend on
        // the summed time, not on the number of frames.
        for (const double step : {0.016, 0.033, 0.1}) {
            if (left > step) {
                splash.process(step);
                left -= step;
            }
        }
        splash.process(left);
        QVERIFY(qAbs(splash.logo_opacity() - opacity) < 1e-6);
        if (scale >= 0) {
            QVERIFY(qAbs(splash.logo_scale() - scale) < 1e-6);
        }
        if (bar >= 0) {
            QVERIFY2(qAbs(splash.bar_value() - bar) < 1e-6,
                     qPrintable(QString::number(splash.bar_value())));
        }
        QCOMPARE(splash.moved_on(), moved_on);
        // Before the end nothing is asked; at the end the request comes exactly once.
        QCOMPARE(asked.size(), moved_on ? 1 : 0);
        if (moved_on) {
            QCOMPARE(asked.at(0).at(0).toString(), QStringLiteral("scenes/AuthScreen"));
        }
    }

    // Steps of 0.01 s cover the 0.55 s of growth. The logo goes from 0.72 to 1, a way of 0.28, so
    // an overshoot of 10 % of that way peaks near 1.028, inside the limits checked below.
    void splash_logo_overshoots() {
        SplashScreen splash;
        splash.open();
        double peak = 0;
        for (int i = 0; i < 55; ++i) {
            splash.process(0.01);
            peak = std::max(peak, splash.logo_scale());
        }
        // Back ease-out with overshoot 1.70158 peaks about 10 % past the end.
        QVERIFY2(peak > 1.02 && peak < 1.04, qPrintable(QString::number(peak)));
    }

    // Going down skips, be it a mouse button, a finger or one of the three keys. Releases and
    // moves do not, so a press begun before the splash and let go during it does not end it.
    void splash_skip_events_data() {
        QTest::addColumn<std::shared_ptr<QEvent>>("event");
        QTest::addColumn<bool>("skips");
        QTest::newRow("left press") << mouse(QEvent::MouseButtonPress, Qt::LeftButton) << true;
        QTest::newRow("right press") << mouse(QEvent::MouseButtonPress, Qt::RightButton) << true;
        QTest::newRow("release") << mouse(QEvent::MouseButtonRelease, Qt::LeftButton) << false;
        QTest::newRow("motion") << mouse(QEvent::MouseMove, Qt::NoButton) << false;
        QTest::newRow("touch down") << touch(QEvent::TouchBegin, QEventPoint::Pressed) << true;
        QTest::newRow("touch move") << touch(QEvent::TouchUpdate, QEventPoint::Updated) << false;
        QTest::newRow("touch up") << touch(QEvent::TouchEnd, QEventPoint::Released) << false;
        QTest::newRow("enter") << key(QEvent::KeyPress, Qt::Key_Return) << true;
        QTest::newRow("keypad enter") << key(QEvent::KeyPress, Qt::Key_Enter) << true;
        QTest::newRow("space") << key(QEvent::KeyPress, Qt::Key_Space) << true;
        QTest::newRow("space released") << key(QEvent::KeyRelease, Qt::Key_Space) << false;
        QTest::newRow("letter") << key(QEvent::KeyPress, Qt::Key_A) << false;
        QTest::newRow("escape") << key(QEvent::KeyPress, Qt::Key_Escape) << false;
    }

    void splash_skip_events() {
        QFETCH(std::shared_ptr<QEvent>, event);
        QFETCH(bool, skips);
        // The rule is tested by itself first, and then the same event goes through a window to
        // prove that the splash listens there.
        QCOMPARE(SplashScreen::is_skip_event(*event), skips);

        // Through the watched window, as the layout wires it.
        SplashScreen splash;
        QWindow window;
        splash.set_input_window(&window);
        QSignalSpy asked(&splash, &SplashScreen::screen_requested);
        splash.open();
        // sendEvent delivers before it returns, so the spy can be read at once without an event
        // loop.
        QCoreApplication::sendEvent(&window, event.get());
        QCOMPARE(asked.size(), skips ? 1 : 0);
    }

    void splash_moves_on_once() {
        SplashScreen splash;
        QWindow window;
        splash.set_input_window(&window);
        QSignalSpy asked(&splash, &SplashScreen::screen_requested);
        splash.open();
        splash.process(0.0);
        // A tap in the first frame, a second tap, then the end of the animation.
        QCoreApplication::sendEvent(&window, mouse(QEvent::MouseButtonPress, Qt::LeftButton).get());
        QCoreApplication::sendEvent(&window, mouse(QEvent::MouseButtonPress, Qt::LeftButton).get());
        QCoreApplication::sendEvent(&window, key(QEvent::KeyPress, Qt::Key_Space).get());
        // These 100 frames add up to 5 s, well past the 1.45 s at which the animation would ask
        // for the next screen by itself.
        for (int i = 0; i < 100; ++i) {
            splash.process(0.05);
        }
        QCOMPARE(asked.size(), 1);
    }

    // Once hidden, the splash must ignore both ways out: 2 s are enough to finish the animation,
    // and skip() is called directly. A late request would pull the player away from the screen
    // shown by then.
    void splash_that_left_asks_nothing() {
        SplashScreen splash;
        QSignalSpy asked(&splash, &SplashScreen::screen_requested);
        splash.open();
        splash.set_shown(false);
        splash.process(2.0);
        splash.skip();
        QCOMPARE(asked.size(), 0);
    }

    // Sign-in -----------------------------------------------------------------------------------

    void new_player_sees_the_form() {
        // With no session file there is no known nickname, so the form appears instead of the
        // welcome card.
        Rig rig;
        auto auth = rig.auth();
        QVERIFY(!auth->welcome_visible());
        QVERIFY(!auth->proceeding());
        QCOMPARE(auth->texts().value(QStringLiteral("auth_title")).toString(),
                 QStringLiteral("GILLWICK"));
        QCOMPARE(auth->texts().value(QStringLiteral("lang_btn_auth")).toString(),
                 QStringLiteral("EN | Türkçe"));
        QCOMPARE(auth->pick_hint(), QStringLiteral("✨ Choose Your Starter Fish!"));
        QCOMPARE(auth->status_text(), QStringLiteral("✨ Ready! The ocean awaits you!"));
        QCOMPARE(auth->guest_button_text(), QStringLiteral("PLAY AS GUEST"));
        // The nickname was rolled: a name of the list, "_" and 10..99.
        const QStringList parts = auth->nickname().split(QLatin1Char('_'));
        // Names in the list can contain underscores themselves, so the name ends at the last one
        // and not at the first.
        const QString name = auth->nickname().left(auth->nickname().lastIndexOf(QLatin1Char('_')));
        QVERIFY2(AuthScreen::nickname_list(QStringLiteral("en")).contains(name),
                 qPrintable(auth->nickname()));
        QVERIFY(parts.last().toInt() >= 10 && parts.last().toInt() <= 99);
        // Level 1: only the clownfish is open, and it is the selection.
        QCOMPARE(
            starter(*auth, QStringLiteral("clownfish")).value(QStringLiteral("selected")).toBool(),
            true);
        // A locked starter shows its unlock level and a short name; an open one shows its full
        // name without a level.
        QCOMPARE(
            starter(*auth, QStringLiteral("blue_tang")).value(QStringLiteral("text")).toString(),
            QStringLiteral("Lv.5 Blue"));
        QCOMPARE(
            starter(*auth, QStringLiteral("goldfish")).value(QStringLiteral("text")).toString(),
            QStringLiteral("Lv.10 Gold"));
        QCOMPARE(auth->preview_fish_id(), QStringLiteral("clownfish"));
    }

    void rolled_nicknames_follow_the_language_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("en") << "en";
        QTest::newRow("tr") << "tr";
    }

    void rolled_nicknames_follow_the_language() {
        QFETCH(QString, lang);
        Rig rig;
        // The language is set before the screen opens, so the rolls draw on the list of that
        // language from the start.
        rig.lang().set_language(lang);
        auto auth = rig.auth();
        static const QRegularExpression suffix(QStringLiteral("^(.+)_(\\d\\d)$"));
        QSet<QString> seen;
        // Sixty rolls must bring at least eight different names, which catches a generator that is
        // stuck on a few entries. With the seed fixed by the rig, the outcome does not vary
        // between runs.
        for (int i = 0; i < 60; ++i) {
            auth->roll_nickname();
            const auto m = suffix.match(auth->nickname());
            QVERIFY2(m.hasMatch(), qPrintable(auth->nickname()));
            QVERIFY(AuthScreen::nickname_list(lang).contains(m.captured(1)));
            QVERIFY(m.captured(2).toInt() >= 10);
            seen.insert(m.captured(1));
        }
        QVERIFY(seen.size() >= 8);
    }

    void returning_player_sees_the_welcome_card() {
        Rig rig({{QStringLiteral("userId"), QStringLiteral("u_77")},
                 {QStringLiteral("nickname"), QStringLiteral("Reef_Explorer_12")}});
        // The screen is made unopened because open() itself starts the hand-over, and the spy has
        // to be listening by then.
        auto auth = rig.auth(false);
        QSignalSpy asked(auth.get(), &AuthScreen::screen_requested);
        auth->open();
        QVERIFY(auth->welcome_visible());
        QVERIFY(auth->proceeding());
        QCOMPARE(auth->welcome_text(),
                 QStringLiteral("Welcome back, Reef_Explorer_12!\nDiving into lobby..."));
        // The card must stay readable for a while: nothing may be asked within the first 200 ms,
        // and the request must then come within the next second.
        QTest::qWait(200);
        QCOMPARE(asked.size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 1000);
        QCOMPARE(asked.at(0).at(0).toString(), QStringLiteral("scenes/MainMenu"));
        // No control works and nothing went to the server.
        auth->guest_play();
        auth->google_sign_in();
        QVERIFY(rig.server.requests.isEmpty());
        QCOMPARE(asked.size(), 1);
    }

    void welcome_card_of_a_screen_that_left_asks_nothing() {
        Rig rig({{QStringLiteral("userId"), QStringLiteral("u_77")},
                 {QStringLiteral("nickname"), QStringLiteral("Reef")}});
        auto auth = rig.auth(false);
        QSignalSpy asked(auth.get(), &AuthScreen::screen_requested);
        auth->open();
        // Leaving comes before the delay of the card has run out, so the pending hand-over has to
        // be dropped or ignored when its time comes.
        auth->set_shown(false);
        QTest::qWait(500);
        QCOMPARE(asked.size(), 0);
    }

    void locked_starter_is_inspected() {
        Rig rig;
        auto auth = rig.auth();
        // Picking a locked fish only shows it: the preview and the inspected id change, while the
        // active fish and the selected entry in the row stay with the clownfish.
        auth->pick_starter(QStringLiteral("blue_tang"));
        QCOMPARE(auth->preview_fish_id(), QStringLiteral("blue_tang"));
        QCOMPARE(auth->inspected_fish_id(), QStringLiteral("blue_tang"));
        QCOMPARE(auth->pick_hint(),
                 QStringLiteral("🔒 Unlocks at Lv.5 or in the Lobby Market (7 Ads = 1 Week)!"));
        QCOMPARE(rig.services->fish().active_fish_id(), QStringLiteral("clownfish"));
        QVERIFY(
            starter(*auth, QStringLiteral("clownfish")).value(QStringLiteral("selected")).toBool());
        // The hint is filled again in the new language.
        rig.lang().toggle_language();
        QCOMPARE(
            auth->pick_hint(),
            QStringLiteral("🔒 Seviye 5'de veya Lobideki Market'te (7 Reklam = 1 Hafta) açılır!"));
        QCOMPARE(
            starter(*auth, QStringLiteral("blue_tang")).value(QStringLiteral("text")).toString(),
            QStringLiteral("Sv.5 Mavi"));
        // Picking an open starter ends the inspection; a language switch then shows the plain hint.
        auth->pick_starter(QStringLiteral("clownfish"));
        QCOMPARE(auth->inspected_fish_id(), QString());
        QCOMPARE(auth->pick_hint(), QStringLiteral("✨ Başlangıç balığın hazır!"));
        rig.lang().toggle_language();
        QCOMPARE(auth->pick_hint(), QStringLiteral("✨ Choose Your Starter Fish!"));
    }

    // The saved level decides what is open: level 5 meets the tang's limit exactly, while the
    // goldfish still needs level 10. Here a pick does change the active fish, unlike the pick of a
    // locked one.
    void level_five_player_has_the_tang() {
        Rig rig({{QStringLiteral("nickname"), QStringLiteral("Kid")},
                 {QStringLiteral("playerLevel"), 5}});
        auto auth = rig.auth();
        const QVariantMap tang = starter(*auth, QStringLiteral("blue_tang"));
        const QVariantMap gold = starter(*auth, QStringLiteral("goldfish"));
        QCOMPARE(tang.value(QStringLiteral("text")).toString(), QStringLiteral("Blue Tang"));
        // The colours are compared with the look of the state, not with fixed values, so the
        // palette can change without touching this test.
        QCOMPARE(tang.value(QStringLiteral("background")).value<QColor>(),
                 AuthScreen::starter_look(AuthScreen::StarterState::Open).background);
        QCOMPARE(gold.value(QStringLiteral("text")).toString(), QStringLiteral("Lv.10 Gold"));
        QCOMPARE(gold.value(QStringLiteral("background")).value<QColor>(),
                 AuthScreen::starter_look(AuthScreen::StarterState::Locked).background);
        QCOMPARE(gold.value(QStringLiteral("radius")).toInt(), 14);
        auth->pick_starter(QStringLiteral("blue_tang"));
        QCOMPARE(rig.services->fish().active_fish_id(), QStringLiteral("blue_tang"));
        QVERIFY(
            starter(*auth, QStringLiteral("blue_tang")).value(QStringLiteral("selected")).toBool());
        QCOMPARE(auth->preview_fish_id(), QStringLiteral("blue_tang"));
        QCOMPARE(auth->pick_hint(), QStringLiteral("✨ Starter fish ready!"));
    }

    // A saved choice does not override the locks. By the time the screen is open, both the fish
    // service and the preview have gone over to the clownfish.
    void locked_active_fish_falls_back_to_the_clownfish() {
        // The session asks for the goldfish at level 1.
        Rig rig({{QStringLiteral("nickname"), QStringLiteral("Kid")},
                 {QStringLiteral("activeFishId"), QStringLiteral("goldfish")}});
        auto auth = rig.auth();
        QCOMPARE(rig.services->fish().active_fish_id(), QStringLiteral("clownfish"));
        QCOMPARE(auth->preview_fish_id(), QStringLiteral("clownfish"));
    }

    void market_fish_stays_active_while_the_row_shows_the_clownfish() {
        // A one-week unlock of a market fish, three days left.
        const double expiry = static_cast<double>(Clock::system().unix_seconds() + 3 * 86400);
        Rig rig({{QStringLiteral("nickname"), QStringLiteral("Kid")},
                 {QStringLiteral("activeFishId"), QStringLiteral("tiger_shark")}},
                {{QStringLiteral("tempUnlocks"),
                  QJsonObject{{QStringLiteral("tiger_shark"), expiry}}}});
        auto auth = rig.auth();
        // The two views differ on purpose: the fish service keeps the unlocked shark as the active
        // fish, while the row marks the clownfish and the preview follows the row. Opening this
        // screen must not cost the player the market fish.
        QCOMPARE(rig.services->fish().active_fish_id(), QStringLiteral("tiger_shark"));
        QVERIFY(
            starter(*auth, QStringLiteral("clownfish")).value(QStringLiteral("selected")).toBool());
        QCOMPARE(auth->preview_fish_id(), QStringLiteral("clownfish"));
    }

    // The typed name is trimmed before it is judged, so spaces alone count as empty. The
    // replacement ends in a number from 100 to 999, and its words follow the language.
    void empty_nickname_plays_as_super_fish_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("en empty") << "en"
                                  << ""
                                  << "^Super_Fish_[1-9]\\d\\d$";
        QTest::newRow("en spaces") << "en"
                                   << "   "
                                   << "^Super_Fish_[1-9]\\d\\d$";
        QTest::newRow("tr empty") << "tr"
                                  << ""
                                  << "^Süper_Balık_[1-9]\\d\\d$";
        QTest::newRow("typed name trimmed") << "en"
                                            << "  Finny  "
                                            << "^Finny$";
    }

    void empty_nickname_plays_as_super_fish() {
        QFETCH(QString, lang);
        QFETCH(QString, typed);
        QFETCH(QString, pattern);
        Rig rig;
        rig.lang().set_language(lang);
        auto auth = rig.auth();
        auth->set_nickname(typed);
        auth->guest_play();
        // Looks at the name handed to the network service, not at the text field. It is set by the
        // time guest_play() returns, so no waiting is needed.
        QVERIFY2(QRegularExpression(pattern).match(rig.network().nickname).hasMatch(),
                 qPrintable(rig.network().nickname));
    }

    void guest_play_runs_once() {
        Rig rig;
        auto auth = rig.auth();
        QSignalSpy completed(&rig.network(), &NetworkManager::auth_completed);
        QSignalSpy asked(auth.get(), &AuthScreen::screen_requested);
        // Enter in the nickname field, Enter again, then the button.
        auth->guest_play();
        auth->guest_play();
        auth->guest_play();
        // Counted without running the event loop: the sign-in completes within the first
        // guest_play(), and the other two calls find the screen already proceeding.
        QCOMPARE(completed.size(), 1);
        QVERIFY(!auth->guest_enabled());
        QVERIFY(auth->proceeding());
        QCOMPARE(auth->guest_button_text(), QStringLiteral("PREPARING..."));
        QCOMPARE(auth->status_text(), QStringLiteral("🎉 Awesome! Diving into the ocean lobby!"));
        QCOMPARE(auth->status_color(), QColor::fromRgbF(0.35f, 1.0f, 0.58f));
        // A language switch keeps what the sign-in shows.
        rig.lang().toggle_language();
        QCOMPARE(auth->guest_button_text(), QStringLiteral("PREPARING..."));
        QCOMPARE(auth->status_text(), QStringLiteral("🎉 Awesome! Diving into the ocean lobby!"));
        // The move to the lobby comes after a short delay, so it has to be waited for, unlike the
        // sign-in itself.
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 1000);
        QCOMPARE(asked.at(0).at(0).toString(), QStringLiteral("scenes/MainMenu"));
        // A second sign-in success changes nothing.
        Q_EMIT rig.network().auth_completed({});
        QTest::qWait(400);
        QCOMPARE(asked.size(), 1);
    }

    void plugin_sign_in_data() {
        QTest::addColumn<bool>("plugin_ok");
        QTest::addColumn<QString>("display_name");
        QTest::addColumn<int>("server_status");
        QTest::addColumn<QString>("nickname_sent");
        QTest::addColumn<QString>("status");
        QTest::newRow("name given") << true << "  Bubbles  " << 200 << "Bubbles"
                                    << "🎉 Awesome! Diving into the ocean lobby!";
        QTest::newRow("name from address") << true << "   " << 200 << "kid.fish"
                                           << "🎉 Awesome! Diving into the ocean lobby!";
        // The server's and the plugin's own words go to the console; the player reads one
        // line in their language.
        const QString failed =
            QStringLiteral("Google sign-in didn't work this time. Try again, or play as a guest!");
        QTest::newRow("server refuses") << true << "Bubbles" << 401 << "Bubbles" << failed;
        // With a failed plugin nothing is sent to the server, so the status of 200 and the empty
        // nickname in this row are not looked at.
        QTest::newRow("plugin fails") << false << "" << 200 << "" << failed;
    }

    void plugin_sign_in() {
        QFETCH(bool, plugin_ok);
        QFETCH(QString, display_name);
        QFETCH(int, server_status);
        QFETCH(QString, nickname_sent);
        QFETCH(QString, status);
        Rig rig;
        FakeNativePlugin plugin;
        plugin.sign_in_answer = {plugin_ok, QStringLiteral("id-token-1"),
                                 QStringLiteral("kid.fish@example.org"), display_name,
                                 QStringLiteral("cancelled by user")};
        // The host is given a pointer to a local that is destroyed before the rig, so the pointer
        // is cleared again at the end of the test.
        rig.plugins.set_singleton(&plugin);
        rig.server.route(
            "POST /api/auth/firebase-login",
            {server_status,
             server_status == 200
                 ? QByteArray(R"({"success":true,"userId":"u_g","nickname":"Bubbles","token":"t"})")
                 : QByteArray(R"({"success":false,"message":"Token expired"})")});
        auto auth = rig.auth();
        auth->setProperty("web_client_id", QStringLiteral("web-client-7"));
        auth->google_sign_in();
        // Read straight after the call, before the event loop runs, so the status still shows the
        // start of the sign-in. The answer is waited for further down.
        QCOMPARE(auth->status_text(), QStringLiteral("🔵 Signing in with Google..."));
        QCOMPARE(plugin.calls.value(plugin.calls.size() - 1),
                 QStringLiteral("signIn:web-client-7"));
        // With the plugin in place the desktop form is not even built.
        QVERIFY(!auth->google_form_built());
        QTRY_COMPARE_WITH_TIMEOUT(auth->status_text(), status, 3000);
        if (plugin_ok) {
            // Checks what really went over the wire: the plugin's token unchanged and the nickname
            // after trimming or falling back to the address.
            const auto sent = rig.server.last(QStringLiteral("/api/auth/firebase-login"));
            QVERIFY(sent);
            const QJsonObject body = QJsonDocument::fromJson(sent->body).object();
            QCOMPARE(body.value(QStringLiteral("idToken")).toString(),
                     QStringLiteral("id-token-1"));
            QCOMPARE(body.value(QStringLiteral("preferredNickname")).toString(), nickname_sent);
            QCOMPARE(rig.network().user_email, QStringLiteral("kid.fish@example.org"));
        }
        if (!status.startsWith(QStringLiteral("🎉"))) {
            QCOMPARE(auth->status_color(), QColor::fromRgbF(1.0f, 0.45f, 0.45f));
            QVERIFY(!auth->proceeding());
            // The screen stays usable: the button asks the plugin again.
            const int before = plugin.count(u"signIn");
            auth->google_sign_in();
            QCOMPARE(plugin.count(u"signIn"), before + 1);
        }
        rig.plugins.set_singleton(nullptr);
    }

    // A sign-in under way, or its error, stays on the status line when a locked starter is
    // looked at or the language changes; it is said in the new language.
    void status_under_way_survives_starter_presses_data() {
        QTest::addColumn<bool>("plugin_ok");
        QTest::addColumn<QString>("key");
        QTest::newRow("signing in") << true << "auth_google_connecting";
        QTest::newRow("failed") << false << "google_failed";
    }

    void status_under_way_survives_starter_presses() {
        QFETCH(bool, plugin_ok);
        QFETCH(QString, key);
        Rig rig;
        FakeNativePlugin plugin;
        plugin.sign_in_answer = {plugin_ok, QStringLiteral("tok"), QStringLiteral("a@b.org"),
                                 QStringLiteral("Finn"), QStringLiteral("cancelled")};
        rig.plugins.set_singleton(&plugin);
        ScriptedReply held{200, {}};
        // The server holds the answer back, which keeps the sign-in under way for the rest of the
        // test. Otherwise it could finish in between and change the status line.
        held.hold = true;
        rig.server.route("POST /api/auth/firebase-login", held);
        auto auth = rig.auth();
        auth->setProperty("web_client_id", QStringLiteral("web-client-7"));
        auth->google_sign_in();
        // Gives the plugin's answer time to arrive: in the failed row the error is on the line by
        // then, in the other row the request is on its way and stays open.
        QTest::qWait(50);
        QCOMPARE(auth->status_text(), rig.lang().t(key));
        auth->pick_starter(QStringLiteral("goldfish"));
        QCOMPARE(auth->inspected_fish_id(), QStringLiteral("goldfish"));
        QCOMPARE(auth->status_text(), rig.lang().t(key));
        // The expected text is looked up again after the switch, so a line left in the old
        // language would fail here.
        rig.lang().toggle_language();
        QCOMPARE(auth->status_text(), rig.lang().t(key));
        rig.plugins.set_singleton(nullptr);
    }

    // The badge says what a check of the server found, not "online" whatever happens.
    void server_badge_follows_a_real_check_data() {
        QTest::addColumn<bool>("answers");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("key");
        QTest::newRow("server answers")
            << true << int(AuthScreen::SERVER_ONLINE) << "auth_server_online";
        QTest::newRow("no server")
            << false << int(AuthScreen::SERVER_OFFLINE) << "auth_server_offline";
    }

    void server_badge_follows_a_real_check() {
        QFETCH(bool, answers);
        QFETCH(int, state);
        QFETCH(QString, key);
        Rig rig;
        if (answers) {
            rig.server.route("GET /api/rooms/online-count", {200, R"({"onlinePlayers":3})"});
        } else {
            rig.network().server_http_port = 9; // nothing listens there
        }
        auto auth = rig.auth();
        // Right after opening no answer can have been handled yet, so the badge must say that it
        // is checking rather than guess.
        QCOMPARE(auth->server_state(), int(AuthScreen::SERVER_CHECKING));
        QCOMPARE(auth->server_text(), rig.lang().t(QStringLiteral("auth_server_checking")));
        QTRY_COMPARE_WITH_TIMEOUT(auth->server_state(), state, 4000);
        QCOMPARE(auth->server_text(), rig.lang().t(key));
        rig.lang().toggle_language();
        QCOMPARE(auth->server_text(), rig.lang().t(key));
        if (!answers) {
            // The ocean comes back: the badge finds it by itself.
            rig.network().server_http_port = rig.server.port();
            rig.server.route("GET /api/rooms/online-count", {200, R"({"onlinePlayers":3})"});
            // The check repeats on its own. The limit is one full interval until the next check
            // plus 3 s for its answer.
            QTRY_COMPARE_WITH_TIMEOUT(auth->server_state(), int(AuthScreen::SERVER_ONLINE),
                                      AuthScreen::SERVER_RECHECK_MS + 3000);
        }
    }

    // Google sign-in is offered only where this build can do it: the plugin with the web client
    // id, or the desktop settings complete. Elsewhere the button is left out and a press on it
    // does nothing.
    void google_offered_only_where_set_up_data() {
        QTest::addColumn<bool>("plugin");
        QTest::addColumn<QString>("web_client_id");
        QTest::addColumn<QString>("desktop_client_id");
        QTest::addColumn<bool>("offered");
        QTest::newRow("plugin with web id") << true << "web-7"
                                            << "" << true;
        // A plugin without the web client id is not made up for by the desktop settings: where a
        // plugin is present, only the plugin's way counts.
        QTest::newRow("plugin without web id") << true << ""
                                               << "desk-1" << false;
        QTest::newRow("desktop complete") << false << ""
                                          << "desk-1" << true;
        // The opposite case: without a plugin the web client id is of no use, and the desktop way
        // lacks its own id.
        QTest::newRow("desktop without client id") << false << "web-7"
                                                   << "" << false;
    }

    void google_offered_only_where_set_up() {
        QFETCH(bool, plugin);
        QFETCH(QString, web_client_id);
        QFETCH(QString, desktop_client_id);
        QFETCH(bool, offered);
        Rig rig;
        FakeNativePlugin fake;
        if (plugin) {
            rig.plugins.set_singleton(&fake);
        }
        GoogleSignInSettings settings = GoogleSignInSettings::build_defaults();
        settings.client_id = desktop_client_id;
        DesktopGoogleSignIn desktop(settings);
        // The shared rule is checked first and the screen after it, so the button cannot follow a
        // rule of its own.
        QCOMPARE(GoogleSignInOffer::available(rig.plugins, web_client_id, settings), offered);
        auto auth = rig.auth(false);
        auth->set_desktop_sign_in(&desktop);
        auth->setProperty("web_client_id", web_client_id);
        auth->open();
        QCOMPARE(auth->google_available(), offered);
        auth->google_sign_in();
        // A press leads either to one call of the plugin or to the open form, never to both, so
        // the sum is 1 where sign-in is offered and 0 elsewhere.
        QCOMPARE(fake.count(u"signIn") + (auth->google_form_visible() ? 1 : 0), offered ? 1 : 0);
        rig.plugins.set_singleton(nullptr);
    }

    void form_checks_the_address_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty") << "   " << true;
        QTest::newRow("no at") << "kid.example.org" << true;
        QTest::newRow("no dot") << "kid@example" << true;
        QTest::newRow("capitals and spaces") << "  Kid.Fish@Example.ORG " << false;
    }

    void form_checks_the_address() {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        Rig rig;
        auto auth = rig.auth();
        GoogleSignInSettings settings = GoogleSignInSettings::build_defaults();
        // Both addresses lead to a port on this machine where no answer is expected, so the test
        // cannot reach the real sign-in service.
        settings.authorization_url = QUrl(QStringLiteral("http://127.0.0.1:9/auth"));
        settings.token_url = QUrl(QStringLiteral("http://127.0.0.1:9/token"));
        settings.client_id = QStringLiteral("test-client");
        settings.client_secret = QStringLiteral("test-secret");
        DesktopGoogleSignIn desktop(settings);
        QStringList opened;
        // Takes the place of the system browser: it notes the address it was asked to open and
        // reports failure, which ends the sign-in early.
        desktop.set_browser_opener([&opened](const QUrl& url) {
            opened << url.toString();
            return false;
        });
        auth->set_desktop_sign_in(&desktop);
        auth->set_nickname(QStringLiteral("  Coral_Dash_41 "));
        QSignalSpy focus(auth.get(), &AuthScreen::google_form_opened);
        auth->google_sign_in();
        QVERIFY(auth->google_form_visible());
        QCOMPARE(focus.size(), 1);
        // The form starts with the nickname typed on the screen, trimmed of its spaces.
        QCOMPARE(auth->google_nick(), QStringLiteral("Coral_Dash_41"));
        auth->set_google_email(typed);
        auth->google_continue();
        if (refused) {
            QCOMPARE(auth->google_message(),
                     QStringLiteral("Please enter a valid Google email address."));
            QCOMPARE(auth->google_message_color(), QColor::fromRgbF(1.0f, 0.48f, 0.48f));
            QVERIFY(opened.isEmpty());
            QVERIFY(auth->google_continue_enabled());
            // A refused address stops before the parental gate, so nobody solves a sum for an
            // entry that cannot go on.
            QVERIFY(!auth->gate()->visible());
            return;
        }
        // The browser is outside the game: a grown-up answers a sum first. A wrong answer asks
        // a new sum and opens nothing; the right one goes on.
        ParentalGate& gate = *auth->gate();
        QVERIFY(gate.visible());
        QVERIFY(opened.isEmpty());
        // One more than the true sum is wrong whatever numbers were rolled.
        gate.set_answer(QString::number(gate.first() + gate.second() + 1));
        gate.press_check();
        QVERIFY(gate.visible());
        QVERIFY(opened.isEmpty());
        // Both numbers are read again here because the wrong answer has brought a new sum; a
        // result worked out earlier would no longer fit.
        gate.set_answer(QString::number(gate.first() + gate.second()));
        gate.press_check();
        QVERIFY(!gate.visible());
        // The browser step fails here: the form says so in red and stays open for another try.
        QTRY_VERIFY_WITH_TIMEOUT(auth->google_continue_enabled(), 3000);
        QVERIFY(auth->google_form_visible());
        QVERIFY(!auth->google_message().isEmpty());
        QCOMPARE(auth->google_message_color(), QColor::fromRgbF(1.0f, 0.48f, 0.48f));
        QCOMPARE(opened.size(), 1);
        const QUrlQuery query(QUrl(opened.first()).query());
        // The address reaches the browser trimmed and in small letters, whatever way it was typed.
        // It is decoded fully because the @ may be escaped in the query.
        QCOMPARE(query.queryItemValue(QStringLiteral("login_hint"), QUrl::FullyDecoded),
                 QStringLiteral("kid.fish@example.org"));
        // Cancel only hides the form; opening again keeps the typed nickname.
        auth->set_google_nick(QStringLiteral("A_Very_Long_Nickname_Over_24"));
        // The 28 characters typed are cut to 24, which leaves "Ove" of the word "Over".
        QCOMPARE(auth->google_nick().size(), 24);
        auth->google_cancel();
        QVERIFY(!auth->google_form_visible());
        auth->google_sign_in();
        QVERIFY(auth->google_form_visible());
        QCOMPARE(auth->google_nick(), QStringLiteral("A_Very_Long_Nickname_Ove"));
        // The error of the last try must not greet the player when the form opens again.
        QVERIFY(auth->google_message().isEmpty());
    }

    void answer_after_the_screen_left_changes_nothing() {
        Rig rig;
        FakeNativePlugin plugin;
        plugin.sign_in_answer = {true,
                                 QStringLiteral("id-token-2"),
                                 QStringLiteral("a@b.org"),
                                 QStringLiteral("Late"),
                                 {}};
        rig.plugins.set_singleton(&plugin);
        ScriptedReply late{200, R"({"success":false,"message":"late"})"};
        late.delay_ms = 300;
        rig.server.route("POST /api/auth/firebase-login", late);
        auto auth = rig.auth();
        auth->setProperty("web_client_id", QStringLiteral("web-client-7"));
        auth->google_sign_in();
        // Waits until the request has reached the server, so the screen goes away with an answer
        // outstanding and not before anything was sent.
        QTRY_VERIFY_WITH_TIMEOUT(
            rig.server.last(QStringLiteral("/api/auth/firebase-login")).has_value(), 3000);
        auth.reset();
        // The reply arrives for a screen that no longer exists.
        QTest::qWait(600);
        QVERIFY(rig.network().user_id.isEmpty());
        rig.plugins.set_singleton(nullptr);
    }

    void sound_and_language_buttons() {
        Rig rig;
        auto auth = rig.auth();
        QCOMPARE(auth->sound_icon(), QStringLiteral("🔊"));
        auth->toggle_sound();
        QCOMPARE(auth->sound_icon(), QStringLiteral("🔇"));
        auth->toggle_sound();
        auth->toggle_language();
        QCOMPARE(rig.lang().current_lang(), QStringLiteral("tr"));
        // The label names the current language first and then the one a press changes to.
        QCOMPARE(auth->texts().value(QStringLiteral("lang_btn_auth")).toString(),
                 QStringLiteral("TR | English"));
        QCOMPARE(auth->guest_button_text(), QStringLiteral("MİSAFİR OLARAK OYNA"));
        QSignalSpy help(auth.get(), &AuthScreen::help_requested);
        auth->open_faq();
        auth->open_legal();
        // Both buttons use the same signal; its argument tells the pages apart, 0 for the
        // questions and 1 for the legal text.
        QCOMPARE(help.size(), 2);
        QCOMPARE(help.at(0).at(0).toInt(), 0);
        QCOMPARE(help.at(1).at(0).toInt(), 1);
    }
};

// The splash tests create a QWindow, which needs a QGuiApplication, so the main function without a
// GUI will not do here.
QTEST_MAIN(TestEntryScreens)
#include "test_entry_screens.moc"
