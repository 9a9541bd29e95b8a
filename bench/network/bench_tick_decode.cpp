// Times decoding and folding of game tick frames against QJsonDocument on the same bytes, in the
// same run, and prints ns/op and ratios. Build with the release preset for meaningful figures.
#include "core/JsonRead.h"
#include "core/Rng.h"
#include "network/RealtimeMessages.h"
#include "network/TickFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <simdjson.h>
#include <vector>

using namespace gw;

namespace {

// How the frame writes its reals: 17 significant digits (any writer's worst case) or as the
// stand-in server does, at most two decimals with trailing zeros dropped.
enum class Shape { Digits17, Server };
// Read by real() whenever a frame is built, so it must be set before busy_tick or full_food_tick
// is called; changing it later does not alter a finished frame.
Shape g_shape = Shape::Digits17;

// Draws one value whatever the shape, so the same seed gives both shapes the same numbers and only
// their text differs.
QByteArray real(Rng& rng, double lo, double hi) {
    const double v = rng.randf_range(lo, hi);
    if (g_shape == Shape::Digits17) {
        return QByteArray::number(v, 'g', 17);
    }
    // Two decimals are always written, so the trimming below stops at the point at the latest and
    // never eats zeros of the whole part: "100.00" becomes "100." and then "100", while "12.50"
    // becomes "12.5".
    QByteArray t = QByteArray::number(v, 'f', 2);
    while (t.endsWith('0')) {
        t.chop(1);
    }
    if (t.endsWith('.')) {
        t.chop(1);
    }
    // A small negative such as -0.003 rounds to "-0.00" and is trimmed to "-0", which is written
    // as a plain zero.
    return t == "-0" ? QByteArray("0") : t;
}

// Every third fish is a player ("p0", "p3"), the others are bots ("bot_1", "bot_2"); the "bot"
// flag further down uses the same test and must stay in step with the id.
QByteArray fish(Rng& rng, int i) {
    QByteArray f = "{\"id\":\"" +
                   (i % 3 ? "bot_" + QByteArray::number(i) : "p" + QByteArray::number(i)) +
                   "\",\"name\":\"Fish " + QByteArray::number(i) + "\",\"fishId\":\"blue_tang\"";
    for (const char* k : {"px", "py", "pz", "vx", "vy", "vz"}) {
        f += ",\"" + QByteArray(k) + "\":" + real(rng, -500, 500);
    }
    f += ",\"facing\":1,\"scale\":" + real(rng, 1, 3) +
         ",\"score\":" + QByteArray::number(rng.randi_range(15, 900)) +
         ",\"hp\":" + real(rng, 10, 100) +
         ",\"maxHp\":100,\"alive\":true,\"respawnTimer\":0,\"boost\":false,\"bot\":" +
         (i % 3 ? "true" : "false") + ",\"invulnerable\":false}";
    return f;
}

QByteArray food(Rng& rng, int id) {
    return "{\"id\":" + QByteArray::number(id) +
           ",\"type\":" + QByteArray::number(rng.randi_range(0, 3)) +
           ",\"px\":" + real(rng, -600, 600) + ",\"py\":" + real(rng, -600, 600) +
           ",\"pz\":" + real(rng, 0, 200) + ",\"val\":1}";
}

QByteArray join(const std::vector<QByteArray>& parts) {
    QByteArray out;
    for (size_t i = 0; i < parts.size(); ++i) {
        // The comma goes before every part but the first, so an empty list yields empty text and
        // the caller's brackets still form valid JSON.
        out += (i ? "," : "") + parts[i];
    }
    return out;
}

// A normal tick: 40 fish, 20 events, 10 leaders and 5 added foods, without the "foods" or
// "foodsFull" keys. main checks the first three counts after decoding, so change them in both
// places.
QByteArray busy_tick(Rng& rng) {
    std::vector<QByteArray> fishes, events, leaders, added;
    for (int i = 0; i < 40; ++i) {
        fishes.push_back(fish(rng, i));
    }
    for (int i = 0; i < 20; ++i) {
        // Odd events carry a numeric target (101, 103 up to 119) and even ones a string, so both
        // forms of the field are exercised.
        events.push_back(i % 2 ? "{\"type\":\"eat_food\",\"source\":\"p0\",\"target\":" +
                                     QByteArray::number(100 + i) + ",\"msg\":\"+1\"}"
                               : QByteArray("{\"type\":\"bite_damage\",\"source\":\"bot_1\","
                                            "\"target\":\"p0\"}"));
    }
    for (int i = 0; i < 10; ++i) {
        leaders.push_back("{\"rank\":" + QByteArray::number(i + 1) + ",\"id\":\"p" +
                          QByteArray::number(i) + "\",\"name\":\"Fish " + QByteArray::number(i) +
                          "\",\"score\":" + QByteArray::number(1000 - i * 37) + "}");
    }
    for (int i = 0; i < 5; ++i) {
        added.push_back(food(rng, 9000 + i));
    }
    return "{\"action\":\"game_tick\",\"data\":{\"fishes\":[" + join(fishes) + "],\"events\":[" +
           join(events) + "],\"addedFoods\":[" + join(added) + "],\"leaderboard\":[" +
           join(leaders) + "]}}";
}

// The food list dominates here: 5,000 foods with ids 1 to 5000 beside only 4 fish. main checks the
// 5,000 as well.
QByteArray full_food_tick(Rng& rng) {
    std::vector<QByteArray> foods, fishes;
    for (int i = 0; i < 5000; ++i) {
        foods.push_back(food(rng, i + 1));
    }
    for (int i = 0; i < 4; ++i) {
        fishes.push_back(fish(rng, i));
    }
    return "{\"action\":\"game_tick\",\"data\":{\"fishes\":[" + join(fishes) +
           "],\"events\":[],\"foodsFull\":true,\"foods\":[" + join(foods) +
           "],\"leaderboard\":[]}}";
}

// The same records built from a QJsonDocument, the way a reader without simdjson would.
std::vector<FoodItem> foods_of(const QJsonArray& arr) {
    std::vector<FoodItem> out;
    out.reserve(static_cast<size_t>(arr.size()));
    for (const QJsonValue& v : arr) {
        const QJsonObject o = v.toObject();
        FoodItem f;
        f.id = json::read_int(o, QLatin1StringView("id"));
        f.type = json::read_int(o, QLatin1StringView("type"));
        f.px = json::read_real(o, QLatin1StringView("px"));
        f.py = json::read_real(o, QLatin1StringView("py"));
        f.pz = json::read_real(o, QLatin1StringView("pz"));
        f.val = json::read_int(o, QLatin1StringView("val"), 1);
        out.push_back(f);
    }
    return out;
}

// Fills the same GameTick that the decoder produces, so the comparison covers building records and
// not just parsing.
GameTick walk(const QJsonObject& root) {
    using L = QLatin1StringView;
    const QJsonObject d = json::read_object(root, L("data"));
    GameTick t;
    for (const QJsonValue& v : json::read_array(d, L("fishes"))) {
        const QJsonObject o = v.toObject();
        FishSnapshot f;
        f.id = json::read_string(o, L("id"));
        f.name = json::read_string(o, L("name"));
        f.fish_id = json::read_string(o, L("fishId"));
        f.px = json::read_real(o, L("px"));
        f.py = json::read_real(o, L("py"));
        f.pz = json::read_real(o, L("pz"));
        f.vx = json::read_real(o, L("vx"));
        f.vy = json::read_real(o, L("vy"));
        f.vz = json::read_real(o, L("vz"));
        f.facing = json::read_real(o, L("facing"), 1.0);
        f.scale = json::read_real(o, L("scale"), 1.0);
        f.score = json::read_int(o, L("score"));
        f.hp = json::read_real(o, L("hp"));
        f.max_hp = json::read_real(o, L("maxHp"));
        f.alive = json::read_bool(o, L("alive"), true);
        f.respawn_timer = json::read_real(o, L("respawnTimer"));
        f.boost = json::read_bool(o, L("boost"));
        f.bot = json::read_bool(o, L("bot"));
        f.invulnerable = json::read_bool(o, L("invulnerable"));
        t.fishes.push_back(f);
    }
    std::vector<TickEvent> events;
    for (const QJsonValue& v : json::read_array(d, L("events"))) {
        const QJsonObject o = v.toObject();
        TickEvent e;
        e.source = json::read_string(o, L("source"));
        // The target may be a string or a number. Going through QVariant gives text for both, so
        // 101 becomes "101", while the next line reads the same value as a food id.
        e.target = o.value(L("target")).toVariant().toString();
        e.target_food_id = json::whole(o.value(L("target")));
        e.msg = json::read_string(o, L("msg"), QStringLiteral("+1"));
        events.push_back(e);
    }
    // Set even if the frame has no "events" key, in which case the list is empty.
    t.events = std::move(events);
    if (d.contains(L("foodsFull"))) {
        t.foods_full = json::read_bool(d, L("foodsFull"));
    }
    // A missing or non-array "foods" leaves t.foods unset, which differs from an empty list; run
    // tests it before asking for its size.
    if (d.value(L("foods")).isArray()) {
        t.foods = foods_of(d.value(L("foods")).toArray());
    }
    if (d.value(L("addedFoods")).isArray()) {
        t.added_foods = foods_of(d.value(L("addedFoods")).toArray());
    }
    for (const QJsonValue& v : json::read_array(d, L("leaderboard"))) {
        const QJsonObject o = v.toObject();
        t.leaderboard.push_back({json::read_int(o, L("rank")), json::read_string(o, L("id")),
                                 json::read_string(o, L("name"), QStringLiteral("USER")),
                                 json::read_int(o, L("score"))});
    }
    return t;
}

// Results are added here so the compiler can't discard the timed work: writes to a volatile must
// be carried out.
volatile size_t sink = 0;

using Op = std::function<void()>;

// The machine is shared, so the candidates run in alternating batches of about 40 ms each and the
// median batch of each is kept: load changes hit all of them alike.
std::vector<double> ns_per_op(const std::vector<Op>& ops) {
    using clock = std::chrono::steady_clock;
    std::vector<int> reps(ops.size(), 1);
    // Calibration: the repeat count doubles until one batch takes over 40 ms. An operation of 1 ms
    // goes 1, 2, 4 up to 32 (32 ms, too short) and settles at 64. The second condition ends the
    // doubling for very cheap operations while the count still fits an int.
    for (size_t i = 0; i < ops.size(); ++i) {
        for (;;) {
            const auto t0 = clock::now();
            for (int r = 0; r < reps[i]; ++r) {
                ops[i]();
            }
            if (clock::now() - t0 > std::chrono::milliseconds(40) || reps[i] > (1 << 24)) {
                break;
            }
            reps[i] *= 2;
        }
    }
    std::vector<std::vector<double>> batches(ops.size());
    // Nine rounds, an odd number, so index 4 of the sorted batches is a true median. The
    // candidates are the inner loop, which is what makes them alternate.
    for (int round = 0; round < 9; ++round) {
        for (size_t i = 0; i < ops.size(); ++i) {
            const auto t0 = clock::now();
            for (int r = 0; r < reps[i]; ++r) {
                ops[i]();
            }
            const std::chrono::duration<double, std::nano> dt = clock::now() - t0;
            // Dividing by the candidate's own repeat count makes figures comparable although the
            // counts differ.
            batches[i].push_back(dt.count() / reps[i]);
        }
    }
    std::vector<double> out;
    for (auto& b : batches) {
        std::sort(b.begin(), b.end());
        out.push_back(b[b.size() / 2]);
    }
    return out;
}

// Times four candidates on one frame. The printing below relies on their order in the list: 0 is
// decode and fold, 1 is fromJson alone, 2 is fromJson plus walk, 3 is simdjson alone. Adding or
// moving one means renumbering the ns indices.
void run(const char* name, const QByteArray& frame) {
    // The floor: simdjson's own parse of the same bytes, without records.
    simdjson::dom::parser parser;
    // simdjson reads in blocks that may run past the end of the input, so it needs padding behind
    // the bytes. The copy is made once, outside the timing, and the parser is reused so its
    // buffers are not allocated on each repeat.
    const simdjson::padded_string padded(frame.constData(), static_cast<size_t>(frame.size()));
    const std::vector<double> ns = ns_per_op({
        [&] {
            // A new folder for every repeat, so each one folds exactly one tick and nothing
            // carries over from the last.
            ServerMessage m = decode_server_message(frame);
            TickFolder folder;
            folder.add(std::move(m.tick));
            const GameTick t = folder.take();
            sink = sink + t.fishes.size() + (t.foods ? t.foods->size() : 0);
        },
        [&] {
            const QJsonDocument doc = QJsonDocument::fromJson(frame);
            sink = sink + static_cast<size_t>(doc.object().size());
        },
        [&] {
            const GameTick t = walk(QJsonDocument::fromJson(frame).object());
            sink = sink + t.fishes.size() + (t.foods ? t.foods->size() : 0);
        },
        [&] {
            simdjson::dom::element root;
            if (parser.parse(padded).get(root) == simdjson::SUCCESS) {
                sink = sink + 1;
            }
        },
    });
    // The ratios run in two directions. On the first line it is our time over simdjson's, so lower
    // is better: 125 ns against 100 ns is 1.25x. On the QJsonDocument lines it is their time over
    // ours, so higher is better.
    std::printf("%s (%.1f KB)\n", name, frame.size() / 1024.0);
    std::printf("  decode + fold            %11.0f ns/op   %5.2fx simdjson's parse (goal 1.25x)\n",
                ns[0], ns[0] / ns[3]);
    std::printf("  QJsonDocument::fromJson  %11.0f ns/op   ratio %5.1fx\n", ns[1], ns[1] / ns[0]);
    std::printf("  fromJson + walk records  %11.0f ns/op   ratio %5.1fx\n", ns[2], ns[2] / ns[0]);
    std::printf(
        "  simdjson parse alone     %11.0f ns/op   (the floor; QJsonDocument / this: %.1fx)\n",
        ns[3], ns[1] / ns[3]);
}

} // namespace

