/*
 * Gives QML a read-only view of one fish card. The getters read fields that setup fills, and the
 * properties share one change signal, so a single emission refreshes the whole card. Presses
 * travel the other way, as one of two signals carrying the fish id. A press does not alter the
 * card itself; it shows a new state only when setup is called with an updated entry.
 */
#pragma once

#include <QColor>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace gw {

class AudioManager;
class LocalizationManager;

// One fish of the market: its texts, accent, stat rows, unlock state and action button. The
// layout scenes/lobby/FishCard.qml binds to it; the market tab creates and drops cards.
class FishCard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Cards are made by the market tab")
    Q_PROPERTY(QString fish_id READ fish_id NOTIFY changed)
    Q_PROPERTY(QString name_text READ name_text NOTIFY changed)
    Q_PROPERTY(QString desc_text READ desc_text NOTIFY changed)
    Q_PROPERTY(QString ability_text READ ability_text NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(bool equipped READ equipped NOTIFY changed)
    Q_PROPERTY(QColor frame_border READ frame_border NOTIFY changed)
    Q_PROPERTY(int frame_border_width READ frame_border_width NOTIFY changed)
    Q_PROPERTY(QColor icon_frame_border READ icon_frame_border NOTIFY changed)
    Q_PROPERTY(QVariantList stats READ stats NOTIFY changed)
    Q_PROPERTY(QString icon_source READ icon_source NOTIFY changed)
    Q_PROPERTY(QString unlock_state READ unlock_state NOTIFY changed)
    Q_PROPERTY(QString badge_text READ badge_text NOTIFY changed)
    Q_PROPERTY(QColor pill_background READ pill_background NOTIFY changed)
    Q_PROPERTY(QColor pill_border READ pill_border NOTIFY changed)
    Q_PROPERTY(QString expiry_text READ expiry_text NOTIFY changed)
    Q_PROPERTY(QColor expiry_color READ expiry_color NOTIFY changed)
    Q_PROPERTY(QString action_text READ action_text NOTIFY changed)
    Q_PROPERTY(bool action_enabled READ action_enabled NOTIFY changed)
    // "green", "blue" or "orange": the button colouring of the theme.
    Q_PROPERTY(QString action_role READ action_role NOTIFY changed)

public:
    // The card keeps a reference to lang, which must therefore outlive it. audio may be null, and
    // the card then makes no sound. The card has no content until setup is called.
    FishCard(const LocalizationManager& lang, AudioManager* audio, QObject* parent = nullptr);

    // Accent colour from a colour code; anything else gives the default cyan.
    static QColor accent_for(const QString& sprite_color);

    // May be called repeatedly on the same card; each call recomputes the state from the given
    // entry, with no merging of flags from the one before.
    Q_INVOKABLE void setup(const QJsonObject& entry);
    // The press of ActionButton: select an unlocked fish, else ask for an ad.
    Q_INVOKABLE void press_action();

    QString fish_id() const { return _fish_id; }
    QString name_text() const { return _name_text; }
    QString desc_text() const { return _desc_text; }
    QString ability_text() const { return _ability_text; }
    QColor accent() const { return _accent; }
    bool equipped() const { return _equipped; }
    QColor frame_border() const { return _frame_border; }
    // Worked out from the selection flag and not stored, so the wider border cannot get out of
    // step with it. It needs no signal of its own, because setup changes the flag and then emits
    // changed.
    int frame_border_width() const { return _equipped ? 4 : 3; }
    QColor icon_frame_border() const { return _icon_frame_border; }
    QVariantList stats() const { return _stats; }
    QString icon_source() const { return _icon_source; }
    QString unlock_state() const { return _unlock_state; }
    QString badge_text() const { return _badge_text; }
    QColor pill_background() const { return _pill_background; }
    QColor pill_border() const { return _pill_border; }
    QString expiry_text() const { return _expiry_text; }
    QColor expiry_color() const { return _expiry_color; }
    QString action_text() const { return _action_text; }
    bool action_enabled() const { return _action_enabled; }
    QString action_role() const { return _action_role; }

Q_SIGNALS:
    // Sent for an unlocked fish whose button is enabled. After setup that excludes the fish
    // already selected.
    void fish_selected(const QString& fish_id);
    // Only a request: the card neither counts the ad nor unlocks the fish.
    void watch_ad_requested(const QString& fish_id);
    void changed();

private:
    const LocalizationManager& _lang;
    // A QPointer turns null when its object is destroyed, so a card that outlives the audio
    // manager goes silent instead of using a dangling pointer.
    QPointer<AudioManager> _audio;
    QJsonObject _entry;
    QString _fish_id;
    // Held already translated, like the other texts here, so a change of language shows only after
    // setup has run again.
    QString _name_text;
    QString _desc_text;
    QString _ability_text;
    QColor _accent;
    bool _equipped = false;
    // Has no property of its own. QML sees its effect through the action text and role, and
    // press_action uses it to pick the signal.
    bool _unlocked = true;
    QColor _frame_border;
    QColor _icon_frame_border;
    QVariantList _stats;
    QString _icon_source;
    // One of "starter", "level", "week" or "locked" after setup, and empty before it.
    QString _unlock_state;
    QString _badge_text;
    QColor _pill_background;
    QColor _pill_border;
    QString _expiry_text;
    QColor _expiry_color;
    QString _action_text;
    // Setup makes this false only for the selected fish; a locked one keeps an enabled button,
    // because pressing it asks for an ad.
    bool _action_enabled = true;
    QString _action_role;
};

} // namespace gw
