/*
 * Tests the app layer from stored session to running frames. Each test builds its own services,
 * frame driver and screen manager on the stack, hands them to each other in dependency order, and
 * checks what comes out: QML property values, logged steps, console lines or messages on a local
 * socket. Where exact times matter, a FakeClock moved by hand feeds the driver, so results are
 * exact; the window tests wait for real frames instead. File storage points at a temporary
 * directory that is renewed for every run of a test.
 */
#include "ads/AdManager.h"
#include "app/core/AppRuntime.h"
#include "app/core/FrameDriver.h"
#include "app/core/LifecycleNotices.h"
#include "app/core/ScreenManager.h"
#include "app/core/Services.h"
#include "app/core/Settings.h"
#include "audio/AudioManager.h"
#include "core/Clock.h"
#include "core/Storage.h"
#include "fish/FishManager.h"
#include "localization/LocalizationManager.h"
#include "network/NetworkManager.h"
#include "platform/CredentialStore.h"
#include "platform/FakeNativePlugin.h"
#include "platform/NativePlugin.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>

// A statically linked QML plugin is only registered when some code refers to it, so the module is
// named here.
Q_IMPORT_QML_PLUGIN(Gillwick_ScenesPlugin)

using namespace gw;

namespace {

// Collects console lines while it lives.
class ConsoleCapture {
public:
    // Order matters: the handler follows sink() without a null check, so the target is set before
    // the handler is installed. The target is one static pointer, so only one capture may be alive
    // at a time.
    ConsoleCapture() {
        sink() = &_lines;
        // Qt takes a plain function pointer here, so the lambda can't capture this and reaches the
        // list through sink().
        _previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& m) { *sink() << m; });
        // The app writes its diagnostics with fprintf; follow stderr too.
        _old_stderr = dup(fileno(stderr));
        _file = std::make_unique<QTemporaryFile>();
        _file->open();
        // Text still buffered from before the capture must go to the real stderr; otherwise it
        // would land in the file and be counted as a captured line.
        fflush(stderr);
        dup2(_file->handle(), fileno(stderr));
    }
    // A failed QVERIFY or QCOMPARE returns from the test early; the destructor then still gives
    // stderr and the message handler back.
    ~ConsoleCapture() { restore(); }
    // Ends the capture, then returns the Qt messages followed by the stderr lines, so the order
    // between the two channels is lost. The file is opened a second time by name because the
    // shared descriptor stands at the end of what was written. A second call gives the same lines
    // again.
    QStringList lines() {
        restore();
        QFile f(_file->fileName());
        f.open(QIODevice::ReadOnly);
        QStringList all = _lines;
        for (const QByteArray& l : f.readAll().split('\n')) {
            // Splitting "text\n" gives "text" and an empty piece; dropping the empty one lets a
            // single message count as one line. Blank lines are dropped too.
            if (!l.isEmpty()) {
                all << QString::fromUtf8(l);
            }
        }
        return all;
    }

private:
    void restore() {
        // The saved descriptor doubles as the flag for a running capture: it turns -1 after the
        // first pass, so the destructor does nothing once lines() has run.
        if (_old_stderr >= 0) {
            // Flushed while stderr still points at the file, so the last buffered lines are part
            // of the capture.
            fflush(stderr);
            dup2(_old_stderr, fileno(stderr));
            close(_old_stderr);
            _old_stderr = -1;
            qInstallMessageHandler(_previous);
        }
    }
    static QStringList*& sink() {
        static QStringList* s = nullptr;
        return s;
    }
    QStringList _lines;
    QtMessageHandler _previous = nullptr;
    int _old_stderr = -1;
    std::unique_ptr<QTemporaryFile> _file;
};

