#include "lobby/SignInAgainCard.h"

#include "lobby/MainMenu.h"
#include "lobby/ProfileMenu.h"
#include "localization/LocalizationManager.h"
#include "network/NetworkManager.h"

namespace gw {

SignInAgainCard::SignInAgainCard(MainMenu& menu)
    : QObject(&menu)
    , _menu(menu) {}

QString SignInAgainCard::_t(const char* key) const {
    // The layout reads the texts before the lobby has its services.
    return _menu.lang() ? _menu.lang()->t(QString::fromLatin1(key)) : QString();
}

bool SignInAgainCard::_google() const {
    return _menu.network() && _menu.network()->auth_provider == QLatin1String("google");
}

void SignInAgainCard::show_if_expired() {
    if (_visible || !_menu.network()->take_expired_notice()) {
        return;
    }
    _visible = true;
    Q_EMIT changed();
}

void SignInAgainCard::press_sign_in() {
    if (!sign_in_visible()) {
        return;
    }
    _menu.click();
    _visible = false;
    Q_EMIT changed();
    NetworkManager* nm = _menu.network();
    if (_google()) {
        _menu.profile()->_open_google_link_modal();
        return;
    }
    // The same identity asks again: the nickname and the active fish stay as they are, and
    // progress the server refused goes with the new sign-in.
    nm->guest_login(nm->nickname);
}

void SignInAgainCard::press_later() {
    _menu.click();
    _visible = false;
    Q_EMIT changed();
}

QString SignInAgainCard::title_text() const {
    return _t("expired_title");
}

QString SignInAgainCard::body_text() const {
    return _t("expired_body");
}

bool SignInAgainCard::sign_in_visible() const {
    return !_google() || _menu.google_available();
}

QString SignInAgainCard::sign_in_text() const {
    return _t("expired_sign_in");
}

QString SignInAgainCard::later_text() const {
    return _t("expired_later");
}

} // namespace gw
