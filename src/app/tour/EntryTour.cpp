// The tour's pictures of the splash and the sign-in screen.
#include "app/core/ScreenManager.h"
#include "app/core/ScreensTour.h"
#include "app/core/Services.h"
#include "entry/AuthScreen.h"
#include "entry/SplashScreen.h"
#include "network/NetworkManager.h"
#include "platform/DesktopGoogleSignIn.h"

namespace gw {
namespace {

// The desktop Google sign-in is offered only with a client id; the tour's pictures of the
// Google side give one through the environment (nothing is ever sent to it).
void offer_google(bool offered) {
    // The variable belongs to the whole process and stays as set until the next call, so each new
    // player's screen sets or clears it anew.
    if (offered) {
        qputenv(GoogleSignInSettings::ENV_CLIENT_ID, "tour-client.apps.googleusercontent.com");
    } else {
        qunsetenv(GoogleSignInSettings::ENV_CLIENT_ID);
    }
}

// The server's port while a state points the sign-in screen at a dead one; 0 when none does.
int g_real_http_port = 0;

// A new player's sign-in screen, with time for the preview's first frames.
bool show_new_player(TourContext& t, bool google = true) {
    offer_google(google);
    // The port goes back before the screen opens, so the new screen's first contact is with the
    // real server. Zero afterwards marks that nothing is left to restore.
    if (g_real_http_port != 0) {
        t.services().network().server_http_port = g_real_http_port;
        g_real_http_port = 0;
    }
    // The player is forgotten before the screen is shown; a remembered one could bring up the
    // welcome card instead of the sign-in form.
    t.forget_player();
    return t.show(QStringLiteral("scenes/AuthScreen"), 700);
}

// The sign-in screen against a port where no server listens, until it has heard nothing; the
// next new player's screen talks to the real server again.
bool show_new_player_offline(TourContext& t) {
    NetworkManager& network = t.services().network();
    // Comes before the port is saved because it also undoes an earlier redirect. Without it, a
    // second run in a row would save port 9 as the real one.
    if (!show_new_player(t)) {
        return false;
    }
    g_real_http_port = network.server_http_port;
    network.server_http_port = 9; // discard: nothing answers there
    // The screen is shown a second time so that this one starts out with the dead port. From here
    // on the redirect lasts until the next show_new_player, even when this function returns false.
    if (!t.show(QStringLiteral("scenes/AuthScreen"), 300)) {
        return false;
    }
    auto* auth = t.find<AuthScreen>();
    // Looks every 50 ms, at most 160 times, and stops as soon as the screen reports offline. If no
    // screen was found the loop is skipped and the check below reports it.
    for (int waited = 0;
         auth && auth->server_state() != AuthScreen::SERVER_OFFLINE && waited < 8000;
         waited += 50) {
        t.settle(50);
    }
    if (!auth || auth->server_state() != AuthScreen::SERVER_OFFLINE) {
        t.fail(QStringLiteral("sign_in_server_offline: the badge never said offline"));
        return false;
    }
    return true;
}

const TourStateRegistration splash_state{
    {QStringLiteral("splash_mid_animation"),
     110,
     {QStringLiteral("Logo"), QStringLiteral("LoadingBar"), QStringLiteral("LoadingLabel")},
     [](TourContext& t) {
         if (!t.screens().change_screen(QStringLiteral("scenes/SplashScreen"))) {
             return false;
         }
         auto* splash = t.find<SplashScreen>();
         if (!splash) {
             return false;
         }
         // Past the logo's overshoot, with the bar about half full.
         splash->hold_at(0.72);
         // The animation is already held, so this wait gives the held frame time to be drawn
         // without moving the bar on.
         t.settle(150);
         return true;
     }}};

const TourStateRegistration new_player_state{
    {QStringLiteral("sign_in_new_player"),
     120,
     {QStringLiteral("FishPreview"), QStringLiteral("PickHint"), QStringLiteral("StarterClownBtn"),
      QStringLiteral("StarterTangBtn"), QStringLiteral("StarterGoldBtn"), QStringLiteral("Title"),
      QStringLiteral("Subtitle"), QStringLiteral("GoogleLoginButton"), QStringLiteral("OrLabel"),
      QStringLiteral("NickLabel"), QStringLiteral("NicknameInput"), QStringLiteral("RandomizeBtn"),
      QStringLiteral("GuestPlayBtn"), QStringLiteral("StatusLabel"), QStringLiteral("SoundBtn"),
      QStringLiteral("LangBtn"), QStringLiteral("ServerStatusBadge"), QStringLiteral("AuthFaqBtn"),
      QStringLiteral("AuthLegalBtn")},
     [](TourContext& t) {
         return show_new_player(t);
     }}};

const TourStateRegistration no_google_state{
    {QStringLiteral("sign_in_without_google"),
     125,
     {QStringLiteral("GuestPlayBtn"), QStringLiteral("NicknameInput"), QStringLiteral("Title")},
     [](TourContext& t) {
         // Passing false removes the client id before the screen opens, which is what should keep
         // the Google button away.
         if (!show_new_player(t, false)) {
             return false;
         }
         if (t.item(QStringLiteral("GoogleLoginButton"))) {
             // The state still returns true: fail alone carries the complaint, and the screen
             // itself did open.
             t.fail(QStringLiteral("sign_in_without_google: the Google button is shown"));
         }
         return true;
     }}};

const TourStateRegistration offline_state{{QStringLiteral("sign_in_server_offline"),
                                           127,
                                           {QStringLiteral("ServerStatusBadge")},
                                           show_new_player_offline}};

const TourStateRegistration locked_starter_state{
    {QStringLiteral("sign_in_locked_starter"),
     130,
     {QStringLiteral("FishPreview"), QStringLiteral("PickHint"), QStringLiteral("StarterGoldBtn")},
     [](TourContext& t) {
         // The steps run left to right and stop at the first that fails, so the click is tried
         // only on a screen that opened.
         if (!show_new_player(t) || !t.click(QStringLiteral("StarterGoldBtn"))) {
             return false;
         }
         t.settle(600);
         return true;
     }}};

const TourStateRegistration google_form_state{
    {QStringLiteral("google_form_invalid_address"),
     140,
     {QStringLiteral("GoogleFormCard"), QStringLiteral("GoogleEmailInput"),
      QStringLiteral("GoogleNickInput"), QStringLiteral("GoogleFormMessage"),
      QStringLiteral("GoogleCancelBtn"), QStringLiteral("GoogleContinueBtn")},
     [](TourContext& t) {
         // Each step needs the one before it: the address field belongs to the form that the
         // Google button opens. The typed address has no @, so pressing Continue brings up the
         // form's message rather than moving on.
         if (!show_new_player(t) || !t.click(QStringLiteral("GoogleLoginButton")) ||
             !t.type(QStringLiteral("GoogleEmailInput"), QStringLiteral("bubbles-at-sea")) ||
             !t.click(QStringLiteral("GoogleContinueBtn"))) {
             return false;
         }
         t.settle(200);
         return true;
     }}};

const TourStateRegistration google_gate_state{
    {QStringLiteral("google_form_grown_up_check"),
     145,
     {QStringLiteral("ParentalGateCard"), QStringLiteral("ParentalGateQuestion"),
      QStringLiteral("ParentalGateInput"), QStringLiteral("ParentalGateCheckBtn")},
     [](TourContext& t) {
         // The same path as the invalid address, but with a well-formed one, so Continue leads to
         // the grown-up check. The 7 is typed and the check button is not pressed, which keeps the
         // card open with an answer in it.
         if (!show_new_player(t) || !t.click(QStringLiteral("GoogleLoginButton")) ||
             !t.type(QStringLiteral("GoogleEmailInput"), QStringLiteral("kid.fish@gmail.com")) ||
             !t.click(QStringLiteral("GoogleContinueBtn")) ||
             !t.type(QStringLiteral("ParentalGateInput"), QStringLiteral("7"))) {
             return false;
         }
         t.settle(200);
         return true;
     }}};

// The help modal over a new player's sign-in screen, on one tab.
bool show_help_tab(TourContext& t, const QString& tab_button) {
    // A modal left open by an earlier help state is used again and only the tab changes. When it
    // is not there, the whole path from a new player's screen is walked, so each help state can
    // also run by itself.
    if (!t.item(QStringLiteral("HelpLegalModal"))) {
        if (!show_new_player(t) || !t.click(QStringLiteral("AuthFaqBtn"))) {
            return false;
        }
    }
    if (!t.click(tab_button)) {
        return false;
    }
    t.settle(250);
    return true;
}

// The elements shared by the help tabs; `deletion` adds the request button, which the privacy and
// data states ask for and the FAQ and terms states do not. The registrations below call this while
// they are being initialised, before main runs.
QStringList help_elements(bool deletion) {
    QStringList names{QStringLiteral("Card"),          QStringLiteral("TabFaqBtn"),
                      QStringLiteral("TabPrivacyBtn"), QStringLiteral("TabTermsBtn"),
                      QStringLiteral("TabDataBtn"),    QStringLiteral("ContentLabel"),
                      QStringLiteral("SupportLabel"),  QStringLiteral("CloseBtn"),
                      QStringLiteral("CloseHeaderBtn")};
    if (deletion) {
        names << QStringLiteral("DeleteRequestBtn");
    }
    return names;
}

const TourStateRegistration help_faq_state{
    {QStringLiteral("help_faq"), 150, help_elements(false), [](TourContext& t) {
         return show_help_tab(t, QStringLiteral("TabFaqBtn"));
     }}};

const TourStateRegistration help_privacy_state{
    {QStringLiteral("help_privacy"), 151, help_elements(true), [](TourContext& t) {
         return show_help_tab(t, QStringLiteral("TabPrivacyBtn"));
     }}};

const TourStateRegistration help_terms_state{
    {QStringLiteral("help_terms"), 152, help_elements(false), [](TourContext& t) {
         return show_help_tab(t, QStringLiteral("TabTermsBtn"));
     }}};

const TourStateRegistration help_data_state{
    {QStringLiteral("help_data"), 153, help_elements(true), [](TourContext& t) {
         return show_help_tab(t, QStringLiteral("TabDataBtn"));
     }}};

const TourStateRegistration help_gate_state{
    {QStringLiteral("help_data_grown_up_check"),
     154,
     {QStringLiteral("ParentalGateCard"), QStringLiteral("ParentalGateQuestion"),
      QStringLiteral("ParentalGateCancelBtn")},
     [](TourContext& t) {
         // Goes through the data tab because the delete request button is clicked there; that
         // click opens the grown-up check.
         if (!show_help_tab(t, QStringLiteral("TabDataBtn")) ||
             !t.click(QStringLiteral("DeleteRequestBtn"))) {
             return false;
         }
         t.settle(200);
         return true;
     }}};

const TourStateRegistration welcome_back_state{
    {QStringLiteral("sign_in_welcome_back"),
     190,
     {QStringLiteral("WelcomeCard"), QStringLiteral("WelcomeFish"), QStringLiteral("WelcomeLabel")},
     [](TourContext& t) {
         // A returning player has an account: the server's answer to a guest sign-in gives one.
         NetworkManager& network = t.services().network();
         // The answer arrives later and fills user_id, so the loop lets events run in 50 ms steps
         // for up to 8 seconds. An id that is already set ends the wait at once.
         network.guest_login(QStringLiteral("Coral_Dash_42"));
         for (int waited = 0; network.user_id.isEmpty() && waited < 8000; waited += 50) {
             t.settle(50);
         }
         // Tested again because the loop also ends when the time runs out.
         if (network.user_id.isEmpty()) {
             t.fail(QStringLiteral("sign_in_welcome_back: the server gave no account"));
             return false;
         }
         // No player is forgotten on this path, unlike in show_new_player: the account just
         // received is what makes the screen greet a returning player.
         if (!t.screens().change_screen(QStringLiteral("scenes/AuthScreen"))) {
             return false;
         }
         auto* auth = t.find<AuthScreen>();
         // Looked at straight after the change, with no settling in between, since waiting would
         // use up the card's short time. A card that is not up fails the state.
         if (!auth || !auth->welcome_visible()) {
             return false;
         }
         // The card shows for 0.35 s only; the picture needs it to stay.
         auth->set_held(true);
         // Safe to wait only once the card is held: 300 ms would otherwise take most of its 350.
         t.settle(300);
         return true;
     }}};

} // namespace
} // namespace gw
