/*
 * Tests how a backlog of game ticks is merged into one and how a tick is cut to size. `fold_ticks`
 * is compared with expected ticks written as JSON, while a `TickFolder` is fed through `add` and
 * emptied by `take`, and its result must change a simulated food set just as the separate ticks
 * do. Food changes and events are gathered across ticks, but fish, ranking and counters come from
 * the newest. Input order matters: ticks go in oldest first, because a later full food list
 * cancels earlier additions. The `bound` tests use generated fish whose ids give away position and
 * rank.
 */
#include "network/RealtimeMessages.h"
#include "network/TickFolder.h"

#include <QTest>
#include <set>

using namespace gw;

namespace {

// Wraps the data in a game_tick message and runs it through the real decoder, so inputs and
// expectations follow the same rules for missing or malformed keys. A fixture that does not decode
// as a tick is only warned about here.
GameTick tick_of(const QByteArray& data) {
    const ServerMessage m = decode_server_message(R"({"action":"game_tick","data":)" + data + "}");
    if (m.action != ServerAction::GameTick) {
        qWarning("tick fixture did not decode: %s", data.constData());
    }
    return m.tick;
}

// An absent list and an empty one both give an empty vector, so callers that care about the
// difference must also compare `has_value()`.
std::vector<qint64> ids(const std::optional<std::vector<FoodItem>>& foods) {
    std::vector<qint64> out;
    if (foods) {
        for (const FoodItem& f : *foods) {
            out.push_back(f.id);
        }
    }
    return out;
}

// The food field as the arena keeps it: a tick's eaten foods go first, then the full list
// (when it applies) and the additions, which skip ids already present.
void apply_to_field(std::set<qint64>& field, const GameTick& t) {
    if (t.events) {
        for (const TickEvent& e : *t.events) {
            if (e.type == TickEventType::EatFood && e.target_food_id) {
                field.erase(*e.target_food_id);
            }
        }
    }
    // `foods` is dereferenced without a check of its own, so this condition has to imply that the
    // list is present. Since the clear comes after the erasures, a food eaten in the same tick is
    // back if the full list still names it.
    if (t.applies_full_food_list()) {
        field.clear();
        for (const FoodItem& f : *t.foods) {
            field.insert(f.id);
        }
    }
    if (t.added_foods) {
        for (const FoodItem& f : *t.added_foods) {
            field.insert(f.id);
        }
    }
}

// Fills `target_food_id` for eaten foods only, in line with the decoder, which gives 1 for an
// eat_food event with target "1". `apply_to_field` reads that number and not the `target` string.
TickEvent tick_event(TickEventType type, const QString& source, qint64 target) {
    TickEvent e;
    e.type = type;
    e.source = source;
    e.target = QString::number(target);
    if (type == TickEventType::EatFood) {
        e.target_food_id = target;
    }
    return e;
}

FoodItem food(qint64 id) {
    FoodItem f;
    f.id = id;
    return f;
}

// `n` fish "f0".."f<n-1>" on the x axis at x = 10·i, scoring 1000 - i, and a ranking of
// `ranked` of them in score order ("f0" first).
GameTick crowd(int n, int ranked) {
    GameTick t;
    for (int i = 0; i < n; ++i) {
        FishSnapshot f;
        f.id = QStringLiteral("f%1").arg(i);
        f.px = 10.0 * i;
        f.score = 1000 - i;
        t.fishes.push_back(f);
    }
    for (int i = 0; i < ranked; ++i) {
        LeaderboardEntry e;
        e.rank = i + 1;
        e.id = QStringLiteral("f%1").arg(i);
        t.leaderboard.push_back(e);
    }
    return t;
}

QStringList fish_ids(const GameTick& t) {
    QStringList out;
    for (const FishSnapshot& f : t.fishes) {
        out << f.id;
    }
    return out;
}

} // namespace

class TestTickFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void folding_data();
    void folding();
    void single_tick_passes_unchanged();
    void events_and_newest_keys();
    void bound_keeps_the_nearest_fish_and_the_own_row_data();
    void bound_keeps_the_nearest_fish_and_the_own_row();
    void long_stall_keeps_every_food_change_and_drops_stale_events_data();
    void long_stall_keeps_every_food_change_and_drops_stale_events();
};

