// The tour's pictures of the lobby: rooms, search, modals, loading, the market, the profile
// menu and the notification centre, against the stand-in server.
#include "ads/AdManager.h"
#include "ads/SimulatedAd.h"
#include "app/core/ScreensTour.h"
#include "app/core/Services.h"
#include "fish/FishManager.h"
#include "lobby/MainMenu.h"
#include "localization/LocalizationManager.h"
#include "network/NetworkManager.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace gw {
namespace {

// The operator key of the server the tour runs against, when the caller hands one.
constexpr const char* ADMIN_KEY_ENV = "GILLWICK_ADMIN_KEY";

bool tr(TourContext& t) {
    return t.lang() == QLatin1String("tr");
}

MainMenu* lobby(TourContext& t) {
    auto* menu = t.find<MainMenu>();
    if (!menu) {
        t.fail(QStringLiteral("lobby: no MainMenu controller on the screen"));
    }
    return menu;
}

// A signed-in guest in the lobby, with the server's rooms listed.
bool show_lobby(TourContext& t) {
    NetworkManager& network = t.services().network();
    // A guest identity is made at once; the server's account (and token) comes with its reply.
    if (network.jwt_token.isEmpty()) {
        network.guest_login(QStringLiteral("Bubbles_Finn"));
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
    MainMenu* menu = lobby(t);
    if (!menu) {
        return false;
    }
    // The server's permanent rooms replace the defaults once the quiet refresh answers.
    for (int waited = 0; menu->rooms()->cache().isEmpty() && waited < 5000; waited += 50) {
        t.settle(50);
    }
    t.settle(400);
    return true;
}

bool post_notification(TourContext& t, const QJsonObject& body) {
    const QByteArray key = qgetenv(ADMIN_KEY_ENV);
    if (key.isEmpty()) {
        t.fail(QStringLiteral("notification_centre_live: no operator key in GILLWICK_ADMIN_KEY"));
        return false;
    }
    const NetworkManager& network = t.services().network();
    QNetworkAccessManager http;
    QNetworkRequest request(QUrl(QStringLiteral("http://%1:%2/api/admin/notifications")
                                     .arg(network.server_host)
                                     .arg(network.server_http_port)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("X-Admin-Key", key);
    request.setTransferTimeout(5000);
    QNetworkReply* reply = http.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop wait;
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    wait.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    if (status != 200) {
        t.fail(
            QStringLiteral("notification_centre_live: operator endpoint answered %1").arg(status));
        return false;
    }
    return true;
}

const QStringList HEADER{QStringLiteral("Header"),           QStringLiteral("LogoFrame"),
                         QStringLiteral("SoundBtn"),         QStringLiteral("NotifBellBtn"),
                         QStringLiteral("OnlineUsersBadge"), QStringLiteral("FaqBtn"),
                         QStringLiteral("UserProfileCard"),  QStringLiteral("RoomsTabBtn"),
                         QStringLiteral("FishTabBtn")};

const TourStateRegistration rooms_state{
    {QStringLiteral("lobby_rooms"), 300,
     HEADER + QStringList{QStringLiteral("QuickPlayBtn"), QStringLiteral("SearchInput"),
                          QStringLiteral("RoomCard")},
     show_lobby}};

const TourStateRegistration search_hit_state{
    {QStringLiteral("lobby_search_result"),
     310,
     {QStringLiteral("SearchInput"), QStringLiteral("RoomCard"),
      QStringLiteral("SearchStatsLabel")},
     [](TourContext& t) {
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
         if (!show_lobby(t) || !t.click(QStringLiteral("EnterCodeBtn")) ||
             !t.type(QStringLiteral("CodeInput"), QStringLiteral("E512"))) {
             return false;
         }
         t.settle(200);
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

const QStringList MARKET{QStringLiteral("HeroFishPreview"), QStringLiteral("HeroStatsBox"),
                         QStringLiteral("FishCard")};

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
         if (!menu || menu->market()->cards().isEmpty()) {
             return false;
         }
         menu->market()->_on_fish_card_watch_ad(QStringLiteral("great_white"));
         t.settle(300);
         const QList<QObject*> ads = t.services().ads().simulated_ads();
         auto* ad = ads.isEmpty() ? nullptr : qobject_cast<SimulatedAd*>(ads.first());
         if (!ad) {
             t.fail(QStringLiteral("market_notice: no simulated ad to dismiss"));
             return false;
         }
         ad->cancel();
         t.settle(500);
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

const TourStateRegistration nickname_state{
    {QStringLiteral("nickname_editor_error"),
     410,
     {QStringLiteral("NewNickInput"), QStringLiteral("NickStatusLabel")},
     [](TourContext& t) {
         if (!show_lobby(t) || !t.click(QStringLiteral("UserProfileCard")) ||
             !t.click(QStringLiteral("DropdownEditBtn")) ||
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
         if (!show_lobby(t) || !t.click(QStringLiteral("UserProfileCard")) ||
             !t.click(QStringLiteral("DropdownGoogleBtn"))) {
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

} // namespace
} // namespace gw
