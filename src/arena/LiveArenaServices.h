/*
 * Declares the forwarding implementation of ArenaServices, which lets the arena work against the
 * interface alone. It owns none of the managers it is given.
 */
#pragma once

#include "arena/ArenaServices.h"

#include <QPointer>

namespace gw {

// Names are enough for the references and pointers here; the source file includes the full types
// for its calls.
class AudioManager;
class LocalizationManager;
class NetworkManager;

// The arena's services in a running game: the global network, sound and text services.
class LiveArenaServices final : public ArenaServices {
    Q_OBJECT

public:
    LiveArenaServices(NetworkManager& network, AudioManager& audio, LocalizationManager& lang,
                      QObject* parent = nullptr);

    QString player_id() const override;
    void set_player_id(const QString& id) override;
    QString nickname() const override;
    bool is_reconnecting() const override;
    QString created_invite_code() const override;
    void update_resume_state(const QVector3D& pos, qint64 score, double hp) override;
    void report_match_progress(qint64 score_gained, qint64 kills_gained, qint64 best_score,
                               bool match_completed) override;
    void send_input(qint64 seq, double mx, double my, double angle, bool boost, double mz) override;
    void send_eat_school(qint64 count) override;
    void send_respawn() override;
    void leave_room() override;
    void open_screen(const QString& path) override;

    // C++ picks a default argument by the static type of the call, so this 1.0 applies to calls
    // made through this class, not through ArenaServices.
    void play_sound(const QString& name, double pitch = 1.0) override;
    bool is_muted() const override;
    void toggle_mute() override;

    QString t(const QString& key, const QVariantList& args = {}) const override;
    QString current_lang() const override;
    void toggle_language() override;

    void copy_to_clipboard(const QString& text) override;

private:
    // QPointer neither owns nor keeps its target alive; it becomes null when the target is
    // destroyed, hence the check before each use.
    QPointer<NetworkManager> _network;
    QPointer<AudioManager> _audio;
    QPointer<LocalizationManager> _lang;
};

} // namespace gw