// Foods are written by id only; a food list of "-" in the expectation means "absent".
void TestTickFolder::folding_data() {
    QTest::addColumn<QList<QByteArray>>("ticks");
    QTest::addColumn<QByteArray>("expected");
    const auto row = [](const char* name, QList<QByteArray> ticks, const char* expected) {
        QTest::newRow(name) << ticks << QByteArray(expected);
    };
    // None of the inputs has events, yet the fold of several ticks carries an empty list. That is
    // why the expectations in this table end with `"events":[]`.
    row("added lists join in order",
        {R"({"addedFoods":[{"id":1}]})", R"({"addedFoods":[{"id":2},{"id":3}]})"},
        R"({"addedFoods":[{"id":1},{"id":2},{"id":3}],"events":[]})");
    row("added before a full list is not delivered",
        {R"({"addedFoods":[{"id":1}]})", R"({"foodsFull":true,"foods":[{"id":7}]})"},
        R"({"foodsFull":true,"foods":[{"id":7}],"events":[]})");
    row("only the newer of two full lists",
        {R"({"foodsFull":true,"foods":[{"id":7}]})", R"({"foodsFull":true,"foods":[{"id":8}]})"},
        R"({"foodsFull":true,"foods":[{"id":8}],"events":[]})");
    // Fish come from the newest tick, but the full food list is carried over from the older one;
    // dropping it would lose the state that later additions build on.
    row("an older full list survives a newer tick without one",
        {R"({"foodsFull":true,"foods":[{"id":7}]})", R"({"fishes":[{"id":"a"}]})"},
        R"({"foodsFull":true,"foods":[{"id":7}],"fishes":[{"id":"a"}],"events":[]})");
    row("foods without foodsFull are not a full list",
        {R"({"foods":[{"id":7}]})", R"({"addedFoods":[{"id":2}]})"},
        R"({"addedFoods":[{"id":2}],"events":[]})");
    row("newest foods without foodsFull are delivered as they are",
        {R"({"addedFoods":[{"id":1}]})", R"({"foods":[{"id":7}]})"},
        R"({"foods":[{"id":7}],"addedFoods":[{"id":1}],"events":[]})");
    // The newest tick's false flag and its list [9] give way to the older full list [7], which is
    // still the last one that applies.
    row("foodsFull false is kept from the newest",
        {R"({"foodsFull":true,"foods":[{"id":7}]})", R"({"foodsFull":false,"foods":[{"id":9}]})"},
        R"({"foodsFull":true,"foods":[{"id":7}],"events":[]})");
    // The flag passes through, but without a list it replaces nothing, so the addition from the
    // tick before it has to survive.
    row("foodsFull without a list is no full list",
        {R"({"addedFoods":[{"id":1}]})", R"({"foodsFull":true,"addedFoods":[{"id":2}]})"},
        R"({"foodsFull":true,"addedFoods":[{"id":1},{"id":2}],"events":[]})");
    row("additions after the full list are delivered",
        {R"({"foodsFull":true,"foods":[{"id":7}]})", R"({"addedFoods":[{"id":1}]})",
         R"({"addedFoods":[{"id":2}]})"},
        R"({"foodsFull":true,"foods":[{"id":7}],"addedFoods":[{"id":1},{"id":2}],"events":[]})");
    row("additions around a full list: only the later ones",
        {R"({"addedFoods":[{"id":1}]})", R"({"foodsFull":true,"foods":[{"id":7}]})",
         R"({"addedFoods":[{"id":2}]})"},
        R"({"foodsFull":true,"foods":[{"id":7}],"addedFoods":[{"id":2}],"events":[]})");
    row("the full tick's own additions stay when it is the newest",
        {R"({"addedFoods":[{"id":1}]})",
         R"({"foodsFull":true,"foods":[{"id":7}],"addedFoods":[{"id":7}]})"},
        R"({"foodsFull":true,"foods":[{"id":7}],"addedFoods":[{"id":7}],"events":[]})");
    // A present but empty list counts as a full list: it must not be taken for an absent one, or
    // food 7 would stay in the field.
    row("empty full list empties the field",
        {R"({"foodsFull":true,"foods":[{"id":7}]})", R"({"foodsFull":true,"foods":[]})"},
        R"({"foodsFull":true,"foods":[],"events":[]})");
}

