/*
 * Plays the client side of the realtime protocol in two ways: Client uses QWebSocket and records
 * parsed frames, while RawLink writes the upgrade request and the frames itself on a TCP socket.
 * Client reads its record through one shared cursor that next() and answer_to_join() move forward,
 * and auth(), join() and tick_where() build on these. A frame passed over in search of another is
 * therefore not offered again, though count() still sees it. Frames arrive only while the event
 * loop runs, which the waiting helpers take care of.
 */
#pragma once

// A realtime client as the game opens it, and helpers to read ticks, for the protocol tests.

#include "server/realtime/TickEncoder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>
#include <algorithm>
#include <memory>
#include <optional>

namespace gw::test {

inline const QString ACCOUNT_USER = QStringLiteral("ab12-cd34-ef56-7788-99");
inline const QString ACCOUNT_TOKEN = QStringLiteral("token-of-the-account");

inline QJsonObject obj(std::initializer_list<std::pair<QString, QJsonValue>> items) {
    QJsonObject o;
    for (const auto& [k, v] : items) {
        o.insert(k, v);
    }
    return o;
}

// A realtime client as the game opens it, recording every frame it gets.
class Client {
public:
    explicit Client(quint16 port, const QString& path = QStringLiteral("/ws")) {
        // Set before opening, so that a message above the limit ends the connection instead of
        // being recorded.
        _ws.setMaxAllowedIncomingMessageSize(MAX_TICK_FRAME_BYTES);
        QObject::connect(&_ws, &QWebSocket::textMessageReceived, [this](const QString& text) {
            // Measured in UTF-8 bytes, as sent, not in QString's UTF-16 units. Each frame adds one
            // entry to both lists, even if it is not a JSON object, so sizes.at(i) belongs to
            // received.at(i).
            sizes.append(text.toUtf8().size());
            const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
            received.append(doc.object());
        });
        _ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(port).arg(path)));
    }
    bool wait_open() {
        return QTest::qWaitFor([this] { return _ws.state() == QAbstractSocket::ConnectedState; },
                               5000);
    }
    bool wait_closed() {
        return QTest::qWaitFor([this] { return _ws.state() == QAbstractSocket::UnconnectedState; },
                               5000);
    }
    void send(const QJsonObject& o) {
        _ws.sendTextMessage(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    }
    void send_text(const QString& text) { _ws.sendTextMessage(text); }
    QWebSocket& socket() { return _ws; }

    // The next frame with this action after those already taken; waits for it.
    std::optional<QJsonObject> next(const QString& action, int timeout_ms = 5000) {
        std::optional<QJsonObject> found;
        (void)QTest::qWaitFor(
            [&] {
                // The cursor passes each frame it looks at, matching or not, and polling resumes
                // from there. With auth_ok, tick, tick recorded, asking for a tick moves it from 0
                // to 2, and a later request for auth_ok no longer finds the first frame. A timeout
                // has likewise used up all that had arrived.
                while (_cursor < received.size()) {
                    const QJsonObject o = received.at(_cursor++);
                    if (o.value(QLatin1StringView("action")).toString() == action) {
                        found = o;
                        return true;
                    }
                }
                return false;
            },
            timeout_ms);
        return found;
    }
    // Looks at the whole record regardless of the cursor, and does not wait for more frames.
    int count(const QString& action) const {
        int n = 0;
        for (const QJsonObject& o : received) {
            n += o.value(QLatin1StringView("action")).toString() == action ? 1 : 0;
        }
        return n;
    }
    // Signs in and answers the player id the server gave.
    QString auth(const QString& player_id, const QString& token = {}) {
        QJsonObject msg = obj({{QStringLiteral("action"), QStringLiteral("auth")},
                               {QStringLiteral("playerId"), player_id},
                               {QStringLiteral("nickname"), QStringLiteral("Deniz")},
                               {QStringLiteral("fishId"), QStringLiteral("blue_tang")}});
        if (!token.isEmpty()) {
            msg.insert(QStringLiteral("token"), token);
        }
        send(msg);
        // Only auth_ok is looked for, so a refusal shows as an empty string once the timeout has
        // passed, with the refusing frame already skipped.
        const auto ok = next(QStringLiteral("auth_ok"));
        return ok ? ok->value(QLatin1StringView("playerId")).toString() : QString();
    }
    // A returned object may be a refusal as well as a success, so the caller has to check its
    // action. Without a code, inviteCode is still sent, as an empty string.
    std::optional<QJsonObject> join(const QString& room, const QString& code = {}) {
        send(obj({{QStringLiteral("action"), QStringLiteral("join")},
                  {QStringLiteral("roomId"), room},
                  {QStringLiteral("fishId"), QStringLiteral("goldfish")},
                  {QStringLiteral("inviteCode"), code}}));
        return answer_to_join();
    }
    // room_joined or join_error, whichever comes first.
    std::optional<QJsonObject> answer_to_join() {
        // Both actions are tested in one pass because two calls of next() would not do: waiting
        // for room_joined would move the cursor past a join_error.
        std::optional<QJsonObject> found;
        (void)QTest::qWaitFor(
            [&] {
                while (_cursor < received.size()) {
                    const QJsonObject o = received.at(_cursor++);
                    const QString a = o.value(QLatin1StringView("action")).toString();
                    if (a == QLatin1StringView("room_joined") ||
                        a == QLatin1StringView("join_error")) {
                        found = o;
                        return true;
                    }
                }
                return false;
            },
            5000);
        return found;
    }

    // Entries must stay in place, since _cursor is an index into this list.
    QList<QJsonObject> received;
    QList<qsizetype> sizes;

private:
    QWebSocket _ws;
    qsizetype _cursor = 0;
};

