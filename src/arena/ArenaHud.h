/*
 * Exposes match state to QML in one direction: callers change it through the public operations,
 * and bindings read it through properties, none of which has a WRITE accessor. Related properties
 * share a notify signal, so one emit makes the bindings of a whole group read their getters again.
 * Some getters return a stored member, while others pick a colour from a flag or ask a HudTween
 * for its current value. Translated texts depend on the ArenaServices pointer, which stays null
 * after the default constructor, so set_services() has to come before apply_language() for them to
 * appear.
 */
#pragma once

#include "arena/HudTween.h"
#include "arena/LeaderboardRow.h"
#include "network/GameTick.h"
#include "network/TickFolder.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <vector>

namespace gw {

// A forward declaration is enough because this header only takes references to the services and
// keeps a pointer; code that calls into them needs the full type.
class ArenaServices;

// The arena's heads-up display as state: every text, colour, visibility and animated value of
// the overlay widgets. scenes/arena/ArenaGame.qml binds to it; the match controller and the
// movement loop call the update operations. Animations advance in process(), so tests step them.
class ArenaHud : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the arena game owns its HUD")

    Q_PROPERTY(QString score_text READ score_text NOTIFY score_changed)
    Q_PROPERTY(QColor score_tint READ score_tint NOTIFY score_changed)
    Q_PROPERTY(double score_badge_scale READ score_badge_scale NOTIFY badge_changed)
    Q_PROPERTY(QString eat_banner_text READ eat_banner_text NOTIFY eat_changed)
    Q_PROPERTY(bool eat_banner_visible READ eat_banner_visible NOTIFY eat_changed)
    Q_PROPERTY(QColor eat_banner_color READ eat_banner_color NOTIFY eat_changed)
    Q_PROPERTY(QString growth_text READ growth_text NOTIFY growth_changed)
    Q_PROPERTY(double growth_value READ growth_value NOTIFY growth_changed)
    Q_PROPERTY(QString hp_text READ hp_text NOTIFY hp_changed)
    Q_PROPERTY(double hp_value READ hp_value NOTIFY hp_changed)
    Q_PROPERTY(QColor hp_color READ hp_color NOTIFY hp_changed)
    Q_PROPERTY(QString combo_text READ combo_text NOTIFY combo_changed)
    Q_PROPERTY(bool combo_visible READ combo_visible NOTIFY combo_changed)
    Q_PROPERTY(double combo_scale READ combo_scale NOTIFY combo_changed)
    Q_PROPERTY(QString celebration_text READ celebration_text NOTIFY celebration_changed)
    Q_PROPERTY(bool celebration_visible READ celebration_visible NOTIFY celebration_changed)
    Q_PROPERTY(double celebration_scale READ celebration_scale NOTIFY celebration_changed)
    Q_PROPERTY(double celebration_opacity READ celebration_opacity NOTIFY celebration_changed)
    Q_PROPERTY(double vignette_opacity READ vignette_opacity NOTIFY vignette_changed)
    Q_PROPERTY(QColor vignette_color READ vignette_color CONSTANT)
    Q_PROPERTY(bool reconnect_visible READ reconnect_visible NOTIFY reconnect_changed)
    Q_PROPERTY(bool controls_hint_exists READ controls_hint_exists NOTIFY hint_changed)
    Q_PROPERTY(double controls_hint_opacity READ controls_hint_opacity NOTIFY hint_changed)
    Q_PROPERTY(QList<QObject*> rows READ rows NOTIFY rows_changed)
    Q_PROPERTY(bool boost_allowed READ boost_allowed NOTIFY boost_changed)
    Q_PROPERTY(QColor boost_color READ boost_color NOTIFY boost_changed)
    Q_PROPERTY(QColor boost_pressed_color READ boost_pressed_color CONSTANT)
    Q_PROPERTY(QColor boost_border_color READ boost_border_color CONSTANT)
    Q_PROPERTY(bool respawn_visible READ respawn_visible NOTIFY respawn_changed)
    Q_PROPERTY(QString respawn_countdown READ respawn_countdown NOTIFY respawn_changed)
    Q_PROPERTY(QString respawn_button_text READ respawn_button_text NOTIFY respawn_changed)
    Q_PROPERTY(bool respawn_button_enabled READ respawn_button_enabled NOTIFY respawn_changed)
    Q_PROPERTY(bool pause_visible READ pause_visible NOTIFY pause_changed)
    Q_PROPERTY(QString sound_text READ sound_text NOTIFY texts_changed)
    Q_PROPERTY(bool sound_muted READ sound_muted NOTIFY texts_changed)
    Q_PROPERTY(QString invite_code READ invite_code NOTIFY pause_changed)
    Q_PROPERTY(QString invite_text READ invite_text NOTIFY texts_changed)
    Q_PROPERTY(QString copy_text READ copy_text NOTIFY texts_changed)
    Q_PROPERTY(QString readout_text READ readout_text NOTIFY readout_changed)
    Q_PROPERTY(bool room_closed_visible READ room_closed_visible NOTIFY room_closed_changed)
    Q_PROPERTY(QString room_closed_text READ room_closed_text NOTIFY texts_changed)
    // Static texts by key, rewritten on language changes: "hud_leaderboard", "hud_boost",
    // "respawn_title", "pause_title", "pause_resume", "pause_leave", "lang_btn_pause",
    // "hud_controls", "net_reconnecting".
    Q_PROPERTY(QString leaderboard_title READ leaderboard_title NOTIFY texts_changed)
    Q_PROPERTY(QString boost_text READ boost_text NOTIFY texts_changed)
    Q_PROPERTY(QString respawn_title READ respawn_title NOTIFY texts_changed)
    Q_PROPERTY(QString pause_title READ pause_title NOTIFY texts_changed)
    Q_PROPERTY(QString resume_text READ resume_text NOTIFY texts_changed)
    Q_PROPERTY(QString leave_text READ leave_text NOTIFY texts_changed)
    Q_PROPERTY(QString lang_text READ lang_text NOTIFY texts_changed)
    Q_PROPERTY(QString controls_text READ controls_text NOTIFY texts_changed)
    Q_PROPERTY(QString reconnect_text READ reconnect_text NOTIFY texts_changed)

public:
    // Scores in ascending order, with gaps that widen from 200 (120 to 320) to 1700 (4100 to
    // 5800). Valid indices run from 0 to 7, and adding a score also means raising the size in the
    // array's type.
    static constexpr std::array<int, 8> GROWTH_MILESTONES{120,  320,  650,  1150,
                                                          1850, 2800, 4100, 5800};
    static constexpr int EMPEROR_STEP = 2200;
    // Lies outside the indices 0 to 7 of GROWTH_MILESTONES, so it cannot be confused with a
    // position in that array. _last_milestone_idx holds it until something else is stored there.
    static constexpr int MILESTONE_UNKNOWN = -99;
    static constexpr double COMBO_TIME_S = 3.5;
    static constexpr double HINT_HOLD_S = 8.0;
    static constexpr double HINT_FADE_S = 1.5;
    // The top rows and the own row after them (the tick folder cuts the ranking to these).
    static constexpr std::size_t MAX_LEADERBOARD_ROWS = TickFolder::LEADERBOARD_TOP + 1;