// A game server stand-in that records the actions each connection sent.
class RecordingServer : public QObject {
public:
    RecordingServer()
        : _server(QStringLiteral("recording"), QWebSocketServer::NonSecureMode) {
        connect(&_server, &QWebSocketServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied.
            while (QWebSocket* ws = _server.nextPendingConnection()) {
                ws->setParent(this);
                // send() goes to the newest connection; earlier ones are still recorded.
                _socket = ws;
                connect(ws, &QWebSocket::textMessageReceived, this, [this](const QString& t) {
                    const QJsonObject o = QJsonDocument::fromJson(t.toUtf8()).object();
                    // Every text message adds one entry: one that isn't a JSON object, or has no
                    // action, adds an empty string. The size of the list is thus the number of
                    // messages received.
                    actions << o.value(QLatin1String("action")).toString();
                });
            }
        });
    }
    // Port 0 lets the system pick a free port, so port() is meaningful only after this succeeded.
    bool listen() { return _server.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return _server.serverPort(); }
    // Needs a client that has already connected, since _socket is null until then. The test waits
    // for the first recorded action before it sends.
    void send(const char* json) { _socket->sendTextMessage(QString::fromUtf8(json)); }
    QStringList actions;

private:
    QWebSocketServer _server;
    QPointer<QWebSocket> _socket;
};

// Records the frame walk.
class Recorder : public QObject {
    Q_OBJECT
public:
    // Keeps a reference to the log, which must outlive the recorder; the tests declare the log
    // first.
    Recorder(QString name, QStringList& log, QObject* parent = nullptr)
        : QObject(parent)
        , _name(std::move(name))
        , _log(log) {}
    // Invokable so that the driver can find the method on a plain QObject. Six significant digits
    // keep the entries short: 0.25 gives "net:0.25" and 1.0 gives "svc:1".
    Q_INVOKABLE void process(double dt) {
        _log << QStringLiteral("%1:%2").arg(_name).arg(dt, 0, 'g', 6);
        // Runs after the entry is logged, so a step that changes the tree still shows up itself.
        if (on_step) {
            on_step();
        }
    }
    std::function<void()> on_step;

private:
    QString _name;
    QStringList& _log;
};

// Call it before Services is built, as the session is loaded there. A failed QVERIFY leaves only
// this helper: the test is marked failed, but the caller runs on.
void write_session(const QJsonObject& o) {
    QVERIFY(Storage::write(QStringLiteral("fish_session.json"), QJsonDocument(o).toJson()));
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row, with init() and cleanup()
// around each row.
class TestApp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startup_applies_rules_to_loaded_session_data();
    void startup_applies_rules_to_loaded_session();
    void services_are_visible_to_layouts();
    void screen_manager_refuses_what_it_cannot_show_data();
    void screen_manager_refuses_what_it_cannot_show();
    void screen_manager_replaces_the_screen_and_drives_it();
    void logout_request_reaches_the_screen_manager();
    void frame_walk_runs_in_tree_order();
    void frame_walk_survives_changes_during_the_walk();
    void frame_time_comes_from_the_monotonic_clock();
    void slow_frames_keep_their_whole_time();
    void frame_cap_paces_the_frames();
    void attached_window_keeps_frames_coming();
    void lifecycle_notices_reach_the_link();
    void runtime_hosts_the_ad_layer_and_drives_the_services();
    void settings_overrides_data();
    void settings_overrides();

private:
    std::unique_ptr<QTemporaryDir> _dir;
};

// A new, empty directory for each row keeps a session written by one row from being loaded by the
// next.
void TestApp::init() {
    _dir = std::make_unique<QTemporaryDir>();
    Storage::set_data_dir(_dir->path());
}

// Runs after a failed row as well, and deletes the directory with its files.
void TestApp::cleanup() {
    _dir.reset();
}

void TestApp::startup_applies_rules_to_loaded_session_data() {
    QTest::addColumn<QString>("stored_fish");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("active");
    // blue_tang opens at level 5, goldfish at 10.
    QTest::newRow("locked reverts") << "goldfish" << 3 << "clownfish";
    // Level 6 is past the 5 that blue_tang needs, so the stored choice is kept.
    QTest::newRow("unlocked stays") << "blue_tang" << 6 << "blue_tang";
    // The boundary: level 10 for a fish that opens at 10 is enough.
    QTest::newRow("exactly at its level") << "goldfish" << 10 << "goldfish";
    // Level 60 is far above the levels used here, so the fall back to clownfish comes from the
    // unknown name, not from the level.
    QTest::newRow("unknown fish reverts") << "kraken" << 60 << "clownfish";
}

