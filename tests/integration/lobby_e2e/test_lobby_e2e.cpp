// The lobby in the game window, pressed like a player would, against the real stand-in server.
#include "ServerProcess.h"

#include "ads/AdManager.h"
#include "ads/SimulatedAd.h"
#include "app/core/GameWindow.h"
#include "app/core/ScreenManager.h"
#include "app/core/ScreensTour.h"
#include "app/core/Services.h"
#include "core/JsonRead.h"
#include "core/Storage.h"
#include "fish/FishManager.h"
#include "lobby/FishCard.h"
#include "lobby/MainMenu.h"
#include "lobby/RoomCard.h"
#include "network/NetworkManager.h"
#include "platform/CredentialStore.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

// A QML module linked in as a static plugin is registered only when something in the program
// refers to its plugin class. Each line makes that reference. Without the one for a module,
// importing that module from QML fails at run time although the code still links.
Q_IMPORT_QML_PLUGIN(Gillwick_RenderPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_ArenaPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_ActorsPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_EntryPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_LobbyPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_OceanPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_UiPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_ScenesPlugin)

using namespace gw;

namespace {

// The status stays 0 when no HTTP answer came, for instance after a refused connection or a
// timeout, because the missing attribute converts to 0. A check against 200 therefore fails in
// those cases too.
struct Reply {
    int status = 0;
    QByteArray body;
};

// Blocks its caller in a nested event loop until the reply finishes. Timers, sockets and the
// window go on running in that loop, so lobby state can change during a call. Any method other
// than POST is sent as a GET and the body is then left out.
Reply http(const QString& method, const QUrl& url, const QByteArray& body = {},
           const QList<std::pair<QByteArray, QByteArray>>& headers = {}) {
    QNetworkAccessManager nam;
    QNetworkRequest r(url);
    r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // Bounds the wait: after 5 s without transfer the request is aborted, and an aborted reply
    // still emits finished, so the loop below ends.
    r.setTransferTimeout(5000);
    for (const auto& [k, v] : headers) {
        r.setRawHeader(k, v);
    }
    QNetworkReply* reply = method == QLatin1String("POST") ? nam.post(r, body) : nam.get(r);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // Both values are copied out here, before the reply and the local access manager go.
    Reply out{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    reply->deleteLater();
    return out;
}

// A second player: services of its own, a guest account on the server, frames every 16 ms.
struct OtherPlayer : QObject {
    // The manager is constructed from the store, so the store has to be declared first. Members
    // are destroyed in reverse order, which keeps it alive until the manager is gone.
    MemoryCredentialStore store;
    NetworkManager nm{store};
    QTimer frames;
    explicit OtherPlayer(int port) {
        nm.server_host = QStringLiteral("127.0.0.1");
        nm.server_http_port = port;
        nm.server_ws_port = port;
        // The manager is stepped from this timer, and 0.016 s matches the 16 ms interval. The
        // steps need a running event loop, which the QTRY macros provide while they wait.
        connect(&frames, &QTimer::timeout, this, [this] { nm.process(0.016); });
        frames.start(16);
    }
};

// Walks the item tree depth first, a parent before its children, and collects the visible items of
// that object name. An item under a hidden parent counts as not visible, so equally named items on
// hidden pages are left out. A null root gives an empty list.
QList<QQuickItem*> items_named(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> out;
    if (!root) {
        return out;
    }
    if (root->objectName() == name && root->isVisible()) {
        out << root;
    }
    for (QQuickItem* child : root->childItems()) {
        out << items_named(child, name);
    }
    return out;
}

} // namespace

// Qt Test runs the slots in the order they are declared, and all of them share one server, one
// window and one guest login. State carries over: the first test shows the main menu that the next
// ones press, so moving or removing a test can break those after it.
class TestLobbyE2e : public QObject {
    Q_OBJECT

    QTemporaryDir _server_dir;
    QTemporaryDir _client_dir;
    ServerProcess _server;
    std::unique_ptr<GameWindow> _window;
    // Built from the window, so it is created after the window and reset before it. The helpers
    // network() and menu() go through it and work only between those two points.
    std::unique_ptr<TourContext> _t;

