/*
 * Checks the field of food creatures: how foods are sorted into kinds, stored in instance tables,
 * removed, flown to an eater and split into distance bands. Random operations are run on the batch
 * and the result is compared after every step, either with a plain reference that replays them or
 * with rules that must hold for any camera position. Hand-worked cases cover growth, removal,
 * flights and band limits. The count of active flyers is shared by every field in the program, so
 * the flyer tests bring it back to zero before they end.
 */
#include "actors/Food3D.h"
#include "actors/FoodBatch3D.h"
#include "core/MathUtil.h"
#include "core/Rng.h"
#include "render/MeshCache.h"

#include <QTest>
#include <map>
#include <set>

using namespace gw;

namespace {

// An eater that offers a mouth point, as the fish actor does.
class MouthEater : public QObject {
    Q_OBJECT
public:
    // Tests change this between frames to see whether a flyer follows the mouth.
    QVector3D mouth{10, 0, 0};
    Q_INVOKABLE QVector3D get_mouth_world_position() const { return mouth; }
};

// An eater with a position only.
class PlainEater : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVector3D world_position MEMBER at)
public:
    // Exposed as world_position, which is the only target this eater has to offer.
    QVector3D at{0, 4, 0};
};

// Takes server coordinates, where pz is the height. They become render coordinates by scaling with
// 0.04 and swapping the last two axes.
FoodItem food(qint64 id, qint64 type, double px = 0, double py = 0, double pz = 0) {
    FoodItem f;
    f.id = id;
    f.type = type;
    f.px = px;
    f.py = py;
    f.pz = pz;
    return f;
}

// Compares with a tolerance, because the two matrices may reach the same values through different
// float roundings.
bool same(const QMatrix4x4& a, const QMatrix4x4& b) {
    for (int i = 0; i < 16; ++i)
        if (std::abs(a.constData()[i] - b.constData()[i]) > 1e-5f)
            return false;
    return true;
}

// The field as plainly as it can be written: per kind an id list, erase by search and swap, and
// the doubling capacity rule.
struct Reference {
    struct Food {
        int kind;
        QVector3D pos;
        double yaw;
    };
    std::map<qint64, Food> foods;
    // The index in a list is the slot in that kind's table, so the order of ids matters as much as
    // their presence.
    std::vector<qint64> ids[4];
    // Capacities only grow; removing foods never lowers them.
    int capacity[4] = {256, 256, 256, 256};

    void insert(const FoodItem& f) {
        // A known id is skipped whole, so its first position and kind stay.
        if (foods.count(f.id))
            return;
        // The kind comes from the tested code itself, so this reference cannot notice a wrong kind
        // rule; the kinds test covers that.
        const int k = Food3D::get_food_kind(f.type, f.id);
        // The double remainder keeps the heading step in 0 to 11 for negative ids: -1 % 12 is -1
        // in C++, plus 12 is 11.
        foods[f.id] = {k, QVector3D(float(0.04 * f.px), float(0.04 * f.pz), float(0.04 * f.py)),
                       double((f.id % 12 + 12) % 12) * TAU / 12};
        // Growth is decided before the new id goes in: the 257th food finds 256 of 256 taken and
        // gets max(512, 288) = 512.
        if (int(ids[k].size()) >= capacity[k])
            capacity[k] = std::max(capacity[k] * 2, int(ids[k].size()) + 32);
        ids[k].push_back(f.id);
    }
    void remove(qint64 id) {
        auto it = foods.find(id);
        if (it == foods.end())
            return;
        // The last id is copied into the freed place and then dropped from the end. This also
        // works when the removed id is itself the last one.
        auto& list = ids[it->second.kind];
        auto pos = std::find(list.begin(), list.end(), id);
        *pos = list.back();
        list.pop_back();
        foods.erase(it);
    }
    // New foods go in before missing ones go out, so the table may grow for foods that are about
    // to leave. The order of these two steps decides both capacity and slot order, and the batch
    // must match it.
    void sync(const std::vector<FoodItem>& list) {
        std::set<qint64> listed;
        for (const auto& f : list) {
            listed.insert(f.id);
            insert(f);
        }
        // Goes from the end because a removal moves the last id into the freed slot. Walking
        // backwards, that id has been checked already, so none is skipped.
        for (auto& list_of_kind : ids)
            for (int i = int(list_of_kind.size()) - 1; i >= 0; --i)
                if (!listed.count(list_of_kind[std::size_t(i)]))
                    remove(list_of_kind[std::size_t(i)]);
    }
};

