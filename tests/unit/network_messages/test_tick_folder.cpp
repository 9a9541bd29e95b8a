#include "network/RealtimeMessages.h"
#include "network/TickFolder.h"

#include <QTest>

using namespace gw;

namespace {

GameTick tick_of(const QByteArray& data) {
    const ServerMessage m = decode_server_message(R"({"action":"game_tick","data":)" + data + "}");
    if (m.action != ServerAction::GameTick) {
        qWarning("tick fixture did not decode: %s", data.constData());
    }
    return m.tick;
}

std::vector<qint64> ids(const std::optional<std::vector<FoodItem>>& foods) {
    std::vector<qint64> out;
    if (foods) {
        for (const FoodItem& f : *foods) {
            out.push_back(f.id);
        }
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
};

// Foods are written by id only; a food list of "-" in the expectation means "absent".
void TestTickFolder::folding_data() {
    QTest::addColumn<QList<QByteArray>>("ticks");
    QTest::addColumn<QByteArray>("expected");
    const auto row = [](const char* name, QList<QByteArray> ticks, const char* expected) {
        QTest::newRow(name) << ticks << QByteArray(expected);
    };
    row("added lists join in order",
        {R"({"addedFoods":[{"id":1}]})", R"({"addedFoods":[{"id":2},{"id":3}]})"},
        R"({"addedFoods":[{"id":1},{"id":2},{"id":3}],"events":[]})");
    row("added before a full list is not delivered",
        {R"({"addedFoods":[{"id":1}]})", R"({"foodsFull":true,"foods":[{"id":7}]})"},
        R"({"foodsFull":true,"foods":[{"id":7}],"events":[]})");
    row("only the newer of two full lists",
        {R"({"foodsFull":true,"foods":[{"id":7}]})", R"({"foodsFull":true,"foods":[{"id":8}]})"},
        R"({"foodsFull":true,"foods":[{"id":8}],"events":[]})");
    row("an older full list survives a newer tick without one",
        {R"({"foodsFull":true,"foods":[{"id":7}]})", R"({"fishes":[{"id":"a"}]})"},
        R"({"foodsFull":true,"foods":[{"id":7}],"fishes":[{"id":"a"}],"events":[]})");
    row("foods without foodsFull are not a full list",
        {R"({"foods":[{"id":7}]})", R"({"addedFoods":[{"id":2}]})"},
        R"({"addedFoods":[{"id":2}],"events":[]})");
    row("newest foods without foodsFull are delivered as they are",
        {R"({"addedFoods":[{"id":1}]})", R"({"foods":[{"id":7}]})"},
        R"({"foods":[{"id":7}],"addedFoods":[{"id":1}],"events":[]})");
    row("foodsFull false is kept from the newest",
        {R"({"foodsFull":true,"foods":[{"id":7}]})", R"({"foodsFull":false,"foods":[{"id":9}]})"},
        R"({"foodsFull":true,"foods":[{"id":7}],"events":[]})");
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
    QVERIFY(fold_ticks({}) == GameTick{});
}

void TestTickFolder::events_and_newest_keys() {
    std::vector<GameTick> in;
    in.push_back(tick_of(R"({"events":[{"type":"eat_food","source":"a","target":"1"}],
        "fishes":[{"id":"a","score":10}],"leaderboard":[{"id":"a","score":10}]})"));
    in.push_back(tick_of(R"({"events":"not a list","fishes":[{"id":"zz"}]})"));
    in.push_back(tick_of(R"({"events":[{"type":"bite_damage","source":"b","target":"a"},
        {"type":"eat_fish","source":"b","target":"a"}],
        "fishes":[{"id":"b","score":30}],"leaderboard":[{"id":"b","score":30}]})"));
    const GameTick got = fold_ticks(std::move(in));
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

QTEST_GUILESS_MAIN(TestTickFolder)
#include "test_tick_folder.moc"
