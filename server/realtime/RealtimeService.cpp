#include "server/realtime/RealtimeService.h"

#include "server/AccountDirectory.h"
#include "server/Nickname.h"
#include "server/NotificationHub.h"
#include "server/RateLimiter.h"
#include "server/realtime/LinkWriter.h"
#include "server/realtime/WorkerPool.h"
#include "server/rooms/RoomRegistry.h"
#include "server/sim/SimValues.h"
#include "server/sim/Species.h"

#include "core/Clock.h"
#include "core/JsonRead.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpSocket>
#include <QThread>
#include <QWebSocket>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gw {

using json::read_bool;
using json::read_int;
using json::read_string;

struct RealtimeService::Connection {
    quint64 id = 0;
    QWebSocket* socket = nullptr;
    // The TCP socket under it, when the server handed it over; deleted with it.
    QPointer<QTcpSocket> tcp;
    // The worker thread the sockets live on; -1 for the service's own thread.
    int worker = -1;
    // The peer's address, and a key of this link alone, for the abuse limits.
    QString address;
    QString link_key;
    LinkWriter* out = nullptr; // the socket's child
    bool authed = false;
    QString player_id;
    QString nickname;
    QString fish_id = QStringLiteral("clownfish");
    QString user_id;
    QString room_id;
    bool needs_full_foods = false;
    qint64 last_input_seq = 0;
    double tokens = 2 * MESSAGES_PER_SECOND;
    qint64 tokens_ms = 0;
    qint64 opened_ms = 0;
    bool closing = false;
    qint64 closing_ms = 0;
    qint64 flood_window_ms = 0;
    int flood_dropped = 0;
    int flood_windows = 0;
    qint64 over_since_ms = -1;
    bool missed_rooms = false;
};