// Returns an empty string when batch and reference agree, otherwise the first difference. It reads
// the near tables only, which hold every food as long as the batch has not been told a view point.
QString compare(const FoodBatch3D& batch, const Reference& ref) {
    if (batch.food_count() != int(ref.foods.size()))
        return QStringLiteral("food count %1 vs %2").arg(batch.food_count()).arg(ref.foods.size());
    for (int k = 0; k < 4; ++k) {
        const InstanceTable* t = batch.table(k);
        // Compares the order too, so the batch must fill holes exactly as the reference does.
        if (batch.ids_of_kind(k) != ref.ids[k])
            return QStringLiteral("kind %1: slot order differs").arg(k);
        if (t->drawn_count() != int(ref.ids[k].size()))
            return QStringLiteral("kind %1: drawn count %2").arg(k).arg(t->drawn_count());
        if (t->capacity() != ref.capacity[k])
            return QStringLiteral("kind %1: capacity %2 vs %3")
                .arg(k)
                .arg(t->capacity())
                .arg(ref.capacity[k]);
        for (std::size_t slot = 0; slot < ref.ids[k].size(); ++slot) {
            const auto& f = ref.foods.at(ref.ids[k][slot]);
            const auto* e = batch.entry(ref.ids[k][slot]);
            if (!e || e->slot != int(slot) || e->kind != k)
                return QStringLiteral("kind %1 slot %2: entry").arg(k).arg(slot);
            QMatrix4x4 expected;
            expected.translate(f.pos);
            // QMatrix4x4 rotates by degrees, while the yaw is kept in radians.
            expected.rotate(float(f.yaw * 180 / PI), 0, 1, 0);
            if (!same(t->transform(int(slot)), expected))
                return QStringLiteral("kind %1 slot %2: transform").arg(k).arg(slot);
        }
    }
    return {};
}

// The banded field against its promises with the camera at `camera`: every food is in exactly
// one band's list, at its slot, with its transform in that band's table; what is within the near
// distance of the camera is near and what is within the drawing distance is drawn.
QString check_bands(const FoodBatch3D& batch, const QVector3D& camera) {
    // The limits are checked one way only: a food may sit in a nearer band than its distance calls
    // for, because the field sorts again only after the camera has moved a good way. Being in a
    // band too far out is a failure.
    int listed = 0;
    for (int b = 0; b < FoodBatch3D::BANDS; ++b)
        for (int k = 0; k < 4; ++k) {
            const auto& ids = batch.ids_of_kind(k, b);
            listed += int(ids.size());
            // Foods past the drawing distance keep an id list but have no table, so the table
            // checks are skipped for them.
            const InstanceTable* t = b == FoodBatch3D::NEAR  ? batch.table(k)
                                     : b == FoodBatch3D::FAR ? batch.far_table(k)
                                                             : nullptr;
            if (t && t->drawn_count() != int(ids.size()))
                return QStringLiteral("band %1 kind %2: drawn count").arg(b).arg(k);
            for (std::size_t slot = 0; slot < ids.size(); ++slot) {
                // Each id has a single entry, so an id listed twice would disagree with it in
                // band, kind or slot at one of the two places.
                const auto* e = batch.entry(ids[slot]);
                if (!e || e->band != b || e->kind != k || e->slot != int(slot))
                    return QStringLiteral("band %1 kind %2 slot %3: entry").arg(b).arg(k).arg(slot);
                if (t && !same(t->transform(int(slot)), e->xf))
                    return QStringLiteral("band %1 kind %2 slot %3: transform")
                        .arg(b)
                        .arg(k)
                        .arg(slot);
                const float d = e->pos.distanceToPoint(camera);
                if (d <= float(FoodBatch3D::NEAR_DISTANCE) && b != FoodBatch3D::NEAR)
                    return QStringLiteral("food %1 at %2 is not near").arg(ids[slot]).arg(d);
                if (d <= float(FoodBatch3D::DRAW_DISTANCE) && b == FoodBatch3D::PAST)
                    return QStringLiteral("food %1 at %2 is not drawn").arg(ids[slot]).arg(d);
            }
        }
    // Catches the opposite case, a food that is in no list at all.
    if (listed != batch.food_count())
        return QStringLiteral("%1 listed of %2").arg(listed).arg(batch.food_count());
    return {};
}

} // namespace

class TestFoodField : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void kinds_data();
    void kinds();
    void headings();
    void field_matches_reference_under_random_operations();
    void growth_keeps_earlier_foods_and_other_kinds();
    void swap_remove_last_and_middle();
    void sync_edges();
    void flyer_flight();
    void flyer_cap_over_the_program();
    void flyer_ends_when_eater_goes();
    void flyers_leave_with_their_field();
    void bands_follow_the_camera();
    void bands_sort_again_only_past_the_slack_data();
    void bands_sort_again_only_past_the_slack();
    void baked_meshes();
    void food_maps_read_defaults();
};

