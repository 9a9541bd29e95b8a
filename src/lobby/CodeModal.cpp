/*
 * Runs the join-by-code dialog: it holds the code and the target room, sends the join through the
 * menu's network manager and shows a failure. Both ways of opening go through _show, which clears
 * what the last attempt left. Confirming sets the waiting flag, which blocks a second send until a
 * failure, a cancel or a reopening clears it.
 */
#include "lobby/CodeModal.h"

#include "lobby/JoinFailure.h"
#include "lobby/MainMenu.h"
#include "localization/LocalizationManager.h"
#include "network/NetworkManager.h"
#include "ui/TextMap.h"

#include <QClipboard>
#include <QGuiApplication>

namespace gw {

CodeModal::CodeModal(MainMenu& menu)
    : QObject(&menu)
    , _menu(menu) {}

QString CodeModal::pasted_code(const QString& clipboard) {
    // Trimming comes before the cut, so leading spaces do not use up the six places: "  ab12cdef"
    // becomes "AB12CD".
    return clipboard.trimmed().toUpper().left(PASTED_MAX);
}

void CodeModal::press_open() {
    _menu.click();
    // The empty id and name mean no particular room, which also leaves room_line empty.
    _show(QString(), QString());
}

void CodeModal::open_for_room(const QString& room_id, const QString& room_name) {
    _show(room_id, room_name);
}

// The code field is not reset here, so a code typed earlier is still there on reopening.
void CodeModal::_show(const QString& room_id, const QString& room_name) {
    _room_id = room_id;
    _room_name = room_name;
    _message.clear();
    _failure_key.clear();
    _waiting = false;
    _visible = true;
    Q_EMIT changed();
}

void CodeModal::press_paste() {
    _menu.click();
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString code = clipboard ? pasted_code(clipboard->text()) : QString();
    if (!code.isEmpty()) {
        set_code(code);
    }
}

void CodeModal::press_cancel() {
    // A join already sent may still be answered; the lobby then goes on to the arena as usual.
    _waiting = false;
    _visible = false;
    Q_EMIT changed();
}

void CodeModal::_on_confirm_code() {
    if (_waiting) {
        return;
    }
    _menu.click();
    const QString code = _code.trimmed().toUpper();
    if (code.isEmpty()) {
        return;
    }
    // The waiting state is set before the request goes out; set afterwards, it would overwrite a
    // failure reported during the call.
    _waiting = true;
    _message.clear();
    _failure_key.clear();
    Q_EMIT changed();
    _menu.network()->join_room(_room_id, code);
}

void CodeModal::show_failure(const QString& server_message) {
    _waiting = false;
    // The key is kept beside the translated line so that apply_language can translate a failure
    // that is still on show.
    _failure_key = QString::fromLatin1(JoinFailure::text_key(JoinFailure::kind_of(server_message)));
    _message = _menu.lang()->t(_failure_key);
    Q_EMIT changed();
}

QString CodeModal::room_line() const {
    if (_room_name.isEmpty() || !_menu.lang()) {
        return {};
    }
    return _menu.lang()->t(QStringLiteral("code_for_room"), {_room_name});
}

QString CodeModal::confirm_text() const {
    if (!_menu.lang()) {
        return {};
    }
    return _menu.lang()->t(QLatin1String(_waiting ? "room_joining" : "code_confirm"));
}

void CodeModal::apply_language() {
    LocalizationManager* lang = _menu.lang();
    _texts = TextMap::of(
        *lang, {"code_title", "code_placeholder", "code_paste", "btn_cancel", "code_confirm"});
    if (!_failure_key.isEmpty()) {
        _message = lang->t(_failure_key);
    }
    Q_EMIT texts_changed();
    Q_EMIT changed();
}

void CodeModal::set_code(const QString& code) {
    _code = code;
    Q_EMIT changed();
}

} // namespace gw
