/*
 * Keeps what the match display shows (texts, colours, bar values and short animations) and signals
 * when it changes. Updates turn game figures into translated text and often compare it with the
 * stored text first, so unchanged figures cause no signal. Event methods such as trigger_hud_eat()
 * start animations and timers, which process() then advances by the frame time. setup() resets the
 * state for a match, and apply_language() translates the fixed labels again. Without services, the
 * text keys themselves are shown.
 */
#include "arena/ArenaHud.h"

#include "arena/ArenaServices.h"
#include "core/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace gw {

namespace {
// Position matters: apply_language() writes the text for entry i into _texts[i], so this list
// needs an entry for each slot, in the same order.
constexpr const char* TEXT_KEYS[] = {"hud_leaderboard", "hud_boost",    "respawn_title",
                                     "pause_title",     "pause_resume", "pause_leave",
                                     "lang_btn_pause",  "hud_controls", "net_reconnecting"};

QColor rgb(double r, double g, double b, double a = 1.0) {
    return QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                            static_cast<float>(a));
}
} // namespace

ArenaHud::ArenaHud(ArenaServices& services, QObject* parent)
    : ArenaHud(parent) {
    _services = &services;
}

ArenaHud::ArenaHud(QObject* parent)
    : QObject(parent) {
    // Started without steps, these only set resting values: full size for the scales, zero for the
    // celebration's opacity and the vignette.
    _badge.start(1.0, {});
    _combo_pop.start(1.0, {});
    _celebration_scale.start(1.0, {});
    _celebration_alpha.start(0.0, {});
    _vignette.start(0.0, {});
}

// Fills in start values to show until real figures arrive, and signals without comparing. Only
// desktop gets the controls hint.
void ArenaHud::setup(bool desktop) {
    _eat_combo = 0;
    _combo_timer = 0;
    // Makes the next growth update record its milestone without celebrating it.
    _last_milestone_idx = MILESTONE_UNKNOWN;
    _score_text = _t(QStringLiteral("hud_score"), {15});
    _growth_text = _t(QStringLiteral("hud_growth"), {1.0, 15, 120, _t(QStringLiteral("rank_0"))});
    _growth_value = 25;
    _hp_text = _t(QStringLiteral("hud_hp"), {100});
    _hp_value = 100;
    _hp_color = rgb(0.24, 0.94, 0.45);
    _eat_visible = false;
    _combo_visible = false;
    _celebration_visible = false;
    _reconnect_visible = false;
    _hint_exists = desktop;
    _hint_age = 0;
    _hint_opacity = 1;
    _respawn_button_text = _t(QStringLiteral("respawn_btn"));
    // Must be set before apply_language(), which leaves the button text alone while the button is
    // disabled.
    _respawn_enabled = true;
    on_mute_changed((_services && _services->is_muted()));
    apply_language();
    Q_EMIT score_changed();
    Q_EMIT growth_changed();
    Q_EMIT hp_changed();
    Q_EMIT eat_changed();
    Q_EMIT combo_changed();
    Q_EMIT celebration_changed();
    Q_EMIT reconnect_changed();
    Q_EMIT hint_changed();
    Q_EMIT respawn_changed();
}

void ArenaHud::apply_language() {
    for (std::size_t i = 0; i < _texts.size(); ++i) {
        _texts[i] = _t(QString::fromLatin1(TEXT_KEYS[i]));
    }
    // "SPAWNING..." stays until the fish is back.
    if (_respawn_enabled) {
        _respawn_button_text = _t(QStringLiteral("respawn_btn"));
    }
    _sound_text = _t((_services && _services->is_muted()) ? QStringLiteral("pause_sound_off")
                                                          : QStringLiteral("pause_sound_on"));
    Q_EMIT texts_changed();
    Q_EMIT respawn_changed();
}

QString ArenaHud::_t(const QString& key, const QVariantList& args) const {
    return _services ? _services->t(key, args) : key;
}

// Index of the highest milestone reached, or -1 below the first. From the last milestone on, each
// full EMPEROR_STEP adds one to 8: two steps past it give 10. update_growth_progress() relies on
// this numbering for rank names.
int ArenaHud::milestone_index(qint64 score) {
    const int last = GROWTH_MILESTONES.back();
    if (score >= last) {
        return 8 + static_cast<int>((score - last) / EMPEROR_STEP);
    }
    int idx = -1;
    for (int i = 0; i < static_cast<int>(GROWTH_MILESTONES.size()); ++i) {
        if (score >= GROWTH_MILESTONES[static_cast<std::size_t>(i)]) {
            idx = i;
        }
    }
    return idx;
}

