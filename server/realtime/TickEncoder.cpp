/*
 * Writes a room's tick as JSON text, piece by piece, without building a JSON tree. begin must come
 * first in each tick: it writes the shared part and drops the cached bodies, which added_body and
 * full_body then build on request from that part and the sim. frame puts a member's own head in
 * front of a body. Neither piece is valid JSON alone, as the head opens two objects that the end
 * of the body closes. The encoder keeps a pointer to the sim, so the sim must stay alive and its
 * tick outputs uncleared until the bodies are built.
 */
#include "server/realtime/TickEncoder.h"

#include "server/realtime/JsonText.h"
#include "server/sim/OceanSim.h"

#include <algorithm>

namespace gw {

using namespace json_text;

namespace {

constexpr int LEADERBOARD_SIZE = 10;

void append_fish(QByteArray& out, const sim::SimFish& f) {
    out.append("{\"id\":");
    append_string(out, f.id);
    out.append(",\"name\":");
    append_string(out, f.name);
    out.append(",\"fishId\":");
    append_string(out, f.species);
    out.append(",\"px\":");
    append_real(out, f.pos.x);
    out.append(",\"py\":");
    append_real(out, f.pos.y);
    out.append(",\"pz\":");
    append_real(out, f.pos.z);
    out.append(",\"vx\":");
    append_real(out, f.vel.x);
    out.append(",\"vy\":");
    append_real(out, f.vel.y);
    out.append(",\"vz\":");
    append_real(out, f.vel.z);
    out.append(",\"facing\":");
    append_real(out, f.facing);
    out.append(",\"scale\":");
    append_real(out, f.scale);
    out.append(",\"score\":");
    append_int(out, f.score);
    out.append(",\"hp\":");
    append_real(out, f.hp);
    out.append(",\"maxHp\":");
    append_real(out, f.max_hp);
    out.append(",\"alive\":");
    append_bool(out, f.alive);
    out.append(",\"respawnTimer\":");
    append_real(out, f.respawn_timer);
    out.append(",\"boost\":");
    append_bool(out, f.boosting);
    out.append(",\"bot\":");
    append_bool(out, f.bot);
    out.append(",\"invulnerable\":");
    // The sim keeps a number here; the client is told only whether it is above 0.
    append_bool(out, f.invulnerable > 0.0);
    out.append('}');
}

// The target is a number for food and a string for a fish. There is no default case, so a new
// event type needs its own here: without one the text would be {"type":}, which is not valid JSON.
void append_event(QByteArray& out, const sim::SimEvent& e) {
    using Type = sim::SimEvent::Type;
    out.append("{\"type\":");
    switch (e.type) {
    case Type::EatFood:
        out.append("\"eat_food\",\"source\":");
        append_string(out, e.source);
        out.append(",\"target\":");
        append_int(out, e.target_food);
        // The quotes and the plus sign are written by hand around the number, so a value of 5
        // gives "msg":"+5".
        out.append(",\"msg\":\"+");
        append_int(out, e.value);
        out.append('"');
        break;
    case Type::BiteDamage:
    case Type::EatFish:
        out.append(e.type == Type::BiteDamage ? "\"bite_damage\"" : "\"eat_fish\"");
        out.append(",\"source\":");
        append_string(out, e.source);
        out.append(",\"target\":");
        append_string(out, e.target_fish);
        break;
    }
    out.append('}');
}

// Both the full and the added list use this, so a food looks the same to the client in either.
void append_food(QByteArray& out, const sim::Food& food) {
    out.append("{\"id\":");
    append_int(out, food.id);
    out.append(",\"type\":");
    append_int(out, food.type);
    out.append(",\"px\":");
    append_real(out, food.pos.x);
    out.append(",\"py\":");
    append_real(out, food.pos.y);
    out.append(",\"pz\":");
    append_real(out, food.pos.z);
    out.append(",\"val\":");
    append_int(out, food.val);
    out.append('}');
}

// The comma goes before every item but the first, so there is no trailing one, and an empty list
// gives [].
template <typename T, typename F>
void append_list(QByteArray& out, const std::vector<T>& items, F&& write) {
    out.append('[');
    bool first = true;
    for (const T& item : items) {
        if (!first) {
            out.append(',');
        }
        first = false;
        write(out, item);
    }
    out.append(']');
}

} // namespace

void TickEncoder::begin(const sim::OceanSim& sim) {
    _sim = &sim;
    // Without these resets the bodies of the previous tick, or of the worker's previous room,
    // would be returned again.
    _added_ready = false;
    _full_ready = false;
    _shared.clear();
    _shared.append("\"fishes\":");
    append_list(_shared, sim.fishes(), append_fish);
    _shared.append(",\"events\":");
    append_list(_shared, sim.events(), append_event);

    // Top ten by score; ties keep the room's order so ranks do not flicker.
    std::vector<const sim::SimFish*> ranked;
    ranked.reserve(sim.fishes().size());
    for (const sim::SimFish& f : sim.fishes()) {
        ranked.push_back(&f);
    }
    // A room with 4 fish gets 4 entries and one with 25 gets 10; the limit also keeps the sort's
    // middle iterator within the list.
    const auto top = std::min<std::size_t>(ranked.size(), LEADERBOARD_SIZE);
    std::partial_sort(
        ranked.begin(), ranked.begin() + qsizetype(top), ranked.end(),
        [](const sim::SimFish* a, const sim::SimFish* b) { return a->score > b->score; });
    _shared.append(",\"leaderboard\":[");
    for (std::size_t i = 0; i < top; ++i) {
        if (i > 0) {
            _shared.append(',');
        }
        _shared.append("{\"rank\":");
        append_int(_shared, qint64(i) + 1);
        _shared.append(",\"id\":");
        append_string(_shared, ranked[i]->id);
        _shared.append(",\"name\":");
        append_string(_shared, ranked[i]->name);
        _shared.append(",\"score\":");
        append_int(_shared, ranked[i]->score);
        _shared.append('}');
    }
    _shared.append(']');
}

const QByteArray& TickEncoder::added_body() {
    if (!_added_ready && _sim != nullptr) {
        // Works on a copy, because full_body may still need the shared part in the same tick.
        _added = _shared;
        // The client counts a missing "foodsFull" as true, so it is always written.
        _added.append(",\"foodsFull\":false,\"addedFoods\":");
        append_list(_added, _sim->added_foods(), append_food);
        // Closes "data" and the message itself, both opened in frame.
        _added.append("}}");
        _added_ready = true;
    }
    return _added;
}

// The reference is to a member that is rebuilt after the next begin, so a caller that needs the
// text longer must copy it. Before the first begin it is empty.
const QByteArray& TickEncoder::full_body() {
    if (!_full_ready && _sim != nullptr) {
        _full = _shared;
        _full.append(",\"foodsFull\":true,\"foods\":");
        append_list(_full, _sim->foods(), append_food);
        _full.append("}}");
        _full_ready = true;
    }
    return _full;
}

// Tick 7 with input 3 gives {"action":"game_tick","data":{"tick":7,"ackSeq":3, and then the body.
// The body comes as a QString so that one conversion from UTF-8 serves all members who get it.
QString TickEncoder::frame(qint64 tick, qint64 ack_seq, const QString& body) {
    QString out;
    // The fixed text of the head is 48 characters, which leaves 16 for the digits of both numbers;
    // longer ones only cost a reallocation.
    out.reserve(64 + body.size());
    out.append(QLatin1StringView("{\"action\":\"game_tick\",\"data\":{\"tick\":"));
    out.append(QString::number(tick));
    out.append(QLatin1StringView(",\"ackSeq\":"));
    out.append(QString::number(ack_seq));
    out.append(QLatin1Char(','));
    out.append(body);
    return out;
}

} // namespace gw
