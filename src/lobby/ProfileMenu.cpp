/*
 * Prepares what the profile dropdown shows and carries out its items. The texts are a snapshot
 * taken from the network, audio and language managers by one update method, which does nothing
 * until the dropdown has been built. Opening therefore builds first, then updates, then shows.
 * Items that lead to another dialog close the dropdown before opening it. Google linking uses the
 * native plugin where there is one and a form otherwise.
 */
#include "lobby/ProfileMenu.h"

#include "audio/AudioManager.h"
#include "core/Level.h"
#include "lobby/GoogleLinkForm.h"
#include "lobby/LogoutConfirm.h"
#include "lobby/MainMenu.h"
#include "lobby/NicknameEditor.h"
#include "localization/LocalizationManager.h"
#include "network/NetworkManager.h"
#include "platform/NativePlugin.h"

#include <QPointer>
#include <algorithm>

namespace gw {

// Turns stored level and experience into bar numbers. If level 3 started at 200 and level 4 at
// 350, 260 experience would give a span of 150, a value of 60 and 90 still needed. Experience of
// 180 would hold the value at 0 and leave 170 needed, more than the span. A stored level below 1
// is read as 1, negative experience as 0.
ProfileMenu::LevelSpan ProfileMenu::level_span(qint64 stored_level, qint64 xp) {
    LevelSpan s;
    s.level = std::max<qint64>(1, stored_level);
    const qint64 x = std::max<qint64>(0, xp);
    const qint64 start = xp_for_level(s.level);
    const qint64 next = xp_for_level(s.level + 1);
    // Kept at 1 or more, so the bar has a range and the clamp below never gets an upper bound
    // under its lower one.
    s.maximum = std::max<qint64>(1, next - start);
    s.value = std::clamp<qint64>(x - start, 0, s.maximum);
    s.needed = std::max<qint64>(0, next - x);
    return s;
}

ProfileMenu::ProfileMenu(MainMenu& menu)
    : QObject(&menu)
    , _menu(menu) {}

ProfileMenu::~ProfileMenu() {
    // Before the first native sign-in the handle is empty, and disconnecting it has no effect.
    disconnect(_plugin_login);
}

void ProfileMenu::_build_user_dropdown() {
    _built = true;
    _visible = false;
    Q_EMIT changed();
}

void ProfileMenu::_toggle_user_dropdown() {
    _menu.click();
    if (!_built) {
        _build_user_dropdown();
    }
    if (_visible) {
        _close_user_dropdown();
        return;
    }
    // The snapshot may be out of date while the menu is closed, so it is renewed before the menu
    // is shown.
    _update_dropdown_texts();
    _visible = true;
    Q_EMIT changed();
}

void ProfileMenu::_close_user_dropdown() {
    if (!_visible) {
        return;
    }
    _visible = false;
    Q_EMIT changed();
}

void ProfileMenu::_update_dropdown_texts() {
    if (!_built) {
        return;
    }
    const NetworkManager& nm = *_menu.network();
    const LocalizationManager& lang = *_menu.lang();
    const auto t = [&lang](const char* key, const QVariantList& args = {}) {
        return lang.t(QString::fromLatin1(key), args);
    };
    const bool google = nm.auth_provider == QLatin1String("google");
    _span = level_span(nm.player_level, nm.player_xp);
    _level_line = t("dropdown_level", {_span.level});
    _provider_line = google ? QStringLiteral("⭐ Google") : QStringLiteral("👑 Guest");
    _stats_line = t("dropdown_stats", {nm.highest_score, nm.total_fish_eaten});
    _next_line = t("dropdown_next_lvl", {_span.needed});
    _edit_text = t("dropdown_edit_profile");
    _status_text = t(nm.dnd_mode ? "dropdown_status_busy" : "dropdown_status_online");
    _lang_text = t("dropdown_lang_btn");
    _sound_muted = _menu.audio()->is_muted();
    _sound_text = t(_sound_muted ? "dropdown_sound_muted" : "dropdown_sound_on");
    _faq_text = t("dropdown_faq_legal");
    _terms_text = t("dropdown_terms");
    // The link item is switched off only for a Google account whose email is known, since the
    // "linked" text needs that email.
    _google_enabled = !(google && !nm.user_email.isEmpty());
    _google_text =
        _google_enabled ? t("dropdown_link_google") : t("dropdown_google_linked", {nm.user_email});
    _google_visible = !_google_enabled || _menu.google_available();
    _logout_text = t("dropdown_logout");
    Q_EMIT changed();
}

void ProfileMenu::press_edit() {
    _menu.click();
    _close_user_dropdown();
    _menu.nick_editor()->_open_edit_nick_modal();
}

void ProfileMenu::press_status() {
    _menu.click();
    NetworkManager* nm = _menu.network();
    nm->set_dnd_mode(!nm->dnd_mode);
    // The text is read back from the manager after the change, so it shows the state actually
    // held.
    _update_dropdown_texts();
}

void ProfileMenu::press_language() {
    _menu.click();
    // The lobby's language handler renews every text, these included.
    _menu.lang()->toggle_language();
}

void ProfileMenu::press_sound() {
    // The toggle comes before the click here, unlike in the other items, so the click runs under
    // the new mute state.
    _menu.audio()->toggle_mute();
    _menu.click();
}

void ProfileMenu::press_faq() {
    _menu.click();
    _close_user_dropdown();
    _menu.open_help(0);
}

void ProfileMenu::press_terms() {
    _menu.click();
    _close_user_dropdown();
    _menu.open_help(1);
}

void ProfileMenu::press_google() {
    _menu.click();
    _close_user_dropdown();
    if (_menu.network()->auth_provider != QLatin1String("google")) {
        _open_google_link_modal();
    }
}

void ProfileMenu::press_logout() {
    _menu.click();
    _close_user_dropdown();
    // Logging out cannot be undone for a guest: the confirmation says what goes.
    _menu.logout_confirm()->open();
}

// Three outcomes: nothing where Google sign-in is not available, the form where there is no native
// plugin, and the plugin's own sign-in otherwise.
void ProfileMenu::_open_google_link_modal() {
    if (!_menu.google_available()) {
        return;
    }
    NativePlugin* plugin = _menu.plugins().get_singleton();
    if (!plugin) {
        _menu.google_form()->open();
        return;
    }
    // Connected once and kept. A new connection on each press would run the login handler several
    // times for one sign-in: three presses, three logins.
    if (!_plugin_login) {
        _plugin_login = connect(plugin, &NativePlugin::login_success, this,
                                &ProfileMenu::_on_native_google_link_success);
    }
    plugin->signIn(_menu.google_web_client_id());
}

// Second half of the native sign-in: the plugin's token is passed on to the network manager, and
// the header is renewed only when that login succeeds.
void ProfileMenu::_on_native_google_link_success(const QString& id_token, const QString& email,
                                                 const QString& display_name) {
    NetworkManager* nm = _menu.network();
    nm->user_email = email;
    nm->login_with_firebase_google(id_token, display_name, this,
                                   [this](bool success, const QVariantMap&) {
                                       if (success) {
                                           _menu._update_header();
                                       }
                                   });
}

} // namespace gw