    explicit ArenaHud(ArenaServices& services, QObject* parent = nullptr);
    // A HUD whose services come later (set_services); until then every text is its key.
    explicit ArenaHud(QObject* parent = nullptr);
    // Keeps the address without taking ownership, so the services must outlive every use the HUD
    // makes of them. It emits no signal, so bindings that have already read a text keep the old
    // one until texts_changed fires.
    void set_services(ArenaServices& services) { _services = &services; }

    // Builds the start state (Part of the screen's opening); the hint exists on desktop only.
    void setup(bool desktop);
    // Every text of the current language; the own fish's values are rewritten by the caller.
    void apply_language();
    // Returns true when a new rank was celebrated (the caller plays the effects).
    bool update_growth_progress(qint64 score, double size_factor);
    // The maximum has to come with each call because no member remembers it; only the text, the
    // bar value and the colour are kept.
    void update_hp_hud(double hp, double max_hp);
    // The number itself is not kept as a member, only _score_text, so the score must be passed in
    // again whenever that text has to be rebuilt.
    void update_score(qint64 score);
    void trigger_hud_eat(const QString& msg, bool is_big);
    void show_celebration(const QString& msg);
    void flash_damage_vignette();
    void update_leaderboard(const std::vector<LeaderboardEntry>& entries, const QString& player_id);
    void on_reconnecting_changed(bool reconnecting);
    void on_mute_changed(bool muted);
    // Once a frame from the movement loop.
    void set_boost_state(bool allowed, bool in_effect);
    void show_respawn(double seconds_left);
    void hide_respawn();
    void set_respawn_busy();
    void set_pause_visible(bool shown);
    void set_invite_code(const QString& code);
    void set_readout(int link_ms, int fps);
    // Unlike the respawn panel and the pause menu, this notice has no matching call that hides it.
    void show_room_closed();
    // Animations and the streak timer; dt is the unclamped frame time.
    void process(double dt);
    // Stops the animations where they are, for still pictures.
    void set_frozen(bool on) { _frozen = on; }