// Types 1 and 2 name their kind directly. For the other types here the id decides: even ids are
// snails, kind 1, and odd ids are crabs, kind 2.
void TestFoodField::kinds_data() {
    QTest::addColumn<qint64>("type");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<int>("kind");
    QTest::newRow("type 1 is a shrimp, odd id") << qint64(1) << qint64(7) << 0;
    QTest::newRow("type 1 is a shrimp, even id") << qint64(1) << qint64(8) << 0;
    QTest::newRow("type 2 is a mussel") << qint64(2) << qint64(3) << 3;
    QTest::newRow("type 0, id 10: snail") << qint64(0) << qint64(10) << 1;
    QTest::newRow("type 0, id 11: crab") << qint64(0) << qint64(11) << 2;
    // In C++ -3 % 2 is -1, so a test for odd ids that compares with 1 would call this a snail.
    QTest::newRow("type 0, id -3: crab") << qint64(0) << qint64(-3) << 2;
    QTest::newRow("type 0, id -4: snail") << qint64(0) << qint64(-4) << 1;
    QTest::newRow("unknown type 7, id 5: crab") << qint64(7) << qint64(5) << 2;
}

void TestFoodField::kinds() {
    QFETCH(qint64, type);
    QFETCH(qint64, id);
    QFETCH(int, kind);
    QCOMPARE(Food3D::get_food_kind(type, id), kind);
}

void TestFoodField::headings() {
    // There are twelve headings, 30 degrees apart, so ids twelve apart look the same way.
    QCOMPARE(Food3D::heading_for(0), Food3D::heading_for(12));
    // Ids 3 and 9 are half a turn apart. The wrapped difference may come out as PI or -PI, hence
    // the inner abs.
    QVERIFY(std::abs(std::abs(wrap_angle(Food3D::heading_for(3) - Food3D::heading_for(9))) - PI) <
            1e-9);
    QVERIFY(std::abs(Food3D::heading_for(-1) - 11 * TAU / 12) < 1e-9);
    // The static transform turns the nose (+x) to (cos h, 0, -sin h).
    const QMatrix4x4 m = FoodBatch3D::food_transform({1, 2, 3}, Food3D::heading_for(3));
    // Id 3 has heading 3 * 30 = 90 degrees, so the nose ends up at (0, 0, -1).
    QVERIFY((m.mapVector({1, 0, 0}) - QVector3D(0, 0, -1)).length() < 1e-5f);
    QCOMPARE(m.map(QVector3D()), QVector3D(1, 2, 3));
    // 100, 200, 50 times 0.04 is 4, 8, 2; the height 50 goes to the render y axis, giving (4, 2,
    // 8).
    QCOMPARE(Food3D::render_position(100, 200, 50), QVector3D(4, 2, 8));
}

void TestFoodField::field_matches_reference_under_random_operations() {
    // The seed is fixed, so a failing step number comes up again on the next run.
    Rng rng(20261230);
    FoodBatch3D batch;
    Reference ref;
    auto random_food = [&] {
        // Mostly shrimps, so one kind grows well past its first capacity.
        const qint64 type = rng.randf() < 0.5 ? 1 : rng.randi_range(0, 3);
        // The narrow id range makes repeats common and includes negative ids, so both cases are
        // hit many times.
        return food(rng.randi_range(-400, 2400), type, rng.randf_range(-3000, 3000),
                    rng.randf_range(-2000, 2000), rng.randf_range(-500, 500));
    };
    for (int step = 0; step < 400; ++step) {
        const double op = rng.randf();
        QString what;
        if (op < 0.35) {
            // The first 60 steps add up to 200 foods at a time to push the shrimps past 256; later
            // lists are small, so removals get their share.
            std::vector<FoodItem> list(std::size_t(rng.randi_range(0, step < 60 ? 200 : 20)));
            for (auto& f : list)
                f = random_food();
            batch.add_foods(list);
            for (const auto& f : list)
                ref.insert(f);
            what = QStringLiteral("add");
        } else if (op < 0.5) {
            // A full list: most known foods (some moved), a few new ones, some listed twice.
            std::vector<FoodItem> list;
            // About 3 % of the known foods are left out and must disappear. The others come with a
            // new position, which must be ignored. The kind is turned back into a type that yields
            // it: 1 for shrimp, 2 for mussel, and 0 for the rest, where the id picks snail or crab
            // again.
            for (const auto& [id, f] : ref.foods)
                if (rng.randf() < 0.97)
                    list.push_back(food(id,
                                        f.kind == 0   ? 1
                                        : f.kind == 3 ? 2
                                                      : 0,
                                        rng.randf_range(-100, 100), 0, 0));
            for (int i = int(rng.randi_range(0, 30)); i > 0; --i)
                list.push_back(random_food());
            if (!list.empty() && rng.randf() < 0.5)
                list.push_back(list.front());
            // Now and then an empty list, which has to clear the whole field.
            if (rng.randf() < 0.03)
                list.clear();
            batch.sync_foods(list);
            ref.sync(list);
            what = QStringLiteral("sync");
        } else {
            for (int i = int(rng.randi_range(1, 12)); i > 0; --i) {
                qint64 id = rng.randi_range(-400, 2400);
                // Four times out of five an existing food is eaten; otherwise the id is random and
                // often unknown, which must change nothing.
                if (!ref.foods.empty() && rng.randf() < 0.8) {
                    auto it = ref.foods.begin();
                    std::advance(it, rng.bounded(std::uint32_t(ref.foods.size())));
                    id = it->first;
                }
                // With no eater nothing flies, so these removals leave the program-wide flyer
                // count alone.
                batch.consume_food(id, nullptr, true);
                ref.remove(id);
            }
            what = QStringLiteral("consume");
        }
        // Checked after each step, so the report names the operation that first broke the match.
        const QString fault = compare(batch, ref);
        QVERIFY2(fault.isEmpty(),
                 qPrintable(QStringLiteral("step %1 (%2): %3").arg(step).arg(what, fault)));
    }
    QVERIFY(ref.capacity[0] >= 512); // growth was exercised
}

