/*
 * Fills the lobby's fish market: it turns the fish catalogue into card objects filtered by
 * category and prepares the hero texts for the active fish. A category press, a finished select or
 * ad unlock, and a refresh all end in a full rebuild of the card list, so cards are never patched
 * in place. Card signals lead to the fish manager, whose replies also bring the menu's header up
 * to date. QML sees results only through the change signals, emitted after the fields are set.
 */
#include "lobby/MarketTab.h"

#include "core/JsonRead.h"
#include "fish/FishManager.h"
#include "lobby/FishCard.h"
#include "lobby/MainMenu.h"
#include "lobby/RoomsTab.h"
#include "lobby/StatRows.h"
#include "localization/LocalizationManager.h"
#include "ui/TextMap.h"

#include <QJsonArray>
#include <QJsonObject>

namespace gw {

MarketTab::MarketTab(MainMenu& menu)
    : QObject(&menu)
    , _menu(menu) {}

// The property needs a list of QObject pointers, and QList<FishCard*> does not convert to that
// type, so the pointers are copied over one by one.
QList<QObject*> MarketTab::card_objects() const {
    QList<QObject*> out;
    out.reserve(_cards.size());
    for (FishCard* c : _cards) {
        out.append(c);
    }
    return out;
}

void MarketTab::press_category(const QString& category) {
    _menu.click();
    _select_market_category(category);
}

void MarketTab::_select_market_category(const QString& category) {
    _category = category;
    Q_EMIT category_changed();
    _populate_fish_cards();
    Q_EMIT scroll_to_top_requested();
}

void MarketTab::_populate_fish_cards() {
    // Old cards are deleted by the event loop, not here: the rebuild may be reached from a card's
    // own signal, and that card must outlive the emission.
    for (FishCard* c : std::as_const(_cards)) {
        c->deleteLater();
    }
    _cards.clear();
    for (const QJsonValue& v : _menu.fish()->fish_list()) {
        const QJsonObject entry = v.toObject();
        // An entry without a rarity counts as "ordinary": it shows under "all" and is skipped
        // under "market" style filters such as "reef".
        const QString rarity =
            json::read_string(entry, QLatin1StringView("rarity"), QStringLiteral("ordinary"));
        if (_category != QLatin1String("all") && rarity != _category) {
            continue;
        }
        auto* card = new FishCard(*_menu.lang(), _menu.audio(), this);
        _cards.append(card);
        card->setup(entry);
        connect(card, &FishCard::fish_selected, this, &MarketTab::_on_fish_card_selected);
        connect(card, &FishCard::watch_ad_requested, this, &MarketTab::_on_fish_card_watch_ad);
    }
    // Emitted once after the loop, so a view reads the finished list and never a half-filled one.
    Q_EMIT cards_changed();
}

void MarketTab::_on_fish_card_selected(const QString& fish_id) {
    // A release that ends a scroll drag can land on a card; it must not count as a tap.
    if (_menu._is_scroll_drag_recent()) {
        return;
    }
    // The result is ignored on purpose of display: header and cards are rebuilt from the manager's
    // state either way.
    _menu.fish()->select_fish(fish_id, this, [this](bool, const QString&) {
        _menu._update_header();
        _populate_fish_cards();
    });
}

void MarketTab::_on_fish_card_watch_ad(const QString& fish_id) {
    if (_menu._is_scroll_drag_recent()) {
        return;
    }
    _menu.fish()->unlock_fish_with_ad(fish_id, this, [this](bool success, const QString& message) {
        // A reply without a message leaves the notice already on show untouched.
        if (!message.isEmpty()) {
            _has_custom_market_notice = true;
            _notice_text = message;
            _notice_color = success ? QColor::fromRgbF(0.45f, 1.0f, 0.65f)
                                    : QColor::fromRgbF(1.0f, 0.72f, 0.45f);
            Q_EMIT notice_changed();
        }
        _menu._update_header();
        _populate_fish_cards();
    });
}

void MarketTab::_refresh_market() {
    _menu.click();
    LocalizationManager* lang = _menu.lang();
    _menu._show_refresh_loading(lang->t(QStringLiteral("loading_market_title")),
                                lang->t(QStringLiteral("loading_market_sub")), [this] {
                                    _populate_fish_cards();
                                    _menu._update_header();
                                    Q_EMIT _menu.list_fade_requested(QStringLiteral("fish"));
                                });
    _menu.fish()->fetch_fish_list();
}

void MarketTab::press_play() {
    _menu.rooms()->_on_quick_play();
}

void MarketTab::update_hero(const QString& fish_id, const QString& display_name) {
    LocalizationManager* lang = _menu.lang();
    // The entry is that of the active fish, not a lookup by fish_id, so callers must pass the
    // active fish's id or ability and stats would belong to another fish.
    const QJsonObject entry = _menu.fish()->get_active_fish_data();
    _hero_fish_id = fish_id;
    _hero_name = display_name;
    _hero_ability =
        lang->t(QStringLiteral("hero_ability"),
                {lang->fish_ability(
                    fish_id, json::read_string(entry, QLatin1StringView("specialAbility")))});
    _hero_stats = StatRows::for_entry(*lang, entry, "stat_speed", "stat_size", "stat_growth");
    Q_EMIT hero_changed();
    Q_EMIT hero_fish_requested(fish_id);
}

// Only the flag is cleared; text and colour stay until the next message replaces them.
void MarketTab::drop_notice() {
    _has_custom_market_notice = false;
    Q_EMIT notice_changed();
}

// Renews the fixed labels only; the hero's ability line and stats take the language in force when
// update_hero runs.
void MarketTab::apply_language() {
    LocalizationManager* lang = _menu.lang();
    _texts = TextMap::of(
        *lang, {"market_cat_all", "market_cat_reef", "market_cat_predator", "hero_ribbon"});
    Q_EMIT texts_changed();
}

} // namespace gw
