#include "network/GameTickJson.h"

#include <QLocale>
#include <cmath>
#include <limits>
#include <string_view>

namespace gw::tick_json {

using simdjson::dom::element;
using simdjson::dom::element_type;
using std::string_view_literals::operator""sv;

namespace {

QString qstring(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::optional<double> real_of(element e) {
    switch (e.type()) {
    case element_type::DOUBLE:
        return e.get_double().value_unsafe();
    case element_type::INT64:
        return static_cast<double>(e.get_int64().value_unsafe());
    case element_type::UINT64:
        return static_cast<double>(e.get_uint64().value_unsafe());
    default:
        return std::nullopt;
    }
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
        if (k == "id"sv) {
            f.id = text_of(v).value_or(QString());
        } else if (k == "name"sv) {
            f.name = string_of(v);
        } else if (k == "fishId"sv) {
            f.fish_id = string_of(v);
        } else if (k == "px"sv) {
            f.px = real_of(v);
        } else if (k == "py"sv) {
            f.py = real_of(v);
        } else if (k == "pz"sv) {
            f.pz = real_of(v);
        } else if (k == "vx"sv) {
            f.vx = real_of(v).value_or(0.0);
        } else if (k == "vy"sv) {
            f.vy = real_of(v).value_or(0.0);
        } else if (k == "vz"sv) {
            f.vz = real_of(v).value_or(0.0);
        } else if (k == "facing"sv) {
            f.facing = real_of(v).value_or(1.0);
        } else if (k == "scale"sv) {
            f.scale = real_of(v).value_or(1.0);
        } else if (k == "score"sv) {
            f.score = whole_of(v);
        } else if (k == "hp"sv) {
            f.hp = real_of(v);
        } else if (k == "maxHp"sv) {
            f.max_hp = real_of(v);
        } else if (k == "alive"sv) {
            f.alive = bool_of(v).value_or(true);
        } else if (k == "respawnTimer"sv) {
            f.respawn_timer = real_of(v).value_or(0.0);
        } else if (k == "boost"sv) {
            f.boost = bool_of(v).value_or(false);
        } else if (k == "bot"sv) {
            f.bot = bool_of(v).value_or(false);
        } else if (k == "invulnerable"sv) {
            f.invulnerable = bool_of(v).value_or(false);
        }
    }
    return f;
}

FoodItem read_food(simdjson::dom::object o) {
    FoodItem food;
    for (const auto field : o) {
        const std::string_view k = field.key;
        const element v = field.value;
        if (k == "id"sv) {
            food.id = food_id_of(v).value_or(0);
        } else if (k == "type"sv) {
            food.type = whole_of(v).value_or(0);
        } else if (k == "px"sv) {
            food.px = real_of(v).value_or(0.0);
        } else if (k == "py"sv) {
            food.py = real_of(v).value_or(0.0);
        } else if (k == "pz"sv) {
            food.pz = real_of(v).value_or(0.0);
        } else if (k == "val"sv) {
            food.val = whole_of(v).value_or(1);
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
            entry.rank = whole_of(v).value_or(position);
        } else if (k == "id"sv) {
            entry.id = text_of(v).value_or(QString());
        } else if (k == "name"sv) {
            entry.name = string_of(v).value_or(QStringLiteral("USER"));
        } else if (k == "score"sv) {
            entry.score = whole_of(v).value_or(0);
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
