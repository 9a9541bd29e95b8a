// Walks every notifying property of the five global services: each change path must send the
// property's notify signal whenever the value it leaves differs from the one it found.

#include "ads/AdManager.h"
#include "audio/AudioManager.h"
#include "core/Clock.h"
#include "core/Storage.h"
#include "fish/FishManager.h"
#include "localization/LocalizationManager.h"
#include "network/NetworkManager.h"
#include "platform/CredentialStore.h"
#include "platform/NativePlugin.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>
#include <functional>
#include <map>
#include <memory>

using namespace gw;

namespace {

// One property under observation: the value it had before the path ran, and a spy counting its
// notify signal since then. The service is only pointed at, so it must outlive this record. The
// spy sits behind a pointer because a QSignalSpy cannot be copied or moved, while the vector
// holding these records has to move them as it grows.
struct Watched {
    QObject* service;
    QMetaProperty property;
    QVariant before;
    std::unique_ptr<QSignalSpy> spy;

    // The class name is part of the key, so properties with the same name in two services stay
    // apart in the shared sets.
    QString name() const {
        return QString::fromLatin1(service->metaObject()->className()) + QLatin1Char('.') +
               QString::fromLatin1(property.name());
    }
};

// Every property a service declares itself (not QObject's) that has a notify signal.
std::vector<Watched> watch(const std::vector<QObject*>& services) {
    std::vector<Watched> out;
    for (QObject* s : services) {
        const QMetaObject* mo = s->metaObject();
        // Starting at propertyOffset() skips inherited properties such as objectName.
        for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
            const QMetaProperty p = mo->property(i);
            if (!p.hasNotifySignal()) {
                continue;
            }
            // QSignalSpy's string constructor expects the form the SIGNAL() macro produces, which
            // is the signature with a leading "2": foo(int) becomes 2foo(int).
            const QByteArray signature = "2" + p.notifySignal().methodSignature();
            out.push_back(
                {s, p, p.read(s), std::make_unique<QSignalSpy>(s, signature.constData())});
        }
    }
    return out;
}

// Names of properties that at least one path really changed. It is static because the fixture is
// rebuilt for each data row, while the coverage check needs the sum over the rows.
QSet<QString>& changed_somewhere() {
    static QSet<QString> s;
    return s;
}

// Names of the properties seen by watch(), changed or not; subtracting changed_somewhere() from it
// leaves the uncovered ones.
QSet<QString>& all_watched() {
    static QSet<QString> s;
    return s;
}

} // namespace

// Qt Test runs the slots in declaration order, with init() and cleanup() around each data row. The
// coverage check therefore has to stay below change_paths_notify(), and it needs the full set of
// rows to have run, since a single row changes only some of the properties.
class TestServiceProperties : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void change_paths_notify_data();
    void change_paths_notify();
    void every_notifying_property_has_a_change_path();
    void silent_fallback_sends_only_the_property_signal();

private:
    using Path = std::function<void(TestServiceProperties&)>;
    static const std::map<QString, Path>& paths();

    void write_session(int level, const char* fish);
    void open_link_in_room();

    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<FakeClock> _clock;
    // This store and the plugin host are plain members, so unlike the services they are not
    // rebuilt by init() and live through the whole run.
    MemoryCredentialStore _store;
    NativePluginHost _plugins;
    std::unique_ptr<QWebSocketServer> _ws_server;
    std::vector<std::unique_ptr<QWebSocket>> _server_sockets;
    std::unique_ptr<NetworkManager> _nm;
    std::unique_ptr<LocalizationManager> _lang;
    std::unique_ptr<AudioManager> _audio;
    std::unique_ptr<AdManager> _ads;
    std::unique_ptr<FishManager> _fish;
};

