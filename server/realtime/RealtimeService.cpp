/*
 * Takes over accepted sockets, passes their messages on by action and drives the game tick. A
 * message is charged to its link and address before it is parsed, and then goes to sign-in or to
 * room membership. Worker threads, when there are any, hold the sockets, while links are added to
 * and removed from the table on the service's thread. Deferred callbacks carry a link's id and
 * look it up again, because the link may have gone by the time they run.
 */
#include "server/realtime/RealtimeService.h"

#include "server/NotificationHub.h"
#include "server/RateLimiter.h"
#include "server/realtime/HeldFrames.h"
#include "server/realtime/LinkWriter.h"
#include "server/realtime/WorkerPool.h"
#include "server/rooms/RoomRegistry.h"

#include "core/Clock.h"
#include "core/JsonRead.h"

#include <QHash>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QThread>
#include <QWebSocket>
#include <algorithm>

namespace gw {

namespace {

// What a link's held-back frames stand for.
enum HeldKind { LINK_MESSAGE, LINK_GONE };

} // namespace

RealtimeService::RealtimeService(RoomRegistry& rooms, NotificationHub& notifications, int tick_rate,
                                 std::uint64_t seed, QObject* parent)
    : QObject(parent)
    , _rooms(rooms)
    , _tick_rate(std::clamp(tick_rate, 1, 60))
    , _rng(seed, 0x7ea1ULL)
    , _membership(rooms)
    , _sign_in(_links, _membership, _rng) {
    _timer.setTimerType(Qt::PreciseTimer);
    // The rate was clamped to 1 to 60 above, so neither this division nor the one in tick can be
    // by zero.
    _timer.setInterval(1000 / _tick_rate);
    connect(&_timer, &QTimer::timeout, this, &RealtimeService::tick);
    // Only sets a flag; tick does the sending, so many changes close together cost one push.
    connect(&_rooms, &RoomRegistry::rooms_changed, this, [this] { _rooms_dirty = true; });
    connect(&_rooms, &RoomRegistry::room_closed, this, [this](const QString& id) {
        _membership.room_closed(_links, id);
        _stepper.forget(id);
    });
    connect(&notifications, &NotificationHub::notification_posted, this,
            &RealtimeService::_push_notification);
}

RealtimeService::~RealtimeService() {
    // Each pair of sockets is deleted on its own thread.
    const auto close_on = [this](int worker) {
        for (const auto& c : _links) {
            if (c->worker == worker) {
                // Disconnected first, so that the abort below does not signal back into a service
                // that is being destroyed.
                c->socket->disconnect(this);
                c->socket->abort();
                // The LinkWriter is a child of the socket and is deleted with it.
                delete c->socket;
                delete c->tcp.data();
            }
        }
    };
    // Worker -1 stands for the links that stayed on the service's own thread.
    close_on(-1);
    if (_pool) {
        _pool->run_on_all(close_on);
    }
}

void RealtimeService::set_threads(int threads) {
    if (threads <= 0) {
        threads = QThread::idealThreadCount();
    }
    // A null pool is how the other methods know that everything runs on the service's thread, so a
    // count of 1 leaves it empty.
    _pool.reset();
    if (threads > 1) {
        _pool = std::make_unique<WorkerPool>(threads);
    }
    _stepper.set_threads(threads);
}

int RealtimeService::thread_count() const {
    return _pool ? _pool->size() : 1;
}

std::vector<int> RealtimeService::links_per_thread() const {
    std::vector<int> counts(std::size_t(_pool ? _pool->size() + 1 : 1), 0);
    for (const auto& c : _links) {
        // The shift by one puts worker -1 in slot 0: links on workers -1, 0, 0 and 1 of a pool of
        // two give 1, 2, 1.
        ++counts[std::size_t(c->worker + 1)];
    }
    return counts;
}

void RealtimeService::set_limits(const ConnectionLimits& limits) {
    _unsent.set_limits(limits);
    _address_messages.set_rate(limits.messages_per_address, 2.0 * limits.messages_per_address);
    _lobby_idle_ms = limits.lobby_idle_ms;
}

void RealtimeService::start() {
    _timer.start();
}

void RealtimeService::accept(QWebSocket* socket, QTcpSocket* tcp, const QString& client_key) {
    // Qt does not move an object that has a parent to another thread, so the socket must be free
    // of its parent before the move below.
    socket->setParent(nullptr);
    socket->setMaxAllowedIncomingMessageSize(MAX_INCOMING_BYTES);
    socket->setMaxAllowedIncomingFrameSize(MAX_INCOMING_BYTES);
    // Refused before a ClientLink exists, so there is no table entry to clean up.
    if (socket->requestUrl().path() != QLatin1StringView("/ws")) {
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("unknown path"));
        socket->deleteLater();
        if (tcp != nullptr) {
            tcp->deleteLater();
        }
        return;
    }
    auto c = std::make_unique<ClientLink>();
    // Ids start at 1 and are not reused, so a late callback for a dropped link cannot find a newer
    // one.
    c->id = ++_links_opened;
    c->socket = socket;
    c->tcp = tcp;
    c->out = new LinkWriter(socket, _fake_lag_ms, _fake_jitter_ms, _rng.next_u32());
    c->address =
        client_key.isEmpty() ? RateLimiter::address_key(socket->peerAddress()) : client_key;
    c->link_key = QString::number(c->id);
    c->opened_ms = Clock::system().monotonic_ms();
    // Counting the opening as the last sign of life gives the lobby's idle check a starting point.
    c->heard_ms = c->opened_ms;
    c->unsent = &_unsent;
    const quint64 id = c->id;
    if (_fake_lag_ms > 0) {
        // What the client sends, and its going away, reach the service as late as its frames
        // reach the client, in the order they came.
        c->in_lag = new HeldFrames(
            _fake_lag_ms, _fake_jitter_ms, _rng.next_u32(),
            [this, id](HeldFrames::Frame& f) {
                if (f.kind == LINK_GONE) {
                    // Queued because this callback is run by the same HeldFrames that _drop
                    // schedules for deletion.
                    QMetaObject::invokeMethod(
                        this, [this, id] { _drop(id); }, Qt::QueuedConnection);
                } else if (ClientLink* link = _links.find(id)) {
                    _on_text(*link, f.text);
                }
            },
            this);
    }
    // The link's messages come to this thread in order; one that has dropped is not found.
    connect(socket, &QWebSocket::textMessageReceived, this, [this, id](const QString& text) {
        if (ClientLink* link = _links.find(id)) {
            if (link->in_lag != nullptr) {
                link->in_lag->hold({text, LINK_MESSAGE, 0});
            } else {
                _on_text(*link, text);
            }
        }
    });
    // Queued, so a link that drops while a message of it is handled goes away afterwards.
    connect(
        socket, &QWebSocket::disconnected, this,
        [this, id] {
            ClientLink* link = _links.find(id);
            if (link != nullptr && link->in_lag != nullptr) {
                link->in_lag->hold({{}, LINK_GONE, 0});
            } else {
                _drop(id);
            }
        },
        Qt::QueuedConnection);
    _links.add(std::move(c));
    // A link's sockets live on one worker thread for good; only that thread uses them. They
    // move once the upgrade that brought them here has finished with them.
    if (_pool && tcp != nullptr && tcp->parent() == nullptr) {
        // Until this posted call runs, the sockets still live on the service's thread and the link
        // may drop, hence the second lookup. A TCP socket with a parent, or none given, leaves the
        // link on this thread.
        QMetaObject::invokeMethod(
            this,
            [this, id] {
                ClientLink* link = _links.find(id);
                if (link == nullptr || link->tcp.isNull()) {
                    return;
                }
                // The handshake side still watches the TCP socket's end (and its deletion) from
                // this thread; across threads it would be told after the socket is gone. The
                // link's own end comes through the WebSocket, and _drop deletes the socket.
                QObject::disconnect(link->tcp.data(), &QObject::destroyed, nullptr, nullptr);
                QObject::disconnect(link->tcp.data(), &QAbstractSocket::disconnected, nullptr,
                                    nullptr);
                // Links are dealt out in turn: with three workers they go to 0, 1, 2 and then 0
                // again.
                link->worker = _next_link_worker++ % _pool->size();
                QThread* thread = _pool->thread(link->worker);
                link->tcp->moveToThread(thread);
                // The LinkWriter moves along as the socket's child, and from then on posts the
                // calls made on the service's thread.
                link->socket->moveToThread(thread);
            },
            Qt::QueuedConnection);
    }
}

