/*
 * Turns one catalogue entry into the texts, colours and button state of a fish card. setup derives
 * everything in one pass and emits changed once at the end, so listeners are told only when the
 * card is complete. The pill and expiry line follow the reason the fish is open, while the button
 * follows the selection and unlocked flags, which are read separately. A press only emits a signal
 * with the fish id and leaves the selecting or the ad to the listener.
 */
#include "lobby/FishCard.h"

#include "audio/AudioManager.h"
#include "core/JsonRead.h"
#include "core/MathUtil.h"
#include "lobby/StatRows.h"
#include "localization/LocalizationManager.h"
#include "ui/AssetImages.h"

#include <QRegularExpression>

namespace gw {

namespace {

using json::read_bool;
using json::read_int;
using json::read_string;

QColor rgb(float r, float g, float b) {
    return QColor::fromRgbF(r, g, b);
}

Rgba to_rgba(const QColor& c) {
    return {float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF())};
}

// Each of these colours an expiry line and the pill border of the same state. The week state is
// the exception: it uses the green line but has a border colour of its own.
const QColor TEAL_LINE = rgb(0.35f, 0.96f, 0.92f);
const QColor GREEN_LINE = rgb(0.42f, 0.98f, 0.65f);
const QColor AMBER_LINE = rgb(1.0f, 0.84f, 0.22f);

} // namespace

FishCard::FishCard(const LocalizationManager& lang, AudioManager* audio, QObject* parent)
    : QObject(parent)
    , _lang(lang)
    , _audio(audio) {}