void TestFoodField::growth_keeps_earlier_foods_and_other_kinds() {
    FoodBatch3D batch;
    std::vector<FoodItem> list;
    // One shrimp more than the first capacity of 256, to force exactly one growth.
    for (int i = 0; i < 257; ++i)
        list.push_back(food(i, 1, i * 10.0, 5, 2));
    list.push_back(food(1000, 0, 1, 1, 1));
    batch.add_foods(list);
    QCOMPARE(batch.table(0)->capacity(), 512);
    QCOMPARE(batch.table(0)->drawn_count(), 257);
    // The snail with id 1000 sits in its own table, which must not grow along with the shrimps.
    for (int k = 1; k < 4; ++k)
        QCOMPARE(batch.table(k)->capacity(), 256);
    // Foods added before the growth must keep both their slot and their transform in the larger
    // table.
    for (int i = 0; i < 257; ++i)
        QVERIFY(same(batch.table(0)->transform(i),
                     FoodBatch3D::food_transform(Food3D::render_position(i * 10.0, 5, 2),
                                                 Food3D::heading_for(i))));
}

void TestFoodField::swap_remove_last_and_middle() {
    FoodBatch3D batch;
    // Even ids of type 0 are all snails, so they take slots 0 to 3 of one table in this order.
    batch.add_foods({food(2, 0, 25), food(4, 0, 50), food(6, 0, 75), food(8, 0, 100)});
    InstanceTable* snails = batch.table(1);
    // Id 6 is in slot 2. Its transform is copied now so that it can be recognised after the food
    // has moved to slot 0.
    const QMatrix4x4 third = snails->transform(2);
    batch.consume_food(8, nullptr, false); // the last slot: only the count drops
    QCOMPARE(snails->drawn_count(), 3);
    QCOMPARE(snails->transform(2), third);
    QCOMPARE(batch.ids_of_kind(1), (std::vector<qint64>{2, 4, 6}));
    batch.consume_food(2, nullptr, false); // a middle slot: the last food moves in
    // Id 6 was last and fills the place of id 2; id 4 keeps slot 1.
    QCOMPARE(batch.ids_of_kind(1), (std::vector<qint64>{6, 4}));
    QCOMPARE(batch.entry(6)->slot, 0);
    QCOMPARE(snails->transform(0), third);
    QCOMPARE(snails->drawn_count(), 2);
    QVERIFY(!batch.entry(2));
}

void TestFoodField::sync_edges() {
    FoodBatch3D batch;
    const std::vector<FoodItem> list{food(1, 0, 10), food(2, 1, 20), food(3, 2, 30),
                                     food(3, 2, 30)};
    // Id 3 is listed twice but counts once, so three foods result.
    batch.sync_foods(list);
    QCOMPARE(batch.food_count(), 3);
    // Collecting takes over the changes so far, so a dirty mark seen later can only come from the
    // next sync.
    int n = 0;
    for (int k = 0; k < 4; ++k)
        batch.table(k)->collect(&n);
    // The same list again changes nothing: no table is touched.
    batch.sync_foods(list);
    for (int k = 0; k < 4; ++k)
        QVERIFY(!batch.table(k)->dirty());
    // A known id at a new position stays where it was.
    batch.sync_foods({food(1, 0, 999), food(2, 1, 20), food(3, 2, 30)});
    QCOMPARE(batch.entry(1)->pos, Food3D::render_position(10, 0, 0));
    // An empty add does nothing, while an empty sync means that no food is left and removes them
    // all.
    batch.add_foods({});
    QCOMPARE(batch.food_count(), 3);
    batch.sync_foods({});
    QCOMPARE(batch.food_count(), 0);
    for (int k = 0; k < 4; ++k)
        QCOMPARE(batch.table(k)->drawn_count(), 0);
}

