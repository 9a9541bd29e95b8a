/*
 * Runs the sign-in screen from opening to the request for the lobby. Opening either loads a stored
 * session and moves on after a short welcome, or sets up the starter row, a rolled nickname and
 * the server badge. Guest play, the native Google plugin and the desktop Google form then each end
 * in a NetworkManager login. The move to the lobby hangs on its auth_completed signal, which sets
 * _proceeding and so shuts the other ways in. Shown texts are cached and rebuilt by _set_texts,
 * which also runs on a language change.
 */
#include "entry/AuthScreen.h"

#include "audio/AudioManager.h"
#include "core/JsonRead.h"
#include "fish/FishManager.h"
#include "localization/LocalizationManager.h"
#include "network/NetworkManager.h"
#include "platform/DesktopGoogleSignIn.h"
#include "platform/NativePlugin.h"
#include "ui/GoogleSignInOffer.h"
#include "ui/KidsUITheme.h"
#include "ui/MailLink.h"

#include <QDebug>
#include <QJsonObject>
#include <QTimer>

namespace gw {

namespace {

const QColor STATUS_DEFAULT = QColor::fromRgbF(0.86f, 0.97f, 1.0f);
const QColor STATUS_GREEN = QColor::fromRgbF(0.35f, 1.0f, 0.58f);
const QColor STATUS_RED = QColor::fromRgbF(1.0f, 0.45f, 0.45f);
const QColor FORM_RED = QColor::fromRgbF(1.0f, 0.48f, 0.48f);
const QColor FORM_BLUE = QColor::fromRgbF(0.75f, 0.95f, 1.0f);

// These two numbers fill the locked hint when a fish entry lacks the field, so a missing entry
// reads as level 5 and 7 ads.
constexpr qint64 DEFAULT_UNLOCK_LEVEL = 5;
constexpr qint64 DEFAULT_REQUIRED_ADS = 7;

// Gives the text before the first '@'. Without an '@' the whole string comes back, and a leading
// '@' gives an empty one.
QString before_at(const QString& address) {
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    return at < 0 ? address : address.left(at);
}

} // namespace

// The order matters: starters() uses the position in this list as index into its two label arrays,
// so a fish added here needs an entry in both.
const QStringList& AuthScreen::starter_ids() {
    static const QStringList ids{QStringLiteral("clownfish"), QStringLiteral("blue_tang"),
                                 QStringLiteral("goldfish")};
    return ids;
}

// Any code other than "tr" gets the English names. Neither list may become empty, because
// roll_nickname draws an index below the list's size.
const QStringList& AuthScreen::nickname_list(const QString& lang) {
    static const QStringList en{QStringLiteral("Super_Nemo"),    QStringLiteral("Bubble_King"),
                                QStringLiteral("Coral_Dash"),    QStringLiteral("Turbo_Fin"),
                                QStringLiteral("Reef_Explorer"), QStringLiteral("Rainbow_Fish"),
                                QStringLiteral("Gold_Tail"),     QStringLiteral("Star_Swimmer"),
                                QStringLiteral("Happy_Crab"),    QStringLiteral("Blue_Wave")};
    static const QStringList tr{QStringLiteral("Süper_Nemo"),    QStringLiteral("Baloncuk_Kralı"),
                                QStringLiteral("Renkli_Yüzgeç"), QStringLiteral("Şimşek_Balık"),
                                QStringLiteral("Mercan_Kaşifi"), QStringLiteral("Gökkuşağı_Balık"),
                                QStringLiteral("Altın_Kuyruk"),  QStringLiteral("Yıldız_Yüzücü"),
                                QStringLiteral("Neşeli_Yengeç"), QStringLiteral("Mavi_Dalga")};
    return lang == QLatin1String("tr") ? tr : en;
}

// Open leaves the switch and takes the return at the end, which also serves as the fallback for a
// value outside the enum.
AuthScreen::StarterLook AuthScreen::starter_look(StarterState state) {
    switch (state) {
    case StarterState::Selected:
        return {QColor::fromRgbF(1.0f, 0.68f, 0.12f), QColor::fromRgbF(1.0f, 0.78f, 0.24f),
                QColor::fromRgbF(1.0f, 0.92f, 0.45f), QColor::fromRgbF(1.0f, 1.0f, 1.0f), 16};
    case StarterState::Locked:
        return {QColor::fromRgbF(0.18f, 0.24f, 0.36f), QColor::fromRgbF(0.26f, 0.34f, 0.48f),
                QColor::fromRgbF(0.1f, 0.14f, 0.24f), QColor::fromRgbF(0.76f, 0.84f, 0.94f), 14};
    case StarterState::Open:
        break;
    }
    return {QColor::fromRgbF(0.1f, 0.44f, 0.76f), QColor::fromRgbF(0.18f, 0.56f, 0.88f),
            QColor::fromRgbF(0.05f, 0.24f, 0.48f), QColor::fromRgbF(0.88f, 0.96f, 1.0f), 16};
}

ButtonStyle AuthScreen::starter_style(StarterState state) {
    const StarterLook look = starter_look(state);
    return KidsUITheme::toy_button_style(look.background, look.hover, look.border, look.text,
                                         look.radius);
}

ButtonStyle AuthScreen::google_button_style() {
    const QColor border = QColor::fromRgbF(0.55f, 0.8f, 1.0f);
    const QColor pale = QColor::fromRgbF(0.86f, 0.94f, 1.0f);
    ButtonStyle s = KidsUITheme::toy_button_style(Qt::white, pale, border,
                                                  QColor::fromRgbF(0.08f, 0.14f, 0.28f), 18);
    s.pressed.background = QColor::fromRgbF(0.78f, 0.9f, 1.0f);
    // The loop goes over pointers so that the border width lands in the style being returned and
    // not in copies of its four states.
    for (PanelStyle* state : {&s.normal, &s.hover, &s.pressed, &s.disabled}) {
        state->border_width = 3;
    }
    return s;
}

AuthScreen::AuthScreen(QObject* parent)
    : ScreenController(parent)
    , _plugins(&NativePluginHost::instance())
    , _gate(new ParentalGate(this)) {}

AuthScreen::~AuthScreen() {
    // Only a sign-in parented to this screen is cancelled; one handed in with another parent
    // belongs to someone else and is left running. It happens here because QObject deletes its
    // children later, when this class's members are already gone.
    if (_desktop && _desktop->parent() == this) {
        _desktop->cancel();
    }
}

// Without a localization manager the key itself is shown, so callers need no check of their own.
QString AuthScreen::_t(const char* key, const QVariantList& args) const {
    return lang() ? lang()->t(QString::fromLatin1(key), args) : QString::fromLatin1(key);
}

QString AuthScreen::_lang_code() const {
    return lang() ? lang()->current_lang() : QStringLiteral("en");
}

void AuthScreen::_click() {
    if (audio()) {
        audio()->play_sound(QStringLiteral("click"));
    }
}

// Looked up anew on each call. A null result is a normal case and sends google_sign_in to the
// desktop form.
NativePlugin* AuthScreen::_plugin() const {
    return _plugins ? _plugins->get_singleton() : nullptr;
}

// Opening --------------------------------------------------------------------------------------

void AuthScreen::_on_open() {
    _gate->set_lang(lang());
    _gate->set_audio(audio());
    if (lang()) {
        _track(connect(lang(), &LocalizationManager::language_changed, this,
                       [this] { _set_texts(); }));
    }
    if (audio()) {
        _track(connect(audio(), &AudioManager::mute_changed, this,
                       [this] { Q_EMIT sound_icon_changed(); }));
    }

    // This branch returns before auth_completed is connected and before the server is checked, so
    // the welcome timer alone leads to the lobby.
    if (network() && network()->load_session()) {
        // A returning player: a short welcome, then the lobby; nothing is asked of the server.
        _proceeding = true;
        // Both flags are set before _set_texts runs: _welcome makes it fill the welcome line, and
        // _proceeding keeps it from touching the guest button and the status.
        _welcome = true;
        _welcome_text = _t("auth_welcome_back", {network()->nickname});
        _set_texts();
        Q_EMIT proceeding_changed();
        Q_EMIT welcome_changed();
        _go_to_lobby_after(WELCOME_MS);
        return;
    }

    if (network()) {
        _track(connect(network(), &NetworkManager::auth_completed, this,
                       [this] { _on_auth_completed(); }));
    }
    roll_nickname();
    if (fish()) {
        // Must come before the active fish and its lock are read, so that both reads see the
        // result of the rules.
        fish()->_enforce_local_rules_and_expiry();
        const QString active = fish()->active_fish_id();
        // The test works for any fish id, not just the three starters: an unlocked market fish
        // stays active, while a locked or unknown one is replaced by the clownfish.
        if (!is_starter_unlocked(active)) {
            fish()->set_active_fish(QStringLiteral("clownfish"));
        }
    }
    _set_status_key("auth_status_ready", STATUS_DEFAULT);
    _set_texts();
    _show_selected(_selected_starter());
    check_server();
}

// Server badge ---------------------------------------------------------------------------------

void AuthScreen::check_server() {
    if (!network()) {
        return;
    }
    // Each unanswered check plans at most one further check, 5000 ms later, and an answer ends the
    // chain. This function can therefore be called again without a repeating timer to stop.
    network()->fetch_online_count(this, [this](bool answered) {
        const int state = answered ? SERVER_ONLINE : SERVER_OFFLINE;
        // The signal goes out only when the state changes, so repeated failures do not refresh the
        // badge every time.
        if (state != _server_state) {
            _server_state = state;
            Q_EMIT server_changed();
        }
        // Until the ocean answers the badge keeps asking, so it turns online by itself.
        if (!answered && !_proceeding) {
            QTimer::singleShot(SERVER_RECHECK_MS, this, [this] {
                // The wait may outlast the screen's time on display; a hidden screen lets the
                // chain end here.
                if (shown()) {
                    check_server();
                }
            });
        }
    });
}

QString AuthScreen::server_text() const {
    switch (_server_state) {
    case SERVER_ONLINE:
        return _t("auth_server_online");
    case SERVER_OFFLINE:
        return _t("auth_server_offline");
    default:
        break;
    }
    return _t("auth_server_checking");
}

// Both the button's presence and google_sign_in rest on this answer. _desktop is a QPointer, so a
// sign-in object that has been destroyed counts as not given.
bool AuthScreen::google_available() const {
    if (!_plugins) {
        return false;
    }
    // The desktop sign-in this screen runs decides, when it was handed one.
    return _desktop ? GoogleSignInOffer::available(*_plugins, _web_client_id, _desktop->settings())
                    : GoogleSignInOffer::available(*_plugins, _web_client_id);
}

// Texts ----------------------------------------------------------------------------------------

void AuthScreen::_set_texts() {
    QVariantMap t;
    for (const char* key :
         {"auth_title", "auth_subtitle", "auth_google_btn", "auth_or_guest", "auth_nick_label",
          "auth_nick_placeholder", "auth_server_online", "auth_faq_btn", "auth_legal_btn",
          "lang_btn_auth", "auth_google_modal_title", "auth_google_modal_desc",
          "auth_google_email_ph", "auth_google_nick_ph", "btn_cancel", "auth_google_confirm"}) {
        t.insert(QString::fromLatin1(key), _t(key));
    }
    _texts = t;
    // server_text() is translated when read and has no cached copy, so this signal is what makes
    // the badge pick up the new language.
    Q_EMIT server_changed();
    if (_welcome) {
        _welcome_text = _t("auth_welcome_back", {network() ? network()->nickname : QString()});
        Q_EMIT welcome_changed();
    }
    // While a guest login runs, _guest_enabled is false and the button keeps its "preparing" text
    // instead of falling back to the play label.
    if (_guest_enabled && !_proceeding) {
        _guest_text = _t("auth_play_btn");
        // The status line is said again in the new language, not reset: a Google sign-in under
        // way, or its error, stays until something new happens.
        if (!_status_key.isEmpty()) {
            // The key is copied first because _set_status clears _status_key while _set_status_key
            // still needs the characters afterwards.
            const QByteArray key = _status_key.toLatin1();
            _set_status_key(key.constData(), _status_color);
        }
    }
    // _inspected holds a locked fish the player tapped, so its requirements are said again in the
    // new language. pick_starter empties it for an unlocked fish, and then the general hint is
    // used.
    if (!_inspected.isEmpty() && fish()) {
        const QJsonObject entry = fish()->get_fish_by_id(_inspected);
        _pick_hint =
            _t("auth_locked_hint",
               {json::read_int(entry, QLatin1StringView("unlockLevel"), DEFAULT_UNLOCK_LEVEL),
                json::read_int(entry, QLatin1StringView("requiredAds"), DEFAULT_REQUIRED_ADS)});
    } else {
        _pick_hint = _t("auth_pick_hint");
    }
    Q_EMIT texts_changed();
    Q_EMIT sound_icon_changed();
    // The tang and gold labels follow the lock rule of this moment.
    Q_EMIT starters_changed();
}

QString AuthScreen::sound_icon() const {
    return _t(audio() && audio()->is_muted() ? "header_sound_off" : "header_sound_on");
}

// The key pointer is read again after _status_key has been cleared, so it must not point into that
// member.
void AuthScreen::_set_status_key(const char* key, const QColor& color) {
    _set_status(_t(key), color);
    // Has to follow _set_status, which empties the key; the other way round the line would no
    // longer be translated on a language change.
    _status_key = QString::fromLatin1(key);
}

void AuthScreen::_set_status(const QString& text, const QColor& color) {
    _status_key.clear();
    _status = text;
    _status_color = color;
    Q_EMIT status_changed();
}

void AuthScreen::_set_guest_enabled(bool enabled) {
    if (_guest_enabled == enabled) {
        return;
    }
    _guest_enabled = enabled;
    Q_EMIT guest_enabled_changed();
}

// Starters -------------------------------------------------------------------------------------

bool AuthScreen::is_starter_unlocked(const QString& fish_id) const {
    const QJsonObject entry = fish() ? fish()->get_fish_by_id(fish_id) : QJsonObject();
    // With no fish manager or no entry for the id, the clownfish alone counts as unlocked, so the
    // player still has one fish to start with.
    if (entry.isEmpty()) {
        return fish_id == QLatin1String("clownfish");
    }
    return json::read_bool(entry, QLatin1StringView("isUnlocked"));
}

QString AuthScreen::_selected_starter() const {
    const QString active = fish() ? fish()->active_fish_id() : QStringLiteral("clownfish");
    // A market fish may be active; the row then shows the clownfish.
    return starter_ids().contains(active) ? active : QStringLiteral("clownfish");
}

// Builds the row afresh on every read from the current lock state. For example, an unlocked
// blue_tang that is not active has index 1, state Open and the label "starter_tang_open"; once
// locked, the same index gives "starter_tang_locked".
QVariantList AuthScreen::starters() const {
    static const char* const open_keys[] = {"starter_clown", "starter_tang_open",
                                            "starter_gold_open"};
    static const char* const locked_keys[] = {"starter_clown", "starter_tang_locked",
                                              "starter_gold_locked"};
    const QString selected = _selected_starter();
    QVariantList out;
    for (qsizetype i = 0; i < starter_ids().size(); ++i) {
        const QString& id = starter_ids().at(i);
        const bool unlocked = is_starter_unlocked(id);
        // Being active is not enough to look selected: a fish that is active but locked is drawn
        // as Locked.
        const StarterState state = id == selected && unlocked ? StarterState::Selected
                                   : unlocked                 ? StarterState::Open
                                                              : StarterState::Locked;
        const StarterLook look = starter_look(state);
        out.push_back(
            QVariantMap{{QStringLiteral("fish_id"), id},
                        {QStringLiteral("text"), _t(unlocked ? open_keys[i] : locked_keys[i])},
                        {QStringLiteral("selected"), state == StarterState::Selected},
                        {QStringLiteral("locked"), !unlocked},
                        {QStringLiteral("background"), look.background},
                        {QStringLiteral("hover"), look.hover},
                        {QStringLiteral("border"), look.border},
                        {QStringLiteral("text_color"), look.text},
                        {QStringLiteral("radius"), look.radius},
                        {QStringLiteral("style"), QVariant::fromValue(starter_style(state))}});
    }
    return out;
}

// Emits starters_changed as well as preview_changed, because the highlighted button moves along
// with the preview.
void AuthScreen::_show_selected(const QString& fish_id) {
    _preview_fish_id = fish_id;
    Q_EMIT preview_changed();
    Q_EMIT starters_changed();
}

// An unlocked fish becomes the active one. A locked fish is only previewed with its requirements,
// and the active fish and the highlighted button stay as they were.
void AuthScreen::pick_starter(const QString& fish_id) {
    _click();
    if (is_starter_unlocked(fish_id)) {
        // Cleared before _show_selected, whose preview_changed signal also announces
        // inspected_fish_id.
        _inspected.clear();
        if (fish()) {
            fish()->set_active_fish(fish_id);
        }
        _pick_hint = _t("auth_starter_ready");
        Q_EMIT texts_changed();
        _show_selected(fish_id);
        return;
    }
    _inspected = fish_id;
    // Only the hint changes: the status line may be telling of a sign-in under way.
    const QJsonObject entry = fish() ? fish()->get_fish_by_id(_inspected) : QJsonObject();
    // With an entry that has neither field, the hint is filled with 5 and 7.
    _pick_hint =
        _t("auth_locked_hint",
           {json::read_int(entry, QLatin1StringView("unlockLevel"), DEFAULT_UNLOCK_LEVEL),
            json::read_int(entry, QLatin1StringView("requiredAds"), DEFAULT_REQUIRED_ADS)});
    Q_EMIT texts_changed();
    // Set directly and not through _show_selected, since the selection has not changed and the row
    // needs no refresh.
    _preview_fish_id = fish_id;
    Q_EMIT preview_changed();
}

// Nickname and guest play ----------------------------------------------------------------------

void AuthScreen::set_nickname(const QString& nickname) {
    // Writing back the name already held sends no signal, so a text field bound in both directions
    // settles after one round.
    if (_nickname == nickname) {
        return;
    }
    _nickname = nickname;
    Q_EMIT nickname_changed();
}

// Joins a listed name and a number: English index 4 with a roll of 57 gives "Reef_Explorer_57".
// The result goes through set_nickname and replaces whatever was typed.
void AuthScreen::roll_nickname() {
    _click();
    const QStringList& names = nickname_list(_lang_code());
    const QString name =
        names.at(static_cast<qsizetype>(_rng.bounded(static_cast<std::uint32_t>(names.size()))));
    set_nickname(name + QLatin1Char('_') + QString::number(_rng.randi_range(10, 99)));
}

void AuthScreen::guest_play() {
    if (_proceeding || !_guest_enabled) {
        return;
    }
    _click();
    QString nick = _nickname.trimmed();
    // A name of nothing but spaces counts as empty after trimming and gets a made-up one, such as
    // "Super_Fish_482".
    if (nick.isEmpty()) {
        nick = (_lang_code() == QLatin1String("tr") ? QStringLiteral("Süper_Balık_")
                                                    : QStringLiteral("Super_Fish_")) +
               QString::number(_rng.randi_range(100, 999));
    }
    // Done before the login so that a second press stops at the guard above and _set_texts leaves
    // the "preparing" text alone.
    _set_guest_enabled(false);
    _guest_text = _t("auth_preparing");
    Q_EMIT texts_changed();
    // Must be set before guest_login: the completion handler runs inside that call and sets the
    // lobby status, which this line would otherwise overwrite.
    _set_status_key("auth_connecting", STATUS_DEFAULT);
    if (network()) {
        // Sends auth_completed at once.
        network()->guest_login(nick);
    }
}

void AuthScreen::_on_auth_completed() {
    // A repeated completion signal stops here, so only one lobby timer is started. From now on the
    // same flag also turns away guest_play, google_sign_in and late plugin results.
    if (_proceeding) {
        return;
    }
    _proceeding = true;
    Q_EMIT proceeding_changed();
    _set_status_key("auth_flying_lobby", STATUS_GREEN);
    _go_to_lobby_after(LOBBY_DELAY_MS);
}

void AuthScreen::_go_to_lobby_after(int ms) {
    // The timer belongs to the screen: a screen that is gone asks for nothing.
    QTimer::singleShot(ms, this, [this] { _request_screen(QString::fromLatin1(LOBBY_SCREEN)); });
}

// Header and footer buttons --------------------------------------------------------------------

void AuthScreen::toggle_sound() {
    // The mute state flips before the click is played, so the click follows the new setting.
    if (audio()) {
        audio()->toggle_mute();
    }
    _click();
}

// Changes no text itself: the language_changed signal, connected in _on_open, brings _set_texts
// into play.
void AuthScreen::toggle_language() {
    _click();
    if (lang()) {
        lang()->toggle_language();
    }
}

void AuthScreen::open_faq() {
    _click();
    Q_EMIT help_requested(0);
}

void AuthScreen::open_legal() {
    _click();
    Q_EMIT help_requested(1);
}

// Google sign-in -------------------------------------------------------------------------------

void AuthScreen::google_sign_in() {
    // Availability is checked again here because the call can come from QML whatever the button
    // shows.
    if (_proceeding || !google_available()) {
        return;
    }
    _click();
    NativePlugin* plugin = _plugin();
    if (!plugin) {
        _open_google_form();
        return;
    }
    _set_status_key("auth_google_connecting", STATUS_DEFAULT);
    // Connects once per plugin object. Connecting on every press would make a single result run
    // the handlers several times; a different plugin object is connected anew.
    if (_connected_plugin != plugin) {
        _connected_plugin = plugin;
        _track(connect(plugin, &NativePlugin::login_success, this,
                       [this](const QString& token, const QString& email, const QString& name) {
                           _on_plugin_success(token, email, name);
                       }));
        _track(connect(plugin, &NativePlugin::login_failed, this,
                       [this](const QString& message) { _on_plugin_failed(message); }));
    }
    // Called after the connections are in place, so a result sent during the call itself is still
    // received.
    plugin->signIn(_web_client_id);
}

void AuthScreen::_on_plugin_success(const QString& id_token, const QString& email,
                                    const QString& display_name) {
    // A result that comes in after another way of signing in has succeeded is dropped.
    if (_proceeding || !network()) {
        return;
    }
    QString preferred = display_name.trimmed();
    // Without a display name, the part of the e-mail before the '@' becomes the preferred
    // nickname.
    if (preferred.isEmpty()) {
        preferred = before_at(email);
    }
    network()->user_email = email;
    network()->login_with_firebase_google(
        id_token, preferred, this, [this](bool success, const QVariantMap& reply) {
            // The reply only updates the status line; it does not ask for the lobby, which is left
            // to _on_auth_completed.
            if (success) {
                _set_status_key("auth_flying_lobby", STATUS_GREEN);
            } else {
                _google_failed(reply.value(QStringLiteral("message")).toString());
            }
        });
}

// The prefix ends up in the log alone, since _google_failed shows the player a translated line
// instead of the detail.
void AuthScreen::_on_plugin_failed(const QString& message) {
    _google_failed(QStringLiteral("Google: ") + message);
}

// Shared end of plugin, desktop and server failures. An open form gets the message in its own
// line; otherwise it goes to the status line, with a key so that it follows the language.
void AuthScreen::_google_failed(const QString& detail) {
    // The plugin's and the server's words are for the console; the player gets a line in
    // their language.
    qInfo().noquote() << QStringLiteral("[AuthScreen] Google sign-in failed: ") + detail;
    const QString line = _t("google_failed");
    if (_form_visible) {
        // _start_desktop_sign_in had switched Continue off. It is switched on before the message
        // is set, as the signal sent there announces both.
        _form_continue_enabled = true;
        _set_form_message(line, FORM_RED);
        return;
    }
    _set_status_key("google_failed", STATUS_RED);
}

void AuthScreen::_open_google_form() {
    // Stays true once set, so the form is built on the first opening and merely shown or hidden
    // afterwards.
    _form_built = true;
    _form_message.clear();
    // Prefilled from the nickname only when empty, so a name entered in an earlier opening
    // survives.
    if (_form_nick.isEmpty()) {
        _form_nick = _nickname.trimmed().left(GOOGLE_NICK_MAX);
    }
    _form_visible = true;
    Q_EMIT google_form_changed();
    // Sent after google_form_changed, so the form already counts as visible when its field is
    // asked to take the focus.
    Q_EMIT google_form_opened();
}

void AuthScreen::set_google_email(const QString& email) {
    if (_form_email != email) {
        _form_email = email;
        Q_EMIT google_form_changed();
    }
}

void AuthScreen::set_google_nick(const QString& nick) {
    // Cut before the comparison and the store: 30 characters come in, the first 24 are kept.
    const QString limited = nick.left(GOOGLE_NICK_MAX);
    if (_form_nick != limited) {
        _form_nick = limited;
        Q_EMIT google_form_changed();
    }
}

void AuthScreen::_set_form_message(const QString& text, const QColor& color) {
    _form_message = text;
    _form_message_color = color;
    Q_EMIT google_form_changed();
}

bool AuthScreen::press_escape() {
    // The check is tested before the form because it is asked on top of it; one press cancels the
    // question and leaves the form for the next.
    if (_gate->visible()) {
        _gate->press_cancel();
        return true;
    }
    if (_form_visible) {
        google_cancel();
        return true;
    }
    return false;
}

void AuthScreen::google_cancel() {
    _click();
    // Called whether or not the check is showing, so no question outlives the form that asked it.
    // The e-mail and nickname are kept for the next opening.
    _gate->press_cancel();
    _form_visible = false;
    Q_EMIT google_form_changed();
}

void AuthScreen::google_continue() {
    if (!_form_visible || !_form_continue_enabled) {
        return;
    }
    // The same address rule as the lobby's Google link.
    const QString address = MailLink::clean_email(_form_email);
    // An empty result means the address was refused; the player is told in the form and the
    // grown-up check is not asked.
    if (address.isEmpty()) {
        _set_form_message(_t("auth_google_err_email"), FORM_RED);
        return;
    }
    QString preferred = _form_nick.trimmed();
    if (preferred.isEmpty()) {
        preferred = before_at(address);
    }
    // The browser takes the player out of the game: a grown-up answers first.
    _gate->ask(this, [this, address, preferred] { _start_desktop_sign_in(address, preferred); });
}

// Runs after the grown-up check with the address and name captured when Continue was pressed, so
// edits made in between have no effect on this attempt.
void AuthScreen::_start_desktop_sign_in(const QString& address, const QString& preferred) {
    // The same conditions are tested again because the form may have closed, or a login completed,
    // while the question was open.
    if (!_form_visible || !_form_continue_enabled || _proceeding) {
        return;
    }
    _form_continue_enabled = false;
    _set_form_message(_t("auth_google_connecting"), FORM_BLUE);
    // Created on first use and kept for later attempts. The parent is this screen, which is how
    // the destructor recognises it as its own.
    if (!_desktop) {
        _desktop = new DesktopGoogleSignIn(GoogleSignInSettings::from_environment(), this);
    }
    // Two steps follow one another: the browser sign-in yields an id token, and that token is then
    // sent to the game's server. A failure in either ends in _google_failed.
    _desktop->sign_in(
        address, this, [this, preferred](bool ok, const QString& id_token, const QString& message) {
            if (!ok) {
                _google_failed(message);
                return;
            }
            if (!network()) {
                return;
            }
            network()->login_with_firebase_google(
                id_token, preferred, this, [this](bool success, const QVariantMap& reply) {
                    // Set ahead of the branch so Continue works again after success and failure
                    // alike; both branches then announce it.
                    _form_continue_enabled = true;
                    if (success) {
                        _form_visible = false;
                        Q_EMIT google_form_changed();
                    } else {
                        _google_failed(reply.value(QStringLiteral("message")).toString());
                    }
                });
        });
}

} // namespace gw
