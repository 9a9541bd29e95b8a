/*
 * Turns a room record into the texts, colour and flags of one lobby card, and turns presses into
 * signals. setup() reads the record through field(), so camel-case and capitalised keys both work,
 * then stores the derived values and emits changed() once. press_join() either asks for a code or
 * disables the button and emits join_requested(); the button then waits until reset_button_state()
 * or another setup() enables it. No network call is made here, the receiver of the signals does
 * that.
 */
#include "lobby/RoomCard.h"

#include "audio/AudioManager.h"
#include "core/JsonRead.h"
#include "localization/LocalizationManager.h"
#include "ui/AssetImages.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <array>

namespace gw {

namespace {

// A row with fewer than three keywords fills the spare slot with nullptr, which zone_theme()
// skips. Keywords are decoded as UTF-8 because of their Turkish letters.
struct ZoneRow {
    std::array<const char*, 3> keywords;
    const char* image;
    float r, g, b;
};

// First row wins; keywords are matched in lower case.
const ZoneRow ZONES[] = {
    {{"mercan", "coral", nullptr}, "room_coral", 1.0f, 0.6f, 0.82f},
    {{"batık", "gemi", "wreck"}, "room_wreck", 1.0f, 0.82f, 0.36f},
    {{"çukur", "trench", "derin"}, "room_trench", 0.7f, 0.56f, 1.0f},
    {{"lagün", "tropik", "lagoon"}, "room_lagoon", 0.38f, 0.96f, 0.86f},
};

QString capitalised(const QString& key) {
    return key.isEmpty() ? key : key.left(1).toUpper() + key.mid(1);
}

} // namespace

// Row order decides when several zones match: "Coral Wreck" gives room_coral because that row is
// tried before room_wreck. Text without a keyword falls through to room_ocean.
RoomCard::ZoneTheme RoomCard::zone_theme(const QString& raw_name, const QString& room_id) {
    // The space keeps a keyword from matching across the end of the name and the start of the id.
    const QString text = (raw_name + QLatin1Char(' ') + room_id).toLower();
    for (const ZoneRow& row : ZONES) {
        for (const char* keyword : row.keywords) {
            if (keyword && text.contains(QString::fromUtf8(keyword))) {
                return {QString::fromLatin1(row.image), QColor::fromRgbF(row.r, row.g, row.b)};
            }
        }
    }
    return {QStringLiteral("room_ocean"), QColor::fromRgbF(0.42f, 0.9f, 1.0f)};
}

// A camel-case key that is present wins even if its value is null; "RoomId" is looked up only when
// "roomId" is absent.
QVariant RoomCard::field(const QVariantMap& room, const QString& camel_key) {
    const auto it = room.constFind(camel_key);
    if (it != room.constEnd()) {
        return *it;
    }
    return room.value(capitalised(camel_key));
}

qint64 RoomCard::whole_field(const QVariantMap& room, const QString& camel_key, qint64 def) {
    const QVariant v = field(room, camel_key);
    return json::whole(QJsonValue::fromVariant(v)).value_or(def);
}

RoomCard::RoomCard(const LocalizationManager& lang, AudioManager* audio, QObject* parent)
    : QObject(parent)
    , _lang(lang)
    , _audio(audio)
    , _join_text(lang.t(QStringLiteral("room_join"))) {}

void RoomCard::setup(const QVariantMap& room) {
    // A value of another type becomes an empty string instead of being converted, so a numeric
    // roomId is not taken as an id.
    const auto text_of = [&room](const QString& key) {
        const QVariant v = field(room, key);
        return v.typeId() == QMetaType::QString ? v.toString() : QString();
    };
    _room_id = text_of(QStringLiteral("roomId"));
    const QString raw_name = text_of(QStringLiteral("roomName"));
    _invite_code = text_of(QStringLiteral("inviteCode"));
    const qint64 current = whole_field(room, QStringLiteral("currentPlayers"), 0);
    const qint64 max_players = whole_field(room, QStringLiteral("maxPlayers"), 36);
    const qint64 bots = whole_field(room, QStringLiteral("botCount"), 28);
    const qint64 ping = whole_field(room, QStringLiteral("pingMs"), 25);
    // Only a real boolean true locks the room; the number 1 or the text "true" leaves it open.
    const QVariant lock = field(room, QStringLiteral("hasInviteCode"));
    _lock_visible = lock.typeId() == QMetaType::Bool && lock.toBool();
    _live = !room.value(QString::fromLatin1(LOCAL_ONLY_KEY)).toBool();
    _copied = false;

    _name_text = _lang.room_name(_room_id, raw_name);
    const ZoneTheme theme = zone_theme(raw_name, _room_id);
    _zone = theme.image;
    _image_source = AssetImages::room_image(theme.image);
    _border_color = theme.border;
    _players_text = _lang.t(QStringLiteral("room_players"), {current, max_players});
    _bots_text = _lang.t(QStringLiteral("room_bots"), {bots});
    _ping_text = QStringLiteral("📶 %1 ms").arg(ping);
    _join_enabled = true;
    _join_text = _lang.t(QStringLiteral("room_join"));
    Q_EMIT changed();
}

void RoomCard::reset_button_state() {
    _join_enabled = true;
    _join_text = _lang.t(QStringLiteral("room_join"));
    Q_EMIT changed();
}

void RoomCard::press_join() {
    if (!_join_enabled) {
        return;
    }
    if (_audio) {
        _audio->play_sound(QStringLiteral("click"));
    }
    // Leaves before the button state changes, so a cancelled code request needs no reset.
    if (_lock_visible && _invite_code.isEmpty()) {
        Q_EMIT code_requested(_room_id, _name_text);
        return;
    }
    // The state must change before join_requested() goes out: a directly connected receiver may
    // call reset_button_state() during the emit, and disabling afterwards would leave the button
    // stuck in its joining text.
    _join_enabled = false;
    _join_text = _lang.t(QStringLiteral("room_joining"));
    Q_EMIT changed();
    Q_EMIT join_requested(_room_id, _invite_code);
}

QString RoomCard::offline_text() const {
    return _lang.t(QStringLiteral("room_not_live"));
}

QString RoomCard::code_text() const {
    return _lang.t(QStringLiteral("room_your_code"), {_invite_code});
}

QString RoomCard::copy_text() const {
    return _lang.t(QLatin1String(_copied ? "room_code_copied" : "btn_copy"));
}

void RoomCard::press_copy_code() {
    if (!code_visible()) {
        return;
    }
    if (_audio) {
        _audio->play_sound(QStringLiteral("click"));
    }
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(_invite_code);
    }
    _copied = true;
    Q_EMIT changed();
    // With the card as context object, the callback is dropped if the card is destroyed before the
    // 1800 ms pass.
    QTimer::singleShot(COPIED_MS, this, [this] {
        _copied = false;
        Q_EMIT changed();
    });
}

} // namespace gw