// `--only N` decodes and folds the server-shaped 40-fish tick N times and prints nothing else,
// for a profiler.
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--only") == 0) {
        g_shape = Shape::Server;
        Rng rng(2026);
        const QByteArray busy = busy_tick(rng);
        // atol returns 0 for text that isn't a number, so the loop then does nothing and the
        // program still exits with 0.
        for (long i = std::atol(argv[2]); i > 0; --i) {
            ServerMessage m = decode_server_message(busy);
            TickFolder folder;
            folder.add(std::move(m.tick));
            sink = sink + folder.take().fishes.size();
        }
        return 0;
    }
    std::printf("ratio = QJsonDocument time / decode+fold time, same bytes, same run\n");
    for (const Shape shape : {Shape::Server, Shape::Digits17}) {
        // Must come before the frames are built. The generator is seeded afresh for each shape, so
        // both passes carry the same fish and foods.
        g_shape = shape;
        Rng rng(2026);
        const QByteArray busy = busy_tick(rng);
        const QByteArray full = full_food_tick(rng);
        // Both frames must decode, or the figures mean nothing.
        const ServerMessage a = decode_server_message(busy);
        const ServerMessage b = decode_server_message(full);
        // Each optional list is tested before its size is read, and the order of these conditions
        // keeps it that way.
        if (a.action != ServerAction::GameTick || a.tick.fishes.size() != 40 || !a.tick.events ||
            a.tick.events->size() != 20 || a.tick.leaderboard.size() != 10 ||
            b.action != ServerAction::GameTick || !b.tick.foods || b.tick.foods->size() != 5000) {
            std::fprintf(stderr, "benchmark frames did not decode as expected\n");
            return 1;
        }
        std::printf("\n== reals %s\n", shape == Shape::Server ? "as the server writes them (at "
                                                                "most two decimals)"
                                                              : "with 17 significant digits");
        run("40 fish, 20 events, 10 leaders", busy);
        run("5,000-food full list", full);
    }
    return 0;
}
