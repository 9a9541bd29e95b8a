#pragma once

#include "network/GameTick.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVector3D>

namespace gw {

// What the arena asks of the global services, gathered behind one interface so the match
// controller can be tested headless against a recording fake. LiveArenaServices forwards to the
// real services and relays their signals.
class ArenaServices : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Network session and room.
    virtual QString player_id() const = 0;
    virtual void set_player_id(const QString& id) = 0;
    virtual QString nickname() const = 0;
    virtual bool is_reconnecting() const = 0;
    // The invite code of a room this player created and is in now; empty elsewhere.
    virtual QString created_invite_code() const = 0;
    virtual void update_resume_state(const QVector3D& pos, qint64 score, double hp) = 0;
    virtual void report_match_progress(qint64 score_gained, qint64 kills_gained, qint64 best_score,
                                       bool match_completed) = 0;
    // The input message is the only thing the per-frame loop hands out.
    virtual void send_input(qint64 seq, double mx, double my, double angle, bool boost,
                            double mz) = 0;
    virtual void send_eat_school(qint64 count) = 0;
    virtual void send_respawn() = 0;
    // Leaves the room and forgets it, so the link does not rejoin it.
    virtual void leave_room() = 0;
    virtual void open_screen(const QString& path) = 0;

    // Sound.
    virtual void play_sound(const QString& name, double pitch = 1.0) = 0;
    virtual bool is_muted() const = 0;
    virtual void toggle_mute() = 0;

    // Texts.
    virtual QString t(const QString& key, const QVariantList& args = {}) const = 0;
    virtual QString current_lang() const = 0;
    virtual void toggle_language() = 0;

    // Operating system.
    virtual void copy_to_clipboard(const QString& text) = 0;

Q_SIGNALS:
    void game_tick_received(const gw::GameTick& tick);
    void language_changed();
    void mute_changed(bool muted);
    void reconnecting_state_changed(bool reconnecting);
    void room_join_failed(const QString& message);
};

} // namespace gw