void TestApp::startup_applies_rules_to_loaded_session() {
    QFETCH(QString, stored_fish);
    QFETCH(int, level);
    QFETCH(QString, active);
    write_session({{QStringLiteral("playerId"), QStringLiteral("p_1")},
                   {QStringLiteral("nickname"), QStringLiteral("Nemo")},
                   {QStringLiteral("userId"), QStringLiteral("u_1")},
                   {QStringLiteral("activeFishId"), stored_fish},
                   {QStringLiteral("playerLevel"), level}});
    MemoryCredentialStore store;
    FakeClock clock;
    NativePluginHost plugins;
    FakeNativePlugin plugin;
    // Must come before Services is built: the ad service looks for the plugin during construction,
    // and the checks below follow with no other call in between.
    plugins.set_singleton(&plugin);

    Services services(Settings::from_build(), store, plugins, clock);
    QCOMPARE(services.network().player_level, qint64(level));
    QCOMPARE(services.fish().active_fish_id(), active);
    // The network service reads the catalogue's choice from now on.
    QCOMPARE(services.network().active_fish_id(), active);
    QVERIFY(services.returning_player());
    // The ad start-up ran after the rest and bound the plugin.
    QVERIFY(services.ads().plugin_found());
    // Asks only that the call was made at some point; other plugin calls and their order are left
    // open.
    QVERIFY(plugin.calls.join(QLatin1Char(' ')).contains(QLatin1String("initAdMob")));
}

void TestApp::services_are_visible_to_layouts() {
    MemoryCredentialStore store;
    FakeClock clock;
    NativePluginHost plugins;
    Settings settings = Settings::from_build();
    settings.support_email = QStringLiteral("help@example.org");
    Services services(settings, store, plugins, clock);
    services.network().nickname = QStringLiteral("Dory");
    // Declared after services, so it is destroyed first and no QML object outlives the services it
    // is bound to.
    QQmlEngine engine;
    // The names have to be in the engine before create(), because the bindings are evaluated then.
    services.expose_to(engine);
    QQmlComponent c(&engine);
    c.setData(R"(import QtQml
QtObject {
    property string lang: Lang.current_lang
    property string greeting: Lang.t("auth_google_connecting")
    property bool muted: AudioManager.is_muted
    property string nick: NetworkManager.nickname
    property string fish: FishManager.active_fish_id
    property int ads: AdManager.simulated_ads.length
    property string mail: AppSettings.support_email
})",
              QUrl());
    std::unique_ptr<QObject> o(c.create());
    QVERIFY2(o, qPrintable(c.errorString()));
    // A name that can't be resolved only prints a warning while create() still succeeds, so the
    // values themselves have to be compared.
    QCOMPARE(o->property("lang").toString(), QStringLiteral("en"));
    QCOMPARE(o->property("greeting").toString(),
             services.lang().t(QStringLiteral("auth_google_connecting")));
    QCOMPARE(o->property("muted").toBool(), services.audio().is_muted());
    QCOMPARE(o->property("nick").toString(), QStringLiteral("Dory"));
    QCOMPARE(o->property("fish").toString(), QStringLiteral("clownfish"));
    QCOMPARE(o->property("ads").toInt(), 0);
    QCOMPARE(o->property("mail").toString(), QStringLiteral("help@example.org"));
}

void TestApp::screen_manager_refuses_what_it_cannot_show_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("layout not built") << "scenes/MainMenu";
    QTest::newRow("layout that fails") << "scenes/BrokenScreen";
    QTest::newRow("empty") << "";
    // Climbs out of the scenes folder with "..", although the layout name itself is one that can
    // be shown.
    QTest::newRow("outside the scenes") << "scenes/../TinyScreen";
    QTest::newRow("a component, not a screen") << "scenes/lobby/RoomCard";
    // Paths are given without the extension; the same path without ".qml" is the one that works
    // below.
    QTest::newRow("file name") << "scenes/TinyScreen.qml";
}