    // Reads.
    int eat_combo() const { return _eat_combo; }
    // Like eat_combo() and last_milestone_idx(), this has no property or notify signal, so QML
    // cannot bind to it and C++ callers have to ask for it.
    double combo_timer() const { return _combo_timer; }
    int last_milestone_idx() const { return _last_milestone_idx; }
    // Static, so it can be called without a HUD and cannot depend on what an instance has already
    // celebrated.
    static int milestone_index(qint64 score);

    QString score_text() const { return _score_text; }
    // Worked out from the boost flag on each read: orange, about (255, 158, 82), while the boost
    // is in effect, otherwise pale yellow, about (255, 245, 184). The property is notified by
    // score_changed, so a change of _boost_in_effect has to emit that signal as well as
    // boost_changed.
    QColor score_tint() const {
        return _boost_in_effect ? QColor::fromRgbF(1.0f, 0.62f, 0.32f)
                                : QColor::fromRgbF(1.0f, 0.96f, 0.72f);
    }
    // Reads the tween as it stands now, with no cached copy, so badge_changed must be emitted as
    // the tween moves or the badge on screen stays at an old size.
    double score_badge_scale() const { return _badge.value(); }
    QString eat_banner_text() const { return _eat_text; }
    bool eat_banner_visible() const { return _eat_visible; }
    QColor eat_banner_color() const { return _eat_color; }
    QString growth_text() const { return _growth_text; }
    double growth_value() const { return _growth_value; }
    QString hp_text() const { return _hp_text; }
    double hp_value() const { return _hp_value; }
    QColor hp_color() const { return _hp_color; }
    QString combo_text() const { return _combo_text; }
    bool combo_visible() const { return _combo_visible; }
    double combo_scale() const { return _combo_pop.value(); }
    QString celebration_text() const { return _celebration_text; }
    bool celebration_visible() const { return _celebration_visible; }
    double celebration_scale() const { return _celebration_scale.value(); }
    double celebration_opacity() const { return _celebration_alpha.value(); }
    double vignette_opacity() const { return _vignette.value(); }
    // Declared CONSTANT, so bindings read it once and never expect a change; the flash is shown by
    // moving vignette_opacity while the colour stays put.
    QColor vignette_color() const { return QColor::fromRgbF(0.95f, 0.08f, 0.08f); }
    bool reconnect_visible() const { return _reconnect_visible; }
    bool controls_hint_exists() const { return _hint_exists; }
    double controls_hint_opacity() const { return _hint_opacity; }
    // Returned by value with QObject* elements because QML cannot use the typed std::vector in
    // _rows directly. A caller that changes the returned list does not change the HUD's own rows.
    QList<QObject*> rows() const;
    int row_count() const { return static_cast<int>(_rows.size()); }
    // at() throws std::out_of_range for a bad index. A negative one is caught too, since the cast
    // turns -1 into the largest std::size_t; keep i from 0 to row_count() - 1.
    LeaderboardRow* row(int i) const { return _rows.at(static_cast<std::size_t>(i)); }
    bool boost_allowed() const { return _boost_allowed; }
    // Not a property itself: QML sees this flag through score_tint(), which picks its colour from
    // it.
    bool boost_in_effect() const { return _boost_in_effect; }
    QColor boost_color() const;
    QColor boost_pressed_color() const { return QColor::fromRgbF(1.0f, 0.72f, 0.12f, 0.98f); }
    QColor boost_border_color() const { return QColor::fromRgbF(1.0f, 0.92f, 0.35f, 0.95f); }
    bool respawn_visible() const { return _respawn_visible; }
    QString respawn_countdown() const { return _respawn_countdown; }
    QString respawn_button_text() const { return _respawn_button_text; }
    bool respawn_button_enabled() const { return _respawn_enabled; }
    bool pause_visible() const { return _pause_visible; }
    QString sound_text() const { return _sound_text; }
    bool sound_muted() const { return _muted; }
    // Notified by pause_changed rather than a signal of its own, so a new code reaches the pause
    // menu only if that signal is emitted after the change.
    QString invite_code() const { return _invite_code; }
    // No member stores this text, nor those of copy_text() and room_closed_text(), so each is
    // produced on reading; texts_changed must fire whenever their result would differ.
    QString invite_text() const;
    QString copy_text() const;
    QString readout_text() const { return _readout_text; }
    bool room_closed_visible() const { return _room_closed; }
    QString room_closed_text() const;
    // The getters from here to reconnect_text() read _texts by fixed position, in the order of the
    // keys listed above the properties: 0 is "hud_leaderboard" and 8 is "net_reconnecting".
    // Inserting a key in the middle shifts every later index.
    QString leaderboard_title() const { return _texts[0]; }
    QString boost_text() const { return _texts[1]; }
    QString respawn_title() const { return _texts[2]; }
    QString pause_title() const { return _texts[3]; }
    QString resume_text() const { return _texts[4]; }
    QString leave_text() const { return _texts[5]; }
    QString lang_text() const { return _texts[6]; }
    QString controls_text() const { return _texts[7]; }
    QString reconnect_text() const { return _texts[8]; }

Q_SIGNALS:
    // Covers both score_text and score_tint. A signal carries no value, so the members must be
    // written before the emit, or bindings read the old state.
    void score_changed();
    void badge_changed();
    void eat_changed();
    void growth_changed();
    void hp_changed();
    void combo_changed();
    void celebration_changed();
    void vignette_changed();
    void reconnect_changed();
    void hint_changed();
    void rows_changed();
    void boost_changed();
    void respawn_changed();
    // Serves pause_visible and invite_code together.
    void pause_changed();
    // Also announces sound_muted, which is a flag and not a text, so a mute change needs this
    // signal even if no wording changes.
    void texts_changed();
    void readout_changed();
    void room_closed_changed();

private:
    // Null until services are supplied; code that goes through it has to handle that case by
    // falling back to the key.
    ArenaServices* _services = nullptr;
    QString _t(const QString& key, const QVariantList& args = {}) const;
    int _eat_combo = 0;
    double _combo_timer = 0;
    int _last_milestone_idx = MILESTONE_UNKNOWN;