// Updates the growth text and bar, and returns true only when a new highest milestone was reached,
// which also starts the celebration.
bool ArenaHud::update_growth_progress(qint64 score, double size_factor) {
    const int last = GROWTH_MILESTONES.back();
    qint64 previous = 0;
    qint64 next = 0;
    QString title;
    if (score >= last) {
        // One and a half steps past the last milestone, extra is 1: the bar runs from one step to
        // two, stands at 50, and the title carries number 2.
        const qint64 extra = (score - last) / EMPEROR_STEP;
        previous = last + EMPEROR_STEP * extra;
        next = previous + EMPEROR_STEP;
        title = _t(QStringLiteral("rank_emp"), {extra + 1});
    } else {
        int i = 0;
        // Needs no bounds check: the score is below the last milestone here, so the loop stops
        // there at the latest.
        while (score >= GROWTH_MILESTONES[static_cast<std::size_t>(i)]) {
            ++i;
        }
        next = GROWTH_MILESTONES[static_cast<std::size_t>(i)];
        previous = i == 0 ? 0 : GROWTH_MILESTONES[static_cast<std::size_t>(i - 1)];
        title = _t(QStringLiteral("rank_") + QString::number(i));
    }
    // The divisor is at least 1, which rules out division by zero, and the clamp turns a negative
    // score into an empty bar.
    const double bar =
        std::clamp(static_cast<double>(score - previous) /
                       static_cast<double>(std::max<qint64>(1, next - previous)) * 100.0,
                   0.0, 100.0);
    const QString text = _t(QStringLiteral("hud_growth"), {size_factor, score, next, title});
    if (text != _growth_text || bar != _growth_value) {
        _growth_text = text;
        _growth_value = bar;
        Q_EMIT growth_changed();
    }

    const int idx = milestone_index(score);
    // The first update only sets the baseline, so a score the player already had is not
    // celebrated.
    if (_last_milestone_idx == MILESTONE_UNKNOWN) {
        _last_milestone_idx = idx;
        return false;
    }
    // A drop is not recorded: after losing score, the player must pass the old best before another
    // celebration. A jump over several milestones gives a single one, for the highest.
    if (idx <= _last_milestone_idx) {
        return false;
    }
    _last_milestone_idx = idx;
    // Index 2 gives rank_3, matching the title above, which counts the milestones reached.
    const QString rank_name = idx >= 8 ? _t(QStringLiteral("rank_emp"), {idx - 8 + 1})
                                       : _t(QStringLiteral("rank_") + QString::number(idx + 1));
    show_celebration(_t(QStringLiteral("hud_levelup"), {rank_name}));
    return true;
}

void ArenaHud::update_hp_hud(double hp, double max_hp) {
    // Treating the maximum as at least 1 keeps a zero maximum from dividing. The limits below are
    // strict: 55 of 100 is already amber and 28 of 100 already red.
    const double ratio = std::clamp(hp / std::max(1.0, max_hp), 0.0, 1.0);
    QColor colour;
    if (ratio > 0.55) {
        colour = rgb(0.24, 0.94, 0.45);
    } else if (ratio > 0.28) {
        colour = rgb(1.0, 0.78, 0.16);
    } else {
        colour = rgb(1.0, 0.22, 0.22);
    }
    // Rounded up, so 0.2 health left reads as 1 and zero appears only when none is left.
    const QString text =
        _t(QStringLiteral("hud_hp"), {static_cast<qint64>(std::ceil(std::max(0.0, hp)))});
    if (text != _hp_text || ratio * 100.0 != _hp_value || colour != _hp_color) {
        _hp_text = text;
        _hp_value = ratio * 100.0;
        _hp_color = colour;
        Q_EMIT hp_changed();
    }
}

void ArenaHud::update_score(qint64 score) {
    const QString text = _t(QStringLiteral("hud_score"), {score});
    if (text != _score_text) {
        _score_text = text;
        Q_EMIT score_changed();
    }
}

