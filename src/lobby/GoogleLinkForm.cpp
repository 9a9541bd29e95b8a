/*
 * Links a Google account through a short chain: check the address, have the parental gate
 * answered, run the desktop sign-in, then pass its ID token to the network manager's login. Each
 * later step starts from the callback of the one before. _continue_enabled guards the chain: it
 * goes off when the sign-in starts and comes back on success, failure or cancel. Failures of the
 * sign-in and of the server both end in _fail, which does not close the form.
 */
#include "lobby/GoogleLinkForm.h"

#include "lobby/MainMenu.h"
#include "localization/LocalizationManager.h"
#include "network/NetworkManager.h"
#include "platform/DesktopGoogleSignIn.h"
#include "ui/MailLink.h"
#include "ui/ParentalGate.h"
#include "ui/TextMap.h"

#include <QDebug>

namespace gw {

namespace {

const QColor RED = QColor::fromRgbF(1.0f, 0.42f, 0.42f);
const QColor LIGHT_BLUE = QColor::fromRgbF(0.6f, 0.85f, 1.0f);

} // namespace

GoogleLinkForm::GoogleLinkForm(MainMenu& menu)
    : QObject(&menu)
    , _menu(menu) {}

GoogleLinkForm::~GoogleLinkForm() = default;

void GoogleLinkForm::open() {
    // Nothing sets this back to false, so it tells whether the form has ever been opened, while
    // _visible tells whether it is open now.
    _built = true;
    const LocalizationManager& lang = *_menu.lang();
    _texts = TextMap::of(lang, {"auth_google_modal_title", "auth_google_modal_desc",
                                "auth_google_email_ph", "auth_google_nick_ph",
                                "auth_google_confirm", "btn_cancel"});
    _message.clear();
    // Only an empty field is filled in, so a name typed during an earlier opening survives.
    if (_nick.isEmpty()) {
        _nick = _menu.network()->nickname.left(NICK_MAX);
    }
    _visible = true;
    Q_EMIT changed();
    // Emitted after changed, so that bindings have had the chance to show the form before focus is
    // requested.
    Q_EMIT focus_requested();
}

void GoogleLinkForm::press_cancel() {
    _menu.click();
    // There is no sign-in object until the first attempt gets past the gate, unless one was handed
    // in.
    if (_sign_in) {
        _sign_in->cancel();
    }
    _continue_enabled = true;
    _visible = false;
    Q_EMIT changed();
}

void GoogleLinkForm::press_continue() {
    if (!_continue_enabled) {
        return;
    }
    _menu.click();
    const QString address = MailLink::clean_email(_email);
    if (address.isEmpty()) {
        _message = _menu.lang()->t(QStringLiteral("auth_google_err_email"));
        _message_color = RED;
        Q_EMIT changed();
        return;
    }
    // The address and name are fixed here and captured by value, so edits made while the gate is
    // open do not reach this attempt. A blank name falls back to the player's current nickname.
    const QString typed_nick = _nick.trimmed();
    const QString preferred = typed_nick.isEmpty() ? _menu.network()->nickname : typed_nick;
    // The browser takes the player out of the game: a grown-up answers first.
    _menu.gate()->ask(this, [this, address, preferred] { _start_sign_in(address, preferred); });
}

void GoogleLinkForm::_start_sign_in(const QString& address, const QString& preferred) {
    // The gate may answer after the form was closed or after another attempt began. Continue is
    // still enabled while the gate is open, so if two presses both get that far, the second answer
    // stops here.
    if (!_visible || !_continue_enabled) {
        return;
    }
    _continue_enabled = false;
    _message = _menu.lang()->t(QStringLiteral("auth_google_connecting"));
    _message_color = LIGHT_BLUE;
    Q_EMIT changed();
    // Made once and reused for later attempts; the form is its parent, so Qt deletes it together
    // with the form.
    if (!_sign_in) {
        _sign_in = new DesktopGoogleSignIn(GoogleSignInSettings::from_environment(), this);
    }
    _sign_in->sign_in(address, this,
                      [this, preferred](bool ok, const QString& id_token, const QString& message) {
                          if (!ok) {
                              _fail(message);
                              return;
                          }
                          _on_token(id_token, preferred);
                      });
}

void GoogleLinkForm::_on_token(const QString& id_token, const QString& preferred_nick) {
    _menu.network()->login_with_firebase_google(
        id_token, preferred_nick, this, [this](bool success, const QVariantMap& reply) {
            if (!success) {
                _fail(reply.value(QStringLiteral("message")).toString());
                return;
            }
            // Needed on success too: the form is reused, and open does not switch the button back
            // on.
            _continue_enabled = true;
            _visible = false;
            Q_EMIT changed();
            _menu._update_header();
        });
}

void GoogleLinkForm::_fail(const QString& message) {
    // The sign-in's and the server's own words are for the console; the player gets a line in
    // their language.
    qInfo().noquote() << QStringLiteral("[MainMenu] Google link failed: ") +
                             (message.isEmpty() ? QStringLiteral("Google login failed") : message);
    _continue_enabled = true;
    _message = _menu.lang()->t(QStringLiteral("google_failed"));
    _message_color = RED;
    Q_EMIT changed();
}

// Returning on an equal value keeps a two-way binding from signalling back and forth.
void GoogleLinkForm::set_email(const QString& v) {
    if (v == _email) {
        return;
    }
    _email = v;
    Q_EMIT changed();
}

void GoogleLinkForm::set_nick(const QString& v) {
    // The cut comes before the comparison, so text that differs from the held name only past the
    // 24th character counts as unchanged and emits nothing.
    const QString held = v.left(NICK_MAX);
    if (held == _nick) {
        return;
    }
    _nick = held;
    Q_EMIT changed();
}

} // namespace gw