    NetworkManager& network() { return _t->services().network(); }
    MainMenu* menu() { return _t->find<MainMenu>(); }
    QUrl api(const QString& path_and_query) const {
        return QUrl(
            QStringLiteral("http://127.0.0.1:%1%2").arg(_server.port()).arg(path_and_query));
    }

    // Clicks the centre of the item, converted to window coordinates: an unscaled 100 by 40 item
    // at (200, 300) is clicked at (250, 320). The click goes to the window and not to the item, so
    // something lying on top receives it, as with a real mouse. A null item gives false, which
    // fails the caller's QVERIFY instead of crashing.
    bool press(QQuickItem* item) {
        if (!item) {
            return false;
        }
        const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&_window->view(), Qt::LeftButton, {}, at.toPoint());
        return true;
    }

    // The ActionButton of the fish card showing that fish.
    QQuickItem* fish_button(const QString& fish_id) {
        for (QQuickItem* card :
             items_named(_window->view().contentItem(), QStringLiteral("FishCard"))) {
            auto* controller = qvariant_cast<QObject*>(card->property("card"));
            auto* fish = qobject_cast<FishCard*>(controller);
            if (fish && fish->fish_id() == fish_id) {
                const auto buttons = items_named(card, QStringLiteral("ActionButton"));
                return buttons.isEmpty() ? nullptr : buttons.first();
            }
        }
        return nullptr;
    }

    // A left-button drag from the item's centre, moved up by dy in steps.
    void drag_up(QQuickItem* item, double dy) {
        QQuickWindow& w = _window->view();
        QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        // Every event names both the button that changed and the buttons held afterwards. Moves
        // therefore carry NoButton together with a held left button; without the held button they
        // would be plain hovering and drag nothing.
        const auto send = [&w](QEvent::Type type, QPointF p, Qt::MouseButton b,
                               Qt::MouseButtons bs) {
            QMouseEvent e(type, p, w.mapToGlobal(p), b, bs, Qt::NoModifier);
            QCoreApplication::sendEvent(&w, &e);
        };
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        // Six moves of dy / 6 with a pause of 16 ms between them: 60 gives six moves of 10 px. A
        // negative dy drags downwards.
        for (int i = 0; i < 6; ++i) {
            QTest::qWait(16);
            at.ry() -= dy / 6;
            send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        }
        send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }

    // Asks the server directly, so a check on the result does not depend on what the client
    // believes. An unreadable answer or an unknown fish gives an empty object. The callers pick
    // defaults (0, -1, false) that make their checks fail in that case.
    QJsonObject fish_entry(const QString& fish_id) {
        const Reply r = http(QStringLiteral("GET"),
                             api(QStringLiteral("/api/fish?userId=") + network().user_id), {},
                             {{"Authorization", "Bearer " + network().jwt_token.toUtf8()}});
        const auto list = json::parse_array(r.body);
        for (const QJsonValue& v : list.value_or(QJsonArray())) {
            if (v[QLatin1String("fishId")].toString() == fish_id) {
                return v.toObject();
            }
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(_server_dir.isValid() && _client_dir.isValid());
        QVERIFY2(_server.start(_server_dir.path()), _server.output().constData());
        // Set before the window is built, so that what it stores through Storage lands in the
        // temporary directory. The server is started earlier still, because its port goes into the
        // window's arguments.
        Storage::set_data_dir(_client_dir.path());
        _window = std::make_unique<GameWindow>(
            *qApp,
            QStringList{QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                        QStringLiteral("--port"), QString::number(_server.port())},
            std::make_unique<MemoryCredentialStore>());
        QVERIFY(_window->start(GameWindow::default_size(), QString()));
        _window->show();
        _t = std::make_unique<TourContext>(*_window);
        network().guest_login(QStringLiteral("Lobby_Kid"));
        QTRY_VERIFY_WITH_TIMEOUT(!network().jwt_token.isEmpty(), 8000);
    }

    void cleanupTestCase() {
        // Teardown runs against the order of setup: the context that refers to the window first,
        // then the window, and the server last.
        _t.reset();
        // The render thread lets go of the 3D scenes before the window goes.
        _window->view().hide();
        QTest::qWait(200);
        _window.reset();
        _server.stop();
    }

    void server_rooms_replace_the_defaults() {
        // Another player opens a room first; the lobby must list it from the server.
        OtherPlayer other(_server.port());
        other.nm.guest_login(QStringLiteral("Host_Fin"));
        QTRY_VERIFY_WITH_TIMEOUT(!other.nm.jwt_token.isEmpty(), 8000);
        bool created = false;
        other.nm.create_room(QStringLiteral("Kelp Party"), 12, 3, {}, this,
                             [&](bool ok, const QVariantMap& reply) {
                                 created = ok;
                                 if (!ok)
                                     qWarning() << "create_room refused" << reply;
                             });
        QTRY_VERIFY_WITH_TIMEOUT(created, 8000);

        QVERIFY(_t->show(QStringLiteral("scenes/MainMenu"), 300));
        MainMenu* lobby = menu();
        QVERIFY(lobby);
        // Reads the names afresh on every call, because the card list changes while the QTRY below
        // waits for the server's rooms.
        const auto names = [lobby] {
            QStringList out;
            for (const RoomCard* c : lobby->rooms()->cards()) {
                out << c->name_text();
            }
            return out;
        };
        QTRY_VERIFY_WITH_TIMEOUT(names().contains(QStringLiteral("Kelp Party")), 8000);
        QVERIFY(!items_named(_window->view().contentItem(), QStringLiteral("RoomCard")).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(lobby->server_connected(), 8000);
    }

    void page_list_drags_only_without_a_blocking_layer() {
        QQuickItem* area = _t->item(QStringLiteral("RoomsScroll"));
        QVERIFY(area);
        // The scroll area is a wrapper: the position is read and set on the inner item it exposes,
        // while the scroll range is read from the area itself.
        auto* list = qvariant_cast<QQuickItem*>(area->property("flickable"));
        QVERIFY(list);
        // The drag below is 60 px long, so the range must be larger, or the end of the list could
        // stop it early.
        QTRY_VERIFY(area->property("maxContentY").toDouble() > 60);
        list->setProperty("contentY", 0);
        QSignalSpy joined(&network(), &NetworkManager::room_joined);
        drag_up(area, 60);
        // Dragging up increases contentY. The check leaves 20 of the 60 px for the distance a
        // press may travel before it counts as a drag.
        QTRY_VERIFY(list->property("contentY").toDouble() >= 40);
        // A tap right after the drag is its tail: it joins nothing and leaves the cards idle.
        QVERIFY(_t->click(QStringLiteral("JoinBtn")));
        // Nothing signals that a join did not happen, so the test waits long enough for one to go
        // to the server and come back.
        QTest::qWait(400);
        QCOMPARE(joined.count(), 0);
        for (const RoomCard* c : menu()->rooms()->cards()) {
            QVERIFY(c->join_enabled());
        }
        // Under a blocking layer the list stays where it is.
        const double before = list->property("contentY").toDouble();
        QVERIFY(_t->click(QStringLiteral("CreateRoomBtn")));
        QVERIFY(menu()->_is_any_blocking_modal_open());
        // Drags down, back towards the top. The list stands at 40 px or more here, so it has room
        // to move, and an unchanged position shows that the layer stopped the drag.
        drag_up(area, -60);
        QTest::qWait(100);
        QCOMPARE(list->property("contentY").toDouble(), before);
        menu()->create_modal()->press_cancel();
        QVERIFY(!menu()->_is_any_blocking_modal_open());
        // Puts the list back at the top for the tests that follow.
        list->setProperty("contentY", 0);
    }

    void operator_notification_appears_live() {
        MainMenu* lobby = menu();
        QVERIFY(lobby);
        const int unread = lobby->notifications()->unread();
        const Reply r = http(
            QStringLiteral("POST"), api(QStringLiteral("/api/admin/notifications")),
            R"({"titleEn":"Reef party","titleTr":"Resif partisi","messageEn":"Come!","messageTr":"Gel!","roomId":"perm_coral"})",
            {{"X-Admin-Key", GILLWICK_E2E_ADMIN_KEY}});
        QCOMPARE(r.status, 200);
        // A negative unread value counts as zero: both -1 and 0 before the post expect 1
        // afterwards, and 2 expects 3.
        QTRY_COMPARE_WITH_TIMEOUT(lobby->notifications()->unread(), std::max(0, unread) + 1, 8000);
        QVERIFY(lobby->notifications()->bell_text().startsWith(QStringLiteral("🔔 ")));
        QVERIFY(_t->click(QStringLiteral("NotifBellBtn")));
        QTRY_VERIFY(
            !items_named(_window->view().contentItem(), QStringLiteral("NotificationJoinBtn"))
                 .isEmpty());
        // The posted notice is expected in the first row, with the English one of its two titles.
        QCOMPARE(lobby->notifications()->rows().first().toMap().value("title").toString(),
                 QStringLiteral("Reef party"));
        QVERIFY(_t->click(QStringLiteral("NotifCloseBtn")));
        QTRY_VERIFY(!lobby->notifications()->visible());
        QCOMPARE(lobby->notifications()->bell_text(), QStringLiteral("🔔"));
    }

    void nickname_change_reaches_the_server() {
        QVERIFY(_t->click(QStringLiteral("UserProfileCard")));
        QVERIFY(_t->click(QStringLiteral("DropdownEditBtn")));
        QVERIFY(_t->click(QStringLiteral("ClearNickBtn")));
        QVERIFY(_t->type(QStringLiteral("NewNickInput"), QStringLiteral("Reef_Rider")));
        QVERIFY(_t->click(QStringLiteral("SaveNickBtn")));
        QTRY_VERIFY(!menu()->nick_editor()->visible());
        QCOMPARE(menu()->nickname_text(), QStringLiteral("👑 Reef_Rider"));
        // The label above shows only the client's side, so the profile is also fetched from the
        // server.
        const Reply r = http(QStringLiteral("GET"),
                             api(QStringLiteral("/api/auth/profile?userId=") + network().user_id),
                             {}, {{"Authorization", "Bearer " + network().jwt_token.toUtf8()}});
        QCOMPARE(r.status, 200);
        QCOMPARE(json::parse_object(r.body)->value("nickname").toString(),
                 QStringLiteral("Reef_Rider"));
    }

    void watched_ads_unlock_a_fish_for_a_week() {
        QVERIFY(_t->click(QStringLiteral("FishTabBtn")));
        QVERIFY(_t->click(QStringLiteral("CatReefBtn")));
        const qint64 required = json::read_int(fish_entry(QStringLiteral("blue_tang")),
                                               QLatin1StringView("requiredAds"), 0);
        // At least two ads are needed so that a partial count is seen once. The upper bound limits
        // the running time: 11 ads of 1.75 s take about 19 s.
        QVERIFY(required > 1 && required < 12);
        for (qint64 watched = 1; watched <= required; ++watched) {
            // The button is looked up again in each round and again for the press, so no pointer
            // is kept while the cards may change.
            QTRY_VERIFY(fish_button(QStringLiteral("blue_tang")));
            QVERIFY(press(fish_button(QStringLiteral("blue_tang"))));
            QTRY_COMPARE(_t->services().ads().simulated_ads().size(), 1);
            // The simulated ad runs to its end (1.75 s) and is counted by the server.
            QTRY_VERIFY_WITH_TIMEOUT(_t->services().ads().simulated_ads().isEmpty(), 5000);
            QTRY_VERIFY_WITH_TIMEOUT(menu()->market()->notice_visible(), 5000);
            // The partial count is checked after every ad but the last. With 3 required, rounds 1
            // and 2 expect adsWatched to be 1 and 2, and the third is judged by the unlock checked
            // after the loop.
            if (watched < required) {
                QTRY_COMPARE_WITH_TIMEOUT(json::read_int(fish_entry(QStringLiteral("blue_tang")),
                                                         QLatin1StringView("adsWatched"), -1),
                                          watched, 5000);
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(json::read_bool(fish_entry(QStringLiteral("blue_tang")),
                                                 QLatin1StringView("isTempUnlocked"), false),
                                 5000);
        const auto card = [this]() -> FishCard* {
            for (FishCard* c : menu()->market()->cards()) {
                if (c->fish_id() == QLatin1String("blue_tang")) {
                    return c;
                }
            }
            return nullptr;
        };
        QTRY_VERIFY(card() && card()->unlock_state() == QLatin1String("week"));
        // A moment after the unlock slightly less than seven days remain, which reads 6d 23h. The
        // full 7d 0h is accepted as well.
        QVERIFY2(card()->expiry_text().contains(QStringLiteral("6d 23h")) ||
                     card()->expiry_text().contains(QStringLiteral("7d 0h")),
                 qPrintable(card()->expiry_text()));
        QVERIFY(menu()->market()->notice_color() == QColor::fromRgbF(0.45f, 1.0f, 0.65f));
    }

    void private_room_is_joined_by_its_code() {
        QVERIFY(_t->click(QStringLiteral("RoomsTabBtn")));
        // Created before the room is, since a spy records only the signals emitted after its
        // construction.
        QSignalSpy joined(&network(), &NetworkManager::room_joined);
        QVERIFY(_t->click(QStringLiteral("CreateRoomBtn")));
        QVERIFY(_t->type(QStringLiteral("RoomNameInput"), QStringLiteral("Secret Reef")));
        QVERIFY(_t->click(QStringLiteral("PrivateCheck")));
        QVERIFY(menu()->create_modal()->private_checked());
        QVERIFY(_t->click(QStringLiteral("ConfirmBtn")));
        QTRY_VERIFY_WITH_TIMEOUT(joined.count() == 1, 8000);
        const QString room = joined.first().first().toString();
        const QString code = network().created_invite_code;
        // One letter out of O, C, E, A and N, then a number from 100 to 999: C407 matches and C047
        // does not.
        QVERIFY(
            QRegularExpression(QStringLiteral("^[OCEAN][1-9][0-9]{2}$")).match(code).hasMatch());
        QCOMPARE(network().current_room_id, room);

        OtherPlayer friend_(_server.port());
        friend_.nm.guest_login(QStringLiteral("Friend_Fin"));
        QTRY_VERIFY_WITH_TIMEOUT(!friend_.nm.jwt_token.isEmpty(), 8000);
        QSignalSpy friend_joined(&friend_.nm, &NetworkManager::room_joined);
        // The room id is left empty, so the server has to find the room by the code alone. The
        // comparison below shows that it found the same one.
        friend_.nm.join_room(QString(), code);
        QTRY_VERIFY_WITH_TIMEOUT(friend_joined.count() == 1, 8000);
        QCOMPARE(friend_joined.first().first().toString(), room);
        network().leave_room();
        QVERIFY(network().created_invite_code.isEmpty());
    }

    void logging_out_returns_to_sign_in() {
        QVERIFY(_t->show(QStringLiteral("scenes/MainMenu"), 300));
        QVERIFY(_t->click(QStringLiteral("UserProfileCard")));
        QVERIFY(_t->click(QStringLiteral("DropdownLogoutBtn")));
        // A guest is asked first; cancelling keeps everything.
        QVERIFY(_t->wait_for(QStringLiteral("LogoutConfirm")));
        QVERIFY(_t->click(QStringLiteral("LogoutCancelBtn")));
        QCOMPARE(_t->screens().current_path(), QStringLiteral("scenes/MainMenu"));
        QVERIFY(!network().user_id.isEmpty());
        // Cancelling did not log out, so the menu is opened a second time and the same path is
        // taken through to the confirmation.
        QVERIFY(_t->click(QStringLiteral("UserProfileCard")));
        QVERIFY(_t->click(QStringLiteral("DropdownLogoutBtn")));
        QVERIFY(_t->click(QStringLiteral("LogoutConfirmBtn")));
        QTRY_COMPARE_WITH_TIMEOUT(_t->screens().current_path(), QStringLiteral("scenes/AuthScreen"),
                                  5000);
        QVERIFY(network().user_id.isEmpty());
    }
};

QTEST_MAIN(TestLobbyE2e)
#include "test_lobby_e2e.moc"