void ArenaHud::trigger_hud_eat(const QString& msg, bool is_big) {
    _eat_text = msg;
    _eat_visible = true;
    _eat_color = is_big ? rgb(1.0, 0.85, 0.2) : rgb(0.45, 1.0, 0.55);
    _badge.start(is_big ? 1.26 : 1.15, {{1.0, 0.28, QEasingCurve::OutBack}});
    // The badge stays half a second after its 0.28 s pop has settled; another meal starts the time
    // again.
    _eat_hide_in = 0.28 + 0.5;
    Q_EMIT eat_changed();
    Q_EMIT badge_changed();

    // Each meal renews the combo window. The text appears from the second meal on, and process()
    // resets the count when the window runs out.
    ++_eat_combo;
    _combo_timer = COMBO_TIME_S;
    if (_eat_combo >= 2) {
        _combo_text = _t(QStringLiteral("hud_combo"), {_eat_combo});
        _combo_visible = true;
        _combo_pop.start(1.28, {{1.0, 0.24, QEasingCurve::OutBack}});
        Q_EMIT combo_changed();
    }
}

void ArenaHud::show_celebration(const QString& msg) {
    _celebration_text = msg;
    _celebration_visible = true;
    // Scale and opacity both last 2.4 s: the steps here are 0.25 + 0.15 + 2.0, those of the
    // opacity 2.0 + 0.4. Keep the sums equal when changing one, as process() hides the message
    // when the opacity ends.
    _celebration_scale.start(0.75, {{1.12, 0.25, QEasingCurve::OutBack},
                                    {1.0, 0.15, QEasingCurve::InOutSine},
                                    {1.0, 1.6 + 0.4, QEasingCurve::Linear}});
    _celebration_alpha.start(
        1.0, {{1.0, 0.25 + 0.15 + 1.6, QEasingCurve::Linear}, {0.0, 0.4, QEasingCurve::Linear}});
    Q_EMIT celebration_changed();
}

void ArenaHud::flash_damage_vignette() {
    // A further hit during the fade starts it again from 0.34.
    _vignette.start(0.34, {{0.0, 0.32, QEasingCurve::Linear}});
    Q_EMIT vignette_changed();
}

QList<QObject*> ArenaHud::rows() const {
    QList<QObject*> list;
    list.reserve(static_cast<qsizetype>(_rows.size()));
    for (LeaderboardRow* r : _rows) {
        list.append(r);
    }
    return list;
}

void ArenaHud::update_leaderboard(const std::vector<LeaderboardEntry>& all_entries,
                                  const QString& player_id) {
    // The ranking comes cut to the top rows and the own row; a longer one is not drawn.
    const std::span<const LeaderboardEntry> entries(
        all_entries.data(), std::min(all_entries.size(), MAX_LEADERBOARD_ROWS));
    // Rows are reused and not removed: with five rows and three entries, the last two are hidden.
    // The list is signalled only when it grew, since the row objects otherwise stay the same.
    bool grew = false;
    while (_rows.size() < entries.size()) {
        _rows.push_back(new LeaderboardRow(this));
        grew = true;
    }
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        LeaderboardRow* row = _rows[i];
        if (i < entries.size()) {
            const LeaderboardEntry& e = entries[i];
            row->set_shown(true);
            // An empty player id marks no row as the player's own, even if an entry's id is empty
            // too.
            row->setup(static_cast<int>(e.rank), e.name, e.score,
                       !player_id.isEmpty() && e.id == player_id);
        } else {
            row->set_shown(false);
        }
    }
    if (grew) {
        Q_EMIT rows_changed();
    }
}

void ArenaHud::on_reconnecting_changed(bool reconnecting) {
    const bool was = _reconnect_visible;
    _reconnect_visible = reconnecting;
    if (was != reconnecting) {
        Q_EMIT reconnect_changed();
    }
    // Only the change from reconnecting to connected is celebrated; a repeated false stays silent.
    if (was && !reconnecting) {
        show_celebration(_t(QStringLiteral("net_reconnected")));
    }
}

void ArenaHud::on_mute_changed(bool muted) {
    _muted = muted;
    _sound_text = _t(muted ? QStringLiteral("pause_sound_off") : QStringLiteral("pause_sound_on"));
    Q_EMIT texts_changed();
}

QColor ArenaHud::boost_color() const {
    return _boost_allowed ? rgb(0.95, 0.52, 0.08, 0.9) : rgb(0.55, 0.55, 0.62, 0.72);
}

void ArenaHud::set_boost_state(bool allowed, bool in_effect) {
    if (allowed != _boost_allowed) {
        _boost_allowed = allowed;
        Q_EMIT boost_changed();
    }
    // The boost in effect is announced through score_changed, not boost_changed, so bindings to it
    // must listen there.
    if (in_effect != _boost_in_effect) {
        _boost_in_effect = in_effect;
        Q_EMIT score_changed();
    }
}

