/*
 * Turns the parsed JSON of a server tick into plain records. read_game_tick() walks the top-level
 * keys once and hands the lists to read_list(), which calls one reader per object; the readers use
 * small converters that put a default or an empty value in place of a wrong type and clamp or cut
 * many of the rest. Short strings and integer ids pass through qstring(), a per-thread cache over
 * a shared text store, so repeated ones share memory. read_object_list() is a separate road: it
 * parses raw text itself and hands out generic maps built by to_variant().
 */
#include "network/GameTickJson.h"

#include "core/JsonRead.h"
#include "network/FieldLimits.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace gw::tick_json {

using simdjson::dom::element;
using simdjson::dom::element_type;

namespace {

// Text of short strings, kept for the life of the process in blocks that are never freed, so the
// strings handed out refer to it without a reference count: copying and dropping them costs no
// atomic operation. The total is capped, so a server that sends ever new strings fills it once,
// after which strings are converted as usual.
class TextStore {
public:
    // Returns nullptr once the cap is reached.
    static const char16_t* keep(const char16_t* text, size_t length) {
        static std::mutex mutex;
        static auto* const blocks = new std::vector<std::unique_ptr<char16_t[]>>();
        static size_t used = BLOCK_UNITS;
        // The string cache is per thread but this store is shared, so both the block list and the
        // fill mark change under one lock.
        const std::lock_guard lock(mutex);
        // A string is not split over two blocks; the unused tail of the old block is given up.
        // This needs length to fit one block, which the 48-byte limit in qstring() ensures.
        if (used + length > BLOCK_UNITS) {
            if (blocks->size() >= MAX_BLOCKS) {
                return nullptr;
            }
            blocks->push_back(std::make_unique<char16_t[]>(BLOCK_UNITS));
            used = 0;
        }
        char16_t* out = blocks->back().get() + used;
        // No terminating zero is stored, so the text is only usable together with its length.
        std::memcpy(out, text, length * sizeof(char16_t));
        used += length;
        return out;
    }

private:
    static constexpr size_t BLOCK_UNITS = 16 * 1024; // 32 KiB
    static constexpr size_t MAX_BLOCKS = 8;          // 256 KiB in all
};

// Fish ids, names and species repeat in every tick: short strings are kept in a small
// direct-mapped cache keyed by their bytes, so that later ticks share them instead of converting
// and allocating them again. A string whose slot holds another one replaces it; the text it
// referred to stays in the store.
QString qstring(std::string_view s) {
    constexpr size_t MAX_CACHED_BYTES = 48;
    constexpr size_t SLOTS = 1024; // a power of two
    // Longer strings get their own allocation. The limit also keeps size within the unsigned char
    // and the bytes within the slot.
    if (s.size() > MAX_CACHED_BYTES) {
        return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    }
    struct Slot {
        QString text;
        bool used = false;
        unsigned char size = 0;
        char bytes[MAX_CACHED_BYTES] = {};
    };
    // One cache per thread, so a hit needs no lock. It sits on the heap and goes with the thread,
    // while the stored texts its strings refer to stay.
    thread_local const std::unique_ptr<Slot[]> cache = std::make_unique<Slot[]>(SLOTS);
    uint32_t hash = 2166136261u; // FNV-1a
    for (const char c : s) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    // The mask equals a modulo only while SLOTS is a power of two.
    Slot& slot = cache[hash & (SLOTS - 1)];
    // used tells a filled slot from a fresh one, whose size of 0 would match an empty string. The
    // bytes are compared because different strings can share a slot.
    if (slot.used && slot.size == s.size() && std::memcmp(slot.bytes, s.data(), s.size()) == 0) {
        return slot.text;
    }
    QString text = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    const auto length = static_cast<size_t>(text.size());
    // Once the store is full, text keeps its own counted memory and is still cached, so hits go on
    // working without the raw form.
    if (const char16_t* kept =
            TextStore::keep(reinterpret_cast<const char16_t*>(text.utf16()), length)) {
        text = QString::fromRawData(reinterpret_cast<const QChar*>(kept),
                                    static_cast<qsizetype>(length));
    }
    slot.text = text;
    slot.used = true;
    slot.size = static_cast<unsigned char>(s.size());
    if (!s.empty()) {
        std::memcpy(slot.bytes, s.data(), s.size());
    }
    return text;
}

// The first max_chars characters of valid UTF-8 (simdjson checked it): a character is a lead
// byte and its continuation bytes, so the cut never falls inside one.
std::string_view cut_utf8(std::string_view s, qsizetype max_chars) {
    // A character takes at least one byte, so a string with this few bytes cannot be too long.
    if (static_cast<qsizetype>(s.size()) <= max_chars) {
        return s;
    }
    qsizetype chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // Only lead bytes count, and the cut comes at the lead byte of the first character too
        // many. With max_chars 2, "aéb" (4 bytes) is cut at index 3 and gives "aé".
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && chars++ == max_chars) {
            return s.substr(0, i);
        }
    }
    return s;
}

