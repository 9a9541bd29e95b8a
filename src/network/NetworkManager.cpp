/*
 * Keeps the session, room and join state in step while the session object, the web API and the
 * realtime link do the actual work. Outgoing actions update the state, build a message from it and
 * pass it to the link. Incoming frames come back through take_tick_frame or handle_frame, which
 * change the state and emit signals, while ticks gather in a folder until finish_frame_ticks emits
 * them as one. process() has to run every frame, since it drives the link and counts how long a
 * join has gone unanswered.
 */
#include "network/NetworkManager.h"

#include "core/Clock.h"
#include "network/RealtimeMessages.h"
#include "network/RoomInfo.h"
#include "network/TickFolder.h"
#include "platform/CredentialStore.h"
#include "platform/NativePlugin.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

#ifndef GILLWICK_SERVER_HOST
#define GILLWICK_SERVER_HOST "127.0.0.1"
#endif

namespace gw {

QString NetworkManager::default_server_host() {
    return QString::fromUtf8(GILLWICK_SERVER_HOST);
}

// The base classes with the session and room fields are built before the members, so the session
// and the link can already be given *this. `_web` stays null until the last line of the body, so
// nothing that forwards to it may run earlier.
NetworkManager::NetworkManager(CredentialStore& credentials, Clock& clock, QObject* parent)
    : QObject(parent)
    , _clock(clock)
    , _session(*this, credentials)
    , _link(clock, *this, *this) {
    connect(&_link, &RealtimeLink::connected_to_server, this, &NetworkManager::connected_to_server);
    connect(&_link, &RealtimeLink::connection_closed, this, &NetworkManager::connection_closed);
    connect(&_link, &RealtimeLink::reconnecting_state_changed, this,
            &NetworkManager::reconnecting_state_changed);
    _web = new WebApi(*this, NativePluginHost::instance());
}

NetworkManager::~NetworkManager() = default;

void NetworkManager::set_active_fish_hooks(std::function<QString()> get,
                                           std::function<void(const QString&)> set) {
    _session.set_active_fish_hooks(std::move(get), std::move(set));
}

QString NetworkManager::active_fish_id() const {
    return _session.active_fish_id();
}

void NetworkManager::set_player_id(const QString& id) {
    // Both auth_ok and room_joined may report the id, often the same one; bindings are told only
    // when it differs.
    if (player_id == id) {
        return;
    }
    player_id = id;
    Q_EMIT session_changed();
}

// Session -----------------------------------------------------------------------------------

bool NetworkManager::load_session() {
    const bool returning = _session.load();
    // Sent whatever load() returned, so bindings reread the fields for a new player as well as a
    // returning one.
    Q_EMIT session_changed();
    return returning;
}

void NetworkManager::save_session() {
    _session.save();
    Q_EMIT session_changed();
    _web->after_session_save();
}

// Room, invite and resume data go together with the identity, so the next player cannot rejoin the
// last one's room: send_ws_rejoin does nothing while current_room_id is empty. Ending the join
// wait here also keeps _count_join_wait from reporting a time-out after the session is gone.
void NetworkManager::clear_session() {
    _session.clear();
    current_room_id.clear();
    current_invite_code.clear();
    created_invite_code.clear();
    created_room_codes.clear();
    _end_join_wait();
    has_resume_state = false;
    resume_key.clear();
    Q_EMIT session_changed();
}

void NetworkManager::set_dnd_mode(bool enabled) {
    dnd_mode = enabled;
    save_session();
}

// Ends with the same two steps as save_session, so a fresh guest identity also gets the web API's
// work after a save.
void NetworkManager::make_local_guest_identity(const QString& custom_nick) {
    _session.make_guest_identity(custom_nick, _rng);
    Q_EMIT session_changed();
    _web->after_session_save();
}

void NetworkManager::report_match_progress(qint64 score_gained, qint64 kills_gained,
                                           qint64 best_score, bool match_completed) {
    // The server is sent the gains the session returns, not the raw arguments, so any adjustment
    // made there holds for both sides. The best score and the completed flag go on as given.
    const auto gain =
        _session.add_local_progress(score_gained, kills_gained, best_score, match_completed);
    Q_EMIT session_changed();
    _web->after_session_save();
    _web->report_progress_to_server(gain.score_gained, gain.kills_gained, best_score,
                                    match_completed);
}

// Web API ----------------------------------------------------------------------------------

void NetworkManager::guest_login(const QString& custom_nick) {
    _web->guest_login(custom_nick);
}

void NetworkManager::login_with_firebase_google(const QString& id_token,
                                                const QString& preferred_nick, QObject* context,
                                                ResultCallback callback) {
    _web->login_with_firebase_google(id_token, preferred_nick, context, std::move(callback));
}

void NetworkManager::set_nickname(const QString& new_nickname, QObject* context,
                                  OkCallback callback) {
    _web->set_nickname(new_nickname, context, std::move(callback));
}

void NetworkManager::fetch_user_profile(QObject* context, ResultCallback callback) {
    _web->fetch_user_profile(context, std::move(callback));
}

void NetworkManager::fetch_online_count(QObject* context, OkCallback done) {
    _web->fetch_online_count(context, std::move(done));
}

void NetworkManager::fetch_rooms(QObject* context, RoomsCallback callback) {
    _web->fetch_rooms(context, std::move(callback));
}

void NetworkManager::create_room(const QString& room_name, qint64 max_players, qint64 bot_count,
                                 const QString& invite_code, QObject* context,
                                 ResultCallback callback) {
    _web->create_room(room_name, max_players, bot_count, invite_code, context, std::move(callback));
}

void NetworkManager::fetch_notifications_http(QObject* context, ListCallback callback,
                                              qint64 limit) {
    _web->fetch_notifications_http(context, std::move(callback), limit);
}

void NetworkManager::register_fcm_token_http(const QString& token) {
    _web->register_fcm_token_http(token);
}

void NetworkManager::logout() {
    _web->logout();
}

bool NetworkManager::sign_in_expired() const {
    return _web->sign_in_refused();
}

bool NetworkManager::take_expired_notice() {
    return _web->take_expired_notice();
}

void NetworkManager::setup_push_notifications() {
#ifdef Q_OS_ANDROID
    _web->setup_push_notifications(true);
#else
    _web->setup_push_notifications(false);
#endif
}

void NetworkManager::set_active_fish_id(const QString& fish_id) {
    _session.set_active_fish_id(fish_id);
}

void NetworkManager::set_fish_catalogue_hooks(std::function<void()> apply_rules,
                                              std::function<void()> fetch_list) {
    _web->set_fish_catalogue_hooks(std::move(apply_rules), std::move(fetch_list));
}

void NetworkManager::set_plugin_host(NativePluginHost& plugins) {
    _web->set_plugin_host(plugins);
}

// Realtime link ----------------------------------------------------------------------------

void NetworkManager::process(double dt) {
    // The link goes first so that an answer handled in this step ends the wait before the step's
    // time is counted against it.
    _link.process(dt);
    _count_join_wait(dt);
}

void NetworkManager::connect_websocket() {
    _link.connect_websocket();
}

void NetworkManager::disconnect_websocket() {
    _link.disconnect_websocket();
}

bool NetworkManager::is_connected_to_server() const {
    return _link.is_connected();
}

// Records what a later rejoin message tells the server about the player's fish. Score and health
// are held to their ranges: a score of 7 is stored as 15, a health of 140 as 100 and one of 3 as
// 15.
void NetworkManager::update_resume_state(const QVector3D& pos, qint64 sc, double cur_hp) {
    // A value that is not a number keeps the previous one: std::clamp lets NaN through, and a
    // rejoin would carry it (or 0) to the server.
    const auto finite_or = [](float v, float previous) {
        return std::isfinite(v) ? v : previous;
    };
    // Each axis is judged alone: (NaN, 2, 3) arriving over (5, 5, 5) gives (5, 2, 3).
    resume_pos = QVector3D(finite_or(pos.x(), resume_pos.x()), finite_or(pos.y(), resume_pos.y()),
                           finite_or(pos.z(), resume_pos.z()));
    resume_score = std::max<qint64>(15, sc);
    // Infinity is turned away here too; the clamp would make it a full 100.
    if (std::isfinite(cur_hp)) {
        resume_hp = std::clamp(cur_hp, 15.0, 100.0);
    }
    has_resume_state = true;
}

// A new join must not carry over the score or key of the room before. The old position and health
// stay in their fields, but has_resume_state marks them as not current until update_resume_state
// runs again.
void NetworkManager::_reset_resume_for_join() {
    has_resume_state = false;
    resume_score = 15;
    resume_key.clear();
}

// The invite code is kept because rejoin_message sends it again after a lost connection.
// current_room_id is not touched here; it changes when the server answers with room_joined.
void NetworkManager::join_room(const QString& room_id, const QString& invite_code) {
    current_invite_code = invite_code;
    created_invite_code.clear();
    _reset_resume_for_join();
    connect_websocket();
    _start_join_wait(wire::join(room_id, active_fish_id(), invite_code));
}

void NetworkManager::quick_match() {
    // Without this, a rejoin after the quick match would present the code of an earlier private
    // room.
    current_invite_code.clear();
    created_invite_code.clear();
    _reset_resume_for_join();
    connect_websocket();
    _start_join_wait(wire::quick_match(active_fish_id()));
}

void NetworkManager::_start_join_wait(const QByteArray& request) {
    // A newer request replaces an unanswered one that is still queued.
    if (is_joining()) {
        _link.unqueue(_join_request);
    }
    // The exact bytes are kept because unqueue() needs them to find this request if it is replaced
    // or times out.
    _join_request = request;
    _join_waited_s = 0.0;
    _link.send(request, true);
}

void NetworkManager::_count_join_wait(double dt) {
    if (!is_joining()) {
        return;
    }
    // A negative step is counted as 0: a total below zero would read as "no join waiting" and the
    // time-out would never come. The limit itself still counts as waiting, so with 12 s and steps
    // of 0.5 s the 24th step waits on and the 25th gives up.
    _join_waited_s += std::max(0.0, dt);
    if (_join_waited_s <= join_time_limit_s) {
        return;
    }
    // The wait and the stored request are cleared before the signal, so a slot that joins again at
    // once starts a new wait that nothing here wipes out afterwards.
    _end_join_wait();
    // A request still queued would otherwise pull the player into a room long after they gave
    // up; one already sent may still be answered, and room_joined is then taken as usual.
    _link.unqueue(_join_request);
    _join_request.clear();
    qInfo().noquote() << QStringLiteral("[NetworkManager] Join got no answer in %1 s - giving up")
                             .arg(join_time_limit_s);
    Q_EMIT room_join_failed(QString(JOIN_TIMED_OUT));
}

// Works on its own copy of the list. A code already in a record wins over the stored one, and
// records of rooms this player did not create pass through unchanged.
QVariantList NetworkManager::with_created_codes(QVariantList rooms) const {
    if (created_room_codes.isEmpty()) {
        return rooms;
    }
    for (QVariant& v : rooms) {
        QVariantMap r = v.toMap();
        const auto code =
            created_room_codes.constFind(r.value(QStringLiteral("roomId")).toString());
        if (code != created_room_codes.constEnd() &&
            r.value(QStringLiteral("inviteCode")).toString().isEmpty()) {
            r.insert(QStringLiteral("inviteCode"), *code);
            // toMap() gave a copy, so the changed record has to be written back into the list.
            v = r;
        }
    }
    return rooms;
}

void NetworkManager::leave_room() {
    // Leaving while a join is unanswered is the player's choice, so no time-out failure may follow
    // it.
    _end_join_wait();
    _link.leave_room();
}

// Built from the fields as they are at the time of the call, so a changed nickname, fish or token
// is in the next authentication.
QByteArray NetworkManager::auth_message() const {
    return wire::auth(player_id, nickname, active_fish_id(), jwt_token);
}

QByteArray NetworkManager::rejoin_message() const {
    return wire::rejoin(current_room_id, active_fish_id(), current_invite_code, has_resume_state,
                        resume_score, resume_hp, resume_pos.x(), resume_pos.y(), resume_pos.z(),
                        resume_key);
}

QByteArray NetworkManager::leave_message() const {
    return wire::leave();
}

void NetworkManager::send_ws_auth() {
    _link.send(auth_message(), true);
}

void NetworkManager::send_ws_rejoin() {
    if (current_room_id.isEmpty()) {
        return;
    }
    _link.send(rejoin_message(), false);
}

void NetworkManager::send_respawn() {
    _link.send(wire::respawn(), true);
}

void NetworkManager::send_eat_school(qint64 count) {
    // Without a connection the report is dropped rather than handed to the link, as is a count of
    // zero or less.
    if (!_link.is_connected() || count <= 0) {
        return;
    }
    _link.send(wire::eat_school(count), false);
}

// `mz` stands last here because it has a default, but wire::input takes it right after `my`.
// Numbers and bool convert silently, so a mixed-up order would still compile.
void NetworkManager::send_input(qint64 seq, double mx, double my, double angle, bool boost,
                                double mz) {
    if (!_link.is_connected()) {
        return;
    }
    _link.send(wire::input(seq, mx, my, mz, angle, boost, _clock.monotonic_ms()), false);
    // Steering is the one message whose delay the player feels: it leaves before the frame is
    // drawn, and the prediction counts its time from now.
    _link.flush();
}

void NetworkManager::notify_close_request() {
    _link.notify_close_request();
}

void NetworkManager::notify_background() {
    _link.notify_background();
}

void NetworkManager::notify_resume() {
    _link.notify_resume();
}

// Received frames ---------------------------------------------------------------------------

bool NetworkManager::take_tick_frame(QByteArrayView utf8) {
    // A frame answered with false is decoded again by handle_frame, so nothing may be changed for
    // it here.
    ServerMessage m = decode_server_message(utf8);
    if (m.action == ServerAction::GameTick) {
        ++_ticks_received;
        _frame_ticks.add(std::move(m.tick), player_id);
        return true;
    }
    // What is no message needs no queue; the rest is handled in order in the next step.
    return m.action == ServerAction::Ignored;
}

void NetworkManager::handle_frame(QByteArrayView utf8) {
    ServerMessage m = decode_server_message(utf8);
    switch (m.action) {
    case ServerAction::Ignored:
        return;
    case ServerAction::AuthOk:
        if (m.player_id) {
            set_player_id(*m.player_id);
        }
        qInfo().noquote() << QStringLiteral("[NetworkManager] WebSocket Auth OK. PlayerId: ") +
                                 player_id;
        return;
    case ServerAction::RoomJoined: {
        // The wait ends and the room fields are filled before room_joined is emitted, so slots
        // that read them directly see the new room. A missing player id keeps the present one, and
        // a missing fish id falls back to the active fish.
        _end_join_wait();
        current_room_id = m.room_id;
        resume_key = m.resume_key;
        if (m.player_id) {
            set_player_id(*m.player_id);
        }
        const QString fish = m.fish_id.value_or(active_fish_id());
        qInfo().noquote() << QStringLiteral(
                                 "[NetworkManager] Room Joined. RoomId: %1, PlayerId: %2")
                                 .arg(current_room_id, player_id);
        Q_EMIT room_joined(current_room_id, player_id, fish);
        return;
    }
    case ServerAction::JoinError:
        // Ended before the signal, so this join cannot fail a second time through the time limit,
        // and a slot may start another.
        _end_join_wait();
        qInfo().noquote() << QStringLiteral("[NetworkManager] Join error: ") + m.message;
        created_invite_code.clear();
        Q_EMIT room_join_failed(m.message);
        return;
    case ServerAction::RoomsList:
        // The decoder took them as RoomInfo does the rooms of /api/rooms.
        Q_EMIT rooms_updated(with_created_codes(m.rooms));
        return;
    case ServerAction::GameTick:
        // A tick that comes this way is counted and folded just as in take_tick_frame, and still
        // waits for finish_frame_ticks.
        ++_ticks_received;
        _frame_ticks.add(std::move(m.tick), player_id);
        return;
    case ServerAction::LeftRoom:
        // With no room id, send_ws_rejoin has nothing to send, so a room that was left is not
        // entered again.
        current_room_id.clear();
        resume_key.clear();
        created_invite_code.clear();
        return;
    case ServerAction::Notification:
        Q_EMIT notification_received(m.notification);
        return;
    }
}

void NetworkManager::finish_frame_ticks() {
    if (_frame_ticks.empty()) {
        return;
    }
    // Taken into a local before the signal, so a slot that discards the waiting ticks cannot
    // change the one being delivered. Three ticks folded together raise the received count by 3
    // and the delivered count by 1.
    const GameTick folded = _frame_ticks.take();
    ++_ticks_delivered;
    Q_EMIT game_tick_received(folded);
}

} // namespace gw