void TestTickFolder::folding() {
    QFETCH(QList<QByteArray>, ticks);
    QFETCH(QByteArray, expected);
    std::vector<GameTick> in;
    for (const QByteArray& t : ticks) {
        in.push_back(tick_of(t));
    }
    const GameTick got = fold_ticks(std::move(in));
    const GameTick want = tick_of(expected);
    // The comparison of whole ticks at the end can only say true or false, so the food fields are
    // compared one by one first to show which of them differs.
    QCOMPARE(got.foods_full, want.foods_full);
    QCOMPARE(got.foods.has_value(), want.foods.has_value());
    QCOMPARE(ids(got.foods), ids(want.foods));
    QCOMPARE(got.added_foods.has_value(), want.added_foods.has_value());
    QCOMPARE(ids(got.added_foods), ids(want.added_foods));
    QVERIFY(got == want);
}

void TestTickFolder::single_tick_passes_unchanged() {
    // Not even the absent events become an empty list.
    for (const char* data :
         {R"({"foods":[{"id":3}],"addedFoods":[{"id":4}]})",
          R"({"foodsFull":true,"foods":[{"id":3}],"addedFoods":[{"id":4}]})", "{}"}) {
        std::vector<GameTick> in;
        in.push_back(tick_of(data));
        QVERIFY2(fold_ticks(std::move(in)) == tick_of(data), data);
    }
    // An empty backlog gives a default tick.
    QVERIFY(fold_ticks({}) == GameTick{});
}

void TestTickFolder::events_and_newest_keys() {
    std::vector<GameTick> in;
    in.push_back(tick_of(R"({"events":[{"type":"eat_food","source":"a","target":"1"}],
        "fishes":[{"id":"a","score":10}],"leaderboard":[{"id":"a","score":10}],
        "tick":41,"ackSeq":9})"));
    // Events that are not a list add nothing and do not disturb the fold: the total below is 1 + 0
    // + 2 = 3. The fish "zz" is dropped, as this tick is not the newest.
    in.push_back(tick_of(R"({"events":"not a list","fishes":[{"id":"zz"}]})"));
    in.push_back(tick_of(R"({"events":[{"type":"bite_damage","source":"b","target":"a"},
        {"type":"eat_fish","source":"b","target":"a"}],
        "fishes":[{"id":"b","score":30}],"leaderboard":[{"id":"b","score":30}],
        "tick":43,"ackSeq":12})"));
    const GameTick got = fold_ticks(std::move(in));
    QCOMPARE(got.tick, std::optional<qint64>(43));
    QCOMPARE(got.ack_seq, std::optional<qint64>(12));
    QVERIFY(got.events);
    QCOMPARE(got.events->size(), size_t(3));
    QCOMPARE(got.events->at(0).target_food_id, std::optional<qint64>(1));
    QCOMPARE(got.events->at(1).type, TickEventType::BiteDamage);
    QCOMPARE(got.events->at(2).type, TickEventType::EatFish);
    QCOMPARE(got.fishes.size(), size_t(1));
    QCOMPARE(got.fishes.front().id, u"b"_qs);
    QCOMPARE(got.leaderboard.size(), size_t(1));
    QCOMPARE(got.leaderboard.front().score, 30);
}