void TestFoodField::flyer_flight() {
    FoodBatch3D batch;
    MouthEater eater;
    batch.add_foods({food(3, 2, 100, 0, 0)}); // mussel at render (4, 0, 0), heading 90 degrees
    batch.consume_food(99, &eater, true);     // unknown id: nothing flies
    QCOMPARE(Food3D::active_flyers(), 0);
    // The food leaves the field at once; only the flyer remains to be seen.
    batch.consume_food(3, &eater, true);
    QCOMPARE(batch.food_count(), 0);
    QCOMPARE(int(batch.flyers().size()), 1);
    QCOMPARE(Food3D::active_flyers(), 1);
    Food3D* f = batch.flyers().front();
    QCOMPARE(f->kind(), 3);
    QCOMPARE(f->animate(), 0.0);
    // A flight lasts 0.18 s, so 0.09 s is half of it, and e is the progress squared. From x = 4 to
    // the mouth at 10 that gives 4 + 0.25 * 6 = 5.5. The yaw turns on from the food's heading by
    // 14 rad per second.
    batch.process(0.09); // progress 0.5, e = 0.25
    QVERIFY((f->position() - QVector3D(5.5f, 0, 0)).length() < 1e-5f);
    QVERIFY(std::abs(f->uniform_scale() - 0.77) < 1e-9);
    QVERIFY(std::abs(f->yaw() - (PI / 2 + 14 * 0.09)) < 1e-9);
    eater.mouth = {4, 8, 0}; // the mouth moves; the flyer follows it
    // 0.135 / 0.18 = 0.75, squared 0.5625. The position is taken between the starting point and
    // the present mouth, not from where the flyer was last, so x is back at 4 and y is 8 * 0.5625
    // = 4.5.
    batch.process(0.045);    // progress 0.75
    QVERIFY((f->position() - QVector3D(4, 8 * 0.5625f, 0)).length() < 1e-5f);
    // The total of 0.185 s is past the end, so the flyer is removed and leaves the count.
    batch.process(0.05);
    QVERIFY(batch.flyers().empty());
    QCOMPARE(Food3D::active_flyers(), 0);

    // Without a mouth point the flyer heads for the eater's position.
    PlainEater plain;
    batch.add_foods({food(5, 1, 0, 0, 0)});
    batch.consume_food(5, &plain, true);
    // Halfway again: a quarter of the way from the origin to (0, 4, 0) is a height of 1.
    batch.process(0.09);
    QVERIFY((batch.flyers().front()->position() - QVector3D(0, 1, 0)).length() < 1e-5f);
    // Ends this flight first, or the check for no flyers below would find it.
    batch.process(1.0);
    // Not allowed, or no eater: the food just vanishes.
    batch.add_foods({food(6, 1), food(7, 1)});
    batch.consume_food(6, &plain, false);
    batch.consume_food(7, nullptr, true);
    QVERIFY(batch.flyers().empty());
    QCOMPARE(batch.food_count(), 0);
}

void TestFoodField::flyer_cap_over_the_program() {
    FoodBatch3D a, b;
    MouthEater eater;
    // Ids 0 to 3 go to the first field and 4 to 7 to the second. Eating seven asks for four
    // flights in one and three in the other, one more than the six allowed for both together.
    for (int i = 0; i < 8; ++i)
        (i < 4 ? a : b).add_foods({food(i, 0)});
    for (int i = 0; i < 7; ++i)
        (i < 4 ? a : b).consume_food(i, &eater, true);
    QCOMPARE(Food3D::active_flyers(), 6);
    QCOMPARE(int(a.flyers().size() + b.flyers().size()), 6);
    QVERIFY(!b.entry(6)); // the seventh vanished at once
    // The limit also holds for a direct request, which then returns null.
    QCOMPARE(Food3D::spawn_eaten_flyer(&a, 0, {}, 0, &eater), nullptr);
    a.process(0.2); // a's four flights end
    QCOMPARE(Food3D::active_flyers(), 2);
    // With only two flights left there is room again, so the second field goes from two flyers to
    // three.
    b.consume_food(7, &eater, true);
    QCOMPARE(int(b.flyers().size()), 3);
    b.process(0.2);
    QCOMPARE(Food3D::active_flyers(), 0);
}