namespace {

// Player ids end up in every tick and in logs, so only a plain alphabet is taken.
bool valid_player_id(const QString& id) {
    if (id.isEmpty() || id.size() > RealtimeService::PLAYER_ID_LENGTH) {
        return false;
    }
    return std::all_of(id.begin(), id.end(), [](QChar ch) {
        return (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) ||
               (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) ||
               (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('_') ||
               ch == QLatin1Char('-');
    });
}

std::optional<double> finite_number(const QJsonObject& o, QLatin1StringView key) {
    const QJsonValue v = o.value(key);
    if (v.isUndefined()) {
        return 0.0;
    }
    if (!v.isDouble() || !std::isfinite(v.toDouble())) {
        return std::nullopt;
    }
    return v.toDouble();
}

QJsonObject message(const char* action) {
    return QJsonObject{{QStringLiteral("action"), QLatin1StringView(action)}};
}

} // namespace

RealtimeService::RealtimeService(RoomRegistry& rooms, NotificationHub& notifications, int tick_rate,
                                 std::uint64_t seed, QObject* parent)
    : QObject(parent)
    , _rooms(rooms)
    , _tick_rate(std::clamp(tick_rate, 1, 60))
    , _rng(seed, 0x7ea1ULL) {
    _encoders.push_back(std::make_unique<TickEncoder>());
    _timer.setTimerType(Qt::PreciseTimer);
    _timer.setInterval(1000 / _tick_rate);
    connect(&_timer, &QTimer::timeout, this, &RealtimeService::tick);
    connect(&_rooms, &RoomRegistry::rooms_changed, this, [this] { _rooms_dirty = true; });
    connect(&_rooms, &RoomRegistry::room_closed, this, [this](const QString& id) {
        for (const auto& c : _connections) {
            if (c->room_id == id) {
                c->room_id.clear();
                _send(*c, message("left_room"));
            }
        }
        _room_workers.remove(id);
    });
    connect(&notifications, &NotificationHub::notification_posted, this,
            &RealtimeService::_push_notification);
}

RealtimeService::~RealtimeService() {
    // Each pair of sockets is deleted on its own thread.
    const auto close_on = [this](int worker) {
        for (const auto& c : _connections) {
            if (c->worker == worker) {
                c->socket->disconnect(this);
                c->socket->abort();
                delete c->socket;
                delete c->tcp.data();
            }
        }
    };
    close_on(-1);
    if (_pool) {
        _pool->run_on_all(close_on);
    }
}

void RealtimeService::set_threads(int threads) {
    if (threads <= 0) {
        threads = QThread::idealThreadCount();
    }
    _pool.reset();
    _encoders.resize(1);
    if (threads > 1) {
        _pool = std::make_unique<WorkerPool>(threads);
        while (int(_encoders.size()) < threads) {
            _encoders.push_back(std::make_unique<TickEncoder>());
        }
    }
}

int RealtimeService::thread_count() const {
    return _pool ? _pool->size() : 1;
}

std::vector<int> RealtimeService::links_per_thread() const {
    std::vector<int> counts(std::size_t(_pool ? _pool->size() + 1 : 1), 0);
    for (const auto& c : _connections) {
        ++counts[std::size_t(c->worker + 1)];
    }
    return counts;
}

void RealtimeService::start() {
    _timer.start();
}

void RealtimeService::accept(QWebSocket* socket, QTcpSocket* tcp) {
    socket->setParent(nullptr);
    socket->setMaxAllowedIncomingMessageSize(MAX_INCOMING_BYTES);
    socket->setMaxAllowedIncomingFrameSize(MAX_INCOMING_BYTES);
    if (socket->requestUrl().path() != QLatin1StringView("/ws")) {
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("unknown path"));
        socket->deleteLater();
        if (tcp != nullptr) {
            tcp->deleteLater();
        }
        return;
    }
    auto c = std::make_unique<Connection>();
    c->id = ++_links_opened;
    c->socket = socket;
    c->tcp = tcp;
    c->out = new LinkWriter(socket, _fake_lag_ms, _fake_jitter_ms, _rng.next_u32());
    c->address = RateLimiter::address_key(socket->peerAddress());
    c->link_key = QString::number(c->id);
    c->tokens_ms = Clock::system().monotonic_ms();
    c->opened_ms = c->tokens_ms;
    const quint64 id = c->id;
    // The link's messages come to this thread in order; one that has dropped is not found.
    connect(socket, &QWebSocket::textMessageReceived, this, [this, id](const QString& text) {
        if (Connection* link = _by_id.value(id)) {
            _on_text(*link, text);
        }
    });
    // Queued, so a link that drops while a message of it is handled goes away afterwards.
    connect(
        socket, &QWebSocket::disconnected, this, [this, id] { _drop(id); }, Qt::QueuedConnection);
    _by_id.insert(id, c.get());
    _connections.push_back(std::move(c));
    // A link's sockets live on one worker thread for good; only that thread uses them. They
    // move once the upgrade that brought them here has finished with them.
    if (_pool && tcp != nullptr && tcp->parent() == nullptr) {
        QMetaObject::invokeMethod(
            this,
            [this, id] {
                Connection* link = _by_id.value(id);
                if (link == nullptr || link->tcp.isNull()) {
                    return;
                }
                // The handshake side still watches the TCP socket's end (and its deletion) from
                // this thread; across threads it would be told after the socket is gone. The
                // link's own end comes through the WebSocket, and _drop deletes the socket.
                QObject::disconnect(link->tcp.data(), &QObject::destroyed, nullptr, nullptr);
                QObject::disconnect(link->tcp.data(), &QAbstractSocket::disconnected, nullptr,
                                    nullptr);
                link->worker = _next_link_worker++ % _pool->size();
                QThread* thread = _pool->thread(link->worker);
                link->tcp->moveToThread(thread);
                link->socket->moveToThread(thread);
            },
            Qt::QueuedConnection);
    }
}

