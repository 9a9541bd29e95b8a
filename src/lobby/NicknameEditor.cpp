/*
 * Runs the dialog in which the player changes the nickname. Opening it copies the network
 * manager's nickname into a draft, which typing, clearing and the random button change through
 * set_text. Confirming trims and checks the draft, then hands it to the network manager. While
 * that save is pending, further confirms are ignored.
 */
#include "lobby/NicknameEditor.h"

#include "core/Rng.h"
#include "lobby/MainMenu.h"
#include "localization/LocalizationManager.h"
#include "network/NetworkManager.h"
#include "ui/TextMap.h"

namespace gw {

NicknameEditor::NicknameEditor(MainMenu& menu)
    : QObject(&menu)
    , _menu(menu) {}

QString NicknameEditor::random_nickname(Rng& rng, const QString& lang_code) {
    static const char* const EN[] = {"Super_Nemo", "Coral_King", "Turbo_Fin", "Ocean_Star"};
    static const char* const TR[] = {"Süper_Balık", "Mercan_Kahraman", "Mavi_Dalga",
                                     "Altın_Kuyruk"};
    // Codes other than "tr" get the English list. Both lists need at least four entries, since the
    // index runs 0..3: index 1 and number 42 give "Coral_King_42" in English.
    const auto& words = lang_code == QLatin1String("tr") ? TR : EN;
    const QString word = QString::fromUtf8(words[rng.randi_range(0, 3)]);
    return word + QLatin1Char('_') + QString::number(rng.randi_range(10, 99));
}

// The draft is loaded afresh on each opening, so text left by an earlier cancel does not come
// back.
void NicknameEditor::_open_edit_nick_modal() {
    _status_text.clear();
    _text = _menu.network()->nickname;
    _visible = true;
    Q_EMIT changed();
    Q_EMIT focus_requested();
}

void NicknameEditor::press_clear() {
    _menu.click();
    set_text(QString());
    Q_EMIT focus_requested();
}

void NicknameEditor::press_random() {
    _menu.click();
    set_text(random_nickname(_menu.rng(), _menu.lang()->current_lang()));
}

void NicknameEditor::press_cancel() {
    _visible = false;
    Q_EMIT changed();
}

void NicknameEditor::_on_confirm_edit_nick() {
    if (!_save_enabled) {
        return; // a save is under way
    }
    _menu.click();
    const QString name = _text.trimmed();
    // The length is counted in code points after trimming, not in UTF-16 units: an emoji outside
    // the basic plane counts as one character, and "  ab " counts as 2 and is refused.
    if (name.toUcs4().size() < MIN_CHARS) {
        _status_text = _menu.lang()->t(QStringLiteral("edit_nick_err_short"));
        Q_EMIT changed();
        return;
    }
    // Locked before the request goes out, so a second Enter cannot start another save; the reply
    // unlocks it.
    _save_enabled = false;
    Q_EMIT changed();
    _menu.network()->set_nickname(name, this, [this](bool) {
        _save_enabled = true;
        _visible = false;
        Q_EMIT changed();
        _menu._update_header();
    });
}

void NicknameEditor::apply_language() {
    LocalizationManager* lang = _menu.lang();
    _texts =
        TextMap::of(*lang, {"edit_nick_title", "edit_nick_prompt", "edit_nick_placeholder",
                            "edit_nick_clear", "edit_nick_random", "btn_cancel", "edit_nick_save"});
    Q_EMIT texts_changed();
}

// The equality check ends the loop that a two-way binding would cause, where the field writes back
// the text it was just given.
void NicknameEditor::set_text(const QString& text) {
    if (text == _text) {
        return;
    }
    _text = text;
    Q_EMIT changed();
}

} // namespace gw