// A rejoin that brings the fish's state back, with the key its room_joined gave.
inline QJsonObject rejoin_with_state(const QString& room, const QString& key, int score) {
    // Health and position are fixed, so that tests vary only the room, the key and the score.
    return obj({{QStringLiteral("action"), QStringLiteral("rejoin")},
                {QStringLiteral("roomId"), room},
                {QStringLiteral("hasState"), true},
                {QStringLiteral("resumeKey"), key},
                {QStringLiteral("score"), score},
                {QStringLiteral("hp"), 100},
                {QStringLiteral("px"), 0},
                {QStringLiteral("py"), 0},
                {QStringLiteral("pz"), 0}});
}

inline QJsonObject tick_data(const QJsonObject& tick) {
    return tick.value(QLatin1StringView("data")).toObject();
}

// Matches on "id" within one tick's data and answers nullopt for an absent fish, unlike the array
// overload in HttpFixture.h, which matches on "fishId" and answers an empty object.
inline std::optional<QJsonObject> fish_in(const QJsonObject& data, const QString& id) {
    for (const QJsonValue& v : data.value(QLatin1StringView("fishes")).toArray()) {
        if (v.toObject().value(QLatin1StringView("id")).toString() == id) {
            return v.toObject();
        }
    }
    return std::nullopt;
}

// The first tick within the next ticks_to_wait for which the test holds.
template <typename Test>
std::optional<QJsonObject> tick_where(Client& c, Test test, int ticks_to_wait = 60) {
    // The limit counts ticks, not time, and a single gap of 5 seconds without a tick ends the
    // search early. Ticks examined are used up: if the third one passes, the next search begins at
    // the fourth.
    for (int i = 0; i < ticks_to_wait; ++i) {
        const auto t = c.next(QStringLiteral("game_tick"));
        if (!t) {
            return std::nullopt;
        }
        if (test(tick_data(*t))) {
            return tick_data(*t);
        }
    }
    return std::nullopt;
}

inline bool has_event(const QJsonObject& data, const QString& type, const QString& source,
                      const QString& target) {
    // All three fields must match in the same event. A missing field reads as an empty string, so
    // an empty target matches an event that has none.
    for (const QJsonValue& v : data.value(QLatin1StringView("events")).toArray()) {
        const QJsonObject e = v.toObject();
        if (e.value(QLatin1StringView("type")).toString() == type &&
            e.value(QLatin1StringView("source")).toString() == source &&
            e.value(QLatin1StringView("target")).toString() == target) {
            return true;
        }
    }
    return false;
}

