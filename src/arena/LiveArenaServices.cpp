/*
 * Connects the arena to the running network, audio and language managers. Calls from the arena are
 * passed on to the manager concerned, and the managers' signals are re-emitted as the arena's own.
 * Each manager is held by a guarded pointer that turns null when the manager is destroyed, so a
 * late call during shutdown does nothing or returns a fallback. The clipboard is the exception: it
 * comes from Qt at each call.
 */
#include "arena/LiveArenaServices.h"

#include "audio/AudioManager.h"
#include "localization/LocalizationManager.h"
#include "network/NetworkManager.h"

#include <QClipboard>
#include <QGuiApplication>

namespace gw {

// Taking references means all three managers must exist here; only later can a pointer become
// null.
LiveArenaServices::LiveArenaServices(NetworkManager& network, AudioManager& audio,
                                     LocalizationManager& lang, QObject* parent)
    : ArenaServices(parent)
    , _network(&network)
    , _audio(&audio)
    , _lang(&lang) {
    // Signals are joined directly to signals, with no slot between; Qt drops the connections when
    // either side is destroyed.
    connect(&network, &NetworkManager::game_tick_received, this,
            &ArenaServices::game_tick_received);
    connect(&network, &NetworkManager::reconnecting_state_changed, this,
            &ArenaServices::reconnecting_state_changed);
    connect(&network, &NetworkManager::room_join_failed, this, &ArenaServices::room_join_failed);
    connect(&audio, &AudioManager::mute_changed, this, &ArenaServices::mute_changed);
    // The arena's signal is emitted without the language; listeners can ask current_lang() for it.
    connect(&lang, &LocalizationManager::language_changed, this,
            [this](const QString&) { Q_EMIT language_changed(); });
}

QString LiveArenaServices::player_id() const {
    return _network ? _network->player_id : QString();
}

void LiveArenaServices::set_player_id(const QString& id) {
    if (_network) {
        _network->set_player_id(id);
    }
}

QString LiveArenaServices::nickname() const {
    return _network ? _network->nickname : QString();
}

bool LiveArenaServices::is_reconnecting() const {
    // Without a network this reads as not reconnecting, the same answer as for a settled
    // connection.
    return _network && _network->is_reconnecting;
}

QString LiveArenaServices::created_invite_code() const {
    return _network ? _network->created_invite_code : QString();
}

void LiveArenaServices::update_resume_state(const QVector3D& pos, qint64 score, double hp) {
    if (_network) {
        _network->update_resume_state(pos, score, hp);
    }
}

void LiveArenaServices::report_match_progress(qint64 score_gained, qint64 kills_gained,
                                              qint64 best_score, bool match_completed) {
    if (_network) {
        _network->report_match_progress(score_gained, kills_gained, best_score, match_completed);
    }
}

// The vertical part mz comes last, after angle and boost, and not beside mx and my.
void LiveArenaServices::send_input(qint64 seq, double mx, double my, double angle, bool boost,
                                   double mz) {
    if (_network) {
        _network->send_input(seq, mx, my, angle, boost, mz);
    }
}

void LiveArenaServices::send_eat_school(qint64 count) {
    if (_network) {
        _network->send_eat_school(count);
    }
}

void LiveArenaServices::send_respawn() {
    if (_network) {
        _network->send_respawn();
    }
}

void LiveArenaServices::leave_room() {
    if (_network) {
        _network->leave_room();
    }
}

void LiveArenaServices::open_screen(const QString& path) {
    if (_network) {
        // Emits the network manager's own signal on its behalf, so whoever listens there does the
        // switching of screens.
        Q_EMIT _network->screen_change_requested(path);
    }
}

void LiveArenaServices::play_sound(const QString& name, double pitch) {
    if (_audio) {
        _audio->play_sound(name, pitch);
    }
}

bool LiveArenaServices::is_muted() const {
    return _audio && _audio->is_muted();
}

void LiveArenaServices::toggle_mute() {
    if (_audio) {
        _audio->toggle_mute();
    }
}

QString LiveArenaServices::t(const QString& key, const QVariantList& args) const {
    // Without a language manager the key itself is returned and args go unused, so a label shows
    // its key instead of being blank.
    return _lang ? _lang->t(key, args) : key;
}

QString LiveArenaServices::current_lang() const {
    return _lang ? _lang->current_lang() : QStringLiteral("en");
}

void LiveArenaServices::toggle_language() {
    if (_lang) {
        _lang->toggle_language();
    }
}

void LiveArenaServices::copy_to_clipboard(const QString& text) {
    // The pointer is checked before use, so with no clipboard the text is dropped silently.
    if (QClipboard* board = QGuiApplication::clipboard()) {
        board->setText(text);
    }
}

} // namespace gw