void RealtimeService::_drop(quint64 id) {
    const auto it = std::find_if(_connections.begin(), _connections.end(),
                                 [id](const auto& c) { return c->id == id; });
    if (it == _connections.end()) {
        return;
    }
    _leave_room(**it);
    QWebSocket* socket = (*it)->socket;
    QTcpSocket* tcp = (*it)->tcp.data();
    _by_id.remove(id);
    _connections.erase(it);
    socket->disconnect(this);
    socket->deleteLater();
    if (tcp != nullptr) {
        tcp->deleteLater();
    }
}

void RealtimeService::_send(Connection& c, const QJsonObject& msg) {
    c.out->send(QString::fromUtf8(QJsonDocument(msg).toJson(QJsonDocument::Compact)));
}

void RealtimeService::_send_join_error(Connection& c, const QString& text) {
    QJsonObject msg = message("join_error");
    msg.insert(QStringLiteral("message"), text);
    _send(c, msg);
}

void RealtimeService::_send_rooms(Connection& c) {
    QJsonObject msg = message("rooms_list");
    msg.insert(QStringLiteral("rooms"), _rooms.rooms_json());
    _send(c, msg);
}

void RealtimeService::_push_rooms_to_lobby() {
    QJsonObject msg = message("rooms_list");
    msg.insert(QStringLiteral("rooms"), _rooms.rooms_json());
    const QString text = QString::fromUtf8(QJsonDocument(msg).toJson(QJsonDocument::Compact));
    for (const auto& c : _connections) {
        if (c->authed && c->room_id.isEmpty()) {
            if (_has_room(*c)) {
                c->out->send(text);
            } else {
                c->missed_rooms = true;
            }
        }
    }
}

void RealtimeService::_push_notification(const QJsonObject& notification, const QString& user_id) {
    QJsonObject msg = notification;
    msg.insert(QStringLiteral("action"), QStringLiteral("notification"));
    const QByteArray utf8 = QJsonDocument(msg).toJson(QJsonDocument::Compact);
    // The client would drop a frame this large and, with it, its link.
    if (utf8.size() >= MAX_TICK_FRAME_BYTES) {
        return;
    }
    const QString text = QString::fromUtf8(utf8);
    for (const auto& c : _connections) {
        if (c->authed && (user_id.isEmpty() || c->user_id == user_id) && _has_room(*c)) {
            c->out->send(text);
        }
    }
}

RealtimeService::Connection* RealtimeService::_find_player(const QString& player_id) {
    for (const auto& c : _connections) {
        if (c->authed && c->player_id == player_id) {
            return c.get();
        }
    }
    return nullptr;
}

QString RealtimeService::_fresh_guest_id() {
    QString id;
    do {
        id = QStringLiteral("g_%1%2")
                 .arg(_rng.next_u32(), 8, 16, QLatin1Char('0'))
                 .arg(_rng.next_u32() & 0xffffu, 4, 16, QLatin1Char('0'));
    } while (_find_player(id) != nullptr || (_accounts && _accounts->player_id_owned(id)));
    return id;
}

// Counts a message before anything reads it; answers whether it is to be read.
bool RealtimeService::_count_message(Connection& c) {
    if (c.closing) {
        return false;
    }
    const qint64 now = Clock::system().monotonic_ms();
    if (now - c.flood_window_ms >= 1000) {
        // A quiet window in between breaks the run.
        const bool next = now - c.flood_window_ms < 2000;
        c.flood_windows = next && c.flood_dropped >= FLOOD_DROPS ? c.flood_windows + 1 : 0;
        c.flood_window_ms = now;
        c.flood_dropped = 0;
    }
    c.tokens = std::min(2 * MESSAGES_PER_SECOND,
                        c.tokens + double(now - c.tokens_ms) * MESSAGES_PER_SECOND / 1000.0);
    c.tokens_ms = now;
    if (c.tokens >= 1.0) {
        c.tokens -= 1.0;
        return true;
    }
    if (++c.flood_dropped >= FLOOD_DROPS && c.flood_windows + 1 >= FLOOD_WINDOWS) {
        c.closing = true;
        c.closing_ms = now;
        c.out->close(QWebSocketProtocol::CloseCodePolicyViolated,
                     QStringLiteral("too many messages"));
    }
    return false;
}