// A WebSocket client on a plain TCP socket: it opens from any local address, may add headers
// to its upgrade request, and may never read at all.
class RawLink {
public:
    RawLink(quint16 port, const QString& from = QStringLiteral("127.0.0.1"),
            const QByteArray& headers = {}, bool reads = true)
        : _reads(reads) {
        if (!reads) {
            // With a bounded buffer Qt stops taking data from the system once 4096 bytes lie
            // unread. The system's own buffers then fill and the server's writes back up; an
            // unbounded buffer would keep draining the connection.
            _socket.setReadBufferSize(4096);
        }
        // If the address cannot be bound, no connection is attempted: wait_open() times out and
        // closed() is true from the start.
        if (!_socket.bind(QHostAddress(from))) {
            return;
        }
        QObject::connect(&_socket, &QTcpSocket::readyRead, [this] {
            if (_reads) {
                _read();
            }
        });
        _socket.connectToHost(QHostAddress::LocalHost, port);
        // The socket holds the request until it is connected, so the constructor does not wait.
        // Each line in headers must end with its own "\r\n". The key can be a constant because
        // _read() checks only the status line, not the accept value.
        _socket.write("GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                      "Connection: Upgrade\r\nSec-WebSocket-Version: 13\r\n"
                      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n" +
                      headers + "\r\n");
    }
    // A link that does not read never runs _read(), so _open stays false. It peeks at the 12
    // characters of "HTTP/1.1 101" instead, which leaves them in the buffer.
    bool wait_open() {
        return QTest::qWaitFor(
            [this] { return _open || (!_reads && _socket.peek(12) == "HTTP/1.1 101"); }, 5000);
    }
    bool closed() const { return _socket.state() == QAbstractSocket::UnconnectedState; }
    // One text frame, masked with zeros, which leaves the payload as it stands.
    void send(const QByteArray& payload) {
        // 0x81 marks a final text frame, and 0x80 in the second byte says that a mask follows, as
        // client frames require. Lengths from 126 take two further bytes, high one first: 300
        // gives 0xFE, 0x01, 0x2C. The payload may not exceed 65535 bytes, as the 8-byte length
        // form is not written.
        QByteArray frame(1, char(0x81));
        if (payload.size() < 126) {
            frame += char(0x80 | payload.size());
        } else {
            frame += char(0x80 | 126);
            frame += char(payload.size() >> 8);
            frame += char(payload.size() & 0xff);
        }
        _socket.write(frame + QByteArray(4, '\0') + payload);
    }
    int count(const QByteArray& action) const {
        // Searches the raw text rather than parsing it, so it relies on compact JSON without a
        // space after the colon. On a link that does not read, the count stays 0.
        const QByteArray key = R"("action":")" + action + '"';
        return int(std::count_if(texts.begin(), texts.end(),
                                 [&](const QByteArray& t) { return t.contains(key); }));
    }

    QList<QByteArray> texts;

private:
    void _read() {
        // TCP may split or join frames anywhere, so unfinished input stays in _in until a later
        // call completes it.
        _in += _socket.readAll();
        if (!_open) {
            const qsizetype end = _in.indexOf("\r\n\r\n");
            if (end < 0) {
                return;
            }
            _open = _in.startsWith("HTTP/1.1 101");
            // Removes only the response head; frames that arrived in the same read stay in _in for
            // the loop below.
            _in.remove(0, end + 4);
        }
        // Frames from the server are not masked.
        while (_in.size() >= 2) {
            qsizetype at = 2;
            // The low 7 bits hold the length itself, or 126 or 127 to announce 2 or 8 length
            // bytes, high byte first. For 126 followed by 0x01 0x2C the length becomes 300 and the
            // payload starts at offset 4.
            quint64 length = quint8(_in.at(1)) & 0x7f;
            const int extra = length == 126 ? 2 : length == 127 ? 8 : 0;
            if (_in.size() < at + extra) {
                return;
            }
            if (extra > 0) {
                length = 0;
                for (int i = 0; i < extra; ++i) {
                    length = (length << 8) | quint8(_in.at(at + i));
                }
                at += extra;
            }
            // Nothing has been removed yet, so an incomplete frame is parsed again from its first
            // byte when more data arrives.
            if (quint64(_in.size() - at) < length) {
                return;
            }
            // The low four bits are the opcode, and 1 means text. Other frames, pings and closes
            // among them, are dropped without a reply.
            if ((quint8(_in.at(0)) & 0x0f) == 0x1) {
                texts.append(_in.mid(at, qsizetype(length)));
            }
            _in.remove(0, at + qsizetype(length));
        }
    }

    QTcpSocket _socket;
    bool _reads;
    bool _open = false;
    QByteArray _in;
};

// A WebSocket peer that signs in (and joins a room when asked) and then never reads.
inline std::unique_ptr<RawLink> stalled_link(quint16 port, const QByteArray& player, bool join) {
    // Returns null if the upgrade fails. The messages are only queued on return, with no wait for
    // an answer, so the caller must let the event loop run and must keep the pointer, as
    // destroying the link drops the connection.
    auto link = std::make_unique<RawLink>(port, QStringLiteral("127.0.0.1"), QByteArray(), false);
    if (!link->wait_open()) {
        return nullptr;
    }
    link->send(R"({"action":"auth","playerId":")" + player + R"("})");
    if (join) {
        link->send(R"({"action":"join","roomId":"perm_coral"})");
    }
    return link;
}

} // namespace gw::test
