/*
 * Runs one WebSocket as a state machine stepped by process. Arriving frames go to _receive, which
 * offers them to the host as ticks and queues the rest; process then reads the socket's state and
 * handles the connected edge, the queued frames, the silence watchdog or the retry timer. Messages
 * go out at once while the link is open, else those that may wait are queued until the connected
 * edge has sent auth and any rejoin. _should_keep_connected decides whether a closed link is
 * retried: connecting sets it, disconnecting clears it. The room state is shared with the owner.
 */
#include "network/RealtimeLink.h"

#include "core/Clock.h"

#include <QDebug>
#include <QUrl>
#include <QWebSocket>
#include <algorithm>

namespace gw {

RealtimeLink::RealtimeLink(Clock& clock, RoomState& room, Host& host, QObject* parent)
    : QObject(parent)
    , _clock(clock)
    , _room(room)
    , _host(host) {}

RealtimeLink::~RealtimeLink() {
    // The host may be gone already (it usually owns this link), so only the socket goes.
    if (_ws) {
        // Disconnected first, so that nothing the abort sets off can reach _receive, which calls
        // the host.
        _ws->disconnect(this);
        _ws->abort();
    }
}

QString RealtimeLink::url() const {
    QUrl u;
    u.setScheme(QStringLiteral("ws"));
    u.setHost(_host.link_host());
    u.setPort(_host.link_port());
    u.setPath(QStringLiteral("/ws"));
    return u.toString();
}

RealtimeLink::State RealtimeLink::_read_state() const {
    if (!_ws) {
        return State::Closed;
    }
    switch (_ws->state()) {
    case QAbstractSocket::ConnectedState:
        return State::Open;
    case QAbstractSocket::UnconnectedState:
        return State::Closed;
    case QAbstractSocket::ClosingState:
        return State::Closing;
    // Host lookup counts as opening too, so the open timeout covers a name that never resolves.
    default:
        return State::Opening;
    }
}

void RealtimeLink::_clear_received() {
    // Queued frames and folded ticks go together, so nothing from a dropped connection is handled
    // as if it came from the next one.
    _incoming.clear();
    _incoming_bytes = 0;
    _host.discard_frame_ticks();
}

void RealtimeLink::_receive(QByteArray frame) {
    // Any frame, tick or not, restarts the watchdog's count of silence.
    _last_packet_time_ms = _clock.monotonic_ms();
    ++_stats.frames_received;
    ++_arrived_since_step;
    if (_host.take_tick_frame(frame)) {
        return;
    }
    _incoming_bytes += frame.size();
    _incoming.push_back(std::move(frame));
    // Frames other than ticks are small and rare; a server that floods them loses the oldest.
    while (_incoming_bytes > MAX_INCOMING_BYTES && _incoming.size() > 1) {
        // With 400000 and 100000 bytes queued, a frame of 30000 makes 530000, above 524288, so the
        // oldest goes and 130000 remain. The newest frame is kept even if it is too large alone.
        _incoming_bytes -= _incoming.front().size();
        _incoming.pop_front();
        ++_stats.frames_dropped;
    }
}

// Leaves _state as it was; the caller reads it again once a new socket is there.
void RealtimeLink::_drop_socket() {
    _clear_received();
    if (_ws) {
        _ws->disconnect(this);
        _ws->abort();
        _ws.reset();
    }
}

void RealtimeLink::process(double dt) {
    // 1. Poll: send what is pending, then read the state again.
    if (_state != State::Closed) {
        _flush();
        _state = _read_state();
    }

    if (_state == State::Open) {
        // The flag stays set after the edge, so later steps of the same connection go straight to
        // receiving.
        if (!_is_ws_connected) {
            _connected_edge();
        }
        // Receive. A handler may close or replace the link; that empties the buffer.
        _arrived_since_step = 0;
        while (!_incoming.empty()) {
            // The frame is moved out and its bytes taken off before the call, because a handler
            // that disconnects empties the queue and would leave a reference into it dangling.
            const QByteArray frame = std::move(_incoming.front());
            _incoming.pop_front();
            _incoming_bytes -= frame.size();
            _host.handle_frame(frame);
        }
        if (_host.has_frame_ticks()) {
            // After a rejoin only a tick shows that the room is running again, so the reconnecting
            // state lasts until one arrives.
            if (_room.is_reconnecting) {
                _room.is_reconnecting = false;
                Q_EMIT reconnecting_state_changed(false);
            }
            _host.finish_frame_ticks();
        } else if (_state == State::Open && !_room.current_room_id.isEmpty() &&
                   _last_packet_time_ms > 0 &&
                   _clock.monotonic_ms() - _last_packet_time_ms > TICK_TIMEOUT_MS) {
            // A silence of 4500 ms still passes and 4501 does not. Outside a room no ticks are
            // due, so silence there is no fault.
            qInfo().noquote() << "[NetworkManager] Tick timeout (>4.5s) - forcing reconnect";
            // A silent server may never answer a closing handshake, so the socket is cut.
            _ws->abort();
            _state = _read_state();
            _enter_reconnecting();
        }
    } else if (_state == State::Closed) {
        if (_is_ws_connected) {
            // After a watchdog cut this runs in a later step; _enter_reconnecting then finds the
            // state already set and leaves its timer running.
            _is_ws_connected = false;
            Q_EMIT connection_closed();
            qInfo().noquote() << "[NetworkManager] WebSocket Connection Closed";
            _enter_reconnecting();
        }
        if (_should_keep_connected) {
            // Only steps spent closed count, so the time an attempt takes to open is not part of
            // the wait. A lost link is retried after 1 s, and further attempts follow 2 s after
            // each failure. On a new link the timer is 0, so a failed first attempt is repeated in
            // the next step.
            _reconnect_timer -= dt;
            if (_reconnect_timer <= 0.0) {
                _reconnect_timer = RETRY_S;
                connect_websocket();
            }
        }
    } else if (_state == State::Opening) {
        _opening_time += dt;
        if (_opening_time >= OPEN_TIMEOUT_S) {
            qInfo().noquote() << "[NetworkManager] WebSocket open timed out (>10s) - retrying";
            ++_stats.open_timeouts;
            // Handled as a failed attempt: the link is closed and the reconnect timer retries.
            _ws->abort();
            _state = _read_state();
        }
    }
    // Closing: nothing else happens this frame.
}

void RealtimeLink::_connected_edge() {
    // Set before the signal, so listeners already see is_connected() as true.
    _is_ws_connected = true;
    ++_stats.connections;
    // Opening may take up to 10 s, longer than the watchdog allows, so the count of silence starts
    // anew here.
    _last_packet_time_ms = _clock.monotonic_ms();
    // Messages a listener sends while the edge runs join the queue, so auth always goes first.
    _in_connected_edge = true;
    Q_EMIT connected_to_server();
    qInfo().noquote() << QStringLiteral("[NetworkManager] WebSocket Connected to ws://%1:%2/ws")
                             .arg(_host.link_host())
                             .arg(_host.link_port());
    _send_now(_host.auth_message());
    // In a room the reconnecting state stays on until the first tick; outside one nothing more is
    // awaited, so it ends here.
    if (!_room.current_room_id.isEmpty()) {
        _send_now(_host.rejoin_message());
    } else if (_room.is_reconnecting) {
        _room.is_reconnecting = false;
        Q_EMIT reconnecting_state_changed(false);
    }
    _in_connected_edge = false;
    // Queued messages leave in the order they were sent, after auth and any rejoin.
    std::deque<QByteArray> queued;
    queued.swap(_pending_outgoing_messages);
    for (const QByteArray& m : queued) {
        _send_now(m);
    }
}

void RealtimeLink::_enter_reconnecting() {
    // A link closed on purpose is not announced as reconnecting, and a second loss neither
    // restarts the timer nor repeats the signal.
    if (!_should_keep_connected || _room.is_reconnecting) {
        return;
    }
    _room.is_reconnecting = true;
    _reconnect_timer = FIRST_RETRY_S;
    Q_EMIT reconnecting_state_changed(true);
}

void RealtimeLink::connect_websocket() {
    _should_keep_connected = true;
    // A closing link is not enough: its socket is cut and replaced below, without waiting for the
    // handshake to end.
    if (_state == State::Open || _state == State::Opening) {
        return;
    }
    _drop_socket();
    _ws = std::make_unique<QWebSocket>();
    // A larger message makes the socket close the connection, so it is seen as a lost link and not
    // as a dropped frame.
    _ws->setMaxAllowedIncomingMessageSize(MAX_INCOMING_BYTES);
    _ws->setMaxAllowedIncomingFrameSize(MAX_INCOMING_BYTES);
    _ws->setOutgoingFrameSize(OUTGOING_FRAME_BYTES);
    _ws->setReadBufferSize(MAX_INCOMING_BYTES);
    // Frames are only buffered here; the frame step handles them.
    connect(_ws.get(), &QWebSocket::textMessageReceived, this,
            [this](const QString& text) { _receive(text.toUtf8()); });
    _last_packet_time_ms = _clock.monotonic_ms();
    _opening_time = 0.0;
    ++_stats.connect_attempts;
    const QString address = url();
    qInfo().noquote() << QStringLiteral("[NetworkManager] Connecting to WebSocket: ") + address;
    _ws->open(QUrl(address));
    // An open that fails at once leaves the link closed; the reconnect timer retries it.
    _state = _read_state();
}

void RealtimeLink::disconnect_websocket() {
    // With both flags cleared, the step that sees the socket closed neither emits
    // connection_closed nor retries. The room id is kept, so a later connect rejoins the room.
    _should_keep_connected = false;
    _is_ws_connected = false;
    _room.is_reconnecting = false;
    _pending_outgoing_messages.clear();
    _clear_received();
    // Asks the socket itself, since _state may be as old as the last step.
    if (_ws && _read_state() != State::Closed) {
        _ws->close();
        _flush();
    }
    _state = _read_state();
    Q_EMIT reconnecting_state_changed(false);
}

// False during the connected edge, when a message that may not queue is dropped although the
// socket is open.
bool RealtimeLink::_is_open_for_sending() const {
    return _state == State::Open && !_in_connected_edge;
}

void RealtimeLink::_send_now(const QByteArray& message) {
    if (_ws) {
        _ws->sendTextMessage(QString::fromUtf8(message));
    }
}

void RealtimeLink::_flush() {
    if (_ws) {
        _ws->flush();
    }
}

void RealtimeLink::send(const QByteArray& message, bool may_queue) {
    if (_is_open_for_sending()) {
        _send_now(message);
        return;
    }
    if (!may_queue) {
        return;
    }
    _pending_outgoing_messages.push_back(message);
    // Does nothing to an attempt under way, so several sends share one. It also brings back a link
    // that was disconnected on purpose.
    connect_websocket();
}

bool RealtimeLink::unqueue(const QByteArray& message) {
    // Compares whole messages byte for byte; of several equal ones only the one queued first is
    // taken out.
    const auto it =
        std::find(_pending_outgoing_messages.begin(), _pending_outgoing_messages.end(), message);
    if (it == _pending_outgoing_messages.end()) {
        return false;
    }
    _pending_outgoing_messages.erase(it);
    return true;
}

void RealtimeLink::leave_room() {
    _paused_in_room = false;
    if (_is_open_for_sending()) {
        _send_now(_host.leave_message());
        _flush();
    }
    // With the id empty, the next connected edge sends no rejoin and the watchdog no longer cuts a
    // silent link. The link itself stays open.
    _room.current_room_id.clear();
    _room.current_invite_code.clear();
    _room.created_invite_code.clear();
    _room.has_resume_state = false;
    _room.resume_score = 15;
    _room.resume_key.clear();
    _room.is_reconnecting = false;
    Q_EMIT reconnecting_state_changed(false);
}

void RealtimeLink::notify_close_request() {
    if (!_room.current_room_id.isEmpty() && _state == State::Open) {
        _send_now(_host.leave_message());
        // Flushed before disconnecting, so that the leave goes ahead of the closing handshake.
        _flush();
    }
    disconnect_websocket();
}

void RealtimeLink::notify_background() {
    if (!_room.current_room_id.isEmpty() && _state == State::Open) {
        // The link and the room id are kept; this flag tells notify_resume that a leave was sent
        // and a rejoin is due.
        _paused_in_room = true;
        _send_now(_host.leave_message());
        _flush();
    }
}

void RealtimeLink::notify_resume() {
    if (!_paused_in_room || _room.current_room_id.isEmpty()) {
        return;
    }
    _paused_in_room = false;
    if (_state == State::Open) {
        // Not queued, because a connected edge sends its own rejoin and a queued one would repeat
        // it.
        send(_host.rejoin_message(), false);
    } else {
        // The room id is still set, so the connected edge sends the rejoin once the link opens.
        connect_websocket();
    }
}

} // namespace gw
