// The lobby's controllers without a window, against real services and a scripted HTTP server.
#include "../ads/ManualScheduler.h"
#include "ads/AdManager.h"
#include "ads/SimulatedAd.h"
#include "core/Clock.h"
#include "core/JsonRead.h"
#include "core/Rng.h"
#include "core/Storage.h"
#include "fish/FishCatalogue.h"
#include "lobby/CodeModal.h"
#include "lobby/FishCard.h"
#include "lobby/LogoutConfirm.h"
#include "lobby/MainMenu.h"
#include "lobby/RoomCard.h"
#include "lobby/SeenNotifications.h"
#include "lobby/SignInAgainCard.h"
#include "platform/CredentialStore.h"
#include "platform/FakeNativePlugin.h"
#include "support/ScriptedHttpServer.h"
#include "ui/MailLink.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace gw;
using gw::test::ScriptedHttpServer;
using gw::test::ScriptedReply;

namespace {

// A QJsonDocument is built from an array or an object and from no other kind of value, so the two
// cases are kept apart. A value that is neither goes through toObject() and comes out as an empty
// object, "{}".
QByteArray json_text(const QJsonValue& v) {
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                       : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

// Builds a room record with the camelCase keys used for the server's rooms. Capacity and ping are
// fixed because the tests vary just the id, name, players and bots. There is no "hasInviteCode"
// key, so a test that wants a locked room inserts it.
QVariantMap server_room(const QString& id, const QString& name, int players, int bots) {
    return {{QStringLiteral("roomId"), id},
            {QStringLiteral("roomName"), name},
            {QStringLiteral("currentPlayers"), players},
            {QStringLiteral("maxPlayers"), 20},
            {QStringLiteral("botCount"), bots},
            {QStringLiteral("pingMs"), 30}};
}

// The names come out in the order the cards are held, so comparing the whole list checks order and
// number as well as content.
QStringList card_names(const RoomsTab& rooms) {
    QStringList out;
    for (const RoomCard* c : rooms.cards()) {
        out << c->name_text();
    }
    return out;
}

// Keeps the order of the cards, so the market tests also pin the order in which the fish are
// offered.
QStringList fish_ids(const MarketTab& market) {
    QStringList out;
    for (const FishCard* c : market.cards()) {
        out << c->fish_id();
    }
    return out;
}

} // namespace

// Qt Test runs init() before and cleanup() after each data row, so the fields below are new for
// nearly every check. They are declared with dependencies first and the menu last, because members
// are destroyed in reverse order and the later ones hold pointers or references to the earlier
// ones.
class TestLobby : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _dir;
    // Time in the drag guard moves only when a test calls advance_ms(), so its limits can be
    // tested to the millisecond. The loading overlay, the HTTP replies and QTest::qWait() still
    // run on real time.
    std::unique_ptr<FakeClock> _clock;
    std::unique_ptr<MemoryCredentialStore> _store;
    std::unique_ptr<ScriptedHttpServer> _server;
    std::unique_ptr<NetworkManager> _nm;
    std::unique_ptr<LocalizationManager> _lang;
    std::unique_ptr<AudioManager> _audio;
    // AdManager receives this as a raw pointer, so it has to outlive _ads. No test here touches
    // the scheduler itself; the ad test ends its ad through cancel().
    std::unique_ptr<test::ManualScheduler> _ad_timers;
    std::unique_ptr<AdManager> _ads;
    std::unique_ptr<FishManager> _fish;
    // Held by value, so unlike the other services it lives through the whole run. What a test
    // installs in it therefore has to be taken out again in cleanup().
    NativePluginHost _plugins;
    // Owned here so that cleanup() can destroy the lobby before the services it points to, and so
    // that a test can drop it early to see what happens when replies arrive for a lobby that is
    // gone.
    std::unique_ptr<MainMenu> _menu;

    // A lobby on fresh services; opened unless asked not to.
    MainMenu& make_menu(bool open = true, bool mobile = false) {
        // The assignment destroys the lobby from an earlier call, so references taken from that
        // one, and from its modals and cards, are dead afterwards. All services are handed over
        // before open(), because opening already sends requests and shows texts.
        _menu = std::make_unique<MainMenu>();
        _menu->set_network(_nm.get());
        _menu->set_fish(_fish.get());
        _menu->set_lang(_lang.get());
        _menu->set_audio(_audio.get());
        _menu->set_clock(*_clock);
        _menu->set_plugin_host(_plugins);
        // A fixed seed makes random names and invite codes come out the same on each run, so a
        // failing case can be repeated.
        _menu->set_rng_seed(11);
        // Set by its property name before open(), so that whatever opening decides from it sees
        // the right value; the launch check for phones depends on this.
        _menu->setProperty("mobile", mobile);
        _menu->set_screen_size(1280, 720);
        if (open) {
            _menu->open();
        }
        return *_menu;
    }

    // Opens one of the lobby's layers by its short name.
    static void open_layer(MainMenu& menu, HelpLegalModal& help, const QString& layer) {
        // The names are those used in the data rows of the two layer tests. An unknown name falls
        // through and opens nothing, so a misspelt row shows up as a failed check in the test and
        // not here. The help modal is passed in because the test owns it, not the menu.
        if (layer == "create")
            menu.create_modal()->press_open();
        else if (layer == "code")
            menu.code_modal()->press_open();
        else if (layer == "nick")
            menu.nick_editor()->_open_edit_nick_modal();
        else if (layer == "google")
            menu.google_form()->open();
        else if (layer == "dropdown")
            menu.profile()->_toggle_user_dropdown();
        else if (layer == "loading")
            menu._show_refresh_loading("a", "b", {});
        else if (layer == "help")
            help.open(0);
        else if (layer == "notifications")
            menu.notifications()->_open_notifications_modal();
        else if (layer == "logout")
            menu.logout_confirm()->open();
        else if (layer == "gate")
            menu.gate()->ask(&menu, {});
    }

