#include "arena/FoodBatch3D.h"

#include "core/MathUtil.h"

#include <QVariantMap>
#include <cmath>
#include <unordered_set>

namespace gw {

namespace {
const std::vector<qint64> NO_IDS;
}

FoodBatch3D::FoodBatch3D(QObject* parent)
    : QObject(parent) {
    Food3D::register_meshes();
    for (int k = 0; k < KINDS; ++k) {
        auto* t = new InstanceTable();
        t->setParent(this);
        t->set_capacity(INITIAL_CAPACITY_PER_KIND);
        t->set_drawn_count(0);
        _tables[static_cast<std::size_t>(k)] = t;
    }
}

FoodBatch3D::~FoodBatch3D() {
    // Flyers leave the scene with the field.
    for (Food3D* f : _flyers)
        f->leave();
}

QMatrix4x4 FoodBatch3D::food_transform(const QVector3D& pos, double yaw) {
    QMatrix4x4 m;
    m.translate(pos);
    m.rotate(static_cast<float>(yaw * 180.0 / PI), 0, 1, 0);
    return m;
}

InstanceTable* FoodBatch3D::table(int kind) const {
    return kind >= 0 && kind < KINDS ? _tables[static_cast<std::size_t>(kind)] : nullptr;
}

const std::vector<qint64>& FoodBatch3D::ids_of_kind(int kind) const {
    return kind >= 0 && kind < KINDS ? _ids[static_cast<std::size_t>(kind)] : NO_IDS;
}

const FoodBatch3D::Entry* FoodBatch3D::entry(qint64 id) const {
    auto it = _entries.find(id);
    return it == _entries.end() ? nullptr : &it->second;
}

void FoodBatch3D::_grow(int kind, int requested) {
    const auto k = static_cast<std::size_t>(kind);
    InstanceTable* t = _tables[k];
    const int count = static_cast<int>(_ids[k].size());
    t->set_capacity(std::max(requested, count + 32));
    // Every live food is written back from its entry, so a table that starts empty after a
    // resize still draws every food in its slot.
    for (int slot = 0; slot < count; ++slot)
        t->set_transform(slot, _entries[_ids[k][static_cast<std::size_t>(slot)]].xf);
    t->set_drawn_count(count);
}

void FoodBatch3D::_insert(const FoodItem& item) {
    const int kind = Food3D::get_food_kind(item.type, item.id);
    const auto k = static_cast<std::size_t>(kind);
    Entry e;
    e.kind = kind;
    e.pos = Food3D::render_position(item.px, item.py, item.pz);
    e.yaw = Food3D::heading_for(item.id);
    e.xf = food_transform(e.pos, e.yaw);
    e.slot = static_cast<int>(_ids[k].size());
    InstanceTable* t = _tables[k];
    if (e.slot >= t->capacity())
        _grow(kind, t->capacity() * 2);
    _ids[k].push_back(item.id);
    t->set_transform(e.slot, e.xf);
    t->set_drawn_count(e.slot + 1);
    _entries.emplace(item.id, e);
}

void FoodBatch3D::_remove(qint64 id) {
    auto it = _entries.find(id);
    if (it == _entries.end())
        return;
    const auto k = static_cast<std::size_t>(it->second.kind);
    const int slot = it->second.slot;
    auto& ids = _ids[k];
    const int last = static_cast<int>(ids.size()) - 1;
    InstanceTable* t = _tables[k];
    if (slot != last) {
        const qint64 moved = ids[static_cast<std::size_t>(last)];
        ids[static_cast<std::size_t>(slot)] = moved;
        Entry& m = _entries[moved];
        m.slot = slot;
        t->set_transform(slot, m.xf);
    }
    ids.pop_back();
    t->set_drawn_count(static_cast<int>(ids.size()));
    _entries.erase(it);
}

void FoodBatch3D::sync_foods(const std::vector<FoodItem>& foods) {
    std::unordered_set<qint64> listed;
    listed.reserve(foods.size());
    const std::size_t before = _entries.size();
    for (const FoodItem& f : foods) {
        listed.insert(f.id);
        if (!_entries.contains(f.id))
            _insert(f);
    }
    // Unlisted foods go from each kind's last slot down: a swap then only ever moves a food that
    // stays, and the resulting slots do not depend on hash order.
    bool removed = false;
    for (auto& ids : _ids)
        for (std::size_t slot = ids.size(); slot-- > 0;)
            if (!listed.contains(ids[slot])) {
                _remove(ids[slot]);
                removed = true;
            }
    if (before != _entries.size() || removed)
        Q_EMIT foods_changed();
}

void FoodBatch3D::add_foods(const std::vector<FoodItem>& foods) {
    const std::size_t before = _entries.size();
    for (const FoodItem& f : foods)
        if (!_entries.contains(f.id))
            _insert(f);
    if (before != _entries.size())
        Q_EMIT foods_changed();
}

void FoodBatch3D::consume_food(qint64 id, QObject* eater, bool allow_flyer) {
    const Entry* e = entry(id);
    if (!e)
        return;
    const int kind = e->kind;
    const QVector3D pos = e->pos;
    const double yaw = e->yaw;
    _remove(id);
    Q_EMIT foods_changed();
    if (allow_flyer && eater)
        Food3D::spawn_eaten_flyer(this, kind, pos, yaw, eater);
}

FoodItem FoodBatch3D::food_from_map(const QVariantMap& map) {
    auto whole = [&](const char* key, qint64 fallback) {
        const QVariant v = map.value(QLatin1String(key));
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok && std::isfinite(d) && std::abs(d) < 9.0e18 ? static_cast<qint64>(std::trunc(d))
                                                              : fallback;
    };
    auto real = [&](const char* key) {
        bool ok = false;
        const double d = map.value(QLatin1String(key)).toDouble(&ok);
        return ok && std::isfinite(d) ? d : 0.0;
    };
    FoodItem f;
    f.id = whole("id", 0);
    f.type = whole("type", 0);
    f.val = whole("val", 1);
    f.px = real("px");
    f.py = real("py");
    f.pz = real("pz");
    return f;
}

namespace {
std::vector<FoodItem> foods_from_list(const QVariantList& list) {
    std::vector<FoodItem> out;
    out.reserve(static_cast<std::size_t>(list.size()));
    for (const QVariant& v : list)
        out.push_back(FoodBatch3D::food_from_map(v.toMap()));
    return out;
}
} // namespace

void FoodBatch3D::sync_food_maps(const QVariantList& foods) {
    sync_foods(foods_from_list(foods));
}

void FoodBatch3D::add_food_maps(const QVariantList& foods) {
    add_foods(foods_from_list(foods));
}

void FoodBatch3D::adopt_flyer(Food3D* flyer) {
    flyer->setParent(this);
    _flyers.push_back(flyer);
    Q_EMIT flyers_changed();
}

void FoodBatch3D::process(double dt) {
    bool changed = false;
    for (std::size_t i = 0; i < _flyers.size();) {
        Food3D* f = _flyers[i];
        if (f->process(dt)) {
            ++i;
            continue;
        }
        _flyers.erase(_flyers.begin() + static_cast<std::ptrdiff_t>(i));
        // The view may still hold the object during this frame's bindings.
        f->deleteLater();
        changed = true;
    }
    if (changed)
        Q_EMIT flyers_changed();
}

QList<QObject*> FoodBatch3D::flyer_objects() const {
    QList<QObject*> out;
    out.reserve(static_cast<qsizetype>(_flyers.size()));
    for (Food3D* f : _flyers)
        out.push_back(f);
    return out;
}

} // namespace gw