void TestApp::screen_manager_refuses_what_it_cannot_show() {
    QFETCH(QString, path);
    QQmlEngine engine;
    FrameDriver driver;
    QQuickItem host;
    ScreenManager screens(engine, &driver);
    screens.set_host(&host);
    screens.set_layout_base(QUrl(QStringLiteral("qrc:/test_layouts/")));
    QVERIFY(screens.change_screen(QStringLiteral("scenes/TinyScreen")));
    // The QPointer turns null if the screen is deleted, which a raw pointer would not reveal.
    QPointer<QQuickItem> shown = screens.current_screen();
    // Created after the first change, so the expected count of 0 concerns the refused change
    // alone.
    QSignalSpy changed(&screens, &ScreenManager::screen_changed);

    ConsoleCapture console;
    QVERIFY(!screens.change_screen(path));
    // Ends the capture before the comparisons, so that their failure messages reach the real
    // console.
    const QStringList lines = console.lines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].startsWith(QLatin1String("[ScreenManager] Cannot show")),
             qPrintable(lines[0]));
    // deleteLater() takes effect only when its event is delivered. Without this line, a screen
    // wrongly scheduled for deletion would still look alive in the checks below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(changed.count(), 0);
    QVERIFY(shown);
    QCOMPARE(screens.current_screen(), shown.data());
    QCOMPARE(screens.current_path(), QStringLiteral("scenes/TinyScreen"));
    QCOMPARE(driver.screen(), shown.data());
    // Just the old screen is left in the host: a refused layout must not leave an item behind.
    QCOMPARE(host.childItems().size(), 1);
}

void TestApp::screen_manager_replaces_the_screen_and_drives_it() {
    QQmlEngine engine;
    FakeClock clock;
    FrameDriver driver(clock);
    QQuickItem host;
    host.setSize(QSizeF(640, 360));
    ScreenManager screens(engine, &driver);
    screens.set_host(&host);
    screens.set_layout_base(QUrl(QStringLiteral("qrc:/test_layouts/")));

    QVERIFY(screens.change_screen(QStringLiteral("scenes/TinyScreen")));
    QPointer<QQuickItem> first = screens.current_screen();
    QCOMPARE(first->objectName(), QStringLiteral("TinyScreen"));
    QCOMPARE(first->parentItem(), &host);
    QCOMPARE(first->size(), QSizeF(640, 360));

    QSignalSpy changed(&screens, &ScreenManager::screen_changed);
    QVERIFY(screens.change_screen(QStringLiteral("scenes/AuthScreen")));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed[0][0].toString(), QStringLiteral("scenes/AuthScreen"));
    QQuickItem* second = screens.current_screen();
    QCOMPARE(second->objectName(), QStringLiteral("TestAuthScreen"));
    // The old screen leaves the host within change_screen(), but the object itself lives on until
    // the deferred delete is delivered.
    QCOMPARE(host.childItems(), QList<QQuickItem*>{second});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());

    // The new screen is the driver's screen, also through a plain QML function; it follows the
    // host's size.
    driver.step();
    // The first step has no earlier frame to measure from. These 20 ms make the second step's time
    // 0.02, and both steps count as frames.
    clock.advance_ms(20);
    driver.step();
    QCOMPARE(second->property("frames").toInt(), 2);
    QCOMPARE(second->property("last_dt").toDouble(), 0.02);
    host.setSize(QSizeF(300, 200));
    QCOMPARE(second->size(), QSizeF(300, 200));
}

void TestApp::logout_request_reaches_the_screen_manager() {
    MemoryCredentialStore store;
    FakeClock clock;
    NativePluginHost plugins;
    Services services(Settings::from_build(), store, plugins, clock);
    QQmlEngine engine;
    services.expose_to(engine);
    FrameDriver driver(clock);
    ScreenManager screens(engine, &driver);
    QQuickItem host;
    screens.set_host(&host);
    screens.set_layout_base(QUrl(QStringLiteral("qrc:/test_layouts/")));
    // Has to come before logout(), which only asks for a screen; this connection is what turns the
    // request into a change.
    services.route_screens_to(screens);
    services.network().logout();
    // No event loop turns between logout() and this check, so the request has to arrive
    // synchronously.
    QCOMPARE(screens.current_path(), QStringLiteral("scenes/AuthScreen"));
    QVERIFY(screens.current_screen());
}

