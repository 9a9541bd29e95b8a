#include "network/TickFolder.h"

#include <QDebug>
#include <algorithm>
#include <iterator>
#include <numeric>

namespace gw {

// A single tick passes unchanged. From the second on, the result is the newest tick with:
// - `events`: the events of the newest FRESH_TICKS ticks, in arrival order, after the events
//   kept from older ticks (eaten foods that still matter, own kills); with at most FRESH_TICKS
//   ticks that is every event of every tick;
// - when some tick carries a full food list (`foods_full` true and `foods` present; a missing
//   `foods_full` does not count here), `foods_full` true and `foods` the newest such list; the
//   foods added by that tick and the ticks after it become `added_foods`, so a reader that
//   applies the full list and then the additions loses none of them;
// - with no full list, `added_foods` the additions of all ticks in order, when there are any.
// A food eaten after it was listed in the fold is taken out of the list it came in, since the
// arena plays the events before it applies the food lists. Everything else (fishes,
// leaderboard, the step number and the acknowledged input) is the newest tick's.

namespace {

double distance2(const FishSnapshot& a, const FishSnapshot& b) {
    const double dx = a.px.value_or(0.0) - b.px.value_or(0.0);
    const double dy = a.py.value_or(0.0) - b.py.value_or(0.0);
    const double dz = a.pz.value_or(0.0) - b.pz.value_or(0.0);
    return dx * dx + dy * dy + dz * dz;
}

// The own fish's place in the ranking by the tick's own scores: one more than the fish that score
// higher, and than those listed before it with the same score (the server breaks ties by order).
LeaderboardEntry own_entry_from(const std::vector<FishSnapshot>& fishes, std::size_t own) {
    const FishSnapshot& me = fishes[own];
    LeaderboardEntry entry;
    entry.id = me.id;
    if (me.name) {
        entry.name = *me.name;
    }
    entry.score = me.score.value_or(0);
    qint64 above = 0;
    for (std::size_t i = 0; i < fishes.size(); ++i) {
        const std::optional<qint64>& s = fishes[i].score;
        if (i != own && s && (*s > entry.score || (*s == entry.score && i < own))) {
            ++above;
        }
    }
    entry.rank = above + 1;
    return entry;
}

} // namespace

bool TickFolder::bound(GameTick& tick, const QString& own_id) {
    std::optional<std::size_t> own;
    if (!own_id.isEmpty()) {
        for (std::size_t i = 0; i < tick.fishes.size(); ++i) {
            if (tick.fishes[i].id == own_id) {
                own = i;
                break;
            }
        }
    }

    std::vector<LeaderboardEntry>& board = tick.leaderboard;
    if (board.size() > LEADERBOARD_TOP || (own && !board.empty())) {
        const auto mine = std::find_if(board.begin(), board.end(), [&](const LeaderboardEntry& e) {
            return !own_id.isEmpty() && e.id == own_id;
        });
        const bool in_top = mine - board.begin() < static_cast<std::ptrdiff_t>(LEADERBOARD_TOP);
        std::optional<LeaderboardEntry> own_row;
        if (mine != board.end() && !in_top) {
            own_row = std::move(*mine);
        } else if (mine == board.end() && own && tick.fishes[*own].score) {
            own_row = own_entry_from(tick.fishes, *own);
        }
        if (board.size() > LEADERBOARD_TOP) {
            board.resize(LEADERBOARD_TOP);
        }
        if (own_row) {
            board.push_back(std::move(*own_row));
        }
    }

    std::vector<FishSnapshot>& fishes = tick.fishes;
    if (fishes.size() <= MAX_FISHES) {
        return false;
    }
    std::vector<bool> keep(fishes.size(), false);
    if (own) {
        std::vector<std::size_t> order(fishes.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::vector<double> d2(fishes.size());
        for (std::size_t i = 0; i < fishes.size(); ++i) {
            d2[i] = i == *own ? -1.0 : distance2(fishes[i], fishes[*own]);
        }
        std::nth_element(order.begin(), order.begin() + MAX_FISHES - 1, order.end(),
                         [&d2](std::size_t a, std::size_t b) {
                             return d2[a] < d2[b] || (d2[a] == d2[b] && a < b);
                         });
        for (std::size_t i = 0; i < MAX_FISHES; ++i) {
            keep[order[i]] = true;
        }
    } else {
        std::fill(keep.begin(), keep.begin() + MAX_FISHES, true);
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < fishes.size(); ++i) {
        if (keep[i]) {
            if (kept != i) {
                fishes[kept] = std::move(fishes[i]);
            }
            ++kept;
        }
    }
    fishes.resize(kept);
    return true;
}

void TickFolder::add(GameTick&& tick, const QString& own_id) {
    _own_id = own_id;
    const std::size_t listed = tick.fishes.size();
    if (bound(tick, own_id) && !_told_fish_cut) {
        _told_fish_cut = true;
        qInfo().noquote() << QStringLiteral("[NetworkManager] A tick listed %1 fish; the arena "
                                            "shows the %2 nearest to the player's own")
                                 .arg(listed)
                                 .arg(MAX_FISHES);
    }
    ++_count;
    if (_count == 1) {
        _first = std::move(tick);
        return;
    }
    if (_first) {
        GameTick first = std::move(*_first);
        _first.reset();
        _absorb(std::move(first));
    }
    _absorb(std::move(tick));
}

bool TickFolder::_consume_food(qint64 id) {
    if (const auto it = _added_index.constFind(id); it != _added_index.constEnd()) {
        _added_index.erase(it);
        return true;
    }
    if (!_full) {
        return false;
    }
    if (_full_index.isEmpty() && !_full->empty()) {
        _full_index.reserve(static_cast<qsizetype>(_full->size()));
        for (qsizetype i = 0; i < static_cast<qsizetype>(_full->size()); ++i) {
            _full_index.insert((*_full)[static_cast<size_t>(i)].id, i);
        }
    }
    if (!_full_index.contains(id) || _full_eaten.contains(id)) {
        return false;
    }
    _full_eaten.insert(id);
    return true;
}

void TickFolder::_append_added(std::vector<FoodItem>&& foods) {
    for (FoodItem& f : foods) {
        if (_added_index.contains(f.id)) {
            continue;
        }
        if (_added.size() >= MAX_ADDED_FOODS) {
            _added = _live_added();
            if (_added.size() >= MAX_ADDED_FOODS) {
                return;
            }
        }
        _added_index.insert(f.id, static_cast<qsizetype>(_added.size()));
        _added.push_back(std::move(f));
    }
}

std::vector<FoodItem> TickFolder::_live_added() {
    std::vector<FoodItem> live;
    live.reserve(static_cast<size_t>(_added_index.size()));
    for (qsizetype i = 0; i < static_cast<qsizetype>(_added.size()); ++i) {
        const FoodItem& f = _added[static_cast<size_t>(i)];
        const auto it = _added_index.constFind(f.id);
        if (it != _added_index.constEnd() && it.value() == i) {
            live.push_back(f);
        }
    }
    _added_index.clear();
    for (qsizetype i = 0; i < static_cast<qsizetype>(live.size()); ++i) {
        _added_index.insert(live[static_cast<size_t>(i)].id, i);
    }
    return live;
}

void TickFolder::_absorb(GameTick&& tick) {
    // The arena plays a tick's events before its food lists, so its eaten foods come first.
    FreshTick fresh;
    fresh.full_epoch = _full_epoch;
    if (tick.events) {
        fresh.events = std::move(*tick.events);
        fresh.applied.resize(fresh.events.size(), false);
        for (size_t i = 0; i < fresh.events.size(); ++i) {
            const TickEvent& e = fresh.events[i];
            if (e.type == TickEventType::EatFood && e.target_food_id) {
                fresh.applied[i] = _consume_food(*e.target_food_id);
            }
        }
    }
    _fresh.push_back(std::move(fresh));

    if (tick.foods_full.value_or(false) && tick.foods) {
        _full = std::move(tick.foods);
        _full_index.clear();
        _full_eaten.clear();
        _added.clear();
        _added_index.clear();
        ++_full_epoch;
        // The full list already shows every food eaten before it.
        std::erase_if(_kept, [](const TickEvent& e) { return e.type == TickEventType::EatFood; });
        _kept_food_ids.clear();
        _newest_foods.reset();
    } else {
        _newest_foods = std::move(tick.foods);
    }
    _newest_has_added = tick.added_foods.has_value();
    if (tick.added_foods) {
        _append_added(std::move(*tick.added_foods));
    }
    _newest_foods_full = tick.foods_full;
    _fishes = std::move(tick.fishes);
    _leaderboard = std::move(tick.leaderboard);
    _tick = tick.tick;
    _ack_seq = tick.ack_seq;

    while (_fresh.size() > FRESH_TICKS) {
        FreshTick old = std::move(_fresh.front());
        _fresh.pop_front();
        _age_out(std::move(old));
    }
}

void TickFolder::_age_out(FreshTick&& old) {
    for (size_t i = 0; i < old.events.size(); ++i) {
        TickEvent& e = old.events[i];
        bool keep = false;
        if (e.type == TickEventType::EatFood) {
            // Still needed only for a food the reader holds and no newer full list covers.
            keep = !old.applied[i] && e.target_food_id && old.full_epoch == _full_epoch &&
                   !_kept_food_ids.contains(*e.target_food_id);
            if (keep) {
                _kept_food_ids.insert(*e.target_food_id);
            }
        } else if (e.type == TickEventType::EatFish) {
            // A kill counts toward the player's progress however late it is seen.
            keep = !_own_id.isEmpty() && e.source == _own_id;
        }
        if (keep && _kept.size() < MAX_KEPT_EVENTS) {
            _kept.push_back(std::move(e));
        }
    }
}

GameTick TickFolder::take() {
    if (_first) {
        GameTick single = std::move(*_first);
        clear();
        return single;
    }
    if (_count == 0) {
        return {};
    }
    GameTick result;
    result.fishes = std::move(_fishes);
    result.leaderboard = std::move(_leaderboard);
    result.tick = _tick;
    result.ack_seq = _ack_seq;

    std::vector<TickEvent> events = std::move(_kept);
    for (FreshTick& t : _fresh) {
        events.insert(events.end(), std::make_move_iterator(t.events.begin()),
                      std::make_move_iterator(t.events.end()));
    }
    result.events = std::move(events);

    std::vector<FoodItem> added = _live_added();
    if (!added.empty()) {
        result.added_foods = std::move(added);
    } else if (_newest_has_added) {
        result.added_foods = std::vector<FoodItem>{};
    }
    if (_full) {
        result.foods_full = true;
        std::vector<FoodItem> foods = std::move(*_full);
        if (!_full_eaten.isEmpty()) {
            std::erase_if(foods, [this](const FoodItem& f) { return _full_eaten.contains(f.id); });
        }
        result.foods = std::move(foods);
    } else {
        result.foods_full = _newest_foods_full;
        result.foods = std::move(_newest_foods);
    }
    clear();
    return result;
}

void TickFolder::clear() {
    _first.reset();
    _count = 0;
    _fishes.clear();
    _leaderboard.clear();
    _tick.reset();
    _ack_seq.reset();
    _newest_foods_full.reset();
    _newest_foods.reset();
    _newest_has_added = false;
    _full.reset();
    _full_index.clear();
    _full_eaten.clear();
    _added.clear();
    _added_index.clear();
    _fresh.clear();
    _kept.clear();
    _kept_food_ids.clear();
}

GameTick fold_ticks(std::vector<GameTick>&& ticks) {
    TickFolder folder;
    for (GameTick& t : ticks) {
        folder.add(std::move(t));
    }
    return folder.take();
}

} // namespace gw
