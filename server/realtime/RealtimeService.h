#pragma once

#include "server/ConnectionLimits.h"
#include "server/RateBuckets.h"
#include "server/realtime/InviteCodeGuard.h"
#include "server/realtime/LinkTable.h"
#include "server/realtime/MatchLedger.h"
#include "server/realtime/RoomMembership.h"
#include "server/realtime/RoomStepper.h"
#include "server/realtime/SignInHandler.h"
#include "server/realtime/UnsentBudget.h"

#include "core/Rng.h"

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
class RoomRegistry;

// The realtime protocol: one WebSocket per client, room membership, steering input, and a game
// tick for every room member at the tick rate. It owns the links and hands each message to the
// part that deals with it.
class RealtimeService : public QObject {
    Q_OBJECT
public:
    // Client messages are small; anything larger is dropped by closing that one link.
    static constexpr qint64 MAX_INCOMING_BYTES = 16 * 1024;
    // The limits below are kept by the parts that enforce them; these names are the service's.
    static constexpr qint64 MIN_UNSENT_SHARE = UnsentBudget::MIN_SHARE;
    static constexpr int CODE_TRIES_PER_LINK = InviteCodeGuard::TRIES_PER_LINK;
    static constexpr int CODE_TRIES_PER_ADDRESS = InviteCodeGuard::TRIES_PER_ADDRESS;
    // A link that has not signed in by then is closed, so idle sockets cannot pile up.
    static constexpr qint64 AUTH_TIME_LIMIT_MS = 15000;

    RealtimeService(RoomRegistry& rooms, NotificationHub& notifications, int tick_rate,
                    std::uint64_t seed, QObject* parent = nullptr);
    ~RealtimeService() override;

    void set_account_directory(const AccountDirectory* accounts) {
        _sign_in.set_account_directory(accounts);
    }

    // Takes over an opened WebSocket and, when given, the TCP socket under it; with worker
    // threads, the pair moves to one of them for good. The per-address limits count the link
    // under client_key, or under its peer's address when that is empty.
    void accept(QWebSocket* socket, QTcpSocket* tcp = nullptr, const QString& client_key = {});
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
    // is cut off. The limits also give each address's message rate and the time a silent
    // lobby link stays open.
    void set_limits(const ConnectionLimits& limits);
    // What every link together holds unsent, as of the last tick.
    qint64 unsent_bytes() const { return _unsent.total(); }
    // Holds back every frame sent, and every message received, on links opened from now on by
    // lag ± jitter ms each way, in order.
    void set_fake_lag(int lag_ms, int jitter_ms) {
        _fake_lag_ms = lag_ms;
        _fake_jitter_ms = jitter_ms;
    }
    int connection_count() const { return _links.size(); }
    // Writes every room tick to the trace from now on; nullptr for none.
    void set_trace(TickTrace* trace) { _stepper.set_trace(trace); }
    // What the accounts earned in the rooms, for the progress they are credited.
    MatchLedger& ledger() { return _ledger; }

private:
    void _on_text(ClientLink& c, const QString& text);
    bool _count_message(ClientLink& c);
    void _close_silent_links();
    void _drop(quint64 id);
    void _push_rooms_to_lobby();
    void _push_notification(const QJsonObject& notification, const QString& user_id);

    RoomRegistry& _rooms;
    int _tick_rate;
    Rng _rng;
    QTimer _timer;
    RoomStepper _stepper;
    std::unique_ptr<WorkerPool> _pool;
    int _next_link_worker = 0;
    LinkTable _links;
    RoomMembership _membership;
    SignInHandler _sign_in;
    UnsentBudget _unsent;
    MatchLedger _ledger;
    RateBuckets _address_messages{ConnectionLimits{}.messages_per_address,
                                  2.0 * ConnectionLimits{}.messages_per_address};
    qint64 _lobby_idle_ms = ConnectionLimits{}.lobby_idle_ms;
    bool _rooms_dirty = false;
    double _since_rooms_push = 0.0;
    qint64 _auth_time_limit_ms = AUTH_TIME_LIMIT_MS;
    quint64 _links_opened = 0;
    int _fake_lag_ms = 0;
    int _fake_jitter_ms = 0;
};

} // namespace gw
