/*
 * Translates between JSON text and the program's own values in both directions. An incoming frame
 * is parsed by a per-thread decoder, its "action" picks a branch, and that branch fills the
 * matching fields of a ServerMessage. The parsed tree lives in the decoder and lasts only until
 * the next parse on the same thread, so text that must outlive it is copied out, as qstring does.
 * Outgoing messages skip the tree: Writer appends straight to one byte array, which done() closes
 * and hands over.
 */
#include "network/RealtimeMessages.h"

#include "core/JsonRead.h"
#include "network/FieldLimits.h"
#include "network/GameTickJson.h"
#include "network/NotificationInfo.h"
#include "network/RoomInfo.h"

#include <QLocale>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

namespace gw {

using simdjson::dom::element;
using simdjson::dom::element_type;
using std::string_view_literals::operator""sv;

namespace {

// The length is passed on because a string_view need not end in a zero byte.
QString qstring(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// simdjson reads up to SIMDJSON_PADDING bytes past the end of its input, so every frame is copied
// once into a buffer that grows and is reused; the parser keeps its memory between frames too.
struct Decoder {
    simdjson::dom::parser parser;
    std::unique_ptr<char[]> buffer;
    size_t capacity = 0;

    simdjson::simdjson_result<element> parse(QByteArrayView utf8) {
        const auto size = static_cast<size_t>(utf8.size());
        // Old contents are dropped rather than copied when the buffer grows, since the next step
        // overwrites them anyway. Capacity never shrinks, so a shorter frame later allocates
        // nothing here.
        if (capacity < size + simdjson::SIMDJSON_PADDING) {
            capacity = size + simdjson::SIMDJSON_PADDING;
            buffer = std::make_unique<char[]>(capacity);
        }
        // An empty view may carry a null pointer, which memcpy must not get even for zero bytes.
        if (size > 0) {
            std::memcpy(buffer.get(), utf8.data(), size);
        }
        // A reused buffer can still hold the tail of a longer, earlier frame right after this one.
        std::memset(buffer.get() + size, 0, simdjson::SIMDJSON_PADDING);
        // The false tells simdjson that the padding is already there, so it makes no second copy
        // of the input.
        return parser.parse(buffer.get(), size, false);
    }
};

// One decoder per thread needs no lock, but elements from one parse must not be used after the
// next one on that thread.
Decoder& decoder() {
    thread_local Decoder d;
    return d;
}

// The match is exact and case-sensitive, so "Game_Tick" ends up as Ignored.
ServerAction action_of(std::string_view a) {
    if (a == "game_tick"sv) {
        return ServerAction::GameTick;
    }
    if (a == "auth_ok"sv) {
        return ServerAction::AuthOk;
    }
    if (a == "room_joined"sv) {
        return ServerAction::RoomJoined;
    }
    if (a == "join_error"sv) {
        return ServerAction::JoinError;
    }
    if (a == "rooms_list"sv) {
        return ServerAction::RoomsList;
    }
    if (a == "left_room"sv) {
        return ServerAction::LeftRoom;
    }
    if (a == "notification"sv) {
        return ServerAction::Notification;
    }
    return ServerAction::Ignored;
}

// Identity keys count as present only with a string or number, so a null never wipes an id.
std::optional<QString> id_if_present(simdjson::dom::object o, std::string_view key) {
    element v;
    if (o.at_key(key).get(v) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    return tick_json::text_of(v);
}

} // namespace

ServerMessage decode_server_message(QByteArrayView utf8) {
    ServerMessage msg;
    // Checked before the copy, so one huge frame can't make the thread's buffer grow for good. A
    // frame of exactly 524288 bytes still passes.
    if (utf8.size() > MAX_FRAME_BYTES) {
        return msg;
    }
    element root;
    simdjson::dom::object obj;
    // The parse result is tested first: root holds a value only when parsing succeeded.
    if (decoder().parse(utf8).get(root) != simdjson::SUCCESS ||
        root.get_object().get(obj) != simdjson::SUCCESS) {
        return msg;
    }
    std::string_view action_text;
    if (obj.at_key("action").get_string().get(action_text) != simdjson::SUCCESS) {
        return msg;
    }
    const ServerAction action = action_of(action_text);

    switch (action) {
    case ServerAction::Ignored:
        return msg;
    case ServerAction::GameTick: {
        element data;
        // A missing "data" still gives a GameTick, with a default tick. A "data" that is present
        // but not an object, null included, makes the whole message Ignored.
        if (obj.at_key("data").get(data) == simdjson::SUCCESS) {
            simdjson::dom::object data_obj;
            if (data.get_object().get(data_obj) != simdjson::SUCCESS) {
                return msg;
            }
            msg.tick = tick_json::read_game_tick(data_obj);
        }
        break;
    }
    case ServerAction::AuthOk:
        msg.player_id = id_if_present(obj, "playerId");
        break;
    case ServerAction::RoomJoined: {
        msg.player_id = id_if_present(obj, "playerId");
        msg.fish_id = id_if_present(obj, "fishId");
        element room;
        // A missing key and a value that text_of can't turn into text both end as "", unlike the
        // two ids above, which stay unset.
        if (obj.at_key("roomId").get(room) == simdjson::SUCCESS) {
            msg.room_id = tick_json::text_of(room).value_or(QString());
        }
        std::string_view key;
        if (obj.at_key("resumeKey").get_string().get(key) == simdjson::SUCCESS) {
            msg.resume_key = qstring(key);
        }
        break;
    }
    case ServerAction::JoinError: {
        std::string_view text;
        // On failure the default text of ServerMessage stays in place.
        if (obj.at_key("message").get_string().get(text) == simdjson::SUCCESS) {
            // The first cut is in bytes, to avoid converting a long text that is then thrown away.
            // A UTF-8 character takes at most 4 bytes, so with a limit of 10 the first 40 bytes
            // hold at least 10 whole characters, and one split by the byte cut lies after them.
            msg.message =
                json::cut_text(qstring(text.substr(0, 4 * FieldLimits::LOG_MESSAGE_CHARS)),
                               FieldLimits::LOG_MESSAGE_CHARS);
        }
        break;
    }
    case ServerAction::RoomsList: {
        simdjson::dom::array rooms;
        if (obj.at_key("rooms").get_array().get(rooms) == simdjson::SUCCESS) {
            RoomInfo::Collector kept;
            for (const element room : rooms) {
                // Entries that are not objects are skipped without ending the loop. The loop stops
                // only when add reports a full list, which spares converting the remaining rooms.
                if (room.type() == element_type::OBJECT &&
                    !kept.add(tick_json::to_variant(room).toMap())) {
                    break;
                }
            }
            msg.rooms = kept.take();
        }
        break;
    }
    case ServerAction::LeftRoom:
        break;
    case ServerAction::Notification:
        msg.notification = NotificationInfo::normalize(tick_json::to_variant(root).toMap());
        break;
    }
    // Set last, so each early return above leaves the action at Ignored even if some fields were
    // already looked at.
    msg.action = action;
    return msg;
}

namespace wire {
namespace {

// A tiny writer for flat client messages: keys are fixed ASCII, strings are escaped fully.
class Writer {
public:
    // Writing the action here means the object is never empty, so key() can put a comma before
    // every later key without checking. The action itself is not escaped and must be plain text.
    explicit Writer(std::string_view action) {
        _out.reserve(128);
        _out.append("{\"action\":\"");
        _out.append(action.data(), static_cast<qsizetype>(action.size()));
        _out.append('"');
    }
    Writer& str(std::string_view key, const QString& value) {
        // The parameter hides the method of the same name, hence this->.
        this->key(key);
        string_value(value);
        return *this;
    }
    Writer& integer(std::string_view key, qint64 value) {
        this->key(key);
        _out.append(QByteArray::number(value));
        return *this;
    }
    // JSON has no NaN or infinity; they go out as 0 so the frame stays valid.
    Writer& real(std::string_view key, double value) {
        this->key(key);
        // Shortest form writes the fewest digits that read back as the same double, so 0.1 goes
        // out as 0.1 and not as a long tail of digits.
        _out.append(std::isfinite(value)
                        ? QByteArray::number(value, 'g', QLocale::FloatingPointShortest)
                        : QByteArray("0"));
        return *this;
    }
    Writer& boolean(std::string_view key, bool value) {
        this->key(key);
        _out.append(value ? "true" : "false");
        return *this;
    }
    // Moves the text out, as returning a member would otherwise copy it. The writer must not be
    // used afterwards.
    QByteArray done() {
        _out.append('}');
        return std::move(_out);
    }

private:
    void key(std::string_view k) {
        _out.append(",\"");
        _out.append(k.data(), static_cast<qsizetype>(k.size()));
        _out.append("\":");
    }
    void string_value(const QString& s) {
        // toUtf8 turns lone surrogates into U+FFFD, so the output is always valid UTF-8.
        const QByteArray utf8 = s.toUtf8();
        _out.append('"');
        for (const char c : utf8) {
            // Where char is signed, bytes of non-ASCII characters are negative and would pass the
            // test for control characters below.
            const auto u = static_cast<unsigned char>(c);
            switch (c) {
            case '"':
                _out.append("\\\"");
                break;
            case '\\':
                _out.append("\\\\");
                break;
            case '\n':
                _out.append("\\n");
                break;
            case '\r':
                _out.append("\\r");
                break;
            case '\t':
                _out.append("\\t");
                break;
            case '\b':
                _out.append("\\b");
                break;
            case '\f':
                _out.append("\\f");
                break;
            default:
                if (u < 0x20) {
                    static constexpr char hex[] = "0123456789abcdef";
                    const char esc[] = {'\\', 'u', '0', '0', hex[u >> 4], hex[u & 0xF]};
                    // The length is explicit because esc has no terminating zero.
                    _out.append(esc, 6);
                } else {
                    _out.append(c);
                }
            }
        }
        _out.append('"');
    }

    QByteArray _out;
};

} // namespace

QByteArray auth(const QString& player_id, const QString& nickname, const QString& fish_id,
                const QString& token) {
    // A named writer, as the optional token has to be added between the fixed fields and done().
    Writer w("auth");
    w.str("playerId", player_id).str("nickname", nickname).str("fishId", fish_id);
    if (!token.isEmpty()) {
        w.str("token", token);
    }
    return w.done();
}

QByteArray rejoin(const QString& room_id, const QString& fish_id, const QString& invite_code,
                  bool has_state, qint64 score, double hp, double px, double py, double pz,
                  const QString& resume_key) {
    Writer w("rejoin");
    // Score, hp and position are written even when has_state is false, so the message keeps the
    // same shape and the flag alone tells them apart.
    w.str("roomId", room_id)
        .str("fishId", fish_id)
        .str("inviteCode", invite_code)
        .boolean("hasState", has_state)
        .integer("score", score)
        .real("hp", hp)
        .real("px", px)
        .real("py", py)
        .real("pz", pz);
    if (!resume_key.isEmpty()) {
        w.str("resumeKey", resume_key);
    }
    return w.done();
}

QByteArray join(const QString& room_id, const QString& fish_id, const QString& invite_code) {
    // The temporary writer lives until the end of the full expression, so chaining on the
    // references it returns is valid.
    return Writer("join")
        .str("roomId", room_id)
        .str("fishId", fish_id)
        .str("inviteCode", invite_code)
        .done();
}

QByteArray quick_match(const QString& fish_id) {
    return Writer("quick_match").str("fishId", fish_id).done();
}

QByteArray leave() {
    return Writer("leave").done();
}

QByteArray respawn() {
    return Writer("respawn").done();
}

QByteArray eat_school(qint64 count) {
    return Writer("eat_school").integer("count", count).done();
}

QByteArray input(qint64 seq, double mx, double my, double mz, double angle, bool boost, qint64 ts) {
    // Movement values pass through real(), so a NaN in one of them becomes 0 and the rest of the
    // input still goes out.
    return Writer("input")
        .integer("seq", seq)
        .real("mx", mx)
        .real("my", my)
        .real("mz", mz)
        .real("angle", angle)
        .boolean("boost", boost)
        .integer("ts", ts)
        .done();
}

} // namespace wire
} // namespace gw
