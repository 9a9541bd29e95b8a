#include "lobby/CodeModal.h"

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
    return clipboard.trimmed().toUpper().left(PASTED_MAX);
}

void CodeModal::press_open() {
    _menu.click();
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
    _visible = false;
    Q_EMIT changed();
}

void CodeModal::_on_confirm_code() {
    _menu.click();
    const QString code = _code.trimmed().toUpper();
    if (code.isEmpty()) {
        return;
    }
    _visible = false;
    Q_EMIT changed();
    _menu.network()->join_room(QString(), code);
}

void CodeModal::apply_language() {
    LocalizationManager* lang = _menu.lang();
    _texts = TextMap::of(
        *lang, {"code_title", "code_placeholder", "code_paste", "btn_cancel", "code_confirm"});
    Q_EMIT texts_changed();
}

void CodeModal::set_code(const QString& code) {
    _code = code;
    Q_EMIT changed();
}

} // namespace gw