void TestTickFolder::bound_keeps_the_nearest_fish_and_the_own_row_data() {
    QTest::addColumn<int>("fish");
    QTest::addColumn<int>("ranked");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QStringList>("first_and_last_fish"); // empty: the fish are not cut
    QTest::addColumn<QString>("last_row");                // "id rank"; empty: no row
    QTest::addColumn<int>("rows");
    QTest::newRow("a room's worth passes") << 72 << 10 << "f3" << QStringList{} << "f9 10" << 10;
    // f0 to f71 are 72 fish, the same number that the row above lets through uncut.
    QTest::newRow("too many, no own fish: the first ones")
        << 100 << 10 << "" << QStringList{"f0", "f71"} << "f9 10" << 10;
    // 35 on each side of the own fish, and of the two next the one listed first.
    QTest::newRow("too many around the own fish: the nearest, in order")
        << 200 << 10 << "f150" << QStringList{"f114", "f185"} << "f150 151" << 11;
    // The ranking is cut to its first 10 rows and the own entry follows as the 11th, with the rank
    // it already had.
    QTest::newRow("own fish ranked below the top: its own entry")
        << 40 << 30 << "f25" << QStringList{} << "f25 26" << 11;
    QTest::newRow("own fish in the top: nothing added")
        << 40 << 30 << "f4" << QStringList{} << "f9 10" << 10;
    // The rank is one more than the number of fish with a higher score: f33 has 967 points and 33
    // fish are ahead, so 34. In the f150 row above, 150 fish are ahead, which gives 151. Counting
    // only the fish kept there, f114 to f185, would give 37, so the rank has to come from the
    // uncut list.
    QTest::newRow("own fish not ranked: its place from the scores")
        << 40 << 10 << "f33" << QStringList{} << "f33 34" << 11;
    QTest::newRow("no ranking sent: none made") << 40 << 0 << "f33" << QStringList{} << "" << 0;
}

void TestTickFolder::bound_keeps_the_nearest_fish_and_the_own_row() {
    QFETCH(int, fish);
    QFETCH(int, ranked);
    QFETCH(QString, own);
    QFETCH(QStringList, first_and_last_fish);
    QFETCH(QString, last_row);
    QFETCH(int, rows);
    GameTick t = crowd(fish, ranked);
    const QStringList before = fish_ids(t);
    const bool cut = TickFolder::bound(t, own);
    // The result speaks of the fish only: in the rows with 40 fish and 30 ranked the leaderboard
    // shrinks, yet `bound` must return false.
    QCOMPARE(cut, !first_and_last_fish.isEmpty());
    const QStringList after = fish_ids(t);
    if (cut) {
        QCOMPARE(after.size(), qsizetype(TickFolder::MAX_FISHES));
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        QCOMPARE((QStringList{after.front(), after.back()}), first_and_last_fish);
        QVERIFY(own.isEmpty() || after.contains(own));
    } else {
        QCOMPARE(after, before);
    }
    QCOMPARE(static_cast<int>(t.leaderboard.size()), rows);
    // Rows without an expected last entry have an empty leaderboard, on which `back()` would be
    // undefined.
    if (!last_row.isEmpty()) {
        const LeaderboardEntry& e = t.leaderboard.back();
        QCOMPARE(e.id + QLatin1Char(' ') + QString::number(e.rank), last_row);
    }
}

void TestTickFolder::long_stall_keeps_every_food_change_and_drops_stale_events_data() {
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("full_every"); // 0: no full list during the stall
    QTest::newRow("600 ticks, additions only") << 600 << 0;
    // Full lists come at ticks 0, 170, 340 and 510, which leaves 89 ticks after the newest one.
    QTest::newRow("600 ticks, a full list every 170") << 600 << 170;
    QTest::newRow("fewer ticks than the fresh window") << 5 << 3;
}