void TestFoodField::flyer_ends_when_eater_goes() {
    FoodBatch3D batch;
    // On the heap, so that it can be destroyed while the flyer is still on its way.
    auto* eater = new MouthEater;
    batch.add_foods({food(1, 1)});
    batch.consume_food(1, eater, true);
    batch.process(0.01);
    QCOMPARE(Food3D::active_flyers(), 1);
    delete eater;
    // The flight is far from its 0.18 s, so it can end here only because the eater is gone.
    batch.process(0.01);
    QVERIFY(batch.flyers().empty());
    QCOMPARE(Food3D::active_flyers(), 0);
    // Without an eater or without a field there is no flyer. The batch serves as the eater in the
    // second call merely to have a non-null one.
    QCOMPARE(Food3D::spawn_eaten_flyer(&batch, 1, {}, 0, nullptr), nullptr);
    QCOMPARE(Food3D::spawn_eaten_flyer(nullptr, 1, {}, 0, &batch), nullptr);
}

void TestFoodField::flyers_leave_with_their_field() {
    MouthEater eater;
    {
        // The inner scope destroys the field in mid-flight while the eater lives on. If its flyers
        // stayed counted, they would use up the shared limit of six for every later field.
        FoodBatch3D batch;
        batch.add_foods({food(1, 1), food(2, 1)});
        batch.consume_food(1, &eater, true);
        batch.consume_food(2, &eater, true);
        QCOMPARE(Food3D::active_flyers(), 2);
    }
    QCOMPARE(Food3D::active_flyers(), 0);
}

void TestFoodField::bands_follow_the_camera() {
    Rng rng(7);
    FoodBatch3D batch;
    QVector3D camera(0, 5, 0);
    batch.set_view_point(camera);
    auto random_food = [&] {
        // In render units the foods spread over about 220 to each side in x and 140 in z, well
        // beyond the drawing distance of 95, so all three bands get used.
        return food(rng.randi_range(0, 6000), rng.randi_range(0, 2), rng.randf_range(-5500, 5500),
                    rng.randf_range(-3500, 3500), rng.randf_range(-500, 1000));
    };
    std::vector<FoodItem> start(3000);
    for (auto& f : start)
        f = random_food();
    batch.sync_foods(start);
    for (int step = 0; step < 300; ++step) {
        // The camera swims about, now and then jumping as after a respawn.
        const QVector3D move = rng.randf() < 0.03 ? QVector3D(float(rng.randf_range(-200, 200)), 0,
                                                              float(rng.randf_range(-130, 130))) -
                                                        camera
                                                  : QVector3D(float(rng.randf_range(-3, 3)),
                                                              float(rng.randf_range(-1, 1)),
                                                              float(rng.randf_range(-3, 3)));
        // A jump is built as target minus camera, so adding it lands on the target. The ordinary
        // moves are at most 3 per axis, so several can pass before the slack is used up, and both
        // paths get tested.
        camera += move;
        batch.set_view_point(camera);
        const double op = rng.randf();
        if (op < 0.3) {
            std::vector<FoodItem> list(std::size_t(rng.randi_range(0, 40)));
            for (auto& f : list)
                f = random_food();
            batch.add_foods(list);
        } else if (op < 0.6) {
            // Random ids hit foods in every band, and unknown ones must do nothing.
            for (int i = 0; i < 20; ++i)
                batch.consume_food(rng.randi_range(0, 6000), nullptr, false);
        }
        // Every step is checked against the real camera, including steps where the field did not
        // sort again.
        const QString fault = check_bands(batch, camera);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("step %1: %2").arg(step).arg(fault)));
    }
    // Most of the arena is past the drawing distance, and more of it far than near.
    int near = 0, far = 0, past = 0;
    for (int k = 0; k < 4; ++k) {
        near += int(batch.ids_of_kind(k, FoodBatch3D::NEAR).size());
        far += int(batch.ids_of_kind(k, FoodBatch3D::FAR).size());
        past += int(batch.ids_of_kind(k, FoodBatch3D::PAST).size());
    }
    QVERIFY2(near < far && far < past,
             qPrintable(QStringLiteral("%1 near, %2 far, %3 past").arg(near).arg(far).arg(past)));
    // A sync of the same list afterwards leaves every band as it was.
    const int rebands = batch.rebands();
    std::vector<FoodItem> same_list;
    for (int b = 0; b < FoodBatch3D::BANDS; ++b)
        for (int k = 0; k < 4; ++k)
            for (qint64 id : batch.ids_of_kind(k, b)) {
                const auto* e = batch.entry(id);
                // Rebuilds the server form of the food: the kind goes back to a type, and the
                // position is divided by 0.04 with y and z swapped.
                same_list.push_back(food(id,
                                         k == 0   ? 1
                                         : k == 3 ? 2
                                                  : 0,
                                         e->pos.x() / 0.04, e->pos.z() / 0.04, e->pos.y() / 0.04));
            }
    // The order is compared as well, so a food that left the list and came back would show up.
    const auto before = batch.ids_of_kind(2, FoodBatch3D::FAR);
    batch.sync_foods(same_list);
    QCOMPARE(batch.ids_of_kind(2, FoodBatch3D::FAR), before);
    QCOMPARE(batch.rebands(), rebands);
}

