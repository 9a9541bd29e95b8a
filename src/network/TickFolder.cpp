#include "network/TickFolder.h"

#include <iterator>

namespace gw {

// The result is the newest tick, with:
// - `events`: every event of every tick, in arrival order (ticks whose "events" is not a list
//   add none);
// - when some tick carries a full food list (`foods_full` true and `foods` present; a missing
//   `foods_full` does not count here), `foods_full` true and `foods` the newest such list; the
//   foods added by the ticks after it become `added_foods`, so a reader that applies the full
//   list and then the additions loses none of them. With no such additions `added_foods` is the
//   newest tick's own;
// - with no full list, `added_foods` the additions of all ticks in order, when there are any.
// Everything else (fishes, leaderboard) is the newest tick's. A single tick passes unchanged.
GameTick fold_ticks(std::vector<GameTick>&& ticks) {
    if (ticks.empty()) {
        return {};
    }
    if (ticks.size() == 1) {
        return std::move(ticks.front());
    }

    std::vector<TickEvent> events;
    std::vector<FoodItem> added;
    std::vector<FoodItem>* newest_full = nullptr;
    for (GameTick& t : ticks) {
        if (t.events) {
            events.insert(events.end(), std::make_move_iterator(t.events->begin()),
                          std::make_move_iterator(t.events->end()));
        }
        if (t.foods_full.value_or(false) && t.foods) {
            newest_full = &*t.foods;
            added.clear();
        } else if (t.added_foods) {
            added.insert(added.end(), std::make_move_iterator(t.added_foods->begin()),
                         std::make_move_iterator(t.added_foods->end()));
        }
    }

    GameTick& newest = ticks.back();
    GameTick result;
    result.fishes = std::move(newest.fishes);
    result.leaderboard = std::move(newest.leaderboard);
    result.events = std::move(events);
    result.foods_full = newest.foods_full;
    result.added_foods = std::move(newest.added_foods);
    if (newest_full) {
        result.foods_full = true;
        result.foods = std::move(*newest_full);
        if (!added.empty()) {
            result.added_foods = std::move(added);
        }
    } else {
        result.foods = std::move(newest.foods);
        if (!added.empty()) {
            result.added_foods = std::move(added);
        }
    }
    return result;
}

} // namespace gw
