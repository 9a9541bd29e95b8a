/*
 * Collects a room name, a bot count and a private switch and turns them into one create_room call
 * on the menu's network manager. The random names and invite codes both draw from the menu's
 * generator. The bot label depends on the bot value and the language, so it is rebuilt when either
 * is set.
 */
#include "lobby/CreateRoomModal.h"

#include "core/Rng.h"
#include "lobby/MainMenu.h"
#include "localization/LocalizationManager.h"
#include "network/NetworkManager.h"
#include "ui/TextMap.h"

#include <cmath>

namespace gw {

CreateRoomModal::CreateRoomModal(MainMenu& menu)
    : QObject(&menu)
    , _menu(menu) {}

QString CreateRoomModal::make_invite_code(Rng& rng) {
    static const char LETTERS[] = "OCEAN";
    // Both ends of the range count, so 0 to 4 covers the five letters and stops short of the
    // closing null. Index 2 and the number 417 give "E417".
    const char letter = LETTERS[rng.randi_range(0, 4)];
    return QLatin1Char(letter) + QString::number(rng.randi_range(100, 999));
}

// The random button asks for the hash, as in "Super Reef #42"; the name filled in on confirming
// goes without it. Languages other than Turkish get the English words.
QString CreateRoomModal::_reef_name(bool with_hash) {
    const bool tr = _menu.lang()->current_lang() == QLatin1String("tr");
    const QString base = tr ? QStringLiteral("Süper Resif ") : QStringLiteral("Super Reef ");
    return base + (with_hash ? QStringLiteral("#") : QString()) +
           QString::number(_menu.rng().randi_range(10, 99));
}

void CreateRoomModal::press_open() {
    _menu.click();
    _visible = true;
    Q_EMIT changed();
}

void CreateRoomModal::press_random() {
    _menu.click();
    set_room_name(_reef_name(true));
}

void CreateRoomModal::press_cancel() {
    _visible = false;
    Q_EMIT changed();
}

void CreateRoomModal::_on_confirm_create_room() {
    _menu.click();
    QString name = _room_name.trimmed();
    if (name.isEmpty()) {
        name = _reef_name(false);
    }
    // The fraction is dropped just as in set_bot_value, so the number sent is the number the label
    // shows: 7.9 gives 7 in both.
    const qint64 bots = qint64(std::trunc(_bot_value));
    // An open room sets the code to empty, which also clears the one left by an earlier private
    // room.
    _last_code = _private ? make_invite_code(_menu.rng()) : QString();
    _visible = false;
    Q_EMIT changed();
    _menu.network()->create_room(name, MAX_PLAYERS, bots, _last_code, this, {});
}

void CreateRoomModal::apply_language() {
    LocalizationManager* lang = _menu.lang();
    _texts =
        TextMap::of(*lang, {"create_title", "create_name_placeholder", "create_random_btn",
                            "create_bot_prompt", "create_private", "btn_cancel", "create_confirm"});
    // Setting the same value again looks redundant, but it rebuilds the label in the new language
    // and emits changed.
    set_bot_value(_bot_value);
    Q_EMIT texts_changed();
}

void CreateRoomModal::set_room_name(const QString& name) {
    _room_name = name;
    Q_EMIT changed();
}

void CreateRoomModal::set_bot_value(double v) {
    _bot_value = v;
    _bot_count_text = _menu.lang()->t(QStringLiteral("create_bots_val"), {qint64(std::trunc(v))});
    Q_EMIT changed();
}

void CreateRoomModal::set_private_checked(bool on) {
    _private = on;
    Q_EMIT changed();
}

} // namespace gw