void TestFoodField::bands_sort_again_only_past_the_slack_data() {
    // rebands counts the sorts, the first view point being number one. With a slack of 8, a move
    // of 7.5 leaves it at 1, while 8.5 and 9 raise it to 2.
    QTest::addColumn<QVector3D>("moved_to");
    QTest::addColumn<int>("rebands");
    QTest::addColumn<int>("food_at_30_band");
    QTest::newRow("stays") << QVector3D(0, 0, 0) << 1 << int(FoodBatch3D::NEAR);
    QTest::newRow("within the slack") << QVector3D(-7.5f, 0, 0) << 1 << int(FoodBatch3D::NEAR);
    QTest::newRow("past the slack, away") << QVector3D(-8.5f, 0, 0) << 2 << int(FoodBatch3D::FAR);
    QTest::newRow("past the slack, closer") << QVector3D(9, 0, 0) << 2 << int(FoodBatch3D::NEAR);
}

void TestFoodField::bands_sort_again_only_past_the_slack() {
    QFETCH(QVector3D, moved_to);
    QFETCH(int, rebands);
    QFETCH(int, food_at_30_band);
    FoodBatch3D batch;
    // Until the field knows the camera, everything is near.
    batch.add_foods({food(1, 1, 30 / 0.04), food(2, 1, 60 / 0.04), food(3, 1, 110 / 0.04)});
    // The foods stand at render x 30, 60 and 110, since dividing by 0.04 undoes the scaling.
    QCOMPARE(batch.entry(3)->band, int(FoodBatch3D::NEAR));
    batch.set_view_point({0, 0, 0});
    QCOMPARE(batch.rebands(), 1);
    // The limit is widened by the slack so that a sort stays good while the camera moves up to 8:
    // a food that comes within 24 by then was within 32 at the time of the sort.
    QCOMPARE(batch.entry(1)->band, int(FoodBatch3D::NEAR)); // 30 < 24 + 8
    QCOMPARE(batch.entry(2)->band, int(FoodBatch3D::FAR));
    QCOMPARE(batch.entry(3)->band, int(FoodBatch3D::PAST)); // 110 > 95 + 8
    QCOMPARE(batch.table(0)->drawn_count(), 1);
    QCOMPARE(batch.far_table(0)->drawn_count(), 1);
    batch.set_view_point(moved_to);
    QCOMPARE(batch.rebands(), rebands);
    // From -8.5 the food at 30 is 38.5 away, past 32, and turns far. From -7.5 it is 37.5 away but
    // stays near, because no new sort took place.
    QCOMPARE(batch.entry(1)->band, food_at_30_band);
    QVERIFY(check_bands(batch, moved_to).isEmpty());
    // A food eaten from the far band leaves its table.
    const int far_before = batch.far_table(0)->drawn_count();
    // The count before is read, not assumed, because some rows have brought a second food into the
    // far band: the one at 30 when moving away, the one at 110 when moving closer.
    batch.consume_food(2, nullptr, false);
    QVERIFY(!batch.entry(2));
    QCOMPARE(batch.far_table(0)->drawn_count(), far_before - 1);
    QVERIFY(check_bands(batch, moved_to).isEmpty());
}