void TestApp::frame_walk_runs_in_tree_order() {
    QStringList log;
    FakeClock clock;
    FrameDriver driver(clock);
    Recorder net(QStringLiteral("net"), log);
    Recorder other(QStringLiteral("svc2"), log);
    Recorder screen(QStringLiteral("screen"), log);
    Recorder a(QStringLiteral("a"), log);
    Recorder b(QStringLiteral("b"), log);
    // On the heap so that it can be destroyed below while the driver still lists it.
    auto c = std::make_unique<Recorder>(QStringLiteral("c"), log);
    QObject plain; // has no process: not a child

    // Registered out of order on purpose: the walk order is by role, then by addition.
    driver.set_screen(&screen);
    driver.add_child(&b);
    // This service is stepped through the function given; the one added further down with an empty
    // function is stepped through its own process().
    driver.add_service(&net, [&net](double dt) { net.process(dt); });
    driver.add_child(&a);
    driver.add_child(c.get());
    driver.add_child(&b); // already there
    driver.add_service(&other, {});
    {
        ConsoleCapture console;
        driver.add_child(&plain);
        QCOMPARE(console.lines().size(), 1);
    }
    // Counts b, a and c: the repeated b and the object without process() add nothing.
    QCOMPARE(driver.child_count(), 3);
    // run_frame() takes the frame time directly, so the clock plays no part in this test.
    driver.run_frame(0.25);
    QCOMPARE(log,
             (QStringList{"net:0.25", "svc2:0.25", "screen:0.25", "b:0.25", "a:0.25", "c:0.25"}));

    // Removed and destroyed children drop out; a new screen starts with none.
    log.clear();
    driver.remove_child(&b);
    // Destroyed without remove_child(): the driver has to notice by itself, or the next walk would
    // call a dead object.
    c.reset();
    driver.run_frame(0.5);
    QCOMPARE(log, (QStringList{"net:0.5", "svc2:0.5", "screen:0.5", "a:0.5"}));
    QCOMPARE(driver.child_count(), 1);

    log.clear();
    Recorder next(QStringLiteral("next"), log);
    // The child a is alive and was never removed, so its absence from the next log comes from the
    // change of screen alone. Services stay.
    driver.set_screen(&next);
    driver.run_frame(0.125);
    QCOMPARE(log, (QStringList{"net:0.125", "svc2:0.125", "next:0.125"}));
}

void TestApp::frame_walk_survives_changes_during_the_walk() {
    QStringList log;
    FrameDriver driver;
    Recorder service(QStringLiteral("svc"), log);
    Recorder first(QStringLiteral("first"), log);
    Recorder second(QStringLiteral("second"), log);
    Recorder child(QStringLiteral("child"), log);
    Recorder late(QStringLiteral("late"), log);
    driver.add_service(&service, {});
    driver.set_screen(&first);
    driver.add_child(&child);

    // A child added by a step runs from the next frame on.
    child.on_step = [&] {
        driver.add_child(&late);
    };
    driver.run_frame(1);
    QCOMPARE(log, (QStringList{"svc:1", "first:1", "child:1"}));
    // Cleared so that the next frame shows plain walking, with nothing added along the way.
    child.on_step = {};
    log.clear();
    driver.run_frame(1);
    QCOMPARE(log, (QStringList{"svc:1", "first:1", "child:1", "late:1"}));

    // A screen that leaves during its step: its children do not run after it.
    log.clear();
    first.on_step = [&] {
        driver.set_screen(&second);
    };
    driver.run_frame(2);
    // Neither child nor late follows, as both belonged to first. The new screen doesn't run in
    // this frame either, because the screen's turn had already been taken.
    QCOMPARE(log, (QStringList{"svc:2", "first:2"}));

    // A service that changes the screen: the new screen runs in the same frame.
    log.clear();
    service.on_step = [&] {
        driver.set_screen(&first);
    };
    // Otherwise first would put second back during its own step. Its former children were dropped
    // when it was replaced, so it now logs alone.
    first.on_step = {};
    driver.run_frame(3);
    QCOMPARE(log, (QStringList{"svc:3", "first:3"}));
}