void RealtimeService::_drop(quint64 id) {
    ClientLink* link = _links.find(id);
    // A repeated drop of the same id ends here.
    if (link == nullptr) {
        return;
    }
    _membership.leave(*link);
    // The table forgets the link now, but gone keeps it alive to the end of the function, so its
    // pointers can still be read.
    const std::unique_ptr<ClientLink> gone = _links.take(id);
    if (gone->in_lag != nullptr) {
        gone->in_lag->deleteLater();
    }
    QWebSocket* socket = gone->socket;
    QTcpSocket* tcp = gone->tcp.data();
    socket->disconnect(this);
    // deleteLater runs the deletion on the thread the object lives on, which may be a worker; a
    // direct delete here would not.
    socket->deleteLater();
    if (tcp != nullptr) {
        tcp->deleteLater();
    }
}

void RealtimeService::_push_rooms_to_lobby() {
    const QString& text = _membership.rooms_list_text();
    for (const auto& c : _links) {
        if (c->authed && c->room_id.isEmpty()) {
            if (_unsent.has_room(*c)) {
                c->out->send(text);
            } else {
                // Remembers that this link lacks the current list; tick sends the rooms again once
                // the link has drained.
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
    for (const auto& c : _links) {
        // An empty user_id addresses every signed-in link. A link without room misses the
        // notification, and no flag is kept for it here.
        if (c->authed && (user_id.isEmpty() || c->user_id == user_id) && _unsent.has_room(*c)) {
            c->out->send(text);
        }
    }
}

// Counts a message before anything reads it, against the link's own rate and then its
// address's; answers whether it is to be read.
bool RealtimeService::_count_message(ClientLink& c) {
    if (c.closing) {
        return false;
    }
    const qint64 now = Clock::system().monotonic_ms();
    // Set before the budgets are asked, so a link whose messages are being dropped does not count
    // as silent.
    c.heard_ms = now;
    // The check may itself start closing the link. One that fails it without being closed still
    // has its message counted and perhaps read.
    if (!_unsent.check_link(c, now) && c.closing) {
        return false;
    }
    switch (c.messages.take(now)) {
    case MessageBudget::Verdict::Read:
        // The address pays only for messages the link's own budget let through, so one flooding
        // link cannot drain the address's bucket with messages that were dropped anyway.
        return _address_messages.take(c.address, now);
    case MessageBudget::Verdict::Flooding:
        c.start_closing(QWebSocketProtocol::CloseCodePolicyViolated,
                        QStringLiteral("too many messages"), now);
        return false;
    case MessageBudget::Verdict::Dropped:
        return false;
    }
    return false;
}

void RealtimeService::_on_text(ClientLink& c, const QString& text) {
    if (!_count_message(c)) {
        return;
    }
    const std::optional<QJsonObject> msg = json::parse_object(text.toUtf8());
    if (!msg) {
        return;
    }
    const QString action = json::read_string(*msg, QLatin1StringView("action"));
    // Handled ahead of the authed test, because this is the message by which a link becomes signed
    // in.
    if (action == QLatin1StringView("auth")) {
        _sign_in.handle(c, *msg);
        return;
    }
    if (!c.authed) {
        // Only requests to enter a room are answered before sign-in; other actions are ignored
        // without a reply.
        if (action == QLatin1StringView("join") || action == QLatin1StringView("quick_match") ||
            action == QLatin1StringView("rejoin")) {
            c.send_join_error(QStringLiteral("Sign in first."));
        }
        return;
    }
    if (action == QLatin1StringView("input")) {
        _membership.steer(c, *msg);
    } else if (action == QLatin1StringView("join")) {
        _membership.join(c, *msg);
    } else if (action == QLatin1StringView("quick_match")) {
        _membership.quick_match(c, *msg);
    } else if (action == QLatin1StringView("rejoin")) {
        _membership.rejoin(c, *msg);
    } else if (action == QLatin1StringView("leave")) {
        _membership.leave(c);
        // Sent whether or not the link was in a room.
        c.send(ClientLink::message("left_room"));
    } else if (action == QLatin1StringView("respawn")) {
        _membership.respawn(c);
    } else if (action == QLatin1StringView("eat_school")) {
        _membership.eat_school(c, *msg);
    }
}

void RealtimeService::_close_silent_links() {
    const qint64 now = Clock::system().monotonic_ms();
    for (const auto& c : _links) {
        if (c->closing) {
            // The sign-in limit doubles as the time allowed for closing: by default, a link still
            // here more than 15000 ms after its closing began is aborted.
            if (now - c->closing_ms > _auth_time_limit_ms) {
                // A peer that never answers the closing handshake loses its socket outright.
                c->out->abort();
            }
        } else if (!c->authed && now - c->opened_ms > _auth_time_limit_ms) {
            c->start_closing(QWebSocketProtocol::CloseCodePolicyViolated,
                             QStringLiteral("no sign-in"), now);
        } else if (c->authed && c->room_id.isEmpty() && now - c->heard_ms > _lobby_idle_ms) {
            // Idle links in the lobby would otherwise hold their address's connections for good.
            c->start_closing(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("idle"), now);
        }
    }
}

void RealtimeService::tick() {
    // A fixed step, not the measured time: at 20 ticks a second each tick advances the rooms by
    // 0.05 s, so a late tick slows the game and does not make it jump.
    const double dt = 1.0 / _tick_rate;
    _close_silent_links();
    for (ClientLink* drained : _unsent.check(_links, Clock::system().monotonic_ms())) {
        _membership.send_rooms(*drained);
    }

    // Rebuilt on each tick and used only within it. The plain pointers stay valid because _drop,
    // which removes links, is reached through queued calls and so runs between ticks.
    QHash<QString, std::vector<ClientLink*>> members;
    int lobby = 0;
    for (const auto& c : _links) {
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

    _stepper.step(_rooms, members, _pool.get(), _unsent, dt);
    // Comes after the step, to see its scores and kills, and before close_expired, so that a room
    // about to close still has its last gains credited.
    _ledger.observe(_links, _rooms, Clock::system().monotonic_ms());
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