void RealtimeService::_on_text(Connection& c, const QString& text) {
    if (!_count_message(c)) {
        return;
    }
    const std::optional<QJsonObject> msg = json::parse_object(text.toUtf8());
    if (!msg) {
        return;
    }
    const QString action = read_string(*msg, QLatin1StringView("action"));
    if (action == QLatin1StringView("auth")) {
        _handle_auth(c, *msg);
        return;
    }
    if (!c.authed) {
        if (action == QLatin1StringView("join") || action == QLatin1StringView("quick_match") ||
            action == QLatin1StringView("rejoin")) {
            _send_join_error(c, QStringLiteral("Sign in first."));
        }
        return;
    }
    if (action == QLatin1StringView("input")) {
        _handle_input(c, *msg);
    } else if (action == QLatin1StringView("join")) {
        _handle_join(c, *msg);
    } else if (action == QLatin1StringView("quick_match")) {
        _handle_quick_match(c, *msg);
    } else if (action == QLatin1StringView("rejoin")) {
        _handle_rejoin(c, *msg);
    } else if (action == QLatin1StringView("leave")) {
        _leave_room(c);
        _send(c, message("left_room"));
    } else if (action == QLatin1StringView("respawn")) {
        if (Room* room = _rooms.find(c.room_id)) {
            room->sim().respawn_now(c.player_id);
        }
    } else if (action == QLatin1StringView("eat_school")) {
        const qint64 count = read_int(*msg, QLatin1StringView("count"));
        if (Room* room = _rooms.find(c.room_id); room != nullptr && count > 0) {
            room->sim().eat_school(c.player_id, int(std::min<qint64>(count, 1000)));
        }
    }
}

void RealtimeService::_handle_auth(Connection& c, const QJsonObject& msg) {
    const QString token = read_string(msg, QLatin1StringView("token"));
    QString nickname = read_string(msg, QLatin1StringView("nickname"));
    QString player_id;
    QString user_id;
    if (_accounts != nullptr && !token.isEmpty()) {
        if (const auto user = _accounts->user_for_token(token)) {
            user_id = *user;
            player_id = AccountDirectory::player_id_for_user(user_id);
            if (nickname.trimmed().isEmpty()) {
                if (const auto profile = _accounts->profile(user_id)) {
                    nickname = profile->nickname;
                }
            }
        }
    }
    if (player_id.isEmpty()) {
        player_id = read_string(msg, QLatin1StringView("playerId"));
        // An account's identity is only taken with that account's token, and a player who is
        // connected now keeps its fish: anyone else claiming either gets an id of its own.
        const Connection* holder = valid_player_id(player_id) ? _find_player(player_id) : nullptr;
        if (!valid_player_id(player_id) || (holder != nullptr && holder != &c) ||
            (_accounts != nullptr && _accounts->player_id_owned(player_id))) {
            player_id = _fresh_guest_id();
        }
    }

    if (c.authed && c.player_id != player_id && !c.room_id.isEmpty()) {
        _leave_room(c);
        _send(c, message("left_room"));
    }
    // The newest proven link of a player wins; the older one is usually a link that died unseen.
    if (Connection* other = _find_player(player_id); other != nullptr && other != &c) {
        if (Room* room = _rooms.find(other->room_id)) {
            // The fish stays in the room for this link's rejoin to take over.
            c.room_id = room->id();
            other->room_id.clear();
        }
        other->authed = false;
        other->closing = true;
        other->closing_ms = Clock::system().monotonic_ms();
        other->out->close(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("replaced"));
    }

    c.authed = true;
    c.player_id = player_id;
    c.user_id = user_id;
    c.nickname = nickname::clean(nickname);
    if (c.nickname.isEmpty()) {
        c.nickname = QStringLiteral("Balık");
    }
    c.fish_id = sim::playable_species_or_default(read_string(msg, QLatin1StringView("fishId")));
    if (Room* room = _rooms.find(c.room_id)) {
        if (sim::SimFish* f = room->sim().find(c.player_id)) {
            f->name = c.nickname;
        }
    }

    QJsonObject reply = message("auth_ok");
    reply.insert(QStringLiteral("playerId"), player_id);
    _send(c, reply);
    if (c.room_id.isEmpty()) {
        _send_rooms(c);
    }
}