void TestApp::frame_time_comes_from_the_monotonic_clock() {
    QStringList log;
    // Starts away from zero, so a first frame that took the clock's reading for elapsed time would
    // log 5 instead of 0.
    FakeClock clock(5000);
    FrameDriver driver(clock);
    Recorder screen(QStringLiteral("s"), log);
    driver.set_screen(&screen);
    driver.step(); // first frame: nothing to measure
    clock.advance_ms(16);
    driver.step();
    clock.advance_ms(0);
    driver.step();
    // A stall is passed on whole: steps that count real time need it, and the ones that
    // smooth clamp it themselves.
    clock.advance_ms(2500);
    driver.step();
    // Milliseconds become seconds: 16 gives 0.016 and 2500 gives 2.5. Two steps at the same
    // instant give 0, and that frame is still counted.
    QCOMPARE(log, (QStringList{"s:0", "s:0.016", "s:0", "s:2.5"}));
    QCOMPARE(driver.last_dt(), 2.5);
    QCOMPARE(driver.frame_count(), 4);
}

void TestApp::slow_frames_keep_their_whole_time() {
    QStringList log;
    FakeClock clock(5000);
    FrameDriver driver(clock);
    Recorder service(QStringLiteral("svc"), log);
    Recorder screen(QStringLiteral("s"), log);
    driver.add_service(&service, {});
    driver.set_screen(&screen);
    driver.step();
    // Frames come every 0.6 s; the services are stepped in between.
    clock.advance_ms(300);
    // Steps the services only, by the time since they last ran. They get 0.3 here and 0.3 in the
    // next step, while the screen, untouched in between, gets the whole 0.6.
    driver.fallback_step();
    clock.advance_ms(300);
    driver.step();
    QCOMPARE(log, (QStringList{"svc:0", "s:0", "svc:0.3", "svc:0.3", "s:0.6"}));
    QCOMPARE(driver.last_dt(), 0.6);
}

void TestApp::frame_cap_paces_the_frames() {
    QStringList log;
    FakeClock clock(5000);
    FrameDriver driver(clock);
    Recorder screen(QStringLiteral("s"), log);
    driver.set_screen(&screen);
    // 20 frames a second means 50 ms from one frame to the next.
    driver.set_frame_cap(20);
    qint64 waited = 0;
    // Replaces sleeping: the wait moves the fake clock, so the driver sees the time pass at once
    // and the waits can be added up.
    driver.set_wait([&](qint64 ms) {
        waited += ms;
        clock.advance_ms(ms);
    });
    driver.step();
    // The window asks for a frame every 10 ms; each waits for its turn.
    for (int i = 0; i < 3; ++i) {
        clock.advance_ms(10);
        driver.step();
    }
    // Each request comes 10 ms after the last frame and waits the other 40, so three of them wait
    // 120 in total.
    QCOMPARE(waited, 120);
    // A frame slower than the cap does not wait, and the next one does not make up for it.
    clock.advance_ms(120);
    // 120 ms is already past the 50, so no wait. The next frame is timed from this one: 10 ms pass
    // and 40 are waited, which brings the total to 160.
    driver.step();
    clock.advance_ms(10);
    driver.step();
    // Zero lifts the cap: the last frame runs after its 10 ms and adds no wait.
    driver.set_frame_cap(0);
    clock.advance_ms(10);
    driver.step();
    QCOMPARE(log, (QStringList{"s:0", "s:0.05", "s:0.05", "s:0.05", "s:0.12", "s:0.05", "s:0.01"}));
    QCOMPARE(waited, 160);
}

void TestApp::attached_window_keeps_frames_coming() {
    QQuickWindow window;
    window.resize(64, 64);
    FrameDriver driver;
    QStringList log;
    Recorder screen(QStringLiteral("s"), log);
    driver.set_screen(&screen);
    driver.attach(&window);
    window.show();
    // Nothing in the scene animates: only the driver's update requests bring more frames.
    QTRY_VERIFY_WITH_TIMEOUT(driver.frame_count() >= 5, 5000);
    // The screen is stepped exactly once per counted frame. No events are handled between the wait
    // and this line, so the two numbers can't drift apart.
    QCOMPARE(log.size(), int(driver.frame_count()));
}