    // These are the requests a plain lobby needs answered. They must be routed before make_menu(),
    // since opening sends them. A test that wants another answer routes the same method and path
    // again, which replaces the one given here. The fish reply is the built-in catalogue, so the
    // server and the local list agree.
    void route_empty_replies() {
        _server->route("GET /api/rooms", {200, "[]"});
        _server->route("GET /api/notifications", {200, "[]"});
        _server->route("GET /api/rooms/online-count", {200, R"({"onlinePlayers":0})"});
        _server->route("GET /api/fish", {200, json_text(FishCatalogue::builtin())});
    }

private Q_SLOTS:
    // The order follows the dependencies: the data folder before anything that reads or writes
    // files, the server before the network manager that needs its port, and the language, network
    // and ad services before the fish manager that takes references to them.
    void init() {
        _dir = std::make_unique<QTemporaryDir>();
        // The data folder is a global setting, so it is pointed at a new temporary folder each
        // time. Otherwise the seen-notifications file saved by one test would change the bell
        // count of the next.
        Storage::set_data_dir(_dir->path());
        _clock = std::make_unique<FakeClock>(1000, 1'800'000'000);
        _store = std::make_unique<MemoryCredentialStore>();
        _server = std::make_unique<ScriptedHttpServer>();
        route_empty_replies();
        _nm = std::make_unique<NetworkManager>(*_store, *_clock);
        _nm->server_host = QStringLiteral("127.0.0.1");
        _nm->server_http_port = _server->port();
        _nm->server_ws_port = 1; // nothing listens: the link stays down
        _nm->set_plugin_host(_plugins);
        // Bounds how long a request without an answer can hold a test up. A scripted delay has to
        // stay below it: the slowest one here, 900 ms, still counts as an ordinary reply.
        _nm->http().set_time_limit_override_ms(2000);
        // This name is what the header, the nickname editor, the Google form and the new guest
        // sign-in are later compared with.
        _nm->make_local_guest_identity(QStringLiteral("Bubbles"));
        _lang = std::make_unique<LocalizationManager>();
        // Pinned because many checks compare with English literals, which must not depend on the
        // language of the machine that runs them.
        _lang->set_language(QStringLiteral("en"));
        _audio = std::make_unique<AudioManager>();
        _ad_timers = std::make_unique<test::ManualScheduler>();
        _ads = std::make_unique<AdManager>(_plugins, *_lang, AdSettings(), _ad_timers.get());
        _fish = std::make_unique<FishManager>(*_nm, *_ads, *_lang, *_clock);
    }

    // Takes things down from the user to the used: the lobby, then the fish manager, then ads and
    // network, then the server. The clock, credential store and language stay until the next
    // init() replaces them, when nothing that refers to them is left.
    void cleanup() {
        _menu.reset();
        _fish.reset();
        _ads.reset();
        _nm.reset();
        _server.reset();
        // Tests install a plugin that is a local variable, already destroyed when this runs.
        // Without this line the next test would find a pointer to it.
        _plugins.set_singleton(nullptr);
    }

    // Shell ------------------------------------------------------------------------------------

    void header_nickname_data() {
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("shown");
        QTest::newRow("16 shown whole") << QStringLiteral("ABCDEFGHIJKLMNOP") << "guest"
                                        << QStringLiteral("👑 ABCDEFGHIJKLMNOP");
        // The limit and the cut are different numbers. Sixteen characters still fit whole, but a
        // longer name keeps fifteen and gains three dots: of A to Q, both P and Q go.
        QTest::newRow("17 cut to 15 and dots") << QStringLiteral("ABCDEFGHIJKLMNOPQ") << "guest"
                                               << QStringLiteral("👑 ABCDEFGHIJKLMNO...");
        // The raw text is 20 characters long and would be cut if it were measured first. Trimmed,
        // it is 16 and fits, so the order of the two steps is what this row checks.
        QTest::newRow("spaces trimmed first") << QStringLiteral("  ABCDEFGHIJKLMNOP  ") << "guest"
                                              << QStringLiteral("👑 ABCDEFGHIJKLMNOP");
        // The mark in front depends on the provider alone: a crown for a guest and a star for a
        // Google player.
        QTest::newRow("google star")
            << QStringLiteral("Finn") << "google" << QStringLiteral("⭐ Finn");
    }
    void header_nickname() {
        QFETCH(QString, nickname);
        QFETCH(QString, provider);
        QFETCH(QString, shown);
        QCOMPARE(MainMenu::header_nickname(nickname, provider), shown);
    }

    // Zero is a value both fields can hold, but the player should still read level 1 and at least
    // one person online, namely the player. The header does the raising; the stored fields are
    // left at zero.
    void header_level_and_online_never_below_one() {
        _nm->player_level = 0;
        MainMenu& menu = make_menu();
        _nm->online_players_count = 0;
        // Writing the field directly emits no signal, so the header has to be told to read it
        // again.
        _menu->_update_online_ui();
        QCOMPARE(menu.level_text(), QStringLiteral("LVL 1"));
        QCOMPARE(menu.online_text(), QStringLiteral("🟢 1 Online"));
        QCOMPARE(menu.status_icon(), QStringLiteral("🔄"));
        QCOMPARE(menu.nickname_text(), QStringLiteral("👑 Bubbles"));
        QCOMPARE(menu.active_fish_name(), _lang->fish_name(QStringLiteral("clownfish")));
        QVERIFY(menu.avatar_source().endsWith(QStringLiteral("assets/fish/clownfish.svg")));
        // No update method is called after this. The header has to follow the language by its own
        // connection, and the lower bound of one must hold on that path too.
        _lang->set_language(QStringLiteral("tr"));
        QCOMPARE(menu.level_text(), QStringLiteral("LVL 1"));
        QCOMPARE(menu.online_text(), QStringLiteral("🟢 1 Oyuncu"));
    }

    void margins_data() {
        // The margin depends on width divided by height, with 1.85 as the last ratio that still
        // gets the narrow margin. 1920/1080 is about 1.78 and gives 20; 2400/1080 is about 2.22
        // and gives 28.
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<int>("margin");
        QTest::newRow("1920x1080") << 1920.0 << 1080.0 << 20;
        QTest::newRow("2400x1080") << 2400.0 << 1080.0 << 28;
        QTest::newRow("exactly 1.85") << 1850.0 << 1000.0 << 20;
        // A height of zero has no usable ratio. It must count as wide and give 28, not fail,
        // because a size like this can be passed to the same function as a real one.
        QTest::newRow("zero height") << 100.0 << 0.0 << 28;
    }
    void margins() {
        QFETCH(double, w);
        QFETCH(double, h);
        QFETCH(int, margin);
        // The rule is checked first by itself and then through a real size change, which shows
        // that the lobby passes width and height on in the right order.
        QCOMPARE(MainMenu::margin_for(w, h), margin);
        MainMenu& menu = make_menu();
        menu.set_screen_size(w, h);
        QCOMPARE(menu.side_margin(), margin);
    }

    void recent_drag_guard_data() {
        QTest::addColumn<int>("after_ms");
        QTest::addColumn<bool>("recent");
        // The guard lasts 220 ms and the end is not part of it: at 219 a tap is still taken as the
        // tail of a scroll, at 220 it counts as a tap.
        QTest::newRow("219 ms") << 219 << true;
        QTest::newRow("220 ms") << 220 << false;
    }
    void recent_drag_guard() {
        QFETCH(int, after_ms);
        QFETCH(bool, recent);
        MainMenu& menu = make_menu();
        // With no drag noted yet, the guard must be off, or the first tap in a new lobby could be
        // lost.
        QVERIFY(!menu._is_scroll_drag_recent());
        menu.note_scroll_drag_ended();
        _clock->advance_ms(after_ms);
        QCOMPARE(menu._is_scroll_drag_recent(), recent);
        // A card tap inside the guard sends nothing and leaves every card idle.
        _nm->current_invite_code = QStringLiteral("before");
        RoomCard* card = menu.rooms()->cards().first();
        card->press_join();
        // "before" is a marker: a join without a code overwrites the field with an empty string,
        // so a surviving marker means nothing was sent. At 219 ms it survives and the button stays
        // usable; at 220 ms it is cleared and the card is disabled while it joins. Other tests
        // below use the same marker.
        QCOMPARE(_nm->current_invite_code, recent ? QStringLiteral("before") : QString());
        QCOMPARE(card->join_enabled(), recent);
    }

    void blocking_layers_data() {
        QTest::addColumn<QString>("layer");
        QTest::newRow("create") << "create";
        QTest::newRow("code") << "code";
        QTest::newRow("nickname") << "nick";
        QTest::newRow("google form") << "google";
        QTest::newRow("dropdown") << "dropdown";
        QTest::newRow("loading") << "loading";
        QTest::newRow("help through FAQ") << "help";
        QTest::newRow("notification centre is not blocking") << "notifications";
    }
    void blocking_layers() {
        QFETCH(QString, layer);
        MainMenu& menu = make_menu();
        HelpLegalModal help;
        help.set_lang(_lang.get());
        // The spy is set up before the layer opens so that an immediate signal is not missed. The
        // notification centre must cause neither the state nor the signal.
        QSignalSpy blocking(&menu, &MainMenu::blocking_changed);
        QVERIFY(!menu._is_any_blocking_modal_open());
        if (layer == "help") {
            // The menu does not own the help modal and reaches it through this pointer, so it has
            // to be set before the FAQ button can do anything. That button leads to tab 0.
            menu.set_help_modal(&help);
            menu.press_faq();
            QCOMPARE(help.current_tab(), 0);
        } else {
            open_layer(menu, help, layer);
        }
        QCOMPARE(menu._is_any_blocking_modal_open(), layer != "notifications");
        QCOMPARE(blocking.isEmpty(), layer == "notifications");
        // The help modal is a local and dies at the end of this function, while the menu lives on
        // until cleanup(). The menu must let go of the pointer first.
        menu.set_help_modal(nullptr);
    }

    void loading_overlay_peaks_once_then_fades() {
        MainMenu& menu = make_menu();
        int peaks = 0;
        double progress_at_peak = 0;
        bool visible_at_peak = false;
        // The callback notes the state at the moment it runs, because later checks would be too
        // late: it has to come at full progress while the overlay still covers the screen, so that
        // a list can be changed underneath it.
        menu._show_refresh_loading(QStringLiteral("T"), QStringLiteral("S"), [&] {
            ++peaks;
            progress_at_peak = menu.loading()->progress();
            visible_at_peak = menu.loading()->visible();
        });
        QVERIFY(menu.loading()->visible());
        QCOMPARE(menu.loading()->title(), QStringLiteral("T"));
        const double angle = menu.loading()->angle();
        // The spinner turns only by the time passed in here, at 4.8 per second: half a second adds
        // 2.4. The progress runs by itself in the event loop, which is why the peak is waited for.
        menu.process(0.5);
        QCOMPARE(menu.loading()->angle(), angle + 2.4);
        QTRY_COMPARE(peaks, 1);
        QCOMPARE(progress_at_peak, 100.0);
        QVERIFY(visible_at_peak);
        QTRY_VERIFY(!menu.loading()->visible());
        // Checked again after the fade, because ending the overlay must not run the callback a
        // second time.
        QCOMPARE(peaks, 1);
        // A new play stops the old one: only the newer callback runs.
        int first = 0, second = 0;
        menu._show_refresh_loading("a", "b", [&] { ++first; });
        // Started while the first play is still under way, so the first callback has not run yet
        // and must never do so.
        menu._show_refresh_loading("c", "d", [&] { ++second; });
        QTRY_COMPARE(second, 1);
        // The first callback is expected not to come, which gives nothing to wait for. The short
        // wait gives a leftover timer the chance to show itself.
        QTest::qWait(50);
        QCOMPARE(first, 0);
        // Without a built overlay the callback runs at once.
        LoadingOverlay bare;
        // An overlay that was never built has no animation to reach a peak. Running the callback
        // inside show() keeps a caller that waits for the peak from waiting forever, and the count
        // is checked without running the event loop.
        int now = 0;
        bare.show("x", "y", [&] { ++now; });
        QCOMPARE(now, 1);
    }

    void language_change_keeps_a_join_in_progress() {
        MainMenu& menu = make_menu();
        // The link is down, so this join stays unanswered and the buttons stay in their busy state
        // for as long as the test needs it. Both play buttons, in the lobby and in the market,
        // show the same state.
        menu.rooms()->_on_quick_play();
        QCOMPARE(menu.rooms()->play_text(), QStringLiteral("DIVING IN..."));
        QCOMPARE(menu.rooms()->market_play_text(), QStringLiteral("DIVING IN..."));
        QVERIFY(!menu.rooms()->play_enabled());
        _lang->set_language(QStringLiteral("tr"));
        QVERIFY(!menu.rooms()->play_enabled());
        QCOMPARE(menu.rooms()->play_text(), QStringLiteral("DIVING IN..."));
        // Shows that the language change did reach the lobby. The play button keeps its text
        // because a join is running, not because nothing was renewed.
        QCOMPARE(menu.texts().value("tab_rooms").toString(), _lang->t("tab_rooms"));
        // The failure ends the busy state, and the labels are then read from the language in force
        // now. Turkish must appear, not the English text from before the join.
        Q_EMIT _nm->room_join_failed(QStringLiteral("full"));
        QVERIFY(menu.rooms()->play_enabled());
        QCOMPARE(menu.rooms()->play_text(), _lang->t("hero_play_now"));
        QCOMPARE(menu.rooms()->market_play_text(), _lang->t("market_play_btn"));
    }

    void leaving_disconnects_the_services() {
        MainMenu& menu = make_menu();
        QVERIFY(menu.connection_count() > 0);
        menu.leave();
        QCOMPARE(menu.connection_count(), 0);
        const int cards = int(menu.rooms()->cards().size());
        // This one room would replace the four shown at opening. An unchanged number of cards
        // therefore means that the signal no longer reaches the lobby.
        Q_EMIT _nm->rooms_updated({server_room("r1", "Solo", 1, 1)});
        QCOMPARE(int(menu.rooms()->cards().size()), cards);
        // A reply for a lobby that is gone changes nothing and does not crash.
        _menu.reset();
        // The requests sent while opening may still be on their way. The wait lets their replies
        // arrive after the lobby is destroyed, so a callback that still used it would be caught
        // here.
        QTest::qWait(100);
    }

    void joined_room_goes_to_the_arena() {
        MainMenu& menu = make_menu();
        QSignalSpy screens(&menu, &MainMenu::screen_requested);
        // The test emits the signal itself, so the room and player ids can get into the network
        // manager only through a listener. They have to be stored there because the next screen
        // has nothing else to take them from here.
        Q_EMIT _nm->room_joined(QStringLiteral("room-9"), QStringLiteral("p_7"),
                                QStringLiteral("clownfish"));
        QCOMPARE(screens.count(), 1);
        QCOMPARE(screens.first().first().toString(), QStringLiteral("scenes/ArenaGame"));
        QCOMPARE(_nm->current_room_id, QStringLiteral("room-9"));
        QCOMPARE(_nm->player_id, QStringLiteral("p_7"));
    }

    // Rooms -------------------------------------------------------------------------------------

    void default_rooms_and_search_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("stats");
        QTest::addColumn<bool>("hint");
        const QStringList all{"Coral Reef", "Sunken Ship Depths", "Great Ocean Trench",
                              "Tropical Lagoon"};
        // The counts describe the rooms shown, not all rooms held: four rooms together have 115
        // fish, and the search for the reef alone leaves 1 room with 29.
        QTest::newRow("defaults") << "en"
                                  << "" << all << "4 Rooms • 115 Fish" << false;
        QTest::newRow("reef in English")
            << "en"
            << "reef" << QStringList{"Coral Reef"} << "1 Rooms • 29 Fish" << false;
        // The capitals and the space at the end must not matter, and the search has to work on the
        // names in the current language.
        QTest::newRow("mercan in Turkish")
            << "tr"
            << "MERCAN " << QStringList{"Mercan Kayalığı"} << "1 Oda • 29 Balık" << false;
        QTest::newRow("spaces only") << "en"
                                     << "   " << all << "4 Rooms • 115 Fish" << false;
        // A search that finds nothing must leave the list empty and show the hint. Falling back to
        // the default rooms, as an empty server list does, would look like a result.
        QTest::newRow("no match shows an empty list")
            << "en"
            << "volcano" << QStringList{} << "0 Rooms • 0 Fish" << true;
    }
    void default_rooms_and_search() {
        QFETCH(QString, lang);
        QFETCH(QString, query);
        QFETCH(QStringList, names);
        QFETCH(QString, stats);
        QFETCH(bool, hint);
        // Set before the menu is made, so that the default rooms are named in this language from
        // the start.
        _lang->set_language(lang);
        MainMenu& menu = make_menu();
        menu.rooms()->_on_search_text_changed(query);
        QCOMPARE(card_names(*menu.rooms()), names);
        QCOMPARE(menu.rooms()->stats_text(), stats);
        QCOMPARE(menu.rooms()->no_match_visible(), hint);
        if (hint) {
            QVERIFY(!menu.texts().value("rooms_no_match").toString().isEmpty());
            // A text equal to its own key would mean that no translation was found, so being
            // non-empty is not enough.
            QVERIFY(menu.texts().value("rooms_no_match").toString() != "rooms_no_match");
        }
    }

