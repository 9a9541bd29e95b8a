#pragma once

#include "network/GameTick.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <deque>
#include <optional>
#include <vector>

namespace gw {

// Folds game ticks as they arrive into the one tick the arena receives next. Memory stays near
// one tick's size however many arrive before the next frame (a hidden window may not step for
// minutes), and a long gap ends without a burst of stale events. See TickFolder.cpp for the rule.
class TickFolder {
public:
    // The events of this many newest ticks are delivered whole; older ticks keep only what
    // still changes the game: the eaten foods no newer full list covers, and the own kills.
    static constexpr std::size_t FRESH_TICKS = 8;
    // Bounds against a server that floods ids; a live server stays far below them.
    static constexpr std::size_t MAX_KEPT_EVENTS = 8192;
    static constexpr std::size_t MAX_ADDED_FOODS = 16384;
    // A room holds at most 36 players and 36 bots. A tick that lists more fish keeps the ones
    // nearest to the own fish (the own fish always), so a faulty server cannot make the arena
    // build thousands of actors.
    static constexpr std::size_t MAX_FISHES = 72;
    // The ranking the arena shows: the top rows, then the own row when it is not among them.
    static constexpr std::size_t LEADERBOARD_TOP = 10;

    // What the folder does to every tick it takes: at most MAX_FISHES fish, and the ranking
    // cut to the top rows and the own row (the server's own entry, or one made from the tick's
    // fish when the server sent a ranking without it). True when fish were left out.
    static bool bound(GameTick& tick, const QString& own_id);

    // `own_id` is the player's fish (the realtime player id); its kills always count.
    void add(GameTick&& tick, const QString& own_id = {});
    bool empty() const { return _count == 0; }
    // Ticks folded since the last take.
    qint64 tick_count() const { return _count; }
    // The folded tick; the folder is empty afterwards.
    GameTick take();
    void clear();

private:
    struct FreshTick {
        std::vector<TickEvent> events;
        // Per event: an eaten food this fold already removed from its food lists.
        std::vector<bool> applied;
        quint64 full_epoch = 0;
    };

    void _absorb(GameTick&& tick);
    bool _consume_food(qint64 id);
    void _append_added(std::vector<FoodItem>&& foods);
    void _age_out(FreshTick&& old);
    std::vector<FoodItem> _live_added();

    std::optional<GameTick> _first;
    qint64 _count = 0;
    // The first tick with too many fish is told on the console; later ones are not.
    bool _told_fish_cut = false;
    QString _own_id;

    std::vector<FishSnapshot> _fishes;
    std::vector<LeaderboardEntry> _leaderboard;
    std::optional<qint64> _tick;
    std::optional<qint64> _ack_seq;
    std::optional<bool> _newest_foods_full;
    std::optional<std::vector<FoodItem>> _newest_foods;
    bool _newest_has_added = false;

    // The newest full list and the foods eaten from it since.
    std::optional<std::vector<FoodItem>> _full;
    QHash<qint64, qsizetype> _full_index;
    QSet<qint64> _full_eaten;
    quint64 _full_epoch = 0;
    // Additions since the newest full list; an eaten one leaves the index and is skipped.
    std::vector<FoodItem> _added;
    QHash<qint64, qsizetype> _added_index;

    std::deque<FreshTick> _fresh;
    std::vector<TickEvent> _kept;
    QSet<qint64> _kept_food_ids;
};

// Folds the game ticks that arrived within one frame, oldest first.
GameTick fold_ticks(std::vector<GameTick>&& ticks);

} // namespace gw