void TestApp::lifecycle_notices_reach_the_link() {
    RecordingServer server;
    QVERIFY(server.listen());
    MemoryCredentialStore store;
    FakeClock clock;
    NetworkManager network(store, clock);
    network.server_host = QStringLiteral("127.0.0.1");
    network.server_ws_port = server.port();
    network.player_id = QStringLiteral("p_me");
    LifecycleNotices notices(network);
    // The link needs both the event loop, for the sockets, and process(), for its own work.
    // qWaitFor turns the loop between checks, and process() runs before each one. Gives false
    // after 3 seconds.
    auto pump_until = [&](const std::function<bool()>& cond) {
        return QTest::qWaitFor(
            [&] {
                network.process(0.0);
                return cond();
            },
            3000);
    };

    network.connect_websocket();
    QVERIFY(pump_until([&] { return server.actions.size() == 1; }));
    // In the lobby going away sends nothing.
    notices.on_application_state(Qt::ApplicationSuspended);
    notices.on_application_state(Qt::ApplicationActive);
    server.send(R"({"action":"room_joined","roomId":"r9"})");
    // The client has to know its room before the notices below, since going away is reported only
    // from inside a room.
    QVERIFY(pump_until([&] { return network.current_room_id == QLatin1String("r9"); }));

    // Losing focus is not going to the background.
    notices.on_application_state(Qt::ApplicationInactive);
    notices.on_application_state(Qt::ApplicationActive);
    // Suspended then Hidden: one leave.
    notices.on_application_state(Qt::ApplicationSuspended);
    notices.on_application_state(Qt::ApplicationHidden);
    QVERIFY(notices.in_background());
    // At least two is enough to go on; a surplus message would show in the comparison of the whole
    // list at the end.
    QVERIFY(pump_until([&] { return server.actions.size() >= 2; }));
    notices.on_application_state(Qt::ApplicationInactive);
    notices.on_application_state(Qt::ApplicationActive);
    QVERIFY(pump_until([&] { return server.actions.size() >= 3; }));
    // Leaving for the background keeps the room id, which is what lets the return rejoin the same
    // room.
    QCOMPARE(network.current_room_id, QStringLiteral("r9"));

    // The window's close and the quit that follows: one leave, then the link is down.
    QWindow window;
    notices.watch_window(window);
    QCloseEvent close;
    // Delivered synchronously, as when the user closes the window; the next line is the second
    // notice of the same exit.
    QCoreApplication::sendEvent(&window, &close);
    notices.on_close_request();
    QVERIFY(pump_until([&] { return server.actions.size() >= 4; }));
    // Gives a second leave time to arrive, so that the list below would catch it.
    QTest::qWait(50);
    QCOMPARE(server.actions, (QStringList{"auth", "leave", "rejoin", "leave"}));
    QVERIFY(!network.is_connected_to_server());
    notices.on_application_state(Qt::ApplicationSuspended);
    // Once closed, a later suspend no longer counts as going to the background.
    QVERIFY(!notices.in_background());
}