void RealtimeService::_handle_join(Connection& c, const QJsonObject& msg) {
    const QString room_id = read_string(msg, QLatin1StringView("roomId"));
    const QString code = read_string(msg, QLatin1StringView("inviteCode"));
    Room* room = nullptr;
    if (room_id.isEmpty()) {
        room = _rooms.find_by_invite_code(code);
    } else {
        room = _rooms.find(room_id);
        if (room == nullptr) {
            _send_join_error(c, QStringLiteral("Room not found."));
            return;
        }
    }
    if (!_code_opens(c, room, code)) {
        return;
    }
    if (room->is_full() && c.room_id != room->id()) {
        _send_join_error(c, QStringLiteral("Room is full."));
        return;
    }
    _enter_room(c, *room, read_string(msg, QLatin1StringView("fishId"), c.fish_id));
}

bool RealtimeService::_code_opens(Connection& c, const Room* room, const QString& code) {
    if (room != nullptr && !room->has_invite_code()) {
        return true;
    }
    // Past the limit every code is refused for a while, right or wrong, so guessing gains
    // nothing; the refusals are logged once per address and window.
    const qint64 now = Clock::system().monotonic_ms();
    if (_code_tries_per_link.exhausted(c.link_key, now) ||
        _code_tries_per_address.exhausted(c.address, now)) {
        if (_code_refusals_logged.take(c.address, now)) {
            std::fprintf(stderr, "[Realtime] Too many wrong invite codes from %s; refusing them\n",
                         qPrintable(c.address));
        }
        _send_join_error(c, QStringLiteral("Too many tries, wait a minute"));
        return false;
    }
    if (room != nullptr && room->invite_code_matches(code)) {
        return true;
    }
    _code_tries_per_link.take(c.link_key, now);
    _code_tries_per_address.take(c.address, now);
    _send_join_error(c, QStringLiteral("Wrong invite code."));
    return false;
}

void RealtimeService::_handle_quick_match(Connection& c, const QJsonObject& msg) {
    Room* room = _rooms.pick_quick_match();
    if (room == nullptr) {
        _send_join_error(c, QStringLiteral("Every room is full."));
        return;
    }
    _enter_room(c, *room, read_string(msg, QLatin1StringView("fishId"), c.fish_id));
}

void RealtimeService::_handle_rejoin(Connection& c, const QJsonObject& msg) {
    Room* room = _rooms.find(read_string(msg, QLatin1StringView("roomId")));
    if (room == nullptr) {
        _leave_room(c);
        _send_join_error(c, QStringLiteral("Room not found."));
        return;
    }
    if (!_code_opens(c, room, read_string(msg, QLatin1StringView("inviteCode")))) {
        _leave_room(c);
        return;
    }
    // A fish still swimming for this player (its old link died unseen) is taken over as it is:
    // the server's own state beats the client's memory of it.
    if (c.room_id == room->id() && room->sim().find(c.player_id) != nullptr) {
        c.needs_full_foods = true;
        c.last_input_seq = 0;
        QJsonObject reply = message("room_joined");
        reply.insert(QStringLiteral("roomId"), room->id());
        reply.insert(QStringLiteral("playerId"), c.player_id);
        reply.insert(QStringLiteral("fishId"), room->sim().find(c.player_id)->species);
        _send(c, reply);
        return;
    }
    if (room->is_full()) {
        _send_join_error(c, QStringLiteral("Room is full."));
        return;
    }
    const std::optional<Room::Departure> left = room->remembered(c.player_id);
    _enter_room(c, *room, read_string(msg, QLatin1StringView("fishId"), c.fish_id));
    if (!left || !read_bool(msg, QLatin1StringView("hasState"))) {
        return;
    }
    const auto hp = finite_number(msg, QLatin1StringView("hp"));
    if (!hp) {
        return;
    }
    // The client's memory is trusted only up to what this room itself saw the fish leave with;
    // the place is the room's own record.
    const int claimed = int(std::clamp<qint64>(
        read_int(msg, QLatin1StringView("score"), sim::START_SCORE), 0, MAX_RESUME_SCORE));
    room->sim().restore(c.player_id, left->pos, std::min(claimed, left->score),
                        std::min(*hp, left->hp));
}