// Every tick eats a food that was there before the stall, one added during it and (when there is
// one) one of the newest full list, adds a food and bites; some kill. Applied once, the folded
// tick must leave the field exactly as the ticks applied one by one, with only the newest ticks'
// bites and every kill of the player.
void TestTickFolder::long_stall_keeps_every_food_change_and_drops_stale_events() {
    QFETCH(int, ticks);
    QFETCH(int, full_every);
    std::set<qint64> start;
    for (qint64 id = 1; id <= 2000; ++id) {
        start.insert(id);
    }
    std::set<qint64> one_by_one = start;
    TickFolder folder;
    int own_kills = 0;
    for (int i = 0; i < ticks; ++i) {
        GameTick t;
        FishSnapshot fish;
        fish.id = QString::number(i);
        t.fishes = {fish};
        std::vector<TickEvent> events;
        events.push_back(tick_event(TickEventType::BiteDamage, u"bot"_qs, i));
        events.push_back(tick_event(TickEventType::EatFood, u"bot"_qs, 1 + i));
        // Eats what the previous tick added: food 100000 arrives in tick 0 and is gone in tick 1.
        // `apply_to_field` handles events before additions, so a folded tick that still listed
        // 100000 as added would bring it back. After a full-list tick, which adds nothing, the id
        // names no food and the erase has no effect.
        if (i > 0) {
            events.push_back(tick_event(TickEventType::EatFood, u"me"_qs, 100000 + i - 1));
        }
        // In the row with 170, tick 171 eats food 3171, which the list of tick 170 holds. Folded,
        // the eating is applied before the list, so the list itself must no longer contain 3171.
        if (full_every > 0 && i > full_every) {
            events.push_back(tick_event(TickEventType::EatFood, u"bot"_qs, 3000 + i));
        }
        // 600 ticks give 15 kills for each side, at ticks 0, 40 and so on up to 560.
        if (i % 40 == 0) {
            events.push_back(tick_event(TickEventType::EatFish, u"me"_qs, 7));
            events.push_back(tick_event(TickEventType::EatFish, u"bot"_qs, 8));
            ++own_kills;
        }
        t.events = std::move(events);
        // `one_by_one` still shows the field as it was before this tick, so the list also names
        // the foods that this tick eats. Being applied after the events, it puts them back: food
        // 171, eaten in tick 170, stays in the field. The fold must give the same result.
        if (full_every > 0 && i % full_every == 0) {
            std::vector<FoodItem> full;
            for (qint64 id : one_by_one) {
                full.push_back(food(id));
            }
            for (qint64 id = 3000; id < 3000 + ticks; ++id) {
                full.push_back(food(id));
            }
            t.foods_full = true;
            t.foods = std::move(full);
        } else {
            t.foods_full = false;
            t.added_foods = std::vector<FoodItem>{food(100000 + i)};
        }
        apply_to_field(one_by_one, t);
        // A copy is handed over after the reference field has been updated from `t`. The id tells
        // the folder whose kills must outlive the fresh window.
        folder.add(GameTick(t), u"me"_qs);
    }
    // Counts the ticks put in, not those still held, and is read before `take` leaves the folder
    // empty.
    QCOMPARE(folder.tick_count(), qint64(ticks));
    const GameTick folded = folder.take();
    QVERIFY(folder.empty());

    std::set<qint64> at_once = start;
    // Both fields begin with the same 2000 foods, so any difference comes from the fold alone.
    apply_to_field(at_once, folded);
    QCOMPARE(at_once.size(), one_by_one.size());
    QVERIFY(at_once == one_by_one);
    QCOMPARE(folded.fishes.front().id, QString::number(ticks - 1));

    QVERIFY(folded.events);
    int bites = 0;
    int kills_of_me = 0;
    int kills_of_others = 0;
    for (const TickEvent& e : *folded.events) {
        bites += e.type == TickEventType::BiteDamage;
        if (e.type == TickEventType::EatFish) {
            (e.source == u"me"_qs ? kills_of_me : kills_of_others) += 1;
        }
    }
    // When the stall is shorter than the window, every tick is fresh and all its bites must be
    // there.
    const int fresh = std::min<int>(ticks, int(TickFolder::FRESH_TICKS));
    QCOMPARE(bites, fresh);
    QCOMPARE(kills_of_me, own_kills);
    // Kills by others come 40 ticks apart, so a fresh window of up to 40 ticks can hold just one.
    QVERIFY(kills_of_others <= 1);
    // Nothing else from the stale ticks: the eaten foods that still matter, at most one each.
    QVERIFY(folded.events->size() <= size_t(ticks) + size_t(own_kills) + 4 * size_t(fresh));
    // A full list replaces the field, so foods eaten before the newest one no longer matter and
    // their events must be gone. Fewer than `full_every` ticks can follow that list, which gives
    // this tighter limit. Unfolded, the row without full lists would carry 600 bites, 1199 eaten
    // foods and 30 kills.
    if (full_every > 0) {
        QVERIFY(folded.events->size() <=
                size_t(full_every) + size_t(own_kills) + 4 * size_t(fresh));
    }
}

QTEST_GUILESS_MAIN(TestTickFolder)
#include "test_tick_folder.moc"
