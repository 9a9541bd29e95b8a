// The tour's pictures of the lobby: rooms, search, modals, loading, the market, the profile
// menu and the notification centre, against the stand-in server.
#include "ads/AdManager.h"
#include "ads/SimulatedAd.h"
#include "app/core/ScreensTour.h"
#include "app/core/Services.h"
#include "fish/FishManager.h"
#include "lobby/MainMenu.h"
#include "lobby/RoomCard.h"
#include "localization/LocalizationManager.h"
#include "network/NetworkManager.h"
#include "platform/DesktopGoogleSignIn.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <optional>

namespace gw {
namespace {

// The operator key of the server the tour runs against, when the caller hands one.
constexpr const char* ADMIN_KEY_ENV = "GILLWICK_ADMIN_KEY";

// Chooses the search word in search_hit_state; a language other than Turkish falls through to the
// English word.
bool tr(TourContext& t) {
    return t.lang() == QLatin1String("tr");
}

// Reports the missing controller itself, so a caller that gets null only has to return false and
// need not call t.fail again.
MainMenu* lobby(TourContext& t) {
    auto* menu = t.find<MainMenu>();
    if (!menu) {
        t.fail(QStringLiteral("lobby: no MainMenu controller on the screen"));
    }
    return menu;
}

// The server's ports while a state points the lobby at dead ones; 0 when none does.
int g_real_port = 0;

// Undoes what offline_state did to the ports and the join limit. Only the HTTP port is saved, and
// both ports get that one number back, so the tour relies on a server that answers HTTP and
// WebSocket on the same port.
void restore_server(NetworkManager& network) {
    if (g_real_port != 0) {
        network.server_http_port = g_real_port;
        network.server_ws_port = g_real_port;
        network.join_time_limit_s = NetworkManager::JOIN_TIME_LIMIT_S;
        // Zero marks the ports as real again, which makes further calls do nothing. Without it a
        // later call would write the old number over whatever the ports hold by then.
        g_real_port = 0;
    }
}

// A signed-in guest in the lobby, with the server's rooms listed.
bool show_lobby(TourContext& t) {
    // The ports come back before anything else, since the login below and the page's room list
    // both need a server that answers. This also covers an offline_state that gave up half way.
    NetworkManager& network = t.services().network();
    restore_server(network);
    // A guest identity is made at once; the server's account (and token) comes with its reply.
    if (network.jwt_token.isEmpty()) {
        network.guest_login(QStringLiteral("Bubbles_Finn"));
        // The token is tested again after each 50 ms slice, so the wait ends soon after the reply
        // and lasts 160 rounds at most. A token left by an earlier state skips the login
        // altogether.
        for (int waited = 0; network.jwt_token.isEmpty() && waited < 8000; waited += 50) {
            t.settle(50);
        }
        if (network.jwt_token.isEmpty()) {
            t.fail(QStringLiteral("lobby: the server gave no account"));
            return false;
        }
    }
    if (!t.show(QStringLiteral("scenes/MainMenu"), 300)) {
        return false;
    }
    // The controller is looked up only after the page is shown, because a pointer taken earlier
    // could belong to the page that was replaced.
    MainMenu* menu = lobby(t);
    if (!menu) {
        return false;
    }
    // The server's permanent rooms replace the ones the lobby holds itself once the quiet
    // refresh answers.
    const auto heard = [menu] {
        // Only the first room is examined. A missing key reads as false, so a room without the
        // local-only mark counts as the server's, while an empty list counts as not heard yet.
        const QVariantList& cache = menu->rooms()->cache();
        return !cache.isEmpty() &&
               !cache.first().toMap().value(QString::fromLatin1(RoomCard::LOCAL_ONLY_KEY)).toBool();
    };
    // Running out of time here is no failure: after 5 s the function goes on and returns true with
    // whatever rooms the lobby holds. A state that depends on a certain room has to wait for it
    // itself, as wait_for_card does.
    for (int waited = 0; !heard() && waited < 5000; waited += 50) {
        t.settle(50);
    }
    t.settle(400);
    return true;
}

// The lobby with the profile dropdown open and one of its items pressed.
bool press_in_dropdown(TourContext& t, const QString& item) {
    // The order of the chain matters: the item can be clicked only once the profile card has
    // opened the dropdown, and a failed step keeps the later ones from running.
    return show_lobby(t) && t.click(QStringLiteral("UserProfileCard")) && t.click(item);
}

// A POST straight to the server, outside the client's services; the reply's object.
std::optional<QJsonObject> post_json(TourContext& t, const QString& state, const QString& path,
                                     const QJsonObject& body, const QByteArray& header,
                                     const QByteArray& value) {
    // Host and port are read at the time of the call, so this needs the real port in place; the
    // callers run show_lobby first, which sees to that.
    const NetworkManager& network = t.services().network();
    // The manager lives only as long as this call and takes its replies with it, so the answer is
    // read into values before returning and no pointer to the reply gets out.
    QNetworkAccessManager http;
    QNetworkRequest request(QUrl(QStringLiteral("http://%1:%2%3")
                                     .arg(network.server_host)
                                     .arg(network.server_http_port)
                                     .arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader(header, value);
    // A transfer that stalls for 5 s is aborted, and an aborted reply still emits finished. That
    // is what lets the event loop below end when the server stays silent.
    request.setTransferTimeout(5000);
    QNetworkReply* reply = http.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    // A local event loop turns the asynchronous request into a plain call. Other events of this
    // thread still run meanwhile, so the lobby can change while this waits.
    QEventLoop wait;
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    wait.exec();
    // With no HTTP answer at all, such as a refused connection or a timeout, the attribute is
    // empty and the status becomes 0, which the test below treats like any other failure.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A body that is not a JSON object gives an empty object, not a failure. With status 200 the
    // caller then gets an object whose fields are missing, so a field it needs must be checked by
    // what follows.
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    // Only 200 passes; other success codes such as 201 also fail the state.
    if (status != 200) {
        // The two strings go in with one arg call, so a percent sign and digit inside the first
        // cannot be taken for the place of the second. The status then fills the remaining place.
        t.fail(QStringLiteral("%1: %2 answered %3").arg(state, path).arg(status));
        return std::nullopt;
    }
    return answer;
}

// Posts as the operator, with the key from the environment instead of the player's token. Without
// a key the state fails before a request is sent. The reply's content is dropped, since the lobby
// is expected to hear of the notification by its own link.
bool post_notification(TourContext& t, const QJsonObject& body) {
    const QByteArray key = qgetenv(ADMIN_KEY_ENV);
    if (key.isEmpty()) {
        t.fail(QStringLiteral("notification_centre_live: no operator key in GILLWICK_ADMIN_KEY"));
        return false;
    }
    return post_json(t, QStringLiteral("notification_centre_live"),
                     QStringLiteral("/api/admin/notifications"), body, "X-Admin-Key", key)
        .has_value();
}

// The card of a room in the lobby's list, once the list holds it.
RoomCard* wait_for_card(TourContext& t, MainMenu& menu, const QString& room_id) {
    // The cards are searched before a refresh is asked for, so a room already listed costs no
    // request. Null after 5 s is not reported here; the caller gives the message that fits its
    // state.
    for (int waited = 0; waited < 5000; waited += 50) {
        for (RoomCard* card : menu.rooms()->cards()) {
            if (card->room_id() == room_id) {
                return card;
            }
        }
        // Asks for the list again once a second: at 0, 1000, 2000, 3000 and 4000 ms, five requests
        // in all, while the cards themselves are searched every 50 ms.
        if (waited % 1000 == 0) {
            menu.rooms()->_refresh_rooms(false);
        }
        t.settle(50);
    }
    return nullptr;
}

// Has to stay above rooms_state, which adds its own names to this list while it is being built.
// Objects at this level are built from top to bottom within a file, so a later definition would
// still be unbuilt at that point.
const QStringList HEADER{QStringLiteral("Header"),           QStringLiteral("LogoFrame"),
                         QStringLiteral("SoundBtn"),         QStringLiteral("NotifBellBtn"),
                         QStringLiteral("OnlineUsersBadge"), QStringLiteral("FaqBtn"),
                         QStringLiteral("UserProfileCard"),  QStringLiteral("RoomsTabBtn"),
                         QStringLiteral("FishTabBtn")};

// The lobby at rest is the whole picture, so show_lobby itself serves as the state's function,
// with no steps added.
const TourStateRegistration rooms_state{
    {QStringLiteral("lobby_rooms"), 300,
     HEADER + QStringList{QStringLiteral("QuickPlayBtn"), QStringLiteral("SearchInput"),
                          QStringLiteral("RoomCard")},
     show_lobby}};

// No server to be heard: the link's glyph turns amber, the rooms the lobby holds itself say they
// are not connected, and a DIVE! that gets no answer gives up and says why.
const TourStateRegistration offline_state{
    {QStringLiteral("lobby_offline_join_gave_up"),
     305,
     {QStringLiteral("ServerStatusIcon"), QStringLiteral("RoomOfflineLabel"),
      QStringLiteral("LobbyNotice"), QStringLiteral("LobbyNoticeLabel")},
     [](TourContext& t) {
         // The lobby is first brought up against the live server, so that the guest already has a
         // token when the ports go dead; a login could not succeed after that.
         if (!show_lobby(t)) {
             return false;
         }
         NetworkManager& network = t.services().network();
         // Saved before the port is overwritten. A number other than 0 is also the signal for the
         // next show_lobby to put the ports back.
         g_real_port = network.server_http_port;
         // A link that is already open would not notice the new port numbers, so it is closed by
         // hand.
         network.disconnect_websocket();
         network.server_http_port = 9; // discard: nothing answers there
         network.server_ws_port = 9;
         // The limit is shortened for the picture; its length does not change what it shows.
         network.join_time_limit_s = 1.0;
         // The page is shown a second time so that the lobby starts up with the dead ports. It
         // calls t.show directly because show_lobby would restore the real ones.
         if (!t.show(QStringLiteral("scenes/MainMenu"), 300)) {
             return false;
         }
         MainMenu* menu = lobby(t);
         // Waits the opposite way to show_lobby: here the cache has to become empty, which leaves
         // only the rooms that the lobby holds itself. A null menu ends the loop at once and is
         // caught below.
         for (int waited = 0; menu && !menu->rooms()->cache().isEmpty() && waited < 5000;
              waited += 50) {
             t.settle(50);
         }
         if (!menu || !t.click(QStringLiteral("JoinBtn"))) {
             return false;
         }
         for (int waited = 0; !menu->notice_visible() && waited < 5000; waited += 50) {
             t.settle(50);
         }
         t.settle(300);
         // The ports are still dead on return, so the lobby keeps its offline look; the next
         // show_lobby restores them. A notice that never came within 5 s makes the state fail
         // here.
         return menu->notice_visible();
     }}};

const TourStateRegistration search_hit_state{
    {QStringLiteral("lobby_search_result"),
     310,
     {QStringLiteral("SearchInput"), QStringLiteral("RoomCard"),
      QStringLiteral("SearchStatsLabel")},
     [](TourContext& t) {
         // Room names differ by language, so the word typed has to come from the language the
         // lobby is shown in, or the search would find no card.
         if (!show_lobby(t) ||
             !t.type(QStringLiteral("SearchInput"),
                     tr(t) ? QStringLiteral("mercan") : QStringLiteral("coral"))) {
             return false;
         }
         t.settle(200);
         return true;
     }}};

const TourStateRegistration search_miss_state{
    {QStringLiteral("lobby_search_no_match"),
     320,
     {QStringLiteral("SearchInput"), QStringLiteral("NoRoomMatchLabel")},
     [](TourContext& t) {
         // One word serves both languages, as it is meant to match no room in either. A room whose
         // name contains it would spoil this state.
         if (!show_lobby(t) || !t.type(QStringLiteral("SearchInput"), QStringLiteral("volcano"))) {
             return false;
         }
         t.settle(200);
         return true;
     }}};

const TourStateRegistration create_state{
    {QStringLiteral("lobby_create_room"),
     330,
     {QStringLiteral("RoomNameInput"), QStringLiteral("BotSlider"), QStringLiteral("PrivateCheck")},
     [](TourContext& t) {
         // The modal is filled in but not confirmed, so this state only shows the form and does
         // not go on to open a room.
         if (!show_lobby(t) || !t.click(QStringLiteral("CreateRoomBtn")) ||
             !t.click(QStringLiteral("RandomRoomBtn")) ||
             !t.click(QStringLiteral("PrivateCheck"))) {
             return false;
         }
         t.settle(200);
         return true;
     }}};

const TourStateRegistration code_state{
    {QStringLiteral("lobby_code_modal"),
     340,
     {QStringLiteral("CodeModal"), QStringLiteral("CodeInput"), QStringLiteral("PasteCodeBtn")},
     [](TourContext& t) {
         // The code is typed and left without a press on the confirm button, which keeps the modal
         // open with its field filled.
         if (!show_lobby(t) || !t.click(QStringLiteral("EnterCodeBtn")) ||
             !t.type(QStringLiteral("CodeInput"), QStringLiteral("E512"))) {
             return false;
         }
         t.settle(200);
         return true;
     }}};

// A code that opens no room keeps the modal open and says so.
const TourStateRegistration code_wrong_state{
    {QStringLiteral("lobby_code_opens_nothing"),
     341,
     {QStringLiteral("CodeModal"), QStringLiteral("CodeMessageLabel")},
     [](TourContext& t) {
         if (!show_lobby(t) || !t.click(QStringLiteral("EnterCodeBtn")) ||
             !t.type(QStringLiteral("CodeInput"), QStringLiteral("zz99")) ||
             !t.click(QStringLiteral("ConfirmBtn"))) {
             return false;
         }
         MainMenu* menu = lobby(t);
         // The refusal shows up as a message in the modal, so the wait is for that text to become
         // non-empty. The menu test guards both the loop and the return below against a missing
         // controller.
         for (int waited = 0; menu && menu->code_modal()->message().isEmpty() && waited < 5000;
              waited += 50) {
             t.settle(50);
         }
         t.settle(150);
         return menu && !menu->code_modal()->message().isEmpty();
     }}};

// A friend's private room in the list: its DIVE! asks for the code of that room.
const TourStateRegistration locked_room_state{
    {QStringLiteral("lobby_locked_room_asks_for_code"),
     342,
     {QStringLiteral("CodeModal"), QStringLiteral("CodeRoomLabel"), QStringLiteral("CodeInput")},
     [](TourContext& t) {
         if (!show_lobby(t)) {
             return false;
         }
         NetworkManager& network = t.services().network();
         // The room is made by a direct POST and not through the create modal, so the lobby's own
         // create-and-dive steps do not run. The player stays in the lobby and meets the room as a
         // card in the list.
         const auto created =
             post_json(t, QStringLiteral("lobby_locked_room_asks_for_code"),
                       QStringLiteral("/api/rooms/create"),
                       QJsonObject{{QStringLiteral("roomName"), QStringLiteral("Friends Cove")},
                                   {QStringLiteral("maxPlayers"), 12},
                                   {QStringLiteral("botCount"), 6},
                                   {QStringLiteral("requireInviteCode"), true},
                                   {QStringLiteral("inviteCode"), QStringLiteral("C417")}},
                       "Authorization", "Bearer " + network.jwt_token.toUtf8());
         MainMenu* menu = lobby(t);
         // No message is needed here, since post_json and lobby have each reported their own
         // failure.
         if (!created || !menu) {
             return false;
         }
         RoomCard* card =
             wait_for_card(t, *menu, created->value(QStringLiteral("roomId")).toString());
         // Both a room that never got listed and a card without its lock end here. The lock
         // matters because only a locked card should lead to the code modal.
         if (!card || !card->lock_visible()) {
             t.fail(QStringLiteral("lobby_locked_room_asks_for_code: no locked card"));
             return false;
         }
         // The join is pressed on the card that was found. A click by the button's name could land
         // on another room's card, as each card may have such a button.
         card->press_join();
         t.settle(250);
         return menu->code_modal()->visible();
     }}};

// The player's own private room: its card shows the code to share, with a copy button.
const TourStateRegistration creator_code_state{
    {QStringLiteral("lobby_own_private_room_code"),
     343,
     {QStringLiteral("RoomCodeRow"), QStringLiteral("RoomCodeLabel"),
      QStringLiteral("RoomCopyCodeBtn")},
     [](TourContext& t) {
         // Returns false after reporting, so that each exit below can give its own reason and
         // leave in one statement. The long chain of steps would otherwise fail without telling
         // which part did.
         const auto failed = [&t](const char* what) {
             t.fail(QStringLiteral("lobby_own_private_room_code: %1").arg(QLatin1String(what)));
             return false;
         };
         if (!show_lobby(t) || !t.click(QStringLiteral("CreateRoomBtn")) ||
             !t.type(QStringLiteral("RoomNameInput"), QStringLiteral("Finn Secret Reef")) ||
             !t.click(QStringLiteral("PrivateCheck"))) {
             return failed("the create modal could not be filled in");
         }
         // Checked before confirming, because a click that did not turn the switch on would open a
         // public room, and the state would only fail much later for want of a code. The pointer
         // is kept to this test, as the page changes afterwards.
         if (MainMenu* m = lobby(t); !m || !m->create_modal()->private_checked()) {
             return failed("the friends-only switch did not turn on");
         }
         if (!t.click(QStringLiteral("ConfirmBtn"))) {
             return failed("the create modal could not be confirmed");
         }
         NetworkManager& network = t.services().network();
         // The server opens the room and the lobby dives in; the player comes back out.
         for (int waited = 0; network.current_room_id.isEmpty() && waited < 15000; waited += 50) {
             t.settle(50);
         }
         if (network.current_room_id.isEmpty()) {
             return failed("the room was never joined");
         }
         t.settle(500);
         // The id is copied while the player is still in the room, since it is needed after
         // leaving to find the card.
         const QString room = network.current_room_id;
         network.leave_room();
         // Coming back shows the page anew, so the controller is fetched again. The card is then
         // awaited by id and not by name, which rooms from an earlier run could share.
         MainMenu* menu = show_lobby(t) ? lobby(t) : nullptr;
         if (!menu || !wait_for_card(t, *menu, room)) {
             return failed("the lobby does not list the room");
         }
         // The search narrows the list to names with this word, so "Finn Secret Reef" stays while
         // a room such as "Friends Cove" drops out. The code row looked up below is then that of
         // the player's room.
         if (!t.type(QStringLiteral("SearchInput"), QStringLiteral("secret"))) {
             return failed("the search could not be typed");
         }
         t.settle(300);
         if (!t.item(QStringLiteral("RoomCodeRow"))) {
             return failed("the room's card shows no code");
         }
         return true;
     }}};

const TourStateRegistration loading_state{
    {QStringLiteral("lobby_loading_peak"),
     350,
     {QStringLiteral("LoadingSpinner"), QStringLiteral("LoadingTitle"),
      QStringLiteral("LoadingProgress")},
     [](TourContext& t) {
         if (!show_lobby(t) || !t.click(QStringLiteral("RefreshBtn"))) {
             return false;
         }
         // Must stay well under the overlay's 680 ms: at 300 ms it is still playing when it is
         // told to hold. A longer wait would find it already gone.
         t.settle(300);
         MainMenu* menu = lobby(t);
         if (!menu) {
             return false;
         }
         // The overlay plays for 0.68 s only; the picture needs it to stay at its peak.
         menu->loading()->hold_at_peak();
         t.settle(100);
         return true;
     }}};

// Opens the market tab and then a category. An empty name leaves the category that the tab opens
// with; a name that cannot be clicked fails the state.
bool show_market(TourContext& t, const QString& category_button) {
    if (!show_lobby(t) || !t.click(QStringLiteral("FishTabBtn"))) {
        return false;
    }
    if (!category_button.isEmpty() && !t.click(category_button)) {
        return false;
    }
    t.settle(600);
    return true;
}

// The names shared by the three category states and the scroll state. Like HEADER, the list must
// be defined above the states that copy it.
const QStringList MARKET{QStringLiteral("HeroFishPreview"), QStringLiteral("HeroStatsBox"),
                         QStringLiteral("FishCard")};

// Presses the category button even for the full list, so the picture does not depend on which
// category the tab happens to open with.
const TourStateRegistration market_all_state{
    {QStringLiteral("market_all"), 360, MARKET, [](TourContext& t) {
         return show_market(t, QStringLiteral("CatAllBtn"));
     }}};

const TourStateRegistration market_reef_state{
    {QStringLiteral("market_reef"), 370, MARKET, [](TourContext& t) {
         return show_market(t, QStringLiteral("CatReefBtn"));
     }}};

const TourStateRegistration market_predator_state{
    {QStringLiteral("market_predators"), 380, MARKET, [](TourContext& t) {
         return show_market(t, QStringLiteral("CatPredatorBtn"));
     }}};

// A player of level 11 has the blue tang and the goldfish open by level: the reef page then
// shows the starter, a level-open and a locked card side by side.
const TourStateRegistration market_unlock_states{
    {QStringLiteral("market_unlock_states"),
     385,
     {QStringLiteral("FishCard"), QStringLiteral("RarityBadge"), QStringLiteral("ExpiryLabel"),
      QStringLiteral("ActionButton")},
     [](TourContext& t) {
         if (!show_market(t, QStringLiteral("CatAllBtn"))) {
             return false;
         }
         MainMenu* menu = lobby(t);
         if (!menu) {
             return false;
         }
         // The level is set in the client alone, and the order of the calls below matters: the
         // rules run on the new level first, then the cards are rebuilt from their outcome, and
         // the header is brought up to date last.
         t.services().network().player_level = 11;
         t.services().fish()._enforce_local_rules_and_expiry();
         menu->market()->_populate_fish_cards();
         menu->_update_header();
         t.settle(500);
         return true;
     }}};

const TourStateRegistration market_notice_state{
    {QStringLiteral("market_notice_after_dismissed_ad"),
     390,
     {QStringLiteral("MarketNoticeBanner"), QStringLiteral("MarketNoticeLabel")},
     [](TourContext& t) {
         if (!show_market(t, QStringLiteral("CatPredatorBtn"))) {
             return false;
         }
         MainMenu* menu = lobby(t);
         // An empty grid means that the market has not been filled, so there would be no fish to
         // watch an ad for.
         if (!menu || menu->market()->cards().isEmpty()) {
             return false;
         }
         // Calls the card's handler directly with the fish's id, so it does not matter whether
         // that card is scrolled into view.
         menu->market()->_on_fish_card_watch_ad(QStringLiteral("great_white"));
         t.settle(300);
         // The list holds plain QObjects, so the first entry is cast. An empty list and an object
         // of another type both give null and are reported alike.
         const QList<QObject*> ads = t.services().ads().simulated_ads();
         auto* ad = ads.isEmpty() ? nullptr : qobject_cast<SimulatedAd*>(ads.first());
         if (!ad) {
             t.fail(QStringLiteral("market_notice: no simulated ad to dismiss"));
             return false;
         }
         // Dismissing the ad before it has run its course is what brings up the market's notice,
         // so the banner can only be awaited after this call.
         ad->cancel();
         t.settle(500);
         return true;
     }}};

// A new category starts at the top of its grid even when the last one was scrolled down.
const TourStateRegistration market_category_scroll_state{
    {QStringLiteral("market_new_category_starts_at_top"), 395, MARKET, [](TourContext& t) {
         if (!show_market(t, QStringLiteral("CatAllBtn"))) {
             return false;
         }
         // The scroll area wraps an inner item that carries the offset. If either is missing the
         // pointer is null and the state fails instead of writing to nothing.
         QQuickItem* area = t.item(QStringLiteral("FishScroll"));
         auto* flick = area ? area->property("flickable").value<QQuickItem*>() : nullptr;
         if (!flick) {
             return false;
         }
         // Jumps to the lowest offset the grid allows. The check further down proves something
         // only if the full list is taller than its view, as the offset is 0 from the start
         // otherwise.
         flick->setProperty("contentY", area->property("maxContentY"));
         t.settle(150);
         if (!t.click(QStringLiteral("CatReefBtn"))) {
             return false;
         }
         t.settle(400);
         // Offsets are real numbers, so up to half a unit still counts as the top. The verdict
         // goes through t.fail; the return value only says that the steps were carried out.
         if (flick->property("contentY").toDouble() > 0.5) {
             t.fail(QStringLiteral("market_new_category_starts_at_top: the grid kept its offset"));
         }
         return true;
     }}};

const TourStateRegistration dropdown_state{
    {QStringLiteral("profile_dropdown"),
     400,
     {QStringLiteral("DropdownStatsCard"), QStringLiteral("DropdownLogoutBtn"),
      QStringLiteral("DropdownGraphicsBtn")},
     [](TourContext& t) {
         if (!show_lobby(t) || !t.click(QStringLiteral("UserProfileCard"))) {
             return false;
         }
         t.settle(200);
         return true;
     }}};

// Opening a modal closes the dropdown first: it never stays over the help modal.
const TourStateRegistration dropdown_closes_state{
    {QStringLiteral("profile_dropdown_gone_under_help"),
     401,
     {QStringLiteral("HelpLegalModal"), QStringLiteral("Card")},
     [](TourContext& t) {
         if (!press_in_dropdown(t, QStringLiteral("DropdownFaqBtn"))) {
             return false;
         }
         t.settle(250);
         // The help modal is up by now, so finding the dropdown means that it was not closed on
         // the way. The 250 ms before this give it time to go.
         if (t.item(QStringLiteral("ProfileDropdown"))) {
             t.fail(QStringLiteral("profile_dropdown_gone_under_help: the dropdown stays shown"));
         }
         return true;
     }}};

// Logging out a guest asks first and says what goes, with the way to keep it.
const TourStateRegistration logout_confirm_state{
    {QStringLiteral("profile_logout_asks_first"),
     402,
     {QStringLiteral("LogoutTitle"), QStringLiteral("LogoutBody"), QStringLiteral("LogoutKeepBtn"),
      QStringLiteral("LogoutConfirmBtn"), QStringLiteral("LogoutCancelBtn")},
     [](TourContext& t) {
         // Set before the dropdown is opened, so that a client id is in place when the card
         // decides what to offer. It stays in the environment for the rest of the process,
         // including google_state if that runs later.
         qputenv(GoogleSignInSettings::ENV_CLIENT_ID, "tour-client.apps.googleusercontent.com");
         if (!press_in_dropdown(t, QStringLiteral("DropdownLogoutBtn"))) {
             return false;
         }
         t.settle(200);
         return true;
     }}};

const TourStateRegistration nickname_state{
    {QStringLiteral("nickname_editor_error"),
     410,
     {QStringLiteral("NewNickInput"), QStringLiteral("NickStatusLabel")},
     [](TourContext& t) {
         // The field is cleared first so that the two typed letters are the whole name. Such a
         // short name is meant to be refused, which fills the status label.
         if (!press_in_dropdown(t, QStringLiteral("DropdownEditBtn")) ||
             !t.click(QStringLiteral("ClearNickBtn")) ||
             !t.type(QStringLiteral("NewNickInput"), QStringLiteral("ab")) ||
             !t.click(QStringLiteral("SaveNickBtn"))) {
             return false;
         }
         t.settle(200);
         return true;
     }}};

const TourStateRegistration google_state{
    {QStringLiteral("google_link_form"),
     420,
     {QStringLiteral("GoogleEmailInput"), QStringLiteral("GoogleContinueBtn")},
     [](TourContext& t) {
         // Only opens the form; neither an address is typed nor the continue button pressed, so no
         // sign-in starts.
         if (!press_in_dropdown(t, QStringLiteral("DropdownGoogleBtn"))) {
             return false;
         }
         t.settle(200);
         return true;
     }}};

const TourStateRegistration notifications_state{
    {QStringLiteral("notification_centre_live"),
     430,
     {QStringLiteral("NotificationRow"), QStringLiteral("NotificationJoinBtn")},
     [](TourContext& t) {
         if (!show_lobby(t)) {
             return false;
         }
         MainMenu* menu = lobby(t);
         if (!menu) {
             return false;
         }
         // Counted before the post, because a quick delivery could otherwise already be part of
         // the number and the wait below would never see a change. Notifications from earlier runs
         // do no harm this way.
         const qsizetype before = menu->notifications()->server_notifications().size();
         if (!post_notification(
                 t,
                 QJsonObject{
                     {QStringLiteral("titleEn"), QStringLiteral("🦈 Shark Week Party!")},
                     {QStringLiteral("titleTr"), QStringLiteral("🦈 Köpekbalığı Partisi!")},
                     {QStringLiteral("messageEn"),
                      QStringLiteral("Big fish swim in the Coral Reef tonight. Dive in!")},
                     {QStringLiteral("messageTr"),
                      QStringLiteral("Bu akşam Mercan Kayalığı'nda büyük balıklar var!")},
                     {QStringLiteral("roomId"), QStringLiteral("perm_coral")}})) {
             return false;
         }
         // Waits for the lobby's own list to grow, as a successful post only shows that the server
         // took the notification, not that it reached this client.
         for (int waited = 0;
              menu->notifications()->server_notifications().size() == before && waited < 5000;
              waited += 50) {
             t.settle(50);
         }
         if (menu->notifications()->server_notifications().size() == before) {
             t.fail(QStringLiteral("notification_centre_live: the live notification never came"));
             return false;
         }
         if (!t.click(QStringLiteral("NotifBellBtn"))) {
             return false;
         }
         t.settle(400);
         return true;
     }}};

// The bell's hint in the toy look.
const TourStateRegistration bell_tooltip_state{{QStringLiteral("lobby_bell_tooltip"),
                                                435,
                                                {QStringLiteral("ToyTooltipText")},
                                                [](TourContext& t) {
                                                    if (!show_lobby(t) ||
                                                        !t.hover(QStringLiteral("NotifBellBtn"))) {
                                                        return false;
                                                    }
                                                    // The longest settle in this file, since a tooltip
                                                    // appears only after the pointer has rested on its
                                                    // button for a while.
                                                    t.settle(900);
                                                    return true;
                                                }}};

// The server stops taking the stored sign-in: the lobby says so once and offers to sign in.
const TourStateRegistration session_expired_state{
    {QStringLiteral("lobby_sign_in_refused"),
     440,
     {QStringLiteral("SignInAgainTitle"), QStringLiteral("SignInAgainBody"),
      QStringLiteral("SignInAgainBtn"), QStringLiteral("SignInAgainLaterBtn")},
     [](TourContext& t) {
         if (!show_lobby(t)) {
             return false;
         }
         MainMenu* menu = lobby(t);
         if (!menu) {
             return false;
         }
         // A token the server never issued stands for one it no longer takes.
         NetworkManager& network = t.services().network();
         // This token stays in place after the state ends. show_lobby logs in only when the token
         // is empty, so it would not replace this one; signed_in_again_state is what brings a new
         // one.
         network.jwt_token = QStringLiteral("token-the-server-forgot");
         // The profile itself is not wanted: the request is there to carry the token to the server
         // and have it refused.
         network.fetch_user_profile(menu, {});
         for (int waited = 0; !menu->sign_in_again()->visible() && waited < 5000; waited += 50) {
             t.settle(50);
         }
         t.settle(200);
         return menu->sign_in_again()->visible();
     }}};

// Signing in again from that card: the same guest, a new sign-in, and the card is gone.
const TourStateRegistration signed_in_again_state{
    {QStringLiteral("lobby_signed_in_again"),
     445,
     {QStringLiteral("Header"), QStringLiteral("UserProfileCard")},
     [](TourContext& t) {
         // Starts from the screen that session_expired_state leaves behind, with the card still
         // up, so it must run straight after that state. It does not call show_lobby, which would
         // show the page anew.
         MainMenu* menu = lobby(t);
         NetworkManager& network = t.services().network();
         // Kept so that the new sign-in can be told by a changed token; a test for a non-empty one
         // would pass at once.
         const QString before = network.jwt_token;
         if (!menu || !t.click(QStringLiteral("SignInAgainBtn"))) {
             return false;
         }
         for (int waited = 0; network.jwt_token == before && waited < 8000; waited += 50) {
             t.settle(50);
         }
         t.settle(300);
         // Both are needed: a new token alone does not prove that the client has dropped its
         // expired mark.
         if (network.jwt_token == before || network.sign_in_expired()) {
             t.fail(QStringLiteral("lobby_signed_in_again: no new sign-in"));
             return false;
         }
         return !menu->sign_in_again()->visible();
     }}};

} // namespace
} // namespace gw