    QString _score_text;
    HudTween _badge;
    double _eat_hide_in = -1;
    QString _eat_text;
    bool _eat_visible = false;
    QColor _eat_color;
    QString _growth_text;
    // Starts at 25 rather than 0, so a binding that reads it before the first update shows a
    // partly advanced value.
    double _growth_value = 25;
    QString _hp_text;
    // Starts at 100 while _hp_text starts empty, so the two agree only after both have been
    // written.
    double _hp_value = 100;
    QColor _hp_color;
    QString _combo_text;
    bool _combo_visible = false;
    HudTween _combo_pop;
    QString _celebration_text;
    bool _celebration_visible = false;
    // Scale and opacity run in separate tweens but share celebration_changed, so one emit after
    // stepping both is enough.
    HudTween _celebration_scale;
    HudTween _celebration_alpha;
    HudTween _vignette;
    bool _reconnect_visible = false;
    bool _hint_exists = false;
    double _hint_age = 0;
    double _hint_opacity = 1;
    // Raw pointers: clearing or destroying the vector deletes no row, so the rows need another
    // owner, and a deleted row must also leave this vector.
    std::vector<LeaderboardRow*> _rows;
    bool _boost_allowed = false;
    bool _boost_in_effect = false;
    bool _respawn_visible = false;
    QString _respawn_countdown;
    QString _respawn_button_text;
    bool _respawn_enabled = true;
    bool _pause_visible = false;
    QString _sound_text;
    bool _muted = false;
    QString _invite_code;
    QString _readout_text;
    bool _room_closed = false;
    bool _frozen = false;
    // Nine slots for the getters' indices 0 to 8. operator[] does not check its index, so a new
    // getter needs a larger array first.
    std::array<QString, 9> _texts;
};

} // namespace gw