void TestFoodField::baked_meshes() {
    const auto shrimp = Food3D::get_baked_mesh(0);
    const int built = MeshCache::build_count();
    // Asking again gives the same mesh object, and a kind outside 0 to 3 gets the snail's. None of
    // these calls may build anything.
    QCOMPARE(Food3D::get_baked_mesh(0).get(), shrimp.get());
    QCOMPARE(Food3D::get_baked_mesh(7).get(), Food3D::get_baked_mesh(1).get());
    QCOMPARE(Food3D::get_baked_mesh(-1).get(), Food3D::get_baked_mesh(1).get());
    QCOMPARE(MeshCache::build_count(), built);

    // Each kind is told apart by its colours; parts keep their listed order.
    const std::set<std::tuple<int, int, int>> expected[4] = {
        {{100, 42, 28}, {100, 58, 40}, {3, 3, 6}, {96, 96, 98}},
        {{98, 86, 32}, {3, 3, 6}, {76, 34, 86}, {95, 30, 58}, {100, 65, 18}},
        {{94, 24, 18}, {96, 96, 98}, {3, 3, 6}, {100, 48, 22}},
        {{24, 22, 56}, {38, 46, 82}, {100, 97, 92}}};
    // Vertices per shape: unit sphere 77, thin cone 28, capsule 72, hemisphere 77.
    const int parts_vertices[4] = {7 * 77 + 2 * 28, 72 + 2 * 28 + 2 * 77 + 3 * 77,
                                   77 + 2 * 28 + 2 * 77 + 2 * 77 + 6 * 28, 2 * 77 + 77};
    for (int k = 0; k < 4; ++k) {
        const auto m = Food3D::get_baked_mesh(k);
        // Colours are rounded to whole hundredths, so that floats can be compared exactly as a
        // set; the order and number of vertices drop out.
        std::set<std::tuple<int, int, int>> colours;
        for (const auto& c : m->colours)
            colours.insert({int(std::lround(c.x() * 100)), int(std::lround(c.y() * 100)),
                            int(std::lround(c.z() * 100))});
        QCOMPARE(colours, expected[k]);
        // The parts are joined without sharing vertices, so their counts add up: the shrimp has
        // 539 + 56 = 595 and the mussel 154 + 77 = 231.
        QCOMPARE(m->vertex_count(), parts_vertices[k]);
        const QVector3D size = m->bounds_max() - m->bounds_min();
        QVERIFY2(size.x() > 0.7f && size.x() < 1.6f, qPrintable(QString::number(size.x())));
    }
    // The shrimp's first part, the head, ends at its colour change to the middle segment.
    QCOMPARE(shrimp->colours.front(), QVector4D(1.0f, 0.42f, 0.28f, 1));

    // Far creatures are the same parts in the same colours with at most 60 % of the vertices.
    for (int k = 0; k < 4; ++k) {
        const auto full = Food3D::get_baked_mesh(k);
        const auto far = Food3D::get_baked_mesh(k, Food3D::Detail::Far);
        QVERIFY(far.get() != full.get());
        // Multiplied out to stay in whole numbers. For the shrimp's 595 vertices the far mesh may
        // have at most 356.
        QVERIFY2(far->vertex_count() * 10 < full->vertex_count() * 6,
                 qPrintable(QStringLiteral("kind %1: %2 of %3")
                                .arg(k)
                                .arg(far->vertex_count())
                                .arg(full->vertex_count())));
        // First and last colours agreeing shows that the far mesh begins and ends with the same
        // parts.
        QCOMPARE(far->colours.front(), full->colours.front());
        QCOMPARE(far->colours.back(), full->colours.back());
        // About the same size: coarser rings sit a little inside the round shape.
        const QVector3D full_size = full->bounds_max() - full->bounds_min();
        const QVector3D far_size = far->bounds_max() - far->bounds_min();
        // Each axis is checked by itself, with less than 8 % difference, so a creature cannot get
        // flatter while keeping its length.
        for (int axis = 0; axis < 3; ++axis)
            QVERIFY2(std::abs(far_size[axis] - full_size[axis]) < 0.08f * full_size[axis],
                     qPrintable(QStringLiteral("kind %1 axis %2: %3 vs %4")
                                    .arg(k)
                                    .arg(axis)
                                    .arg(far_size[axis])
                                    .arg(full_size[axis])));
    }
    // The detail is part of the name, so the far and full meshes of one kind do not share a name.
    QCOMPARE(Food3D::mesh_name_for(2, Food3D::Detail::Far), QStringLiteral("food_creature_far_2"));
}

void TestFoodField::food_maps_read_defaults() {
    // Fractions are cut towards zero, so -2.7 gives -2 where rounding down would give -3. Missing
    // fields take the defaults, which is 1 for the value and 0 for the position.
    const FoodItem f = FoodBatch3D::food_from_map(
        {{QStringLiteral("id"), 12.9}, {QStringLiteral("type"), -2.7}, {QStringLiteral("px"), 5}});
    QCOMPARE(f.id, 12);
    QCOMPARE(f.type, -2);
    QCOMPARE(f.px, 5.0);
    QCOMPARE(f.py, 0.0);
    QCOMPARE(f.val, 1);
    // Text that is not a number reads as 0 and does not fail.
    const FoodItem bad = FoodBatch3D::food_from_map({{QStringLiteral("id"), QStringLiteral("x")}});
    QCOMPARE(bad.id, 0);
}

// Runs with a core application only, since nothing here opens a window.
QTEST_GUILESS_MAIN(TestFoodField)
#include "test_food_field.moc"