void RealtimeService::_handle_input(Connection& c, const QJsonObject& msg) {
    Room* room = _rooms.find(c.room_id);
    if (room == nullptr) {
        return;
    }
    // Sequence numbers start above 0 and grow; one that is missing or not a number, or not
    // above the last one taken (0, a negative one, a repeat), is stale.
    const std::optional<qint64> seq = json::whole(msg.value(QLatin1StringView("seq")));
    if (!seq || *seq <= c.last_input_seq) {
        return;
    }
    const auto mx = finite_number(msg, QLatin1StringView("mx"));
    const auto my = finite_number(msg, QLatin1StringView("my"));
    const auto mz = finite_number(msg, QLatin1StringView("mz"));
    if (!mx || !my || !mz) {
        return;
    }
    c.last_input_seq = *seq;
    sim::MoveInput in{*mx, *my, *mz, read_bool(msg, QLatin1StringView("boost"))};
    const double len = std::sqrt(in.mx * in.mx + in.my * in.my + in.mz * in.mz);
    if (len > 1.0) {
        in.mx /= len;
        in.my /= len;
        in.mz /= len;
    }
    room->sim().set_input(c.player_id, in);
}

void RealtimeService::_enter_room(Connection& c, Room& room, const QString& fish_id) {
    if (c.room_id != room.id()) {
        _leave_room(c);
    }
    c.fish_id = sim::playable_species_or_default(fish_id);
    room.forget_departure(c.player_id);
    room.sim().add_player(c.player_id, c.nickname, c.fish_id);
    c.room_id = room.id();
    c.needs_full_foods = true;
    c.last_input_seq = 0;
    QJsonObject reply = message("room_joined");
    reply.insert(QStringLiteral("roomId"), room.id());
    reply.insert(QStringLiteral("playerId"), c.player_id);
    reply.insert(QStringLiteral("fishId"), c.fish_id);
    _send(c, reply);
    _rooms.mark_changed();
}

void RealtimeService::_leave_room(Connection& c) {
    if (c.room_id.isEmpty()) {
        return;
    }
    if (Room* room = _rooms.find(c.room_id)) {
        room->remember_departure(c.player_id);
        room->sim().remove_fish(c.player_id);
        _rooms.mark_changed();
    }
    c.room_id.clear();
}

void RealtimeService::_close_silent_links() {
    const qint64 now = Clock::system().monotonic_ms();
    for (const auto& c : _connections) {
        if (c->closing) {
            if (now - c->closing_ms > _auth_time_limit_ms) {
                // A peer that never answers the closing handshake loses its socket outright.
                c->out->abort();
            }
        } else if (!c->authed && now - c->opened_ms > _auth_time_limit_ms) {
            c->closing = true;
            c->closing_ms = now;
            c->out->close(QWebSocketProtocol::CloseCodePolicyViolated,
                          QStringLiteral("no sign-in"));
        }
    }
}

bool RealtimeService::_has_room(const Connection& c) const {
    return c.out->unsent_bytes() <= _unsent_allowance;
}

