#include "network/GameTickJson.h"

#include <QByteArray>
#include <QHash>
#include <QLocale>
#include <cmath>
#include <limits>
#include <string_view>

namespace gw::tick_json {

using simdjson::dom::element;
using simdjson::dom::element_type;
using std::string_view_literals::operator""sv;

namespace {

// Fish ids, names and species repeat in every tick: short strings are kept in a small cache so
// that later ticks share them instead of converting and allocating them again.
QString qstring(std::string_view s) {
    constexpr size_t MAX_CACHED_BYTES = 48;
    constexpr qsizetype MAX_CACHED = 4096;
    const auto size = static_cast<qsizetype>(s.size());
    if (s.size() > MAX_CACHED_BYTES) {
        return QString::fromUtf8(s.data(), size);
    }
    thread_local QHash<QByteArray, QString> cache;
    const auto it = cache.constFind(QByteArray::fromRawData(s.data(), size));
    if (it != cache.constEnd()) {
        return it.value();
    }
    if (cache.size() >= MAX_CACHED) {
        cache.clear();
    }
    QString text = QString::fromUtf8(s.data(), size);
    cache.insert(QByteArray(s.data(), size), text);
    return text;
}

inline std::optional<double> real_of(element e) {
    double d = 0.0;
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

std::optional<QString> string_of(element e) {
    if (e.type() != element_type::STRING) {
        return std::nullopt;
    }
    return qstring(e.get_string().value_unsafe());
}

FishSnapshot read_fish(simdjson::dom::object o) {
    FishSnapshot f;
    for (const auto field : o) {
        const std::string_view k = field.key;
        const element v = field.value;
        switch (k.size()) {
        case 2:
            if (k == "id"sv) {
                f.id = text_of(v).value_or(QString());
            } else if (k == "hp"sv) {
                f.hp = real_of(v);
            } else if (k[0] == 'p') {
                if (k[1] == 'x') {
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
            if (k == "bot"sv) {
                f.bot = bool_of(v).value_or(false);
            }
            break;
        case 4:
            if (k == "name"sv) {
                f.name = string_of(v);
            }
            break;
        case 5:
            if (k == "scale"sv) {
                f.scale = real_of(v).value_or(1.0);
            } else if (k == "score"sv) {
                f.score = whole_fast(v);
            } else if (k == "alive"sv) {
                f.alive = bool_of(v).value_or(true);
            } else if (k == "maxHp"sv) {
                f.max_hp = real_of(v);
            } else if (k == "boost"sv) {
                f.boost = bool_of(v).value_or(false);
            }
            break;
        case 6:
            if (k == "fishId"sv) {
                f.fish_id = string_of(v);
            } else if (k == "facing"sv) {
                f.facing = real_of(v).value_or(1.0);
            }
            break;
        case 12:
            if (k == "invulnerable"sv) {
                f.invulnerable = bool_of(v).value_or(false);
            } else if (k == "respawnTimer"sv) {
                f.respawn_timer = real_of(v).value_or(0.0);
            }
            break;
        default:
            break;
        }
    }
    return f;
}

// Foods come by the thousand in a full list, so keys are told apart by length and letters.
FoodItem read_food(simdjson::dom::object o) {
    FoodItem food;
    for (const auto field : o) {
        const std::string_view k = field.key;
        const element v = field.value;
        if (k.size() == 2) {
            if (k == "id"sv) {
                int64_t id = 0;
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
        } else if (k == "type"sv) {
            food.type = whole_fast(v).value_or(0);
        } else if (k == "val"sv) {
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
    if (s == "eat_food"sv) {
        return TickEventType::EatFood;
    }
    if (s == "bite_damage"sv) {
        return TickEventType::BiteDamage;
    }
    if (s == "eat_fish"sv) {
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
        if (k == "type"sv) {
            const auto t = event_type_of(v);
            known = t.has_value();
            ev.type = t.value_or(TickEventType::EatFood);
        } else if (k == "source"sv) {
            ev.source = text_of(v).value_or(QString());
        } else if (k == "target"sv) {
            ev.target = text_of(v).value_or(QString());
            ev.target_food_id = food_id_of(v);
        } else if (k == "msg"sv) {
            ev.msg = string_of(v).value_or(QStringLiteral("+1"));
        }
    }
    if (!known) {
        return std::nullopt;
    }
    return ev;
}

LeaderboardEntry read_leader(simdjson::dom::object o, qint64 position) {
    LeaderboardEntry entry;
    entry.rank = position;
    for (const auto field : o) {
        const std::string_view k = field.key;
        const element v = field.value;
        if (k == "rank"sv) {
            entry.rank = whole_fast(v).value_or(position);
        } else if (k == "id"sv) {
            entry.id = text_of(v).value_or(QString());
        } else if (k == "name"sv) {
            entry.name = string_of(v).value_or(QStringLiteral("USER"));
        } else if (k == "score"sv) {
            entry.score = whole_fast(v).value_or(0);
        }
    }
    return entry;
}

template <typename Record, typename Read>
std::optional<std::vector<Record>> read_list(element e, Read read) {
    simdjson::dom::array arr;
    if (e.get_array().get(arr) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    std::vector<Record> out;
    out.reserve(arr.size()); // bounded by the frame: every element is at least one byte
    for (const element item : arr) {
        simdjson::dom::object o;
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

} // namespace

std::optional<QString> text_of(element e) {
    switch (e.type()) {
    case element_type::STRING:
        return qstring(e.get_string().value_unsafe());
    case element_type::INT64:
        return QString::number(e.get_int64().value_unsafe());
    case element_type::UINT64:
        return QString::number(e.get_uint64().value_unsafe());
    case element_type::DOUBLE:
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
        return static_cast<qint64>(u > top ? top : u);
    }
    case element_type::DOUBLE: {
        const double d = std::trunc(e.get_double().value_unsafe());
        if (!std::isfinite(d)) {
            return std::nullopt;
        }
        constexpr double lo = static_cast<double>(std::numeric_limits<qint64>::min());
        constexpr double hi = 9223372036854774784.0; // largest double below 2^63
        if (d <= lo) {
            return std::numeric_limits<qint64>::min();
        }
        if (d >= hi) {
            return static_cast<qint64>(hi);
        }
        return static_cast<qint64>(d);
    }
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

GameTick read_game_tick(simdjson::dom::object data) {
    GameTick tick;
    for (const auto field : data) {
        const std::string_view k = field.key;
        const element v = field.value;
        if (k == "fishes"sv) {
            tick.fishes = read_list<FishSnapshot>(v, [](std::vector<FishSnapshot>& out,
                                                        simdjson::dom::object o) {
                              out.push_back(read_fish(o));
                          }).value_or(std::vector<FishSnapshot>{});
        } else if (k == "events"sv) {
            tick.events =
                read_list<TickEvent>(v, [](std::vector<TickEvent>& out, simdjson::dom::object o) {
                    if (auto ev = read_event(o)) {
                        out.push_back(std::move(*ev));
                    }
                });
        } else if (k == "foodsFull"sv) {
            tick.foods_full = bool_of(v);
        } else if (k == "foods"sv) {
            tick.foods = read_foods(v);
        } else if (k == "addedFoods"sv) {
            tick.added_foods = read_foods(v);
        } else if (k == "leaderboard"sv) {
            tick.leaderboard =
                read_list<LeaderboardEntry>(v, [](std::vector<LeaderboardEntry>& out,
                                                  simdjson::dom::object o) {
                    out.push_back(read_leader(o, static_cast<qint64>(out.size()) + 1));
                }).value_or(std::vector<LeaderboardEntry>{});
        }
    }
    return tick;
}

} // namespace gw::tick_json