QColor FishCard::accent_for(const QString& sprite_color) {
    // "#" and six hex digits, as the catalogue writes them; a name or other form is no code.
    static const QRegularExpression code(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    // The pattern is stricter than QColor, which would also take "#FFF" or "red"; those get the
    // default here. Surrounding spaces are dropped for both the test and the parse.
    if (code.match(sprite_color.trimmed()).hasMatch()) {
        return QColor::fromString(sprite_color.trimmed());
    }
    // The default code's colour, (0.22, 0.78, 1.0) to two places.
    return QColor(0x38, 0xC8, 0xFF);
}

void FishCard::setup(const QJsonObject& entry) {
    _entry = entry;
    const auto text = [&entry](const char* key, const QString& def = {}) {
        return read_string(entry, QLatin1StringView(key), def);
    };
    _fish_id = text("fishId");
    _name_text = _lang.fish_name(_fish_id, text("name"));
    _desc_text = _lang.fish_desc(_fish_id, text("description"));
    _ability_text =
        _lang.t(QStringLiteral("hero_ability"),
                {_lang.fish_ability(_fish_id, text("specialAbility", QStringLiteral("Normal")))});

    _accent = accent_for(text("spriteColor", QStringLiteral("#38C8FF")));
    _equipped = read_bool(entry, QLatin1StringView("isActiveSelection"), false);
    const Rgba accent = to_rgba(_accent);
    // The selected card has a fixed gold border whatever its accent; the others mix their accent
    // with a light blue, so their borders differ from fish to fish.
    _frame_border = _equipped ? rgb(1.0f, 0.88f, 0.28f)
                              : blend(accent, Rgba{0.38f, 0.9f, 1.0f, 1.0f}, 0.35).to_qcolor();
    _icon_frame_border = lighten(accent, 0.25).to_qcolor();
    _stats = StatRows::for_entry(_lang, entry, "card_speed", "card_size", "card_growth");
    // Without an image the icon source keeps its previous value, which is empty on a new card.
    if (const QString icon = AssetImages::fish_image(_fish_id); !icon.isEmpty()) {
        _icon_source = icon;
    }

    // The defaults lean on isFree: an entry without any of these flags counts as a free, open
    // fish, while one with only isFree false comes out locked, at level 1 with 0 of 8 ads.
    const bool is_free = read_bool(entry, QLatin1StringView("isFree"), true);
    const bool level_open = read_bool(entry, QLatin1StringView("isLevelUnlocked"), is_free);
    const bool temp = read_bool(entry, QLatin1StringView("isTempUnlocked"), false);
    _unlocked = read_bool(entry, QLatin1StringView("isUnlocked"), is_free);
    const qint64 level = read_int(entry, QLatin1StringView("unlockLevel"), 1);
    const qint64 required = read_int(entry, QLatin1StringView("requiredAds"), 8);
    const qint64 watched = read_int(entry, QLatin1StringView("adsWatched"), 0);

    // The order decides which reason is shown when several hold: free comes before level, and
    // level before the week. A fish opened by level during its week therefore shows the lasting
    // reason and no countdown.
    if (is_free) {
        _unlock_state = QStringLiteral("starter");
        _badge_text = _lang.t(QStringLiteral("badge_starter"));
        _pill_background = rgb(0.06f, 0.58f, 0.62f);
        _pill_border = TEAL_LINE;
        _expiry_text = _lang.t(QStringLiteral("expiry_starter"));
        _expiry_color = TEAL_LINE;
    } else if (level_open) {
        _unlock_state = QStringLiteral("level");
        _badge_text = _lang.t(QStringLiteral("badge_lvl_open"), {level});
        _pill_background = rgb(0.08f, 0.56f, 0.36f);
        _pill_border = GREEN_LINE;
        _expiry_text = _lang.t(QStringLiteral("expiry_lvl"));
        _expiry_color = GREEN_LINE;
    } else if (temp) {
        _unlock_state = QStringLiteral("week");
        _badge_text = _lang.t(QStringLiteral("badge_temp"));
        _pill_background = rgb(0.16f, 0.52f, 0.24f);
        _pill_border = rgb(0.45f, 0.98f, 0.62f);
        _expiry_text = _lang.t(QStringLiteral("expiry_temp"),
                               {read_int(entry, QLatin1StringView("daysRemaining"), 0),
                                read_int(entry, QLatin1StringView("hoursRemaining"), 0)});
        _expiry_color = GREEN_LINE;
    } else {
        // The badge and the expiry line name the two ways in. With unlockLevel 5, adsWatched 3 and
        // requiredAds 8, the badge gets 5 and the line gets 3 and 8.
        _unlock_state = QStringLiteral("locked");
        _badge_text = _lang.t(QStringLiteral("badge_locked"), {level});
        _pill_background = rgb(0.75f, 0.36f, 0.06f);
        _pill_border = AMBER_LINE;
        _expiry_text = _lang.t(QStringLiteral("expiry_market"), {watched, required});
        _expiry_color = AMBER_LINE;
    }

    // Selection is tested first, so the equipped fish has a disabled button whatever its unlocked
    // flag says.
    if (_equipped) {
        _action_text = _lang.t(QStringLiteral("btn_selected"));
        _action_enabled = false;
        _action_role = QStringLiteral("green");
    } else if (_unlocked) {
        _action_text = _lang.t(QStringLiteral("btn_select"));
        _action_enabled = true;
        _action_role = QStringLiteral("blue");
    } else {
        _action_text = _lang.t(QStringLiteral("btn_watch_ad"), {watched, required});
        _action_enabled = true;
        _action_role = QStringLiteral("orange");
    }
    Q_EMIT changed();
}

void FishCard::press_action() {
    // The check is repeated here because the method can be invoked without going through the
    // button; it comes before the sound, so a refused press is silent.
    if (!_action_enabled) {
        return;
    }
    if (_audio) {
        _audio->play_sound(QStringLiteral("click"));
    }
    // The same flag chose the button's text in setup, so the signal matches what the player read
    // on it.
    if (_unlocked) {
        Q_EMIT fish_selected(_fish_id);
    } else {
        Q_EMIT watch_ad_requested(_fish_id);
    }
}

} // namespace gw