    void capitalised_keys_fill_cards_but_not_the_total() {
        MainMenu& menu = make_menu();
        const QVariantMap caps{{"RoomId", "r77"},       {"RoomName", "Kelp Wreck"},
                               {"CurrentPlayers", 3},   {"MaxPlayers", 10},
                               {"BotCount", 5.9},       {"PingMs", 41},
                               {"HasInviteCode", true}, {"InviteCode", "E512"}};
        // Cards accept both spellings of the keys, with or without a capital. The fraction in the
        // bot count is dropped, not rounded, so 5.9 reads as 5.
        menu.rooms()->_display_rooms({caps});
        const RoomCard* card = menu.rooms()->cards().first();
        QCOMPARE(card->name_text(), QStringLiteral("Kelp Wreck"));
        QCOMPARE(card->players_text(), QStringLiteral("🧒 3 / 10 Players"));
        QCOMPARE(card->bots_text(), QStringLiteral("🐟 5 Fish"));
        QCOMPARE(card->ping_text(), QStringLiteral("📶 41 ms"));
        QVERIFY(card->lock_visible());
        QCOMPARE(card->invite_code(), QStringLiteral("E512"));
        QCOMPARE(card->zone(), QStringLiteral("room_wreck"));
        // The total reads the camelCase keys only, so this room adds nothing to it although its
        // card shows 3 players and 5 fish. Both results are expected here; a change to the key
        // lookup in one place will show up as a difference in this pair.
        QCOMPARE(menu.rooms()->stats_text(), QStringLiteral("1 Rooms • 0 Fish"));
        // A record with nothing: the card's defaults and the nameless room's name.
        menu.rooms()->_display_rooms({QVariantMap{{"roomId", "custom-1"}}});
        // Fetched again because the list has been displayed anew, and the pointer from before may
        // belong to a card that is gone.
        card = menu.rooms()->cards().first();
        QCOMPARE(card->name_text(), QStringLiteral("Ocean Room"));
        QCOMPARE(card->players_text(), QStringLiteral("🧒 0 / 36 Players"));
        QCOMPARE(card->bots_text(), QStringLiteral("🐟 28 Fish"));
        QCOMPARE(card->ping_text(), QStringLiteral("📶 25 ms"));
        QVERIFY(!card->lock_visible());
        QCOMPARE(card->join_text(), QStringLiteral("DIVE!"));
    }