// Builds a fresh set of services for each row, in dependency order: FishManager takes references
// to the network, ad and language services, so it comes last. The data directory is switched
// before the first service is constructed, and assigning the new QTemporaryDir deletes the
// previous row's files.
void TestServiceProperties::init() {
    _dir = std::make_unique<QTemporaryDir>();
    Storage::set_data_dir(_dir->path());
    _clock = std::make_unique<FakeClock>(1000, 1'800'000'000);
    _ws_server = std::make_unique<QWebSocketServer>(QStringLiteral("props"),
                                                    QWebSocketServer::NonSecureMode);
    // Port 0 lets the system pick a free port, which is read back through serverPort() below.
    QVERIFY(_ws_server->listen(QHostAddress::LocalHost, 0));
    connect(_ws_server.get(), &QWebSocketServer::newConnection, this, [this] {
        while (QWebSocket* ws = _ws_server->nextPendingConnection()) {
            // The server creates each socket as its own child, but the unique_ptr deletes it too,
            // so these sockets must be destroyed before the server.
            _server_sockets.emplace_back(ws);
        }
    });
    _nm = std::make_unique<NetworkManager>(_store, *_clock);
    _nm->server_host = QStringLiteral("127.0.0.1");
    // No HTTP server answers: every account reply fails and changes nothing.
    _nm->server_http_port = 9;
    _nm->server_ws_port = _ws_server->serverPort();
    _lang = std::make_unique<LocalizationManager>();
    _audio = std::make_unique<AudioManager>();
    AdSettings ads;
    ads.mode = AdMobMode::TEST_ADS;
    _ads = std::make_unique<AdManager>(_plugins, *_lang, ads);
    _fish = std::make_unique<FishManager>(*_nm, *_ads, *_lang, *_clock);
}

// Tears down in reverse order of construction, so FishManager goes before the services it refers
// to. The sockets are cleared before the server; otherwise the server would delete its children
// first and the vector would delete them again.
void TestServiceProperties::cleanup() {
    _fish.reset();
    _ads.reset();
    _audio.reset();
    _lang.reset();
    _nm.reset();
    _server_sockets.clear();
    _ws_server.reset();
}

// Writes a signed-in session for load_session() to pick up. The XP follows from the level: level
// 30 gives 140 * 29 * 29 = 117740.
void TestServiceProperties::write_session(int level, const char* fish) {
    const QJsonObject o{{QStringLiteral("playerId"), QStringLiteral("p_stored")},
                        {QStringLiteral("nickname"), QStringLiteral("Stored")},
                        {QStringLiteral("userId"), QStringLiteral("u-1")},
                        {QStringLiteral("authProvider"), QStringLiteral("google")},
                        {QStringLiteral("userEmail"), QStringLiteral("a@b.c")},
                        {QStringLiteral("dndMode"), true},
                        {QStringLiteral("activeFishId"), QString::fromLatin1(fish)},
                        {QStringLiteral("playerLevel"), level},
                        {QStringLiteral("playerXp"), 140 * (level - 1) * (level - 1)},
                        {QStringLiteral("totalFishEaten"), 9},
                        {QStringLiteral("highestScore"), 900}};
    QVERIFY(Storage::write(QStringLiteral("fish_session.json"), QJsonDocument(o).toJson()));
}

// Connects to the local server, then puts the client in a room by feeding it the frame directly,
// as the test server sends nothing itself.
void TestServiceProperties::open_link_in_room() {
    _nm->connect_websocket();
    // The client only advances when process() is called, so the condition drives it. Between tries
    // qWaitFor runs the event loop, which also lets the newConnection handler store the server's
    // end of the link.
    QVERIFY(QTest::qWaitFor(
        [&] {
            _nm->process(0.016);
            return _nm->is_connected_to_server();
        },
        3000));
    _nm->handle_frame(R"({"action":"room_joined","roomId":"r1"})");
}

// Each key is both the row's name and the lookup key. Rows start from a fresh fixture, so a path
// must set up whatever it depends on.
const std::map<QString, TestServiceProperties::Path>& TestServiceProperties::paths() {
    static const std::map<QString, Path> p{
        {"auth_ok frame",
         [](TestServiceProperties& t) {
             t._nm->handle_frame(R"({"action":"auth_ok","playerId":"p_realtime"})");
         }},
        {"room_joined frame",
         [](TestServiceProperties& t) {
             t._nm->handle_frame(R"({"action":"room_joined","roomId":"r9","playerId":"p_room"})");
         }},
        {"screen adopts a player id",
         [](TestServiceProperties& t) {
             t._nm->set_player_id(QStringLiteral("p_screen"));
         }},
        {"session load",
         [](TestServiceProperties& t) {
             t.write_session(30, "great_white");
             t._nm->load_session();
         }},
        {"session clear",
         [](TestServiceProperties& t) {
             // Gives the session an identity first, so that clearing has something to change.
             t._nm->make_local_guest_identity(QStringLiteral("Guest"));
             t._nm->clear_session();
         }},
        {"guest identity",
         [](TestServiceProperties& t) {
             t._nm->make_local_guest_identity(QStringLiteral("Kid"));
         }},
        {"do not disturb",
         [](TestServiceProperties& t) {
             t._nm->set_dnd_mode(true);
         }},
        {"match progress",
         [](TestServiceProperties& t) {
             t._nm->report_match_progress(5000, 40, 777, true);
         }},
        {"reconnecting",
         [](TestServiceProperties& t) {
             t.open_link_in_room();
             // Drops the connection without a closing handshake, so the client sees a lost link.
             t._server_sockets.back()->abort();
             QVERIFY(QTest::qWaitFor(
                 [&] {
                     t._nm->process(0.016);
                     return t._nm->is_reconnecting;
                 },
                 3000));
         }},
        {"fish selection",
         [](TestServiceProperties& t) {
             t._nm->player_level = 40;
             t._fish->select_fish(QStringLiteral("anglerfish"), nullptr, {});
         }},
        {"rules fall back to the clownfish",
         [](TestServiceProperties& t) {
             // The level has to be high for the shark to be accepted; lowering it afterwards makes
             // the enforcement step replace the fish.
             t._nm->player_level = 40;
             t._fish->select_fish(QStringLiteral("tiger_shark"), nullptr, {});
             t._nm->player_level = 1;
             t._fish->_enforce_local_rules_and_expiry();
         }},
        {"session hook sets the fish",
         [](TestServiceProperties& t) {
             t._nm->set_active_fish_id(QStringLiteral("goldfish"));
         }},
        {"list fetch starts",
         [](TestServiceProperties& t) {
             t._fish->fetch_fish_list();
         }},
        {"mute",
         [](TestServiceProperties& t) {
             // Flips the current state instead of setting a fixed one, so the call is a change
             // whatever the starting value.
             t._audio->set_muted(!t._audio->is_muted());
         }},
        {"language",
         [](TestServiceProperties& t) {
             t._lang->toggle_language();
         }},
        {"simulated ad opens",
         [](TestServiceProperties& t) {
             t._ads->show_rewarded_ad(nullptr, {}, {});
         }},
    };
    return p;
}

void TestServiceProperties::change_paths_notify_data() {
    QTest::addColumn<QString>("path");
    for (const auto& [name, _] : paths()) {
        QTest::newRow(name.toUtf8().constData()) << name;
    }
}

void TestServiceProperties::change_paths_notify() {
    QFETCH(QString, path);
    // The values are read and the spies attached before the path runs, so signals sent while
    // init() built the services do not count.
    std::vector<Watched> watched =
        watch({_nm.get(), _fish.get(), _lang.get(), _audio.get(), _ads.get()});
    QVERIFY(!watched.empty());
    paths().at(path)(*this);
    // A failed QVERIFY inside a path returns only from that lambda or helper, so the failure has
    // to be picked up here before the results are judged.
    if (QTest::currentTestFailed()) {
        return;
    }
    for (const Watched& w : watched) {
        all_watched().insert(w.name());
        const QVariant after = w.property.read(w.service);
        // Only the net change counts: a property that moves and returns to its first value is
        // neither checked nor recorded as changed.
        if (after != w.before) {
            // Recorded before the signal check, so a missing signal is not reported a second time
            // as a missing path.
            changed_somewhere().insert(w.name());
            QVERIFY2(w.spy->count() > 0,
                     qPrintable(w.name() + QStringLiteral(" changed without its notify signal")));
        }
    }
}

// A property no path changes is a property no test checks; add a path when this fails.
void TestServiceProperties::every_notifying_property_has_a_change_path() {
    const QSet<QString> missing = all_watched() - changed_somewhere();
    QVERIFY2(missing.isEmpty(), qPrintable(QStringList(missing.values()).join(u", ")));
}

void TestServiceProperties::silent_fallback_sends_only_the_property_signal() {
    _nm->player_level = 40;
    _fish->select_fish(QStringLiteral("tiger_shark"), nullptr, {});
    // Both spies are attached after the shark is selected, so only signals from the fallback are
    // counted.
    QSignalSpy announced(_fish.get(), &FishManager::active_fish_changed);
    QSignalSpy property(_fish.get(), &FishManager::active_fish_id_changed);
    _nm->player_level = 1;
    _fish->_enforce_local_rules_and_expiry();
    QCOMPARE(_fish->active_fish_id(), QStringLiteral("clownfish"));
    QCOMPARE(announced.count(), 0);
    QCOMPARE(property.count(), 1);
}

// Creates a QCoreApplication, which gives the sockets an event loop without needing a display.
QTEST_GUILESS_MAIN(TestServiceProperties)
#include "test_service_properties.moc"
