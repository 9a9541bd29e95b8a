// Food field operations per second: the field's insert and swap-remove against a plain
// ordered-map field that erases from the middle of its slot list and rewrites the slots behind
// it, on the same seeded sequence of inserts and removes. Every 1,000 operations count as one
// frame, after which the renderer collects the tables; the uploads per kind per frame are
// printed too.
#include "actors/FoodBatch3D.h"
#include "core/Rng.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QVector>
#include <cstdio>
#include <map>

using namespace gw;

namespace {

// A remove fills in only food.id; the other fields of its FoodItem keep their defaults.
struct Op {
    bool insert;
    FoodItem food;
};

// Builds the whole sequence up front from a fixed seed, so both fields replay identical work and
// generating it is never timed. live mirrors the ids currently in a field, so a remove always
// names a food that was inserted and not yet removed. Below live_target 70% of the operations
// insert, a net gain of about 0.4 foods each, so 5,000 is reached after roughly 12,500 operations;
// from there inserts and removes are even.
std::vector<Op> make_ops(int count, int live_target) {
    Rng rng(77);
    std::vector<Op> ops;
    std::vector<qint64> live;
    qint64 next_id = 1;
    for (int i = 0; i < count; ++i) {
        // An empty list must force an insert, because the remove branch reads live[at] and needs
        // at least one id.
        const bool insert = live.empty() || (int(live.size()) < live_target ? rng.randf() < 0.7
                                                                            : rng.randf() < 0.5);
        Op op{insert, {}};
        if (insert) {
            op.food.id = next_id++;
            op.food.type = rng.randi_range(0, 3);
            op.food.px = rng.randf_range(-5000, 5000);
            op.food.py = rng.randf_range(-3000, 3000);
            live.push_back(op.food.id);
        } else {
            const auto at = rng.bounded(std::uint32_t(live.size()));
            op.food.id = live[at];
            // The last id fills the hole, so a pick costs the same at any size: removing index 1
            // from [1, 2, 3, 4] leaves [1, 4, 3].
            live[at] = live.back();
            live.pop_back();
        }
        ops.push_back(op);
    }
    return ops;
}

// The naive field: ordered map of entries, slot lists erased in the middle, every later slot
// written again.
struct NaiveField {
    struct Entry {
        int kind;
        QMatrix4x4 xf;
    };
    std::map<qint64, Entry> entries;
    // ids[k][s] is the food drawn in slot s of tables[k]; insert and remove must keep the list's
    // size equal to the table's drawn count.
    QVector<qint64> ids[4];
    InstanceTable tables[4];

    NaiveField() {
        for (auto& t : tables)
            t.set_capacity(FoodBatch3D::INITIAL_CAPACITY_PER_KIND);
    }
    void insert(const FoodItem& f) {
        // A repeated id is ignored; otherwise it would hold two slots while remove clears just
        // one.
        if (entries.count(f.id))
            return;
        const int k = Food3D::get_food_kind(f.type, f.id);
        const QMatrix4x4 xf = FoodBatch3D::food_transform(Food3D::render_position(f.px, f.py, f.pz),
                                                          Food3D::heading_for(f.id));
        entries[f.id] = {k, xf};
        // Grow before writing: with the list as long as the capacity, the new slot's index would
        // lie one past the table's end.
        if (ids[k].size() >= tables[k].capacity())
            tables[k].set_capacity(tables[k].capacity() * 2);
        ids[k].push_back(f.id);
        tables[k].set_transform(int(ids[k].size()) - 1, xf);
        tables[k].set_drawn_count(int(ids[k].size()));
    }
    void remove(qint64 id) {
        auto it = entries.find(id);
        if (it == entries.end())
            return;
        const int k = it->second.kind;
        // A linear scan. It finds the id because every key in entries is also listed under its
        // kind.
        const auto at = ids[k].indexOf(id);
        ids[k].removeAt(at);
        // Erasing moved each later id down one slot, so each transform is looked up and written
        // again. Removing 8 from [5, 8, 9] puts 9 in slot 1 and writes one transform; removing the
        // first of 1,000 writes 999.
        for (qsizetype s = at; s < ids[k].size(); ++s)
            tables[k].set_transform(int(s), entries[ids[k][s]].xf);
        // The old last slot still holds a stale transform; lowering the count stops it from being
        // drawn.
        tables[k].set_drawn_count(int(ids[k].size()));
        entries.erase(it);
    }
};

template <typename Insert, typename Remove, typename Frame>
double run(const std::vector<Op>& ops, Insert insert, Remove remove, Frame frame) {
    QElapsedTimer timer;
    timer.start();
    int n = 0;
    for (const Op& op : ops) {
        if (op.insert)
            insert(op.food);
        else
            remove(op.food.id);
        if (++n % 1000 == 0)
            frame();
    }
    // Collects whatever follows the last full thousand. 400,000 operations give 400 frames in the
    // loop and this one more, 401 in all.
    frame();
    return double(ops.size()) / (double(timer.nsecsElapsed()) / 1e9);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int live = 5000;
    const std::vector<Op> ops = make_ops(400000, live);
    std::printf("food field: %zu inserts/removes, about %d foods alive, 1000 operations a frame\n",
                ops.size(), live);

    NaiveField naive;
    int count = 0;
    const double naive_rate = run(
        ops, [&](const FoodItem& f) { naive.insert(f); }, [&](qint64 id) { naive.remove(id); },
        [&] {
            for (auto& t : naive.tables)
                t.collect(&count);
        });

    FoodBatch3D batch;
    int frames = 0;
    int worst_uploads = 0;
    const double batch_rate = run(
        ops, [&](const FoodItem& f) { batch.add_foods({f}); },
        [&](qint64 id) { batch.consume_food(id, nullptr, false); },
        [&] {
            ++frames;
            for (int k = 0; k < FoodBatch3D::KINDS; ++k) {
                InstanceTable* t = batch.table(k);
                const int before = t->upload_count();
                t->collect(&count);
                t->collect(&count); // a second look in the same frame must not upload again
                // The count is read before both collects, so a second upload in the same frame
                // would show up here as 2. The maximum runs over all kinds and frames.
                worst_uploads = std::max(worst_uploads, t->upload_count() - before);
            }
        });

    std::printf("baseline (ordered map, middle erase): %12.0f ops/s\n", naive_rate);
    std::printf("food field (hash map, swap-remove):   %12.0f ops/s\n", batch_rate);
    std::printf("ratio field / baseline: %.1fx   goal 1,000,000 ops/s: %s\n",
                batch_rate / naive_rate, batch_rate >= 1e6 ? "met" : "NOT met");
    std::printf("uploads per kind per frame: at most %d over %d frames\n", worst_uploads, frames);
    return 0;
}