    void zone_themes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("zone");
        // Keywords are tried in a fixed order and the first one found decides, wherever it stands
        // in the text: coral is tried before wreck, and the Turkish words for wreck before those
        // for the trench.
        QTest::newRow("coral before wreck") << "Coral Wreck Party"
                                            << "x1"
                                            << "room_coral";
        QTest::newRow("batık before derin") << "Batık Gemi Derinlikleri"
                                            << "perm_wreck"
                                            << "room_wreck";
        QTest::newRow("id names the trench") << "Deep Fun"
                                             << "perm_trench"
                                             << "room_trench";
        // Name and id are searched for one keyword before the next is tried. "Mercan" belongs to
        // the coral group, which comes before the trench that the id names.
        QTest::newRow("earlier keyword in name wins over id") << "Mercan"
                                                              << "perm_trench"
                                                              << "room_coral";
        // The dotted capital İ is not the plain capital of i. Lower-cased without a locale it
        // becomes i with a combining dot, which does not match a plain "tropik", and this row
        // expects the ocean theme for such a name.
        QTest::newRow("upper-case Turkish lagoon") << "TROPİK"
                                                   << "r"
                                                   << "room_ocean";
        QTest::newRow("lagün") << "Mavi Lagün"
                               << "r"
                               << "room_lagoon";
        QTest::newRow("no keyword") << "Bubble Party"
                                    << "r2"
                                    << "room_ocean";
    }
    void zone_themes() {
        QFETCH(QString, name);
        QFETCH(QString, id);
        QFETCH(QString, zone);
        QCOMPARE(RoomCard::zone_theme(name, id).image, zone);
    }

    void room_list_sources() {
        MainMenu& menu = make_menu();
        RoomsTab& rooms = *menu.rooms();
        // The event loop has not run since opening, so no reply can have been handled and the
        // cache still holds the four built-in rooms.
        QCOMPARE(rooms.cache().size(), 4);
        // The quiet refresh at opening got an empty list: empty cache, the defaults shown.
        QTRY_VERIFY(rooms.cache().isEmpty());
        // Cards and cache are different things: the cache can be empty while the default rooms are
        // on screen. Code that asks what the server has sent must not count cards.
        QCOMPARE(rooms.cards().size(), 4);
        // A push replaces; an empty push is ignored.
        rooms._on_rooms_pushed({server_room("a", "Alpha", 1, 2), server_room("b", "Beta", 0, 3)});
        QCOMPARE(card_names(rooms), (QStringList{"Alpha", "Beta"}));
        rooms._on_rooms_pushed({});
        QCOMPARE(card_names(rooms), (QStringList{"Alpha", "Beta"}));
        // Fish counts players and bots together: 1 + 2 in Alpha and 0 + 3 in Beta make 6.
        QCOMPARE(rooms.stats_text(), QStringLiteral("2 Rooms • 6 Fish"));
        // A manual refresh whose reply is empty keeps the list it had.
        QSignalSpy fades(&menu, &MainMenu::list_fade_requested);
        rooms.press_refresh();
        // The fade marks the moment when a manual refresh has been applied. Looking at the names
        // without waiting for it would prove nothing, as they are also unchanged before the reply.
        QTRY_COMPARE(fades.count(), 1);
        QCOMPARE(card_names(rooms), (QStringList{"Alpha", "Beta"}));
        // A quiet refresh that gets an empty list shows the defaults and empties the cache.
        rooms._on_quiet_reply({});
        // The same empty list has opposite effects depending on who asked: a manual refresh keeps
        // Alpha and Beta, a quiet one goes back to the defaults.
        QCOMPARE(rooms.cards().size(), 4);
        QVERIFY(rooms.cache().isEmpty());
    }

    void manual_refresh_applies_at_the_later_of_peak_and_reply_data() {
        QTest::addColumn<int>("delay_ms");
        QTest::newRow("reply before the peak") << 0;
        QTest::newRow("reply after the peak") << 900;
    }
    void manual_refresh_applies_at_the_later_of_peak_and_reply() {
        QFETCH(int, delay_ms);
        MainMenu& menu = make_menu();
        RoomsTab& rooms = *menu.rooms();
        // Lets the refresh from opening finish first. Otherwise its reply could arrive during the
        // manual one and change the list in the middle of the test.
        QTRY_VERIFY(rooms.cache().isEmpty());
        const QJsonArray list{QJsonObject::fromVariantMap(server_room("s1", "Server Reef", 2, 4))};
        ScriptedReply reply{200, json_text(list)};
        // Long enough to come after the overlay's peak and well within the 2000 ms limit set in
        // init(), so the slow row tests a late reply and not a failed one.
        reply.delay_ms = delay_ms;
        _server->route("GET /api/rooms", reply);
        QSignalSpy fades(&menu, &MainMenu::list_fade_requested);
        bool peaked = false;
        // Watches the progress from outside, because the refresh uses the overlay's callback for
        // itself. The flag stays true once set, so the wait below cannot miss the peak when the
        // overlay fades quickly.
        connect(menu.loading(), &LoadingOverlay::changed, this, [&] {
            if (menu.loading()->progress() >= 100.0)
                peaked = true;
        });
        rooms.press_refresh();
        QTRY_VERIFY(peaked);
        // At the peak nothing is shown yet when the reply is still under way.
        QCOMPARE(card_names(rooms).contains("Server Reef"), delay_ms == 0 && fades.count() == 1);
        QTRY_COMPARE(fades.count(), 1);
        QCOMPARE(card_names(rooms), QStringList{"Server Reef"});
        QCOMPARE(rooms.cache().size(), 1);
    }

    void card_press_sends_one_request() {
        MainMenu& menu = make_menu();
        menu.rooms()->_display_rooms({server_room("r5", "Five", 0, 0)});
        RoomCard* card = menu.rooms()->cards().first();
        // Made before the second setup, so that a connection doubled by that setup would be
        // counted.
        QSignalSpy requests(card, &RoomCard::join_requested);
        card->setup(server_room("r5", "Five", 0, 0)); // set up again: still one per press
        card->press_join();
        // The first press disables the card, and that has to be enough to swallow the second one
        // of a double tap.
        card->press_join();
        QCOMPARE(requests.count(), 1);
        QCOMPARE(card->join_text(), QStringLiteral("JOINING..."));
        QVERIFY(!card->join_enabled());
        // The message may be empty; the card must become usable again all the same, or it would
        // stay on "JOINING..." for good.
        Q_EMIT _nm->room_join_failed(QString());
        QVERIFY(card->join_enabled());
        QCOMPARE(card->join_text(), QStringLiteral("DIVE!"));
    }

    void create_room_names_and_codes_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("is_private");
        QTest::addColumn<QString>("name_pattern");
        // Typed text is trimmed. When nothing is left of it, a name is made up in the current
        // language with a number from 10 to 99.
        QTest::newRow("typed name") << "en"
                                    << "  My Reef  " << false << "^My Reef$";
        QTest::newRow("spaces only") << "en"
                                     << "   " << true << "^Super Reef [1-9][0-9]$";
        QTest::newRow("Turkish empty") << "tr"
                                       << "" << false << "^Süper Resif [1-9][0-9]$";
    }
    void create_room_names_and_codes() {
        QFETCH(QString, lang);
        QFETCH(QString, typed);
        QFETCH(bool, is_private);
        QFETCH(QString, name_pattern);
        _lang->set_language(lang);
        _server->route("POST /api/rooms/create", {200, R"({"success":true})"});
        MainMenu& menu = make_menu();
        CreateRoomModal& modal = *menu.create_modal();
        modal.press_open();
        QVERIFY(modal.visible());
        modal.set_room_name(typed);
        // The slider gives fractions, and both the label and the request drop them: 5.7 is shown
        // and sent as 5. Rounding in one of the two places would promise a different room from the
        // one created.
        modal.set_bot_value(5.7);
        QCOMPARE(modal.bot_count_text(), _lang->t("create_bots_val", {5}));
        modal.set_private_checked(is_private);
        modal._on_confirm_create_room();
        // The modal closes as soon as the request is sent, without waiting for the server. The
        // request itself is looked for below with a retry, because it goes through the event loop.
        QVERIFY(!modal.visible());
        QTRY_VERIFY(_server->last(QStringLiteral("/api/rooms/create")));
        const auto body =
            json::parse_object(_server->last(QStringLiteral("/api/rooms/create"))->body);
        QVERIFY(body);
        QVERIFY(
            QRegularExpression(name_pattern).match(body->value("roomName").toString()).hasMatch());
        QCOMPARE(body->value("maxPlayers").toInt(), 12);
        QCOMPARE(body->value("botCount").toInt(), 5);
        const QString code = body->value("inviteCode").toString();
        // A code is sent only for a private room, and it must be the one the modal remembers,
        // since that is the copy the player is shown later.
        QCOMPARE(code.isEmpty(), !is_private);
        QCOMPARE(code, modal.last_invite_code());
        // The random button's names carry "#"; the fields keep their values when closed.
        modal.press_random();
        // The "#" sets these names apart from the fallback name above, which has none. Either
        // language is accepted, as the rows run in both.
        QVERIFY(QRegularExpression("^(Super Reef|Süper Resif) #[1-9][0-9]$")
                    .match(modal.room_name())
                    .hasMatch());
        QCOMPARE(modal.private_checked(), is_private);
    }

    void invite_codes_are_a_letter_of_ocean_and_three_digits() {
        Rng rng(5);
        QSet<QChar> letters;
        // 400 draws are ample for five letters, and the fixed seed makes the outcome the same each
        // time. The number part starts at 100, so a code has four characters without padding.
        for (int i = 0; i < 400; ++i) {
            const QString code = CreateRoomModal::make_invite_code(rng);
            QVERIFY2(QRegularExpression("^[OCEAN][1-9][0-9]{2}$").match(code).hasMatch(),
                     qPrintable(code));
            letters.insert(code.front());
        }
        QCOMPARE(letters.size(), 5);
    }

    void code_modal_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("field");
        // The steps run in this order: trimming leaves "ab12cd9", upper case gives "AB12CD9", and
        // the first six characters are kept. Cutting before trimming would spend two of the six
        // places on spaces.
        QTest::newRow("trimmed, upper case, first six") << "  ab12cd9  "
                                                        << "AB12CD";
        QTest::newRow("short code") << "e512"
                                    << "E512";
        QTest::newRow("empty clipboard keeps the field") << "   "
                                                         << "KEEP";
    }
    void code_modal() {
        QFETCH(QString, clipboard);
        QFETCH(QString, field);
        MainMenu& menu = make_menu();
        CodeModal& modal = *menu.code_modal();
        modal.press_open();
        // A known content, so that a blank clipboard can be seen to leave the field alone and not
        // empty it.
        modal.set_code(QStringLiteral("KEEP"));
        QGuiApplication::clipboard()->setText(clipboard);
        modal.press_paste();
        QCOMPARE(modal.code(), field);
        // An empty code is ignored and the modal stays; a code joins with no room id.
        modal.set_code(QStringLiteral("  "));
        // If the blank code were sent, this marker would be overwritten.
        _nm->current_invite_code = QStringLiteral("before");
        modal._on_confirm_code();
        QVERIFY(modal.visible());
        QCOMPARE(_nm->current_invite_code, QStringLiteral("before"));
        // A code joins with no room id; the modal waits for the answer instead of closing.
        modal.set_code(QStringLiteral(" c123 "));
        // Typed codes are trimmed and put in upper case as well, not just pasted ones: " c123 " is
        // sent as "C123". Staying open matters because this is where a refusal is told, and the
        // player can then correct the code.
        modal._on_confirm_code();
        QVERIFY(modal.visible());
        QVERIFY(modal.waiting());
        QCOMPARE(_nm->current_invite_code, QStringLiteral("C123"));
    }

    // What a player meets when things go wrong ----------------------------------------------

    // A join that hears nothing gives up: the buttons come back, the queued request is taken
    // back (it must not pull the player into a room later), and the lobby says why.
    void join_without_an_answer_gives_up() {
        MainMenu& menu = make_menu();
        QSignalSpy failed(_nm.get(), &NetworkManager::room_join_failed);
        menu.rooms()->_on_quick_play();
        QVERIFY(_nm->is_joining());
        // The link cannot come up in these tests, so the request is held in the queue. That is the
        // state in which giving up also has to remove something.
        QCOMPARE(_nm->link().pending_count(), 1); // the quick match waits for the link
        _nm->process(6.0);
        QVERIFY(!menu.rooms()->play_enabled());
        QCOMPARE(failed.count(), 0);
        // The time adds up over calls: 6.0 s was not enough, and 12.5 s in total is past the
        // limit. process() is given the seconds directly, so the test does not wait for them.
        _nm->process(6.5);
        QCOMPARE(failed.count(), 1);
        QVERIFY(!_nm->is_joining());
        // If the request stayed in the queue, it would be sent when the link came up, long after
        // the player was told that the join had failed.
        QCOMPARE(_nm->link().pending_count(), 0);
        QVERIFY(menu.rooms()->play_enabled());
        QCOMPARE(menu.notice_text(),
                 QStringLiteral("🌊 The ocean can't be reached right now. Try again in a "
                                "little while!"));
        _lang->set_language(QStringLiteral("tr"));
        // A join that has been given up must not fail again. More than the full limit passes here,
        // so a timer left running would raise the count to 2.
        _nm->process(13.0);
        QCOMPARE(failed.count(), 1);
    }

    // Where a failed join says why, and with which line: the code modal that sent it keeps its
    // field and says it there; any other join says it over the lobby.
    void failed_joins_say_why_data() {
        // The server's sentence is used to choose one of the game's own lines and is not shown
        // itself. Different sentences may lead to the same line, as the two for full rooms do, and
        // a sentence that is not recognised leads to the general one.
        QTest::addColumn<QString>("server_message");
        QTest::addColumn<bool>("from_code");
        QTest::addColumn<QString>("key");
        QTest::newRow("wrong code") << "Wrong invite code." << true << "join_failed_code";
        QTest::newRow("too many tries")
            << "Too many tries, wait a minute" << true << "join_failed_tries";
        QTest::newRow("full card") << "Room is full." << false << "join_failed_full";
        QTest::newRow("every room full") << "Every room is full." << false << "join_failed_full";
        QTest::newRow("closed room") << "Room not found." << false << "join_failed_closed";
        // This text comes from the network manager itself when it gives up. It travels through the
        // same signal as a server's refusal, so the lobby tells them apart by the text alone.
        QTest::newRow("no answer")
            << QString(NetworkManager::JOIN_TIMED_OUT) << false << "join_failed_unreachable";
        QTest::newRow("Turkish default")
            << QStringLiteral("Odaya katılım sağlanamadı.") << false << "join_failed_other";
    }
    void failed_joins_say_why() {
        QFETCH(QString, server_message);
        QFETCH(bool, from_code);
        QFETCH(QString, key);
        MainMenu& menu = make_menu();
        CodeModal& modal = *menu.code_modal();
        if (from_code) {
            modal.press_open();
            modal.set_code(QStringLiteral("E512"));
            modal._on_confirm_code();
            QVERIFY(modal.waiting());
        }
        Q_EMIT _nm->room_join_failed(server_message);
        const QString line = _lang->t(key);
        // Exactly one place speaks: the modal if it sent the join, otherwise the notice over the
        // lobby. The code stays in the field so that one wrong character does not mean typing it
        // all again.
        QCOMPARE(modal.visible(), from_code);
        QCOMPARE(modal.message(), from_code ? line : QString());
        QCOMPARE(menu.notice_text(), from_code ? QString() : line);
        QVERIFY(!modal.waiting());
        QCOMPARE(modal.code(), from_code ? QStringLiteral("E512") : QString());
        // The line follows the language; the server's own words never show.
        _lang->set_language(QStringLiteral("tr"));
        if (from_code) {
            QCOMPARE(modal.message(), _lang->t(key));
        }
        // An empty text is contained in every string, so this check works because each row gives
        // the server a message of its own.
        QVERIFY(!modal.message().contains(server_message));
    }

    // A locked room whose code the player does not hold asks for it; the code then goes to
    // that room. The creator's own room shows its code, and DIVE! uses it.
    void private_rooms_ask_for_or_show_their_code() {
        _server->route("POST /api/rooms/create", {200, R"({"success":true,"roomId":"r-own"})"});
        MainMenu& menu = make_menu();
        RoomsTab& rooms = *menu.rooms();
        QVariantMap locked = server_room("r-friend", "Friends Cove", 2, 4);
        // The flag says that the room is locked, and there is no code with it. That combination is
        // what makes the card ask instead of join.
        locked.insert("hasInviteCode", true);
        rooms._on_rooms_pushed({locked});
        RoomCard* card = rooms.cards().first();
        QVERIFY(!card->code_visible());
        QSignalSpy joins(card, &RoomCard::join_requested);
        card->press_join();
        // The press must not become a join request, as it would be refused without a code. The
        // button stays enabled too, since nothing is under way yet.
        QCOMPARE(joins.count(), 0);
        QVERIFY(card->join_enabled());
        CodeModal& modal = *menu.code_modal();
        QVERIFY(modal.visible());
        // The modal keeps the id of the room it was opened for. Opened from its own button it has
        // none, and the code alone then has to find the room.
        QCOMPARE(modal.room_id(), QStringLiteral("r-friend"));
        QCOMPARE(modal.room_line(), QStringLiteral("🔒 Code for: Friends Cove"));
        modal.set_code(QStringLiteral("c417"));
        modal._on_confirm_code();
        QCOMPARE(_nm->current_invite_code, QStringLiteral("C417"));
        modal.press_cancel();
        // The room this player creates: the server keeps its code, the lobby shows it.
        menu.create_modal()->set_private_checked(true);
        menu.create_modal()->_on_confirm_create_room();
        const QString code = menu.create_modal()->last_invite_code();
        // The server's reply gives the room id and no code. The code is known only from the
        // request, so the two are joined when the reply arrives, and this has to be waited for.
        QTRY_COMPARE(_nm->created_room_codes.value(QStringLiteral("r-own")), code);
        QVariantMap own = server_room("r-own", "My Reef", 1, 8);
        own.insert("hasInviteCode", true);
        // Adds the remembered codes to the records before they are shown. "r-own" gets one;
        // "r-friend" passes through unchanged and its card below still shows none.
        rooms._on_rooms_pushed(_nm->with_created_codes({own, locked}));
        RoomCard* mine = rooms.cards().first();
        QVERIFY(mine->code_visible());
        QCOMPARE(mine->code_text(), QStringLiteral("🔑 Your code: ") + code);
        QVERIFY(!rooms.cards().last()->code_visible());
        QSignalSpy own_joins(mine, &RoomCard::join_requested);
        mine->press_join();
        QCOMPARE(own_joins.count(), 1);
        // The second argument of the signal is the code, so the creator gets in without the modal
        // that a friend's locked room opens.
        QCOMPARE(own_joins.first().at(1).toString(), code);
        mine->press_copy_code();
        QCOMPARE(QGuiApplication::clipboard()->text(), code);
        QCOMPARE(mine->copy_text(), QStringLiteral("✅ Copied!"));
        // Logging out forgets the codes with the player.
        _nm->clear_session();
        // The codes belong to the player who made the rooms. If they were kept, the next player on
        // the device would see them.
        QVERIFY(_nm->created_room_codes.isEmpty());
    }

    // The rooms the lobby holds itself say they are not connected; the server's rooms do not.
    void rooms_not_heard_from_the_server_say_so() {
        MainMenu& menu = make_menu();
        RoomsTab& rooms = *menu.rooms();
        QCOMPARE(rooms.cards().size(), 4);
        // Right after opening, before a reply can have been handled, the four cards are the
        // built-in rooms. Each one must carry the mark, or a player would take it for a room with
        // people in it.
        for (const RoomCard* c : rooms.cards()) {
            QVERIFY(!c->live());
        }
        QCOMPARE(rooms.cards().first()->offline_text(), QStringLiteral("📡 Not connected yet"));
        rooms._on_rooms_pushed({server_room("s1", "Server Reef", 2, 4)});
        QVERIFY(rooms.cards().first()->live());
        // An empty reply brings the held rooms back, and with them the mark.
        rooms._on_quiet_reply({});
        QVERIFY(!rooms.cards().first()->live());
    }

    // Opening any other layer closes the dropdown first, so it is never left over a modal.
    void other_layers_close_the_dropdown_data() {
        QTest::addColumn<QString>("layer");
        // Each name has to be one that open_layer() knows; it also serves as the name of the row.
        for (const char* l :
             {"create", "code", "nick", "help", "notifications", "loading", "logout", "gate"})
            QTest::newRow(l) << QString::fromLatin1(l);
    }
    void other_layers_close_the_dropdown() {
        QFETCH(QString, layer);
        MainMenu& menu = make_menu();
        HelpLegalModal help;
        help.set_lang(_lang.get());
        // open_layer() opens the help modal directly and not through a menu button. The menu can
        // close the dropdown in that case only if it listens to the modal it was given here.
        menu.set_help_modal(&help);
        menu.profile()->_toggle_user_dropdown();
        QVERIFY(menu.profile()->visible());
        open_layer(menu, help, layer);
        QVERIFY(!menu.profile()->visible());
        // The arrow is part of the state: it has to turn back down together with the closing,
        // whoever caused it.
        QCOMPARE(menu.profile()->arrow(), QStringLiteral("▼"));
        menu.set_help_modal(nullptr);
    }

    // Escape closes the topmost layer, one at a time; with none open it does nothing.
    void escape_closes_the_topmost_layer() {
        MainMenu& menu = make_menu();
        HelpLegalModal help;
        help.set_lang(_lang.get());
        menu.set_help_modal(&help);
        menu.create_modal()->press_open();
        menu.code_modal()->press_open();
        menu.nick_editor()->_open_edit_nick_modal();
        help.open(3);
        // Opens the help modal's own gate on top of it. This is a different object from the menu's
        // gate, and it needs a press of its own.
        help.request_deletion();
        menu.logout_confirm()->open();
        menu.google_form()->open();
        menu.gate()->ask(&menu, {});
        // Listed from the top down, which is the reverse of the order in which they were opened. A
        // new layer has to be put in this list at the height where it is drawn.
        const QList<std::function<bool()>> open_in_order{
            [&] { return menu.gate()->visible(); },
            [&] { return menu.google_form()->visible(); },
            [&] { return menu.logout_confirm()->visible(); },
            [&] { return help.gate()->visible(); },
            [&] { return help.visible(); },
            [&] { return menu.nick_editor()->visible(); },
            [&] { return menu.code_modal()->visible(); },
            [&] {
                return menu.create_modal()->visible();
            }};
        for (qsizetype i = 0; i < open_in_order.size(); ++i) {
            // Each press must close entry i and no other. The inner loop looks at all layers
            // further down after every press, so an Escape that is passed on and closes two at
            // once fails at the right index.
            QVERIFY2(open_in_order[i](), qPrintable(QString::number(i)));
            QVERIFY(menu.press_escape());
            QVERIFY2(!open_in_order[i](), qPrintable(QString::number(i)));
            for (qsizetype j = i + 1; j < open_in_order.size(); ++j) {
                QVERIFY2(open_in_order[j](), qPrintable(QString::number(j)));
            }
        }
        // False means that the key was not used, which lets the caller treat it as something else.
        QVERIFY(!menu.press_escape());
        menu.profile()->_toggle_user_dropdown();
        QVERIFY(menu.press_escape());
        QVERIFY(!menu.profile()->visible());
        // The loading overlay plays out on its own.
        menu._show_refresh_loading("a", "b", {});
        // The overlay must finish by itself because its callback applies the refreshed list.
        // Closing it early could lose that step, so Escape neither closes it nor counts as used.
        QVERIFY(!menu.press_escape());
        QVERIFY(menu.loading()->visible());
        menu.set_help_modal(nullptr);
    }

    // Logging out asks first. A guest is told what goes, and offered Google where it is set up.
    void logout_asks_first_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("google_set_up");
        QTest::addColumn<QString>("body_key");
        QTest::addColumn<bool>("keep");
        // The offer to keep the progress needs both conditions, a guest and a Google client id. A
        // Google player has nothing to save in this way, and without an id the button could not
        // work.
        QTest::newRow("guest, Google set up") << "guest" << true << "logout_guest_body" << true;
        QTest::newRow("guest, no Google") << "guest" << false << "logout_guest_body" << false;
        QTest::newRow("Google player") << "google" << true << "logout_google_body" << false;
    }
    void logout_asks_first() {
        QFETCH(QString, provider);
        QFETCH(bool, google_set_up);
        QFETCH(QString, body_key);
        QFETCH(bool, keep);
        FakeNativePlugin plugin;
        _plugins.set_singleton(&plugin);
        _nm->auth_provider = provider;
        MainMenu& menu = make_menu();
        // Set after opening, and still in time: the dropdown and the confirmation are opened later
        // and have to read it then.
        menu.setProperty("google_web_client_id", google_set_up ? QStringLiteral("web") : QString());
        QSignalSpy screens(_nm.get(), &NetworkManager::screen_change_requested);
        menu.profile()->_toggle_user_dropdown();
        menu.profile()->press_logout();
        LogoutConfirm& confirm = *menu.logout_confirm();
        QVERIFY(confirm.visible());
        // The question replaces the dropdown it came from, so the two are never on screen
        // together.
        QVERIFY(!menu.profile()->visible());
        QCOMPARE(confirm.body_text(), _lang->t(body_key));
        QCOMPARE(confirm.keep_visible(), keep);
        QCOMPARE(menu.profile()->google_visible(), google_set_up);
        // Nothing is lost until it is confirmed.
        confirm.press_cancel();
        QVERIFY(!confirm.visible());
        QCOMPARE(screens.count(), 0);
        // Opening and cancelling must leave the account as it was. For a guest, the user id is
        // what ties the device to the progress.
        QVERIFY(!_nm->user_id.isEmpty());
        confirm.open();
        if (keep) {
            confirm.press_keep();
            QVERIFY(!confirm.visible());
            // Keeping starts the native sign-in once and does not log out, so there is still no
            // screen change. The question closes and has to be opened again for the last step.
            QCOMPARE(plugin.count(u"signIn"), 1);
            QCOMPARE(screens.count(), 0);
            confirm.open();
        }
        confirm.press_confirm();
        QCOMPARE(screens.count(), 1);
        QVERIFY(_nm->user_id.isEmpty());
    }

    // The server stops taking the stored sign-in: the lobby says so once, also when it heard
    // of it while the player was in a match, and signs the guest in again under the same name
    // and fish.
    void refused_sign_in_is_told_once_and_signed_in_again() {
        _server->route("GET /api/auth/profile", {401, R"({"message":"Unauthorized"})"});
        _server->route(
            "POST /api/auth/guest-login",
            {200, R"({"success":true,"userId":"u-new","token":"t-new","nickname":"Bubbles"})"});
        _nm->user_id = QStringLiteral("u-old");
        _nm->jwt_token = QStringLiteral("t-old");
        // The level goes up before the local rules run, so that they count blue_tang as available
        // when it is chosen two lines further on. A fish other than the starter is needed to see
        // that the choice survives the new sign-in.
        _nm->player_level = 5;
        _fish->_enforce_local_rules_and_expiry();
        _fish->set_active_fish(QStringLiteral("blue_tang"));
        {
            MainMenu& menu = make_menu();
            SignInAgainCard& card = *menu.sign_in_again();
            QTRY_VERIFY(card.visible());
            // The card counts as a blocking layer, so the lobby behind it does not react while it
            // is shown.
            QVERIFY(menu._is_any_blocking_modal_open());
            card.press_later();
            // The same refusal again, or the next lobby, says nothing more.
            _nm->fetch_user_profile(nullptr, {});
            // Nothing is expected to happen, so there is no condition to wait for. The time only
            // has to be long enough for the local server's 401 to come back.
            QTest::qWait(150);
            QVERIFY(!card.visible());
            // Makes a second lobby and destroys the first, so menu and card from above must not be
            // used after this line. The dismissal has to be remembered outside the lobby for this
            // to hold.
            QVERIFY(!make_menu().sign_in_again()->visible());
            QVERIFY(_nm->sign_in_expired());
        }
        // A refusal heard with no lobby open (in a match) is told when the lobby opens.
        _menu.reset();
        // Another user id makes the next refusal a new one and not the one already put aside with
        // "later".
        _nm->user_id = QStringLiteral("u-other");
        _nm->fetch_user_profile(nullptr, {});
        QTRY_VERIFY(_nm->sign_in_expired());
        // The profile is accepted from here on. The card seen below can therefore come only from
        // the refusal heard while no lobby existed, not from a new one during opening.
        _server->route("GET /api/auth/profile", {200, R"({"nickname":"Bubbles"})"});
        MainMenu& menu = make_menu();
        SignInAgainCard& card = *menu.sign_in_again();
        QVERIFY(card.visible());
        QVERIFY(card.sign_in_visible());
        card.press_sign_in();
        QVERIFY(!card.visible());
        // The new token arrives with the reply to the guest login, so it is waited for; the checks
        // after it rely on that reply having been handled.
        QTRY_COMPARE(_nm->jwt_token, QStringLiteral("t-new"));
        const auto body =
            json::parse_object(_server->last(QStringLiteral("/api/auth/guest-login"))->body);
        QCOMPARE(body->value("nickname").toString(), QStringLiteral("Bubbles"));
        QCOMPARE(_nm->nickname, QStringLiteral("Bubbles"));
        // The server knows "u-new" as a fresh guest, but the player's own choice of fish must not
        // fall back to the starter.
        QCOMPARE(_fish->active_fish_id(), QStringLiteral("blue_tang"));
        QVERIFY(!_nm->sign_in_expired());
    }

    // Market ------------------------------------------------------------------------------------

    void market_categories_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("ids");
        // The two smaller categories follow each other in this list, three reef fish and then four
        // predators, so filtering must not change the order.
        QTest::newRow("all") << "all"
                             << QStringList{"clownfish",   "blue_tang",  "goldfish", "tiger_shark",
                                            "great_white", "anglerfish", "megalodon"};
        QTest::newRow("reef") << "ordinary" << QStringList{"clownfish", "blue_tang", "goldfish"};
        QTest::newRow("predators")
            << "powerful" << QStringList{"tiger_shark", "great_white", "anglerfish", "megalodon"};
    }
    void market_categories() {
        QFETCH(QString, category);
        QFETCH(QStringList, ids);
        MainMenu& menu = make_menu();
        QCOMPARE(menu.market()->selected_category(), QStringLiteral("all"));
        // A new category's grid starts at its top.
        QSignalSpy to_top(menu.market(), &MarketTab::scroll_to_top_requested);
        menu.market()->press_category(category);
        QCOMPARE(fish_ids(*menu.market()), ids);
        // The first row presses the category that is already selected, and one signal is expected
        // there as well. Scrolling to the top follows the press, not a change of category.
        QCOMPARE(to_top.count(), 1);
    }

    void fish_card_states_data() {
        QTest::addColumn<QJsonObject>("entry");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("expiry");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("role");
        // Neither free, nor reached by level, nor unlocked by ads: the card shows the level as one
        // way in and the ads as the other. The count in the button and in the line above it come
        // from the same two fields, 3 and 8.
        QTest::newRow("locked great white 3 of 8")
            << QJsonObject{{"fishId", "great_white"},  {"isFree", false},
                           {"isLevelUnlocked", false}, {"isUnlocked", false},
                           {"unlockLevel", 26},        {"requiredAds", 8},
                           {"adsWatched", 3}}
            << "🔒 LEVEL 26"
            << "🛒 Market: Watch 3/8 ads → Try 1 Week!"
            << "WATCH AD (3/8) • 1 Week" << true << "orange";
        // The hours are what is left after the full days, not the total, so 6 and 23 are written
        // side by side as "6d 23h".
        QTest::newRow("one week, 6d 23h")
            << QJsonObject{{"fishId", "megalodon"},    {"isFree", false},
                           {"isLevelUnlocked", false}, {"isTempUnlocked", true},
                           {"isUnlocked", true},       {"daysRemaining", 6},
                           {"hoursRemaining", 23}}
            << "⏱️ 1-WEEK"
            << "⏱️ Left: 6d 23h (Reverts to Clownfish)"
            << "SELECT FISH" << true << "blue";
        // Both kinds of unlocking are set. The permanent one has to win, or the card would warn of
        // an end that will not come.
        QTest::newRow("level open")
            << QJsonObject{{"fishId", "blue_tang"},   {"isFree", false},
                           {"isLevelUnlocked", true}, {"isTempUnlocked", true},
                           {"isUnlocked", true},      {"unlockLevel", 5}}
            << "🏆 LV.5 OPEN"
            << "🌟 Permanently unlocked via Level reward!"
            << "SELECT FISH" << true << "blue";
        // "isUnlocked" is missing and is taken from "isFree". The fish is unlocked, yet the button
        // is off because it is already the active one.
        QTest::newRow("equipped starter")
            << QJsonObject{{"fishId", "clownfish"}, {"isFree", true}, {"isActiveSelection", true}}
            << "✨ STARTER"
            << "✨ Starter fish • Permanently unlocked!"
            << "EQUIPPED" << false << "green";
        // With no flags the fish counts as free and therefore as open. The button can then select
        // it and does not ask for an ad.
        QTest::newRow("no flags at all") << QJsonObject{{"fishId", "goldfish"}} << "✨ STARTER"
                                         << "✨ Starter fish • Permanently unlocked!"
                                         << "SELECT FISH" << true << "blue";
    }
    void fish_card_states() {
        QFETCH(QJsonObject, entry);
        QFETCH(QString, badge);
        QFETCH(QString, expiry);
        QFETCH(QString, action);
        QFETCH(bool, enabled);
        QFETCH(QString, role);
        FishCard card(*_lang, nullptr);
        card.setup(entry);
        QCOMPARE(card.badge_text(), badge);
        QCOMPARE(card.expiry_text(), expiry);
        QCOMPARE(card.action_text(), action);
        QCOMPARE(card.action_enabled(), enabled);
        QCOMPARE(card.action_role(), role);
        QSignalSpy selected(&card, &FishCard::fish_selected);
        QSignalSpy ads(&card, &FishCard::watch_ad_requested);
        card.press_action();
        // Repeats the card's fallback: "isUnlocked" if present, otherwise "isFree", otherwise
        // true. From this follows which signal a press sends: the great white asks for an ad, an
        // open fish is selected, and the equipped one sends neither because its button is off.
        const bool unlocked = entry.value("isUnlocked").toBool(entry.value("isFree").toBool(true));
        QCOMPARE(selected.count(), enabled && unlocked ? 1 : 0);
        QCOMPARE(ads.count(), enabled && !unlocked ? 1 : 0);
    }

    void fish_card_colours_and_bars_data() {
        QTest::addColumn<QString>("sprite");
        QTest::addColumn<double>("speed");
        QTest::addColumn<QColor>("accent");
        QTest::addColumn<double>("bar");
        // The bar ends at 310, so a speed of 400 fills it and no more. A negative speed gives an
        // empty bar, and a value in between, such as 200, passes unchanged.
        QTest::newRow("colour code, fast") << "#FF7A00" << 400.0 << QColor("#FF7A00") << 310.0;
        QTest::newRow("no colour, negative") << "sea green" << -5.0 << QColor("#38C8FF") << 0.0;
        // "#FFF" is a colour that QColor could read, but the card takes only the long form with
        // six digits. Anything else gets the standard blue.
        QTest::newRow("short code") << "#FFF" << 200.0 << QColor("#38C8FF") << 200.0;
    }
    void fish_card_colours_and_bars() {
        QFETCH(QString, sprite);
        QFETCH(double, speed);
        QFETCH(QColor, accent);
        QFETCH(double, bar);
        FishCard card(*_lang, nullptr);
        card.setup(
            QJsonObject{{"fishId", "goldfish"}, {"spriteColor", sprite}, {"baseSpeed", speed}});
        // Compared by name, which is the "#rrggbb" text, so two colours that are stored
        // differently but look the same count as equal.
        QCOMPARE(card.accent().name(), accent.name());
        QCOMPARE(card.stats().first().toMap().value("value").toDouble(), bar);
        QCOMPARE(card.frame_border_width(), 3);
    }

    void dismissed_ad_shows_the_orange_notice_until_the_language_changes() {
        MainMenu& menu = make_menu();
        MarketTab& market = *menu.market();
        market._on_fish_card_watch_ad(QStringLiteral("goldfish"));
        // value(0) gives a null pointer when no ad was started, so the check after it fails
        // cleanly where first() on an empty list would be invalid.
        auto* ad = qobject_cast<SimulatedAd*>(_ads->simulated_ads().value(0));
        QVERIFY(ad);
        ad->cancel();
        QTRY_VERIFY(market.notice_visible());
        QCOMPARE(market.notice_text(), QStringLiteral("Ad was not completed."));
        QCOMPARE(market.notice_color(), QColor::fromRgbF(1.0f, 0.72f, 0.45f));
        // The notice is hidden and not translated: it tells of something that has passed, and its
        // text was fixed when it appeared.
        _lang->set_language(QStringLiteral("tr"));
        QVERIFY(!market.notice_visible());
        // Inside the drag guard a watch-ad tap does nothing.
        menu.note_scroll_drag_ended();
        market._on_fish_card_watch_ad(QStringLiteral("goldfish"));
        // The count is zero for two reasons: the cancelled ad has left the list, and the tap
        // within the guard has not added another.
        QCOMPARE(_ads->simulated_ads().size(), 0);
    }

    void hero_card_follows_the_active_fish() {
        MainMenu& menu = make_menu();
        QSignalSpy previews(menu.market(), &MarketTab::hero_fish_requested);
        // The spy was made after opening, so requests from then are not counted. One update of the
        // header must ask for the preview once, not once per text it renews.
        menu._update_header();
        QCOMPARE(previews.count(), 1);
        QCOMPARE(previews.first().first().toString(), QStringLiteral("clownfish"));
        QCOMPARE(menu.market()->hero_name(), menu.active_fish_name());
        QCOMPARE(menu.market()->hero_stats().size(), 3);
        QCOMPARE(menu.market()->hero_stats()[2].toMap().value("label").toString(),
                 QStringLiteral("🌟 Growth"));
    }

    // Profile menu ------------------------------------------------------------------------------

    void level_span_data() {
        QTest::addColumn<qint64>("level");
        QTest::addColumn<qint64>("xp");
        QTest::addColumn<qint64>("shown");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("maximum");
        QTest::addColumn<qint64>("needed");
        QTest::newRow("new player")
            << qint64(1) << qint64(0) << qint64(1) << qint64(0) << qint64(140) << qint64(140);
        // The rows fit a level n that begins at 140 × (n − 1)² points. Level 3 runs from 560 to
        // 1260 and is 700 wide; with 1000 points, 440 are done and 260 are left.
        QTest::newRow("level 3, 1000 xp")
            << qint64(3) << qint64(1000) << qint64(3) << qint64(440) << qint64(700) << qint64(260);
        // Level 2 runs from 140 to 560. With 1000 points the bar stops at its full 420 and the
        // rest needed is 0, not negative.
        QTest::newRow("level 2, 1000 xp full")
            << qint64(2) << qint64(1000) << qint64(2) << qint64(420) << qint64(420) << qint64(0);
        // Both inputs are put in range before the sums: level 0 counts as 1 and −50 points as 0.
        // That is why 140 are needed here and not 190.
        QTest::newRow("stored level 0")
            << qint64(0) << qint64(-50) << qint64(1) << qint64(0) << qint64(140) << qint64(140);
        // Level 5 runs from 2240 to 3500. With 10 points the bar is empty, but the rest is counted
        // from the real points: 3500 − 10 = 3490, more than the width of the level.
        QTest::newRow("level ahead of xp")
            << qint64(5) << qint64(10) << qint64(5) << qint64(0) << qint64(1260) << qint64(3490);
    }
    void level_span() {
        QFETCH(qint64, level);
        QFETCH(qint64, xp);
        QFETCH(qint64, shown);
        QFETCH(qint64, value);
        QFETCH(qint64, maximum);
        QFETCH(qint64, needed);
        const ProfileMenu::LevelSpan s = ProfileMenu::level_span(level, xp);
        QCOMPARE(s.level, shown);
        QCOMPARE(s.value, value);
        QCOMPARE(s.maximum, maximum);
        QCOMPARE(s.needed, needed);
    }

    void dropdown_texts_and_items() {
        _nm->player_level = 0;
        _nm->auth_provider = QStringLiteral("google");
        _nm->user_email.clear();
        MainMenu& menu = make_menu();
        ProfileMenu& profile = *menu.profile();
        // The dropdown is built when it is first opened, so code that reads its parts before then
        // has to expect nothing there.
        QVERIFY(!profile.built());
        profile._toggle_user_dropdown();
        QVERIFY(profile.visible());
        QCOMPARE(profile.arrow(), QStringLiteral("▲"));
        QCOMPARE(profile.level_line(), QStringLiteral("🎖️ Level 1"));
        QCOMPARE(profile.provider_line(), QStringLiteral("⭐ Google"));
        // A Google player without a known address may press the button; it only closes.
        QVERIFY(profile.google_enabled());
        QCOMPARE(profile.google_text(), QStringLiteral("Link Google Account"));
        profile.press_google();
        // Such a player is already signed in, so the press must not open the form for linking;
        // closing the menu is the whole effect.
        QVERIFY(!profile.visible());
        QVERIFY(!menu.google_form()->visible());
        // Status stays open and flips; language renews the texts in place.
        profile._toggle_user_dropdown();
        profile.press_status();
        QVERIFY(profile.visible());
        QVERIFY(_nm->dnd_mode);
        QCOMPARE(profile.status_text(), QStringLiteral("Status: Busy"));
        // Switches from English to Turkish with the menu open. The status line after it shows that
        // the texts are renewed while the busy state is kept.
        profile.press_language();
        QVERIFY(profile.visible());
        QCOMPARE(profile.lang_text(), QStringLiteral("Dil: TR"));
        QCOMPARE(profile.status_text(), _lang->t("dropdown_status_busy"));
        // Sound restyles through the mute signal.
        const bool was = _audio->is_muted();
        profile.press_sound();
        QCOMPARE(profile.sound_muted(), !was);
        _audio->set_muted(false);
        // A linked address is shown, disabled.
        _nm->user_email = QStringLiteral("kid@example.com");
        // The address was written straight into the field, which sends no signal, so the texts are
        // renewed by hand.
        profile._update_dropdown_texts();
        QVERIFY(!profile.google_enabled());
        QCOMPARE(profile.google_text(), QStringLiteral("⭐ kid@example.com"));
    }

    void nickname_editor_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("stored");
        // The length is measured after trimming: six characters are typed but two count, and three
        // are needed. The old name stays stored.
        QTest::newRow("two letters with spaces") << "  ab  " << false << "Bubbles";
        QTest::newRow("three letters") << "abc" << true << "abc";
        QTest::newRow("thirty characters cut to 24")
            << "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234" << true << "ABCDEFGHIJKLMNOPQRSTUVWX";
    }
    void nickname_editor() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, stored);
        MainMenu& menu = make_menu();
        NicknameEditor& editor = *menu.nick_editor();
        editor._open_edit_nick_modal();
        QCOMPARE(editor.text(), QStringLiteral("Bubbles"));
        editor.set_text(typed);
        editor._on_confirm_edit_nick(); // Enter and Save run the same
        QCOMPARE(_nm->nickname, stored);
        // On success the editor may close a little later, so this waits for it. On refusal it must
        // stay open with the reason in its status line.
        QTRY_COMPARE(editor.visible(), !accepted);
        QVERIFY(editor.save_enabled());
        QCOMPARE(editor.status_text().isEmpty(), accepted);
        if (accepted) {
            // Repeats the header's rule for the two accepted names: "abc" is shown whole, and the
            // 24 stored letters become "ABCDEFGHIJKLMNO...". A new row with exactly sixteen
            // letters would need a different expression, as such a name is not cut.
            QCOMPARE(menu.nickname_text(),
                     QStringLiteral("👑 ") + stored.left(15) + (stored.size() > 16 ? "..." : ""));
        }
        editor.press_clear();
        QVERIFY(editor.text().isEmpty());
    }

    void random_nicknames_come_from_the_lists_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("en") << "en"
                            << "^(Super_Nemo|Coral_King|Turbo_Fin|Ocean_Star)_[1-9][0-9]$";
        QTest::newRow("tr") << "tr"
                            << "^(Süper_Balık|Mercan_Kahraman|Mavi_Dalga|Altın_Kuyruk)_[1-9][0-9]$";
    }
    void random_nicknames_come_from_the_lists() {
        QFETCH(QString, lang);
        QFETCH(QString, pattern);
        Rng rng(3);
        for (int i = 0; i < 50; ++i) {
            // The words depend on the language passed in, not on the language service. The number
            // runs from 10 to 99 in both lists.
            const QString nick = NicknameEditor::random_nickname(rng, lang);
            QVERIFY2(QRegularExpression(pattern).match(nick).hasMatch(), qPrintable(nick));
        }
    }

    void google_form_address_rule_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("clean");
        QTest::newRow("no dot") << "kid@mail"
                                << "";
        QTest::newRow("no at") << "kid.mail.com"
                               << "";
        QTest::newRow("capitals and spaces") << "  Kid.Fish@Gmail.COM "
                                             << "kid.fish@gmail.com";
    }
    void google_form_address_rule() {
        QFETCH(QString, typed);
        QFETCH(QString, clean);
        // An empty result means the address was refused, and the rest of the test uses it as that
        // sign. A good address comes back trimmed and in lower case, so the same mailbox is always
        // written in one way.
        QCOMPARE(MailLink::clean_email(typed), clean);
        MainMenu& menu = make_menu();
        GoogleLinkForm& form = *menu.google_form();
        form.open();
        QCOMPARE(form.nick(), QStringLiteral("Bubbles"));
        if (clean.isEmpty()) {
            form.set_email(typed);
            form.press_continue();
            QCOMPARE(form.message(), QStringLiteral("Please enter a valid Google email address."));
            // A refused address must leave the button usable, because the player has to be able to
            // try again in the same form.
            QVERIFY(form.continue_enabled());
        }
    }

    void native_google_link_uses_the_plugin() {
        FakeNativePlugin plugin;
        plugin.sign_in_answer = {true, QStringLiteral("id-tok"), QStringLiteral("kid@gmail.com"),
                                 QString(), QString()};
        _plugins.set_singleton(&plugin);
        // The server refuses on purpose. The address below must then have come from the plugin's
        // answer and not from the server.
        _server->route("POST /api/auth/firebase-login", {401, R"({"success":false})"});
        MainMenu& menu = make_menu();
        // The native way needs both the plugin and this id. With both in place the typed form
        // stays closed, and the plugin is called with exactly this id.
        menu.setProperty("google_web_client_id", QStringLiteral("web-client"));
        menu.profile()->_toggle_user_dropdown();
        menu.profile()->press_google();
        QVERIFY(!menu.google_form()->visible());
        QCOMPARE(plugin.calls.filter("signIn").value(0), QStringLiteral("signIn:web-client"));
        QTRY_COMPARE(_nm->user_email, QStringLiteral("kid@gmail.com"));
        QTRY_VERIFY(_server->last(QStringLiteral("/api/auth/firebase-login")));
        const auto body =
            json::parse_object(_server->last(QStringLiteral("/api/auth/firebase-login"))->body);
        QCOMPARE(body->value("idToken").toString(), QStringLiteral("id-tok"));
        // toString() also gives an empty text for a missing key, so this accepts both a name left
        // out and an empty one. What it rules out is sending the guest's "Bubbles".
        QCOMPARE(body->value("preferredNickname").toString(), QString());
    }

    // Notifications -----------------------------------------------------------------------------

    void first_run_bell_and_close() {
        MainMenu& menu = make_menu();
        NotificationCentre& centre = *menu.notifications();
        // On a new data folder nothing has been read, and the two built-in notices count as
        // unread.
        QCOMPARE(centre.bell_text(), QStringLiteral("🔔 2"));
        centre._open_notifications_modal();
        QCOMPARE(centre.rows().size(), 2);
        centre.press_close();
        QVERIFY(!centre.visible());
        // Closing is what marks the rows as read, not opening. The ids are also written to the
        // file at this point, so that the next start shows no number.
        QCOMPARE(centre.bell_text(), QStringLiteral("🔔"));
        const auto file = Storage::read(QString::fromLatin1(SeenNotifications::FILE_NAME));
        QVERIFY(file);
        QCOMPARE(json::parse_array(*file)->toVariantList(),
                 (QVariantList{"seed_welcome", "seed_market"}));
    }

    void unread_count_rules() {
        MainMenu& menu = make_menu();
        NotificationCentre& centre = *menu.notifications();
        const auto note = [](const QString& id, const QString& room = {}) {
            return QVariantMap{
                {"id", id}, {"titleEn", "T" + id}, {"messageEn", "M"}, {"roomId", room}};
        };
        centre._on_server_notifications_fetched(true, {note("1"), note("2"), note("3")});
        // The three fetched notes alone make the number. The two built-in rows are unread here as
        // well, but no longer add to it once the server has sent something.
        QCOMPARE(centre.bell_text(), QStringLiteral("🔔 3"));
        centre._on_server_notifications_fetched(false, {});
        // A failed fetch comes with an empty list. Taking it as the answer would clear the centre
        // each time the connection drops.
        QCOMPARE(centre.server_notifications().size(), 3);
        centre._mark_all_notifications_read();
        QCOMPARE(centre.bell_text(), QStringLiteral("🔔"));
        Q_EMIT _nm->notification_received(note("9", "room-9"));
        QCOMPARE(centre.bell_text(), QStringLiteral("🔔 1"));
        Q_EMIT _nm->notification_received(note("9"));
        Q_EMIT _nm->notification_received(QVariantMap{{"titleEn", "no id"}});
        // Of the three sent live, one is added. The second repeats the id "9" and the third has no
        // id, by which it could be neither recognised nor marked as read; both are dropped.
        QCOMPARE(centre.server_notifications().size(), 4);
        QCOMPARE(centre.bell_text(), QStringLiteral("🔔 1"));
        for (int i = 0; i < 26; ++i) {
            centre._on_server_notification_received(note(QStringLiteral("live%1").arg(i)));
        }
        // The list holds 25 with the newest first. 4 + 26 would be 30, so the five oldest are
        // gone, among them "live0" and the note with the room.
        QCOMPARE(centre.server_notifications().size(), 25);
        QCOMPARE(centre.server_notifications().first().toMap().value("id"), QVariant("live25"));
        // A row with a room joins it without a code, after marking everything read.
        centre._open_notifications_modal();
        // The 25 from the server and the two built-in rows, which are still listed although they
        // no longer count for the bell.
        QCOMPARE(centre.rows().size(), 27);
        _nm->current_invite_code = QStringLiteral("before");
        centre.press_join(QStringLiteral("room-9"));
        QVERIFY(!centre.visible());
        QCOMPARE(centre.unread(), 0);
        QCOMPARE(_nm->current_invite_code, QString());
    }

    void turkish_rows_without_a_turkish_title_are_empty() {
        _lang->set_language(QStringLiteral("tr"));
        MainMenu& menu = make_menu();
        NotificationCentre& centre = *menu.notifications();
        centre._on_server_notifications_fetched(
            true, {QVariantMap{{"id", 5}, {"titleEn", "Hello"}, {"messageTr", "Merhaba"}}});
        centre._open_notifications_modal();
        const QVariantMap first = centre.rows().first().toMap();
        QCOMPARE(first.value("title").toString(), QString());
        // The title has no Turkish text and stays empty; it does not borrow the English one, so a
        // row never mixes two languages. The id is a number here, which must be accepted like a
        // text.
        QCOMPARE(first.value("message").toString(), QStringLiteral("Merhaba"));
        QCOMPARE(centre.texts().value("close").toString(), QStringLiteral("Kapat"));
    }

    void seen_file_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("unread");
        // Entries that are not texts, and empty ones, are passed over without giving up the rest,
        // so the welcome notice still counts as read.
        QTest::newRow("welcome read") << QByteArray(R"(["seed_welcome", 7, ""])") << 1;
        QTest::newRow("both read") << QByteArray(R"(["seed_market","seed_welcome"])") << 0;
        // A file that cannot be read as an array counts as no file: both notices are unread again,
        // and the lobby opens all the same.
        QTest::newRow("malformed") << QByteArray(R"(["seed_welcome")") << 2;
        QTest::newRow("an object") << QByteArray(R"({"seed_welcome":1})") << 2;
    }
    void seen_file() {
        QFETCH(QByteArray, content);
        QFETCH(int, unread);
        // Written before the lobby is made, because that is when the marks are read.
        QVERIFY(Storage::write(QString::fromLatin1(SeenNotifications::FILE_NAME), content));
        MainMenu& menu = make_menu();
        QCOMPARE(menu.notifications()->unread(), unread);
    }

    void seen_file_keeps_the_last_200() {
        SeenNotifications seen;
        for (int i = 0; i < 250; ++i) {
            seen.insert(QString::number(i));
        }
        seen.insert(QStringLiteral("3")); // already marked: keeps its first place
        QVERIFY(seen.save());
        SeenNotifications again;
        QVERIFY(again.load());
        QCOMPARE(again.ids().size(), 200);
        // The last 200 of 0 to 249 begin at 50. The repeated "3" does not move to the end, so it
        // is among those left out; had it moved, the first one here would be "51".
        QCOMPARE(again.ids().first(), QStringLiteral("50"));
        QCOMPARE(again.ids().last(), QStringLiteral("249"));
        // The limit applies to the file only; the object in memory keeps all its marks.
        QCOMPARE(seen.ids().size(), 250);
        // A folder that cannot be made (a file stands in its way) writes nothing and says so.
        QVERIFY(Storage::write(QStringLiteral("blocker"), "x"));
        Storage::set_data_dir(Storage::path(QStringLiteral("blocker")) + QStringLiteral("/sub"));
        QVERIFY(!seen.save());
        // Puts the global folder back so that later writes in this test process do not go to a
        // place that cannot exist.
        Storage::set_data_dir(_dir->path());
    }

    void push_actions_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("effect");
        // A join needs a room, so an empty one does nothing. Quick play ignores the room that
        // comes with it, and an unknown action has no effect even with a valid room.
        QTest::newRow("join with room") << "join_room"
                                        << "perm_coral"
                                        << "join";
        QTest::newRow("join without room") << "join_room"
                                           << ""
                                           << "none";
        QTest::newRow("quick play") << "quick_play"
                                    << "x"
                                    << "quick";
        QTest::newRow("unknown") << "dance"
                                 << "perm_coral"
                                 << "none";
    }
    void push_actions() {
        QFETCH(QString, action);
        QFETCH(QString, room);
        QFETCH(QString, effect);
        MainMenu& menu = make_menu();
        _nm->current_invite_code = QStringLiteral("before");
        Q_EMIT _nm->notification_action_triggered(action, room);
        // Both kinds of join clear the marker. The text of the play button then tells them apart:
        // it turns busy for the quick match and not for a join to a named room.
        QCOMPARE(_nm->current_invite_code == QLatin1String("before"), effect == "none");
        QCOMPARE(menu.rooms()->play_text(),
                 effect == "quick" ? QStringLiteral("DIVING IN...") : QStringLiteral("PLAY NOW!"));
    }

    void launch_check_runs_on_phones_with_the_plugin_data() {
        QTest::addColumn<bool>("mobile");
        QTest::addColumn<bool>("joins");
        QTest::newRow("phone") << true << true;
        QTest::newRow("desktop") << false << false;
    }
    void launch_check_runs_on_phones_with_the_plugin() {
        QFETCH(bool, mobile);
        QFETCH(bool, joins);
        FakeNativePlugin plugin;
        plugin.launch_action = QStringLiteral("join_room");
        plugin.launch_room_id = QStringLiteral("perm_lagoon");
        _plugins.set_singleton(&plugin);
        make_menu(true, mobile);
        // Set after opening, and the launch action still overwrites it during the wait below. The
        // check therefore runs from the event loop and not inside open().
        _nm->current_invite_code = QStringLiteral("before");
        QTest::qWait(20);
        // On the desktop the plugin is not even asked, although one is installed here; the
        // "mobile" property decides.
        QCOMPARE(plugin.count(u"getLaunchNotificationAction"), joins ? 1 : 0);
        QCOMPARE(_nm->current_invite_code == QLatin1String("before"), !joins);
    }
};

// Supplies main() with an application object, which the clipboard, the signals and the timers in
// these tests need.
QTEST_MAIN(TestLobby)
#include "test_lobby.moc"