void RealtimeService::_check_unsent() {
    qint64 total = 0;
    for (const auto& c : _connections) {
        total += c->out->unsent_bytes();
    }
    _unsent_total = total;
    _unsent_allowance = _limits.max_unsent_bytes;
    if (total > _limits.unsent_budget_bytes && !_connections.empty()) {
        _unsent_allowance = std::min(
            _unsent_allowance,
            std::max(MIN_UNSENT_SHARE, _limits.unsent_budget_bytes / qint64(_connections.size())));
    }
    const qint64 now = Clock::system().monotonic_ms();
    for (const auto& c : _connections) {
        if (!_has_room(*c)) {
            if (c->over_since_ms < 0) {
                c->over_since_ms = now;
            } else if (now - c->over_since_ms > _limits.stalled_link_ms) {
                // A close frame would wait behind what is stuck; the socket goes at once.
                c->out->abort();
            }
            continue;
        }
        c->over_since_ms = -1;
        if (c->missed_rooms) {
            c->missed_rooms = false;
            if (c->authed && c->room_id.isEmpty()) {
                _send_rooms(*c);
            }
        }
    }
}

void RealtimeService::_step_room(RoomWork& work, TickEncoder& encoder, double dt) {
    Room& room = *work.room;
    room.step(dt);
    work.full_due = room.take_full_foods_due();
    if (!work.members.empty()) {
        bool full = work.full_due;
        bool added = false;
        for (const Connection* c : work.members) {
            full = full || c->needs_full_foods;
            added = added || !c->needs_full_foods;
        }
        encoder.begin(room.sim());
        if (full) {
            work.full = QString::fromUtf8(encoder.full_frame());
        }
        if (added && !work.full_due) {
            work.added = QString::fromUtf8(encoder.added_frame());
        }
    }
    room.sim().clear_tick_outputs();
}

void RealtimeService::_send_ticks(const RoomWork& work) {
    for (Connection* c : work.members) {
        if (!_has_room(*c)) {
            c->needs_full_foods = true;
            continue;
        }
        c->out->send(work.full_due || c->needs_full_foods ? work.full : work.added);
        c->needs_full_foods = false;
    }
}

void RealtimeService::tick() {
    const double dt = 1.0 / _tick_rate;
    _close_silent_links();
    _check_unsent();

    QHash<QString, std::vector<Connection*>> members;
    int lobby = 0;
    for (const auto& c : _connections) {
        if (!c->authed) {
            continue;
        }
        if (c->room_id.isEmpty()) {
            ++lobby;
        } else {
            members[c->room_id].push_back(c.get());
        }
    }
    _rooms.set_lobby_count(lobby);

    // Each room belongs to one worker, which steps it and writes its frames.
    const int workers = thread_count();
    std::vector<std::vector<RoomWork>> rooms(static_cast<std::size_t>(workers));
    for (const auto& room : _rooms.rooms()) {
        auto owner = _room_workers.find(room->id());
        if (owner == _room_workers.end()) {
            owner = _room_workers.insert(room->id(), _next_room_worker++ % workers);
        }
        rooms[std::size_t(*owner)].push_back(
            {room.get(), members.value(room->id()), false, {}, {}});
    }
    const auto step_rooms = [&](int worker) {
        TickEncoder& encoder = *_encoders[std::size_t(worker)];
        for (RoomWork& work : rooms[std::size_t(worker)]) {
            _step_room(work, encoder, dt);
        }
    };
    if (_pool) {
        _pool->run_on_all(step_rooms);
    } else {
        step_rooms(0);
    }
    // Each frame is passed to its link's thread, which writes it out; nothing waits for that.
    for (const auto& work : rooms) {
        for (const RoomWork& w : work) {
            _send_ticks(w);
        }
    }
    _rooms.close_expired();

    _since_rooms_push += dt;
    // Lobby lists follow changes, at most once a second.
    if (_rooms_dirty && _since_rooms_push >= 1.0) {
        _rooms_dirty = false;
        _since_rooms_push = 0.0;
        _push_rooms_to_lobby();
    }
}

} // namespace gw
