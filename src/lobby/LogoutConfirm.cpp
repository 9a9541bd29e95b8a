/*
 * Keeps one visible flag for the card and works out its texts on demand from the current account
 * and language. Each accepted press clicks, hides the card and only then acts, so the card is gone
 * before logout or the Google link starts.
 */
#include "lobby/LogoutConfirm.h"

#include "lobby/MainMenu.h"
#include "lobby/ProfileMenu.h"
#include "localization/LocalizationManager.h"
#include "network/NetworkManager.h"

namespace gw {

LogoutConfirm::LogoutConfirm(MainMenu& menu)
    : QObject(&menu)
    , _menu(menu) {}

QString LogoutConfirm::_t(const char* key) const {
    // The layout reads the texts before the lobby has its services.
    return _menu.lang() ? _menu.lang()->t(QString::fromLatin1(key)) : QString();
}

// changed() is the notify signal of the texts too, so opening makes the layout read the body and
// the keep button again for the account signed in now.
void LogoutConfirm::open() {
    _visible = true;
    Q_EMIT changed();
}

void LogoutConfirm::press_cancel() {
    _menu.click();
    _visible = false;
    Q_EMIT changed();
}

void LogoutConfirm::press_confirm() {
    _menu.click();
    _visible = false;
    Q_EMIT changed();
    _menu.network()->logout();
}

void LogoutConfirm::press_keep() {
    // The layout can invoke this at any time, so the offer's condition is checked again here.
    if (!keep_visible()) {
        return;
    }
    _menu.click();
    _visible = false;
    Q_EMIT changed();
    _menu.profile()->_open_google_link_modal();
}

// With no network service yet the player counts as a guest.
bool LogoutConfirm::guest() const {
    return !_menu.network() || _menu.network()->auth_provider != QLatin1String("google");
}

QString LogoutConfirm::title_text() const {
    return _t("logout_title");
}

QString LogoutConfirm::body_text() const {
    return _t(guest() ? "logout_guest_body" : "logout_google_body");
}

bool LogoutConfirm::keep_visible() const {
    return guest() && _menu.google_available();
}

QString LogoutConfirm::keep_text() const {
    return _t("logout_keep_google");
}

QString LogoutConfirm::cancel_text() const {
    return _t("btn_cancel");
}

QString LogoutConfirm::confirm_text() const {
    return _t("dropdown_logout");
}

} // namespace gw