void TestApp::runtime_hosts_the_ad_layer_and_drives_the_services() {
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(320, 200);
    // Stands in for what a run mode shows.
    view.setSource(QUrl(QStringLiteral("qrc:/test_layouts/TinyScreen.qml")));
    QVERIFY(view.rootObject());

    // QTEST_MAIN creates a QGuiApplication or a subclass of it in a GUI test, so the cast holds.
    auto* app = static_cast<QGuiApplication*>(QCoreApplication::instance());
    AppRuntime runtime(*app, {QStringLiteral("--port"), QStringLiteral("6111")},
                       std::make_unique<MemoryCredentialStore>());
    QVERIFY(runtime.attach(view, *view.engine(), view.contentItem()));
    if (runtime.services().ads().current_mode() == AdMobMode::DISABLED) {
        QSKIP("this build has ads disabled");
    }
    QCOMPARE(runtime.services().network().server_ws_port, 6111);
    // The first frame does not wait for the layer; it comes right after it.
    QVERIFY(!runtime.ad_layer());

    view.show();
    QTRY_VERIFY_WITH_TIMEOUT(runtime.frames().frame_count() >= 3, 5000);
    QQuickItem* layer = runtime.ad_layer();
    QVERIFY(layer);
    QCOMPARE(layer->objectName(), QStringLiteral("SimulatedAdLayer"));
    // Among siblings of equal z the last child is painted on top, which puts ads above the
    // content.
    QCOMPARE(view.contentItem()->childItems().constLast(), layer);
    QCOMPARE(layer->size(), QSizeF(320, 200));

    // A simulated ad shows on the layer, above the content.
    auto overlay_shown = [layer] {
        // childItems() returns a copy, so it is held in a variable; begin and end must come from
        // the same list.
        const auto items = layer->childItems();
        return std::any_of(items.begin(), items.end(), [](QQuickItem* i) {
            return i->objectName() == QLatin1String("SimulatedAdOverlay") && i->isVisible();
        });
    };
    QVERIFY(!overlay_shown());
    bool answered = false;
    runtime.services().ads().show_rewarded_ad(nullptr, [&](bool) { answered = true; });
    QTRY_VERIFY(overlay_shown());
    // The callback belongs to the end of the ad, so it must not have fired while the overlay is
    // up.
    QVERIFY(!answered);
}

void TestApp::settings_overrides_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("mobile");
    QTest::addColumn<int>("problems");
    // The expected host is taken from the build, so the rows hold whatever default it carries.
    const QString build_host = NetworkManager::default_server_host();
    QTest::newRow("none") << QStringList{} << build_host << 5010 << false << 0;
    QTest::newRow("host and port") << QStringList{"--host", "game.example.org", "--port", "6020"}
                                   << "game.example.org" << 6020 << false << 0;
    QTest::newRow("joined form") << QStringList{"--host=10.0.2.2", "--port=7000", "--mobile"}
                                 << "10.0.2.2" << 7000 << true << 0;
    QTest::newRow("last wins") << QStringList{"--port", "6000", "--port", "6001"} << build_host
                               << 6001 << false << 0;
    // 70000 is above 65535, the highest port; the default stays and one problem is reported.
    QTest::newRow("port out of range")
        << QStringList{"--port", "70000"} << build_host << 5010 << false << 1;
    // The whole text must be a number: "50x" is not read as 50.
    QTest::newRow("port not a number")
        << QStringList{"--port", "50x"} << build_host << 5010 << false << 1;
    // An option is not taken as the value of the one before it, so --host is reported and --mobile
    // still applies.
    QTest::newRow("value missing")
        << QStringList{"--host", "--mobile"} << build_host << 5010 << true << 1;
    QTest::newRow("host with a path")
        << QStringList{"--host", "evil.org/ws?x="} << build_host << 5010 << false << 1;
    QTest::newRow("host with a user")
        << QStringList{"--host", "me@evil.org"} << build_host << 5010 << false << 1;
    QTest::newRow("host with a port")
        << QStringList{"--host", "evil.org:81"} << build_host << 5010 << false << 1;
}

void TestApp::settings_overrides() {
    QFETCH(QStringList, args);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(bool, mobile);
    QFETCH(int, problems);
    Settings s = Settings::from_build();
    const QStringList lines = s.apply_command_line(args);
    QCOMPARE(lines.size(), problems);
    QCOMPARE(s.server_host, host);
    QCOMPARE(s.http_port, port);
    // One --port sets both the HTTP and the WebSocket port.
    QCOMPARE(s.ws_port, port);
    QCOMPARE(s.mobile, mobile);

    MemoryCredentialStore store;
    NetworkManager network(store);
    s.apply_to(network);
    QCOMPARE(network.ws_url(), QStringLiteral("ws://%1:%2/ws").arg(host).arg(port));
    QCOMPARE(network.server_http_port, port);
}

// Recorder and TestApp carry Q_OBJECT in a .cpp file, so their moc code is included below, after
// the classes are complete.
QTEST_MAIN(TestApp)
#include "test_app.moc"