// Fixed-length comparison, so the compiler inlines it instead of calling memcmp.
template <size_t N>
inline bool is(std::string_view k, const char (&name)[N]) {
    return k.size() == N - 1 && std::memcmp(k.data(), name, N - 1) == 0;
}

inline std::optional<double> real_of(element e) {
    double d = 0.0;
    // Integers are converted too, so 5 reads as 5.0; strings, booleans and null give nothing.
    if (e.get_double().get(d) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    return d;
}

// Whole numbers are nearly always plain integers on the wire; the rest takes the slow road.
inline std::optional<qint64> whole_fast(element e) {
    int64_t i = 0;
    if (e.get_int64().get(i) == simdjson::SUCCESS) {
        return i;
    }
    return whole_of(e);
}

std::optional<bool> bool_of(element e) {
    if (e.type() != element_type::BOOL) {
        return std::nullopt;
    }
    return e.get_bool().value_unsafe();
}

std::optional<QString> string_of(element e, qsizetype max_chars) {
    // Strict, unlike text_of(): a number here gives nothing instead of its digits.
    if (e.type() != element_type::STRING) {
        return std::nullopt;
    }
    return qstring(cut_utf8(e.get_string().value_unsafe(), max_chars));
}

inline qint64 count_of(std::optional<qint64> v, qint64 def, qint64 lo, qint64 hi) {
    return std::clamp(v.value_or(def), lo, hi);
}

inline std::optional<double> real_in(element e, double lo, double hi) {
    const std::optional<double> d = real_of(e);
    // A value that is no number stays empty, so a caller can tell it from one clamped to lo.
    return d ? std::optional<double>(std::clamp(*d, lo, hi)) : std::nullopt;
}

// Fills a snapshot built in place in its list, so no record is moved afterwards.
void read_fish(simdjson::dom::object o, FishSnapshot& f) {
    for (const auto field : o) {
        const std::string_view k = field.key;
        const element v = field.value;
        // Switching on the length first leaves few comparisons per key. A new key has to go under
        // the case of its own length or it is silently ignored.
        switch (k.size()) {
        case 2:
            if (is(k, "id")) {
                f.id = text_of(v).value_or(QString());
            } else if (is(k, "hp")) {
                f.hp = real_in(v, 0.0, FieldLimits::MAX_HP);
            } else if (k[0] == 'p') {
                if (k[1] == 'x') {
                    // A position of the wrong type is left empty, whereas a velocity below falls
                    // back to 0.0.
                    f.px = real_of(v);
                } else if (k[1] == 'y') {
                    f.py = real_of(v);
                } else if (k[1] == 'z') {
                    f.pz = real_of(v);
                }
            } else if (k[0] == 'v') {
                const double d = real_of(v).value_or(0.0);
                if (k[1] == 'x') {
                    f.vx = d;
                } else if (k[1] == 'y') {
                    f.vy = d;
                } else if (k[1] == 'z') {
                    f.vz = d;
                }
            }
            break;
        case 3:
            if (is(k, "bot")) {
                f.bot = bool_of(v).value_or(false);
            }
            break;
        case 4:
            if (is(k, "name")) {
                f.name = string_of(v, FieldLimits::NICKNAME_CHARS);
            }
            break;
        case 5:
            if (is(k, "scale")) {
                f.scale = real_of(v).value_or(1.0);
            } else if (is(k, "score")) {
                if (const auto score = whole_fast(v)) {
                    f.score = std::clamp<qint64>(*score, 0, FieldLimits::MAX_COUNT);
                }
            } else if (is(k, "alive")) {
                f.alive = bool_of(v).value_or(true);
            } else if (is(k, "maxHp")) {
                // A sent maximum is at least 1, so maxHp 0 becomes 1.0; hp itself may be 0.
                f.max_hp = real_in(v, 1.0, FieldLimits::MAX_HP);
            } else if (is(k, "boost")) {
                f.boost = bool_of(v).value_or(false);
            }
            break;
        case 6:
            if (is(k, "fishId")) {
                f.fish_id = string_of(v, FieldLimits::ID_CHARS);
            } else if (is(k, "facing")) {
                f.facing = real_of(v).value_or(1.0);
            }
            break;
        case 12:
            if (is(k, "invulnerable")) {
                f.invulnerable = bool_of(v).value_or(false);
            } else if (is(k, "respawnTimer")) {
                f.respawn_timer = real_in(v, 0.0, FieldLimits::MAX_RESPAWN_S).value_or(0.0);
            }
            break;
        default:
            break;
        }
    }
}

// Foods come by the thousand in a full list, so keys are told apart by length and letters.
FoodItem read_food(simdjson::dom::object o) {
    FoodItem food;
    for (const auto field : o) {
        const std::string_view k = field.key;
        const element v = field.value;
        if (k.size() == 2) {
            if (is(k, "id")) {
                int64_t id = 0;
                // A digit string is accepted as well: 42 and "42" both give 42, while "a1" gives
                // 0.
                food.id =
                    v.get_int64().get(id) == simdjson::SUCCESS ? id : food_id_of(v).value_or(0);
            } else if (k[0] == 'p') {
                const double d = real_of(v).value_or(0.0);
                if (k[1] == 'x') {
                    food.px = d;
                } else if (k[1] == 'y') {
                    food.py = d;
                } else if (k[1] == 'z') {
                    food.pz = d;
                }
            }
        } else if (is(k, "type")) {
            food.type = whole_fast(v).value_or(0);
        } else if (is(k, "val")) {
            food.val = whole_fast(v).value_or(1);
        }
    }
    return food;
}

std::optional<TickEventType> event_type_of(element e) {
    std::string_view s;
    if (e.get_string().get(s) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    if (is(s, "eat_food")) {
        return TickEventType::EatFood;
    }
    if (is(s, "bite_damage")) {
        return TickEventType::BiteDamage;
    }
    if (is(s, "eat_fish")) {
        return TickEventType::EatFish;
    }
    return std::nullopt;
}

// Events of unknown type give nothing: readers ignore them, so they are not carried.
std::optional<TickEvent> read_event(simdjson::dom::object o) {
    TickEvent ev;
    bool known = false;
    for (const auto field : o) {
        const std::string_view k = field.key;
        const element v = field.value;
        if (is(k, "type")) {
            const auto t = event_type_of(v);
            // Keys may come in any order, so the type is only noted here and judged after the
            // loop. EatFood is a filler for an unknown type and goes away with the dropped event.
            known = t.has_value();
            ev.type = t.value_or(TickEventType::EatFood);
        } else if (is(k, "source")) {
            ev.source = text_of(v).value_or(QString());
        } else if (is(k, "target")) {
            // One value is read two ways, since the target may be a food: 42 and "42" both give
            // the text "42" and the food id 42, "shark" just the text.
            ev.target = text_of(v).value_or(QString());
            ev.target_food_id = food_id_of(v);
        } else if (is(k, "msg")) {
            ev.msg = string_of(v, FieldLimits::EVENT_MSG_CHARS).value_or(QStringLiteral("+1"));
        }
    }
    if (!known) {
        return std::nullopt;
    }
    return ev;
}

LeaderboardEntry read_leader(simdjson::dom::object o, qint64 position) {
    LeaderboardEntry entry;
    // Stands when the record has no rank. A rank that is no number also falls back to position,
    // and one out of range is clamped: 0 becomes 1.
    entry.rank = std::min(position, FieldLimits::MAX_RANK);
    for (const auto field : o) {
        const std::string_view k = field.key;
        const element v = field.value;
        if (is(k, "rank")) {
            entry.rank = count_of(whole_fast(v), position, 1, FieldLimits::MAX_RANK);
        } else if (is(k, "id")) {
            entry.id = text_of(v).value_or(QString());
        } else if (is(k, "name")) {
            entry.name = string_of(v, FieldLimits::NICKNAME_CHARS).value_or(QStringLiteral("USER"));
        } else if (is(k, "score")) {
            entry.score = count_of(whole_fast(v), 0, 0, FieldLimits::MAX_COUNT);
        }
    }
    return entry;
}

template <typename Record, typename Read>
std::optional<std::vector<Record>> read_list(element e, Read read) {
    simdjson::dom::array arr;
    // Empty means the value was no array, which differs from an array without objects, where the
    // list is there but has no entries.
    if (e.get_array().get(arr) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    std::vector<Record> out;
    out.reserve(arr.size()); // bounded by the frame: every element is at least one byte
    for (const element item : arr) {
        simdjson::dom::object o;
        // Items that are not objects are skipped. The reader gets the list itself, so it can build
        // in place, leave a record out or see how many came before.
        if (item.get_object().get(o) == simdjson::SUCCESS) {
            read(out, o);
        }
    }
    return out;
}

std::optional<std::vector<FoodItem>> read_foods(element e) {
    return read_list<FoodItem>(e, [](std::vector<FoodItem>& out, simdjson::dom::object o) {
        out.push_back(read_food(o));
    });
}

// Whole-number ids (event targets, numeric fish ids) repeat like string ones, so their text
// goes through the same cache.
template <typename Integer>
QString number_text(Integer value) {
    // The longest 64-bit number takes 20 characters, sign included, so to_chars() cannot run out
    // of room.
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    return qstring(std::string_view(digits, static_cast<size_t>(end - digits)));
}

} // namespace

std::optional<QString> text_of(element e) {
    switch (e.type()) {
    case element_type::STRING:
        return qstring(cut_utf8(e.get_string().value_unsafe(), FieldLimits::ID_CHARS));
    case element_type::INT64:
        return number_text(e.get_int64().value_unsafe());
    case element_type::UINT64:
        return number_text(e.get_uint64().value_unsafe());
    case element_type::DOUBLE:
        // The shortest text that reads back as the same double, so 1.5 gives "1.5". Reals bypass
        // the cache.
        return QString::number(e.get_double().value_unsafe(), 'g', QLocale::FloatingPointShortest);
    default:
        return std::nullopt;
    }
}

std::optional<qint64> whole_of(element e) {
    switch (e.type()) {
    case element_type::INT64:
        return e.get_int64().value_unsafe();
    case element_type::UINT64: {
        const uint64_t u = e.get_uint64().value_unsafe();
        constexpr auto top = static_cast<uint64_t>(std::numeric_limits<qint64>::max());
        // Clamped before the cast: anything above 2^63-1 would come out negative.
        return static_cast<qint64>(u > top ? top : u);
    }
    case element_type::DOUBLE:
        return json::whole(e.get_double().value_unsafe());
    default:
        return std::nullopt;
    }
}

std::optional<qint64> food_id_of(element e) {
    std::string_view s;
    if (e.get_string().get(s) != simdjson::SUCCESS) {
        return whole_of(e);
    }
    if (s.empty() || s.size() > 19) { // 19 digits always fit below 2^63 once checked
        return std::nullopt;
    }
    // Nineteen nines are still below 2^64, so the value cannot wrap while it is built; the check
    // after the loop then refuses what exceeds 2^63-1. A sign or a space is refused, leading zeros
    // are not: "007" gives 7.
    quint64 value = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<quint64>(c - '0');
    }
    if (value > static_cast<quint64>(std::numeric_limits<qint64>::max())) {
        return std::nullopt;
    }
    return static_cast<qint64>(value);
}

QVariant to_variant(element e) {
    // Bypasses qstring(), so these strings own their memory and take up no cache slot or store
    // space.
    const auto plain = [](std::string_view t) {
        return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
    };
    switch (e.type()) {
    case element_type::OBJECT: {
        QVariantMap map;
        const simdjson::dom::object obj = e.get_object().value_unsafe();
        for (const auto field : obj) {
            map.insert(plain(field.key), to_variant(field.value));
        }
        return map;
    }
    case element_type::ARRAY: {
        QVariantList list;
        const simdjson::dom::array arr = e.get_array().value_unsafe();
        for (const element item : arr) {
            list.append(to_variant(item));
        }
        return list;
    }
    case element_type::STRING:
        return plain(e.get_string().value_unsafe());
    case element_type::INT64:
        return static_cast<qlonglong>(e.get_int64().value_unsafe());
    case element_type::UINT64:
        // simdjson uses this type for integers above 2^63-1, which a qlonglong cannot hold; as a
        // double they keep their size but may lose the last digits.
        return static_cast<double>(e.get_uint64().value_unsafe());
    case element_type::DOUBLE:
        return e.get_double().value_unsafe();
    case element_type::BOOL:
        return e.get_bool().value_unsafe();
    case element_type::NULL_VALUE:
        // A JSON null becomes a valid variant holding nullptr, which differs from the invalid one
        // returned at the end.
        return QVariant::fromValue(nullptr);
    }
    return {};
}

bool read_object_list(QByteArrayView json, const std::function<bool(QVariantMap&&)>& take) {
    // simdjson reads up to SIMDJSON_PADDING bytes past the end of its input.
    const auto size = static_cast<size_t>(json.size());
    const auto buffer = std::make_unique<char[]>(size + simdjson::SIMDJSON_PADDING);
    if (size > 0) {
        std::memcpy(buffer.get(), json.data(), size);
    }
    std::memset(buffer.get() + size, 0, simdjson::SIMDJSON_PADDING);
    simdjson::dom::parser parser;
    element root;
    simdjson::dom::array list;
    // The false keeps the parser from making a second padded copy, which is right only because
    // buffer already has the padding.
    if (parser.parse(buffer.get(), size, false).get(root) != simdjson::SUCCESS ||
        root.get_array().get(list) != simdjson::SUCCESS) {
        return false;
    }
    for (const element item : list) {
        // take() returning false ends the walk early, and the result is still true: it says that
        // the text was a list, not that everything was taken. Other items are skipped without a
        // call.
        if (item.type() == element_type::OBJECT && !take(to_variant(item).toMap())) {
            break;
        }
    }
    return true;
}

GameTick read_game_tick(simdjson::dom::object data) {
    GameTick tick;
    for (const auto field : data) {
        const std::string_view k = field.key;
        const element v = field.value;
        if (is(k, "fishes")) {
            // A fishes value that is no array becomes an empty list, while events and foods stay
            // unset in that case.
            tick.fishes = read_list<FishSnapshot>(v, [](std::vector<FishSnapshot>& out,
                                                        simdjson::dom::object o) {
                              read_fish(o, out.emplace_back());
                          }).value_or(std::vector<FishSnapshot>{});
        } else if (is(k, "events")) {
            tick.events =
                read_list<TickEvent>(v, [](std::vector<TickEvent>& out, simdjson::dom::object o) {
                    if (auto ev = read_event(o)) {
                        out.push_back(std::move(*ev));
                    }
                });
        } else if (is(k, "foodsFull")) {
            tick.foods_full = bool_of(v);
        } else if (is(k, "foods")) {
            tick.foods = read_foods(v);
        } else if (is(k, "addedFoods")) {
            tick.added_foods = read_foods(v);
        } else if (is(k, "leaderboard")) {
            tick.leaderboard =
                read_list<LeaderboardEntry>(v, [](std::vector<LeaderboardEntry>& out,
                                                  simdjson::dom::object o) {
                    // The position counts the entries kept so far: in a list of object, null,
                    // object the null is skipped and the last one gets position 2.
                    out.push_back(read_leader(o, static_cast<qint64>(out.size()) + 1));
                }).value_or(std::vector<LeaderboardEntry>{});
        } else if (is(k, "tick")) {
            tick.tick = whole_fast(v);
        } else if (is(k, "ackSeq")) {
            tick.ack_seq = whole_fast(v);
        }
    }
    return tick;
}

} // namespace gw::tick_json
