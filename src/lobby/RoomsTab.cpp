/*
 * Keeps the lobby's room list and passes join, code and quick play requests on to the network
 * manager or the code modal. Rooms come from the built-in defaults, a quiet or manual fetch, or a
 * server push; they pass through _rooms_cache, and _display_rooms() rebuilds the cards from it or
 * from a search over it. A search leaves the cache alone, so clearing the text brings the list
 * back. Join buttons and play buttons stay in their joining state until a failure, or another path
 * back to idle, resets them.
 */
#include "lobby/RoomsTab.h"

#include "lobby/CodeModal.h"
#include "lobby/MainMenu.h"
#include "lobby/RoomCard.h"
#include "localization/LocalizationManager.h"
#include "network/NetworkManager.h"

#include <QPointer>

namespace gw {

namespace {

QVariantMap room(const char* id, const char* name, int players, int ping) {
    return {{QStringLiteral("roomId"), QString::fromUtf8(id)},
            {QStringLiteral("roomName"), QString::fromUtf8(name)},
            {QStringLiteral("currentPlayers"), players},
            {QStringLiteral("maxPlayers"), 36},
            {QStringLiteral("status"), 1},
            {QStringLiteral("pingMs"), ping},
            {QStringLiteral("botCount"), 28},
            {QStringLiteral("hasInviteCode"), false},
            // Until the server lists its rooms these stand in for them; their cards say so.
            {QString::fromLatin1(RoomCard::LOCAL_ONLY_KEY), true}};
}

// Wraps the single value in a map of its own to reuse the whole-number reading of RoomCard; a
// missing count or one that is not a whole number adds 0 to the total.
qint64 whole_or_zero(const QVariantMap& r, const QString& key) {
    return RoomCard::whole_field(QVariantMap{{key, r.value(key)}}, key, 0);
}

} // namespace

RoomsTab::RoomsTab(MainMenu& menu)
    : QObject(&menu)
    , _menu(menu) {}

QVariantList RoomsTab::default_ocean_rooms() {
    return {room("perm_coral", "Mercan Kayalığı", 1, 24),
            room("perm_wreck", "Batık Gemi Derinlikleri", 0, 28),
            room("perm_trench", "Büyük Okyanus Çukuru", 2, 22),
            room("perm_lagoon", "Tropik Lagün", 0, 25)};
}

void RoomsTab::open() {
    _set_play_idle();
    // A QVariantList of maps is copied by value: the cache shares nothing with the defaults.
    _rooms_cache = default_ocean_rooms();
    _display_rooms(_rooms_cache);
}

// The QML property needs a list of plain QObject pointers, so the typed list is copied; the tab
// still owns the cards.
QList<QObject*> RoomsTab::card_objects() const {
    QList<QObject*> out;
    out.reserve(_cards.size());
    for (RoomCard* c : _cards) {
        out.append(c);
    }
    return out;
}

// Replaces the cards as a whole. An empty list means the default rooms, except for a search
// result, where it stays empty and raises the no-match flag.
void RoomsTab::_display_rooms(const QVariantList& rooms, bool search_result) {
    for (RoomCard* c : std::as_const(_cards)) {
        // Deletion waits for the event loop, so a card whose signal led to this rebuild is not
        // destroyed while its own code is still running.
        c->deleteLater();
    }
    _cards.clear();
    _no_match = search_result && rooms.isEmpty();
    const QVariantList shown = rooms.isEmpty() && !search_result ? default_ocean_rooms() : rooms;
    qint64 fish_total = 0;
    for (const QVariant& v : shown) {
        const QVariantMap r = v.toMap();
        auto* card = new RoomCard(*_menu.lang(), _menu.audio(), this);
        _cards.append(card);
        card->setup(r);
        connect(card, &RoomCard::join_requested, this, &RoomsTab::_on_join_room_requested);
        connect(card, &RoomCard::code_requested, this, &RoomsTab::_on_code_requested);
        // The total counts players and bots together: the four default rooms give 3 players plus 4
        // * 28 bots, so the line gets 4 rooms and 115 fish.
        fish_total += whole_or_zero(r, QStringLiteral("currentPlayers")) +
                      whole_or_zero(r, QStringLiteral("botCount"));
    }
    _stats_text = _menu.lang()->t(QStringLiteral("rooms_stats"), {shown.size(), fish_total});
    // Emitted last, since this one signal announces the cards, the stats line and the no-match
    // flag, and a listener must find all three up to date.
    Q_EMIT cards_changed();
}

// The quiet form shows its reply as soon as it comes. The manual form waits for two events, the
// overlay's peak and the reply, which may come in either order; whichever is second applies the
// rooms, so the list changes under the overlay.
void RoomsTab::_refresh_rooms(bool with_overlay) {
    NetworkManager* nm = _menu.network();
    if (!with_overlay) {
        nm->fetch_rooms(this, [this](const QVariantList& rooms) { _on_quiet_reply(rooms); });
        nm->fetch_online_count();
        return;
    }
    // Both callbacks capture this number. If a second refresh raises it from 1 to 2, late
    // callbacks holding 1 return without touching the new attempt's flags.
    const quint64 attempt = ++_manual_attempt;
    _manual_peak = false;
    _manual_replied = false;
    _manual_reply.clear();
    LocalizationManager* lang = _menu.lang();
    // The overlay callback is given no context object, so it holds a QPointer to notice that the
    // tab has gone.
    _menu._show_refresh_loading(lang->t(QStringLiteral("loading_rooms_title")),
                                lang->t(QStringLiteral("loading_rooms_sub")),
                                [self = QPointer<RoomsTab>(this), attempt] {
                                    if (!self || attempt != self->_manual_attempt) {
                                        return;
                                    }
                                    self->_manual_peak = true;
                                    if (self->_manual_replied) {
                                        self->_apply_manual_reply(self->_manual_reply);
                                    }
                                });
    nm->fetch_rooms(this, [this, attempt](const QVariantList& rooms) {
        if (attempt != _manual_attempt) {
            return;
        }
        _manual_replied = true;
        _manual_reply = rooms;
        if (_manual_peak) {
            _apply_manual_reply(rooms);
        }
    });
    nm->fetch_online_count();
}

// An empty reply also empties the cache here, and the display then falls back to the default
// rooms.
void RoomsTab::_on_quiet_reply(const QVariantList& rooms) {
    _rooms_cache = rooms;
    _display_rooms(rooms);
}

// Unlike the quiet reply, an empty one keeps the cached rooms, which are rebuilt and faded in all
// the same.
void RoomsTab::_apply_manual_reply(const QVariantList& rooms) {
    if (!rooms.isEmpty()) {
        _rooms_cache = rooms;
    }
    _display_rooms(_rooms_cache);
    Q_EMIT _menu.list_fade_requested(QStringLiteral("rooms"));
}

// An empty push is ignored, so it cannot clear a list that is already showing.
void RoomsTab::_on_rooms_pushed(const QVariantList& rooms) {
    if (rooms.isEmpty()) {
        return;
    }
    _rooms_cache = rooms;
    _display_rooms(rooms);
}

void RoomsTab::_on_search_text_changed(const QString& text) {
    const QString query = text.trimmed().toLower();
    if (query.isEmpty()) {
        _display_rooms(_rooms_cache);
        return;
    }
    const QVariantList pool = _rooms_cache.isEmpty() ? default_ocean_rooms() : _rooms_cache;
    QVariantList kept;
    for (const QVariant& v : pool) {
        const QVariantMap r = v.toMap();
        const QString raw = r.contains(QStringLiteral("roomName"))
                                ? r.value(QStringLiteral("roomName")).toString()
                                : r.value(QStringLiteral("RoomName")).toString();
        // Matches the name the player sees, as room_name() gives it for the current language, not
        // the raw name in the record.
        const QString shown =
            _menu.lang()->room_name(r.value(QStringLiteral("roomId")).toString(), raw);
        if (shown.toLower().contains(query)) {
            kept.append(r);
        }
    }
    // A search that finds nothing shows an empty list with its hint, not rooms that do not match.
    _display_rooms(kept, true);
}

// A press right after a scroll drag counts as part of the drag. The card has already switched to
// its joining state by then, so it has to be reset.
void RoomsTab::_on_join_room_requested(const QString& room_id, const QString& invite_code) {
    if (_menu._is_scroll_drag_recent()) {
        _reset_cards();
        return;
    }
    _menu.network()->join_room(room_id, invite_code);
}

// No reset is needed after a drag here, because the card asks for a code without disabling its
// button.
void RoomsTab::_on_code_requested(const QString& room_id, const QString& room_name) {
    if (_menu._is_scroll_drag_recent()) {
        return;
    }
    _menu.code_modal()->open_for_room(room_id, room_name);
}

void RoomsTab::_on_quick_play() {
    _menu.click();
    LocalizationManager* lang = _menu.lang();
    _play_enabled = false;
    _play_text = lang->t(QStringLiteral("hero_joining"));
    _market_play_text = _play_text;
    Q_EMIT play_changed();
    _menu.network()->quick_match();
}

// The failure carries no room id, so quick play and all the cards are set back together.
void RoomsTab::_on_room_join_failed(const QString&) {
    _set_play_idle();
    _reset_cards();
}

void RoomsTab::_on_room_joined(const QString& room_id, const QString& player_id, const QString&) {
    NetworkManager* nm = _menu.network();
    // Both ids are stored before the switch to the arena, so they are in place when it opens.
    nm->current_room_id = room_id;
    nm->set_player_id(player_id);
    _menu._go_to_arena();
}

void RoomsTab::apply_language() {
    // A join in progress keeps its joining text.
    if (_play_enabled) {
        _set_play_idle();
    }
}

void RoomsTab::press_refresh() {
    _menu.click();
    _refresh_rooms(true);
}

void RoomsTab::_set_play_idle() {
    LocalizationManager* lang = _menu.lang();
    _play_enabled = true;
    _play_text = lang->t(QStringLiteral("hero_play_now"));
    _market_play_text = lang->t(QStringLiteral("market_play_btn"));
    Q_EMIT play_changed();
}

void RoomsTab::_reset_cards() {
    for (RoomCard* c : std::as_const(_cards)) {
        c->reset_button_state();
    }
}

} // namespace gw
