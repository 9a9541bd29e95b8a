#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <QVector3D>
#include <deque>
#include <memory>

class QWebSocket;

namespace gw {

class Clock;

// Room membership and the state a reconnect resumes with; public fields of NetworkManager.
struct RoomState {
    QString current_room_id;
    QString current_invite_code;
    // The code of the private room this player created and is joining or playing in, so that it
    // can be shown to share with friends; empty otherwise, and cleared on leaving.
    QString created_invite_code;
    bool is_reconnecting = false;
    QVector3D resume_pos;
    qint64 resume_score = 15;
    double resume_hp = 100.0;
    bool has_resume_state = false;
    // The key of the fish the last room_joined gave; a rejoin shows it to resume that fish.
    QString resume_key;
};

// Counters of one link, for tools and diagnostics.
struct LinkStats {
    qint64 connect_attempts = 0;
    qint64 connections = 0; // connected edges; every one after the first is a reconnect
    qint64 open_timeouts = 0;
    qint64 frames_received = 0;
    // Queued non-tick frames given up because the queue outgrew the receive limit.
    qint64 frames_dropped = 0;
};

// The one WebSocket link to the game server and its per-frame step: connected and closed edges,
// the reconnect timer, the tick watchdog, the send rule with its queue and the lifecycle notices.
// The socket is event-driven; what it reports between frames is only buffered and is acted on in
// process(), so "one frame" means one call of process(). Game ticks are folded as they arrive
// (the host keeps one folded tick), other frames wait in a queue bounded by the receive limit, so
// a window that stops stepping for minutes holds about one tick's worth of memory.
class RealtimeLink : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 MAX_INCOMING_BYTES = 512 * 1024;
    static constexpr qint64 OUTGOING_FRAME_BYTES = 128 * 1024;
    static constexpr qint64 TICK_TIMEOUT_MS = 4500;
    static constexpr double FIRST_RETRY_S = 1.0;
    static constexpr double RETRY_S = 2.0;
    // A server that accepts the connection but never answers the upgrade would otherwise keep
    // the link opening forever, so an attempt gets this much frame time to open.
    static constexpr double OPEN_TIMEOUT_S = 10.0;

    // What the link needs from its owner: the server address, the messages it sends on its own
    // and the handling of what arrives.
    class Host {
    public:
        virtual QString link_host() const = 0;
        virtual int link_port() const = 0;
        virtual QByteArray auth_message() const = 0;
        virtual QByteArray rejoin_message() const = 0;
        virtual QByteArray leave_message() const = 0;
        // Called as a frame arrives: folds a game tick at once (and drops what is no message)
        // and says so; any other frame is queued for handle_frame in the next step.
        virtual bool take_tick_frame(QByteArrayView utf8) = 0;
        virtual void handle_frame(QByteArrayView utf8) = 0;
        virtual bool has_frame_ticks() const = 0;
        // Delivers the ticks folded since the last step.
        virtual void finish_frame_ticks() = 0;
        // Forgets the folded ticks of a link that was dropped.
        virtual void discard_frame_ticks() = 0;

    protected:
        ~Host() = default;
    };

    RealtimeLink(Clock& clock, RoomState& room, Host& host, QObject* parent = nullptr);
    ~RealtimeLink() override;

    QString url() const;

    void process(double dt);

    void connect_websocket();
    void disconnect_websocket();
    bool is_connected() const { return _is_ws_connected; }
    // The socket's state as the last step (or operation) saw it.
    bool is_closed() const { return _state == State::Closed; }
    bool keeps_connected() const { return _should_keep_connected; }

    // The send rule: at once when the link is open; otherwise queued (and the link opened) when
    // the message may queue, else dropped.
    void send(const QByteArray& message, bool may_queue);
    // Writes out what was sent now rather than when the event loop next runs, which on a slow
    // device is after the frame has been drawn.
    void flush() { _flush(); }
    // Takes a queued message back before it leaves (a request its sender gave up on); false
    // when it is not waiting.
    bool unqueue(const QByteArray& message);
    // Sends leave (never queued) and flushes it; clears the room and resume state.
    void leave_room();

    void notify_close_request();
    void notify_background();
    void notify_resume();

    const LinkStats& stats() const { return _stats; }
    // Frames that arrived since the last step.
    qint64 buffered_frame_count() const { return _arrived_since_step; }
    // Bytes of the queued non-tick frames; never above MAX_INCOMING_BYTES but for one frame.
    qint64 buffered_bytes() const { return _incoming_bytes; }
    qsizetype pending_count() const {
        return static_cast<qsizetype>(_pending_outgoing_messages.size());
    }

Q_SIGNALS:
    void connected_to_server();
    void connection_closed();
    void reconnecting_state_changed(bool is_reconnecting);

private:
    enum class State { Closed, Opening, Open, Closing };

    State _read_state() const;
    bool _is_open_for_sending() const;
    void _send_now(const QByteArray& message);
    void _flush();
    void _enter_reconnecting();
    void _connected_edge();
    void _drop_socket();
    void _receive(QByteArray frame);
    void _clear_received();

    Clock& _clock;
    RoomState& _room;
    Host& _host;

    std::unique_ptr<QWebSocket> _ws;
    // The socket's state as last read by the frame step (or changed by this class since).
    State _state = State::Closed;
    bool _in_connected_edge = false;
    std::deque<QByteArray> _incoming;
    qint64 _incoming_bytes = 0;
    qint64 _arrived_since_step = 0;

    bool _is_ws_connected = false;
    bool _should_keep_connected = false;
    double _reconnect_timer = 0.0;
    // Frame time spent opening since the current attempt started.
    double _opening_time = 0.0;
    qint64 _last_packet_time_ms = 0;
    std::deque<QByteArray> _pending_outgoing_messages;
    bool _paused_in_room = false;
    LinkStats _stats;
};

} // namespace gw