// Can be called each frame, as it signals only on a new text or when the panel first appears. It
// leaves the button alone, so a request already sent stays marked busy.
void ArenaHud::show_respawn(double seconds_left) {
    const double left = std::max(0.0, seconds_left);
    const QString text = left > 0.1 ? _t(QStringLiteral("respawn_wait"), {left})
                                    : _t(QStringLiteral("respawn_soon"));
    if (!_respawn_visible || text != _respawn_countdown) {
        _respawn_visible = true;
        _respawn_countdown = text;
        Q_EMIT respawn_changed();
    }
}

// Also makes the button usable again after set_respawn_busy(), ready for the next death.
void ArenaHud::hide_respawn() {
    _respawn_visible = false;
    _respawn_enabled = true;
    _respawn_button_text = _t(QStringLiteral("respawn_btn"));
    Q_EMIT respawn_changed();
}

void ArenaHud::set_respawn_busy() {
    _respawn_enabled = false;
    _respawn_button_text = _t(QStringLiteral("respawn_busy"));
    Q_EMIT respawn_changed();
}

void ArenaHud::set_pause_visible(bool shown) {
    if (shown != _pause_visible) {
        _pause_visible = shown;
        Q_EMIT pause_changed();
    }
}

// Shares the pause panel's signal; there is none for the code alone.
void ArenaHud::set_invite_code(const QString& code) {
    if (code != _invite_code) {
        _invite_code = code;
        Q_EMIT pause_changed();
    }
}

// This text and the two below are translated on each read and not stored in _texts.
QString ArenaHud::invite_text() const {
    return _t(QStringLiteral("pause_invite_code"));
}

QString ArenaHud::copy_text() const {
    return _t(QStringLiteral("btn_copy"));
}

QString ArenaHud::room_closed_text() const {
    return _t(QStringLiteral("room_closed"));
}

void ArenaHud::set_readout(int link_ms, int fps) {
    // Zero or less means no measurement yet and shows a dash, as when the match opens.
    const QString link = link_ms > 0 ? QString::number(link_ms) : QStringLiteral("–");
    const QString text = _t(QStringLiteral("hud_readout"), {link, fps});
    if (text != _readout_text) {
        _readout_text = text;
        Q_EMIT readout_changed();
    }
}

void ArenaHud::show_room_closed() {
    _room_closed = true;
    Q_EMIT room_closed_changed();
}

// Advances animations and timers by one frame, signalling those still active. While _frozen is
// set, nothing moves, timers included.
void ArenaHud::process(double dt) {
    if (_frozen) {
        return;
    }
    const double step = std::max(0.0, dt);
    if (_badge.running()) {
        _badge.advance(step);
        Q_EMIT badge_changed();
    }
    // A negative value means no hide is pending, so the badge is hidden once, on the frame that
    // crosses zero.
    if (_eat_hide_in >= 0) {
        _eat_hide_in -= step;
        if (_eat_hide_in < 0) {
            _eat_visible = false;
            Q_EMIT eat_changed();
        }
    }
    if (_combo_pop.running()) {
        _combo_pop.advance(step);
        Q_EMIT combo_changed();
    }
    if (_combo_timer > 0) {
        // The combo window runs on clamp_dt(dt), unlike the animations, which use step.
        _combo_timer -= clamp_dt(dt);
        if (_combo_timer <= 0) {
            _combo_timer = 0;
            _eat_combo = 0;
            if (_combo_visible) {
                _combo_visible = false;
                Q_EMIT combo_changed();
            }
        }
    }
    if (_celebration_visible) {
        _celebration_scale.advance(step);
        // The opacity decides the end: when it has no steps left, the message is hidden.
        if (!_celebration_alpha.advance(step)) {
            _celebration_visible = false;
        }
        Q_EMIT celebration_changed();
    }
    if (_vignette.running()) {
        _vignette.advance(step);
        Q_EMIT vignette_changed();
    }
    if (_hint_exists) {
        _hint_age += step;
        // During the hold the formula exceeds 1 and is clamped, so the hint stays opaque; halfway
        // through the fade it gives 0.5.
        const double opacity = std::clamp(1.0 - (_hint_age - HINT_HOLD_S) / HINT_FADE_S, 0.0, 1.0);
        if (_hint_age >= HINT_HOLD_S + HINT_FADE_S) {
            // Only setup() brings the hint back.
            _hint_exists = false;
            Q_EMIT hint_changed();
        } else if (opacity != _hint_opacity) {
            _hint_opacity = opacity;
            Q_EMIT hint_changed();
        }
    }
}

} // namespace gw
