/*
 * Each food has an entry in a map by id, and each band and kind has a dense list of ids whose
 * index is also the food's slot in the matching table. _place appends, _unplace fills the gap with
 * the last food, and a far enough camera move runs both to shift foods between bands. Entry, list
 * and table must agree after each change. Eaten food can continue as a flyer, which process steps
 * until its flight ends.
 */
#include "actors/FoodBatch3D.h"

#include "core/MathUtil.h"

#include <QVariantMap>
#include <cmath>
#include <unordered_set>

namespace gw {

namespace {
// ids_of_kind returns a reference, so an out-of-range request needs an empty list that outlives
// the call.
const std::vector<qint64> NO_IDS;
}

FoodBatch3D::FoodBatch3D(QObject* parent)
    : QObject(parent) {
    Food3D::register_meshes();
    for (auto& band : _tables)
        for (InstanceTable*& t : band) {
            // The table properties are CONSTANT, so the tables are made once here and later only
            // resized, not replaced.
            t = new InstanceTable();
            t->setParent(this);
            t->set_capacity(INITIAL_CAPACITY_PER_KIND);
            t->set_drawn_count(0);
        }
}

// This body runs before QObject deletes its children, so flyers parented by adopt_flyer are still
// alive here.
FoodBatch3D::~FoodBatch3D() {
    // Flyers leave the scene with the field.
    for (Food3D* f : _flyers)
        f->leave();
}

QMatrix4x4 FoodBatch3D::food_transform(const QVector3D& pos, double yaw) {
    QMatrix4x4 m;
    m.translate(pos);
    // Turning after the translation spins the food about its own origin, not the world's. rotate
    // takes degrees, so a yaw of pi/2 becomes 90.
    m.rotate(static_cast<float>(yaw * 180.0 / PI), 0, 1, 0);
    return m;
}

InstanceTable* FoodBatch3D::table(int kind) const {
    return kind >= 0 && kind < KINDS ? _tables[NEAR][static_cast<std::size_t>(kind)] : nullptr;
}

InstanceTable* FoodBatch3D::far_table(int kind) const {
    return kind >= 0 && kind < KINDS ? _tables[FAR][static_cast<std::size_t>(kind)] : nullptr;
}

const std::vector<qint64>& FoodBatch3D::ids_of_kind(int kind, int band) const {
    return kind >= 0 && kind < KINDS && band >= 0 && band < BANDS
               ? _ids[static_cast<std::size_t>(band)][static_cast<std::size_t>(kind)]
               : NO_IDS;
}

const FoodBatch3D::Entry* FoodBatch3D::entry(qint64 id) const {
    auto it = _entries.find(id);
    return it == _entries.end() ? nullptr : &it->second;
}

int FoodBatch3D::band_at(const QVector3D& pos) const {
    if (!_has_view)
        return NEAR;
    const double d = static_cast<double>(pos.distanceToPoint(_view));
    // The near limit is 24 + 8 = 32 from the view point. The camera stays less than 8 from that
    // point, so a food 23 from the camera is under 31 from it and still near.
    if (d < NEAR_DISTANCE + VIEW_SLACK)
        return NEAR;
    return d < DRAW_DISTANCE + VIEW_SLACK ? FAR : PAST;
}

void FoodBatch3D::_grow(int band, int kind, int requested) {
    const auto b = static_cast<std::size_t>(band);
    const auto k = static_cast<std::size_t>(kind);
    InstanceTable* t = _tables[b][k];
    const int count = static_cast<int>(_ids[b][k].size());
    // _place has already appended the new id, so count includes it: a full table of 256 requests
    // 512, which beats 257 + 32 = 289.
    t->set_capacity(std::max(requested, count + 32));
    // Every live food is written back from its entry, so a table that starts empty after a
    // resize still draws every food in its slot.
    for (int slot = 0; slot < count; ++slot)
        t->set_transform(slot, _entries[_ids[b][k][static_cast<std::size_t>(slot)]].xf);
    t->set_drawn_count(count);
}

void FoodBatch3D::_place(qint64 id, Entry& e) {
    auto& ids = _ids[static_cast<std::size_t>(e.band)][static_cast<std::size_t>(e.kind)];
    e.slot = static_cast<int>(ids.size());
    ids.push_back(id);
    // The past band has id lists but no row in _tables, so going on would index outside that
    // array.
    if (e.band == PAST)
        return;
    InstanceTable* t = _tables[static_cast<std::size_t>(e.band)][static_cast<std::size_t>(e.kind)];
    if (e.slot >= t->capacity())
        _grow(e.band, e.kind, t->capacity() * 2);
    t->set_transform(e.slot, e.xf);
    t->set_drawn_count(e.slot + 1);
}

void FoodBatch3D::_unplace(const Entry& e) {
    auto& ids = _ids[static_cast<std::size_t>(e.band)][static_cast<std::size_t>(e.kind)];
    const int last = static_cast<int>(ids.size()) - 1;
    InstanceTable* t =
        e.band == PAST
            ? nullptr
            : _tables[static_cast<std::size_t>(e.band)][static_cast<std::size_t>(e.kind)];
    // With five foods and slot 1 leaving, the food of slot 4 takes slot 1 in the list, its entry
    // and the table, and four are drawn. If the last food leaves, shortening the list is enough.
    if (e.slot != last) {
        const qint64 moved = ids[static_cast<std::size_t>(last)];
        ids[static_cast<std::size_t>(e.slot)] = moved;
        Entry& m = _entries[moved];
        m.slot = e.slot;
        if (t)
            t->set_transform(e.slot, m.xf);
    }
    ids.pop_back();
    if (t)
        t->set_drawn_count(static_cast<int>(ids.size()));
}

// The id must not be in the field yet: emplace would keep the old entry and _place would list the
// id twice. The entry enters the map before _place because _grow looks up each listed id there.
void FoodBatch3D::_insert(const FoodItem& item) {
    Entry e;
    e.kind = Food3D::get_food_kind(item.type, item.id);
    e.pos = Food3D::render_position(item.px, item.py, item.pz);
    e.yaw = Food3D::heading_for(item.id);
    e.xf = food_transform(e.pos, e.yaw);
    e.band = band_at(e.pos);
    Entry& placed = _entries.emplace(item.id, e).first->second;
    _place(item.id, placed);
}

void FoodBatch3D::_remove(qint64 id) {
    auto it = _entries.find(id);
    if (it == _entries.end())
        return;
    _unplace(it->second);
    _entries.erase(it);
}

void FoodBatch3D::set_view_point(const QVector3D& camera) {
    if (_has_view && camera.distanceToPoint(_view) < VIEW_SLACK)
        return;
    _view = camera;
    _has_view = true;
    _reband();
}

void FoodBatch3D::_reband() {
    ++_rebands;
    for (int b = 0; b < BANDS; ++b)
        for (int k = 0; k < KINDS; ++k) {
            auto& ids = _ids[static_cast<std::size_t>(b)][static_cast<std::size_t>(k)];
            // From the last slot down: a swap-remove only ever moves a food already looked at.
            for (std::size_t slot = ids.size(); slot-- > 0;) {
                const qint64 id = ids[slot];
                Entry& e = _entries[id];
                const int band = band_at(e.pos);
                if (band != e.band) {
                    // _unplace finds the list and table by the old band, so the band changes
                    // between the two calls. A food moved to a later band is met again there, but
                    // band_at gives the same answer and it stays.
                    _unplace(e);
                    e.band = band;
                    _place(id, e);
                }
            }
        }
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
    for (auto& band : _ids)
        for (auto& ids : band)
            for (std::size_t slot = ids.size(); slot-- > 0;)
                if (!listed.contains(ids[slot])) {
                    _remove(ids[slot]);
                    removed = true;
                }
    // When one food arrives and another goes, the size is unchanged, so only the removed flag
    // triggers the signal.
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
    // These are copied first because _remove erases the entry that e points to.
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
        // The bound lies below 2^63, about 9.22e18, so the cast cannot overflow. 2.9 gives 2, -2.9
        // gives -2, and NaN, infinity or unreadable text gives the fallback.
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
        // Erasing shifts the next flyer to index i, so i advances only past flyers that stay.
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
