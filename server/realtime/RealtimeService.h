#pragma once

#include "server/ConnectionLimits.h"
#include "server/RateLimiter.h"
#include "server/realtime/TickEncoder.h"

#include "core/Rng.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QTimer>
#include <memory>
#include <vector>

class QTcpSocket;
class QWebSocket;

namespace gw {

class AccountDirectory;
class WorkerPool;
class NotificationHub;
class Room;
class RoomRegistry;

// The realtime protocol: one WebSocket per client, room membership, steering input, and a game
// tick for every room member at the tick rate.
class RealtimeService : public QObject {
    Q_OBJECT
public:
    // Client messages are small; anything larger is dropped by closing that one link.
    static constexpr qint64 MAX_INCOMING_BYTES = 16 * 1024;
    // A client may send this many messages per second (with a burst of twice as many); more are
    // dropped unread.
    static constexpr double MESSAGES_PER_SECOND = 120.0;
    // A link that has messages dropped in this many one-second windows in a row, at least
    // FLOOD_DROPS in each, is closed (1008): a flood costs its sender the link, not the server
    // its time.
    static constexpr int FLOOD_WINDOWS = 3;
    static constexpr int FLOOD_DROPS = 30;
    // The smallest share of the unsent budget a link keeps when the budget is tight.
    static constexpr qint64 MIN_UNSENT_SHARE = 64 * 1024;
    static constexpr qsizetype PLAYER_ID_LENGTH = 64;
    static constexpr int MAX_RESUME_SCORE = 5000;
    // Wrong invite codes allowed per link and per address in each window of this length; then
    // every code is refused until the window ends.
    static constexpr int CODE_TRIES_PER_LINK = 5;
    static constexpr int CODE_TRIES_PER_ADDRESS = 20;
    static constexpr qint64 CODE_TRY_WINDOW_MS = 60000;
    // A link that has not signed in by then is closed, so idle sockets cannot pile up.
    static constexpr qint64 AUTH_TIME_LIMIT_MS = 15000;

    RealtimeService(RoomRegistry& rooms, NotificationHub& notifications, int tick_rate,
                    std::uint64_t seed, QObject* parent = nullptr);
    ~RealtimeService() override;

    void set_account_directory(const AccountDirectory* accounts) { _accounts = accounts; }

    // Takes over an opened WebSocket and, when given, the TCP socket under it; with worker
    // threads, the pair moves to one of them for good.
    void accept(QWebSocket* socket, QTcpSocket* tcp = nullptr);
    // Rooms are stepped, and links served, on this many threads (0: one per core; 1: all on
    // the calling thread). Set before the first link opens.
    void set_threads(int threads);
    int thread_count() const;
    // Links per thread: the service's own first, then each worker's.
    std::vector<int> links_per_thread() const;
    // Starts sending ticks at the tick rate.
    void start();
    // One tick: advances every room by 1 / tick rate and sends the ticks.
    void tick();

    int tick_rate() const { return _tick_rate; }
    void set_auth_time_limit_ms(qint64 ms) { _auth_time_limit_ms = ms; }
    // A link over its unsent allowance skips ticks, lobby lists and notifications until it
    // drains (then it gets the full food list and the room list again); one that stays over
    // is cut off.
    void set_limits(const ConnectionLimits& limits) { _limits = limits; }
    // What every link together holds unsent, as of the last tick.
    qint64 unsent_bytes() const { return _unsent_total; }
    // Holds back every frame sent on links opened from now on by lag ± jitter ms, in order.
    void set_fake_lag(int lag_ms, int jitter_ms) {
        _fake_lag_ms = lag_ms;
        _fake_jitter_ms = jitter_ms;
    }
    int connection_count() const { return int(_connections.size()); }

private:
    struct Connection;
    // One room's tick: its members, and the frames written for them.
    struct RoomWork {
        Room* room;
        std::vector<Connection*> members;
        bool full_due = false;
        QString full;
        QString added;
    };

    void _on_text(Connection& c, const QString& text);
    void _handle_auth(Connection& c, const QJsonObject& msg);
    void _handle_join(Connection& c, const QJsonObject& msg);
    void _handle_quick_match(Connection& c, const QJsonObject& msg);
    void _handle_rejoin(Connection& c, const QJsonObject& msg);
    void _handle_input(Connection& c, const QJsonObject& msg);
    bool _code_opens(Connection& c, const Room* room, const QString& code);
    void _enter_room(Connection& c, Room& room, const QString& fish_id);
    void _leave_room(Connection& c);
    void _close_silent_links();
    void _check_unsent();
    bool _has_room(const Connection& c) const;
    bool _count_message(Connection& c);
    void _drop(quint64 id);
    void _step_room(RoomWork& work, TickEncoder& encoder, double dt);
    void _send_ticks(const RoomWork& work);
    void _send(Connection& c, const QJsonObject& msg);
    void _send_join_error(Connection& c, const QString& message);
    void _send_rooms(Connection& c);
    void _push_rooms_to_lobby();
    void _push_notification(const QJsonObject& notification, const QString& user_id);
    Connection* _find_player(const QString& player_id);
    QString _fresh_guest_id();

    RoomRegistry& _rooms;
    const AccountDirectory* _accounts = nullptr;
    int _tick_rate;
    Rng _rng;
    QTimer _timer;
    std::vector<std::unique_ptr<TickEncoder>> _encoders;
    std::unique_ptr<WorkerPool> _pool;
    QHash<QString, int> _room_workers;
    int _next_room_worker = 0;
    int _next_link_worker = 0;
    std::vector<std::unique_ptr<Connection>> _connections;
    QHash<quint64, Connection*> _by_id;
    bool _rooms_dirty = false;
    double _since_rooms_push = 0.0;
    qint64 _auth_time_limit_ms = AUTH_TIME_LIMIT_MS;
    quint64 _links_opened = 0;
    RateLimiter _code_tries_per_link{CODE_TRIES_PER_LINK, CODE_TRY_WINDOW_MS};
    RateLimiter _code_tries_per_address{CODE_TRIES_PER_ADDRESS, CODE_TRY_WINDOW_MS};
    RateLimiter _code_refusals_logged{1, CODE_TRY_WINDOW_MS};
    ConnectionLimits _limits;
    qint64 _unsent_allowance = ConnectionLimits{}.max_unsent_bytes;
    qint64 _unsent_total = 0;
    int _fake_lag_ms = 0;
    int _fake_jitter_ms = 0;
};

} // namespace gw
