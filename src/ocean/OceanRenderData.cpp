/*
 * Turns the world's batches into instance tables and its mesh keys into geometry objects, both
 * created on first request and reused under the same name. _fill copies a batch into a table, if
 * asked keeping just the instances near a view point; follow_camera moves that point and refills
 * the scenery as the camera travels, while fill_moving copies creatures, hoops and schools. Each
 * school carries a dirty flag that the school code sets and this code clears, so an unchanged
 * school costs no rewrite.
 */
#include "ocean/OceanRenderData.h"

#include "ocean/OceanMeshes.h"
#include "ocean/OceanWorld3D.h"
#include "render/ColourSpace.h"
#include "render/InstanceTable.h"
#include "render/ProceduralGeometry.h"

#include <QQmlEngine>

namespace gw {

namespace {
// Table colours go in as linear values. The emission handed to prop_data in fill_moving does not
// pass through here.
QVector4D rgba(const Rgba& c) {
    return colour_space::to_linear(c);
}
} // namespace

InstanceTable* OceanRenderData::table(const QString& name) {
    if (name.isEmpty()) {
        return nullptr;
    }
    auto it = _tables.find(name);
    if (it != _tables.end()) {
        return it.value();
    }
    // The owner frees the table as its QObject parent. CppOwnership keeps the QML engine from
    // collecting it, which would leave a dangling pointer in _tables.
    auto* t = new InstanceTable();
    t->QObject::setParent(_owner);
    QQmlEngine::setObjectOwnership(t, QQmlEngine::CppOwnership);
    _tables.insert(name, t);
    return t;
}

ProceduralGeometry* OceanRenderData::geometry(const QString& key) {
    auto it = _geometries.find(key);
    if (it != _geometries.end()) {
        return it.value();
    }
    // A geometry without a mesh must never reach the renderer, so unknown keys give none.
    auto* world = qobject_cast<OceanWorld3D*>(_owner);
    std::shared_ptr<const Mesh> mesh;
    const bool terrain = key == QLatin1String("terrain");
    // The terrain needs the world's grid, so with an owner of another type mesh stays null and the
    // key gives no geometry.
    if (terrain && world) {
        mesh =
            std::make_shared<const Mesh>(ocean_meshes::build_terrain_mesh(world->scenery().grid()));
    } else if (!terrain) {
        mesh = ocean_meshes::shared(key);
    }
    // A failed key is not stored, so a later call with it tries again.
    if (!mesh || mesh->empty()) {
        return nullptr;
    }
    auto* g = new ProceduralGeometry();
    g->QObject::setParent(_owner);
    QQmlEngine::setObjectOwnership(g, QQmlEngine::CppOwnership);
    g->set_mesh(mesh);
    if (key == QLatin1String("minnow") || key == QLatin1String("minnow_far")) {
        // The schools only sweep the arena's middle water.
        g->set_bounds_min(QVector3D(-190, -30, -110));
        g->set_bounds_max(QVector3D(190, 50, 110));
        g->set_fixed_bounds(true);
    } else if (!terrain) {
        // Instanced batches spread over the whole ocean: a fixed box so they are never culled.
        g->set_bounds_min(QVector3D(-320, -60, -240));
        g->set_bounds_max(QVector3D(320, 80, 240));
        g->set_fixed_bounds(true);
    }
    _geometries.insert(key, g);
    return g;
}

void OceanRenderData::_fill(const QString& name, const InstanceBatch& batch,
                            const QVector3D* view) {
    InstanceTable* t = table(name);
    const int n = static_cast<int>(batch.size());
    // Room is made for the whole batch, not just the kept part, so a later view point that keeps
    // more instances fits too.
    if (t->capacity() < n) {
        t->set_capacity(n);
    }
    t->rewrite(n);
    const float reach = static_cast<float>(STATIC_DRAW_DISTANCE);
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        const auto s = static_cast<std::size_t>(i);
        // Column 3 is the instance's origin, so the test ignores its size; the 24 units within the
        // limit of 197 allow for that. An origin 196 away stays, one 198 away is dropped.
        if (view && batch.transforms[s].column(3).toVector3D().distanceToPoint(*view) > reach) {
            continue;
        }
        // kept rises only when an entry is written, so the entries lie packed from 0 and the drawn
        // count can cut off the rest.
        t->set_entry(kept++, batch.transforms[s], rgba(batch.colours[s]), batch.data[s]);
    }
    t->set_drawn_count(kept);
}

void OceanRenderData::_fill_scenery(OceanWorld3D& world, const QVector3D* view) {
    // Each name must match the one the scene binds: table() creates whatever it is asked for, so a
    // misspelt name would fill a second table that nobody draws.
    const Scenery& s = world.scenery();
    _fill(QStringLiteral("kelp"), s.kelp(), view);
    _fill(QStringLiteral("coral_spires"), s.coral_spires(), view);
    _fill(QStringLiteral("coral_domes"), s.coral_domes(), view);
    _fill(QStringLiteral("coral_tips"), s.coral_tips(), view);
    _fill(QStringLiteral("rocks"), s.rocks(), view);
    _fill(QStringLiteral("cluster_rocks"), s.cluster_rocks(), view);
    _fill(QStringLiteral("cluster_spires"), s.cluster_spires(), view);
    _fill(QStringLiteral("boxes"), s.boxes(), view);
    _fill(QStringLiteral("spheres"), s.spheres(), view);
    _fill(QStringLiteral("masts"), s.masts(), view);
    _fill(QStringLiteral("columns"), s.columns(), view);
    _fill(QStringLiteral("fallen_columns"), s.fallen_columns(), view);
    _fill(QStringLiteral("bowls"), s.bowls(), view);
    _fill(QStringLiteral("sails"), s.sails(), view);
    _fill(QStringLiteral("starfish"), world.creatures().starfish(), view);
}

void OceanRenderData::fill_static(OceanWorld3D& world) {
    // The light shafts stand high in the open water and are few: always all of them.
    _fill(QStringLiteral("shafts"), world.scenery().shafts());
    // With no camera position yet, the null view keeps every prop; the first follow_camera call
    // then cuts the tables down.
    _fill_scenery(world, _has_view ? &_view : nullptr);
    fill_moving(world);
}

void OceanRenderData::follow_camera(OceanWorld3D& world, const QVector3D& eye) {
    // _view moves only when the tables are refilled, so small steps add up: at 3 units a call in
    // one direction the distance goes 3, 6, 9, and the third call refills.
    if (_has_view && eye.distanceToPoint(_view) < static_cast<float>(STATIC_SLACK)) {
        return;
    }
    _view = eye;
    _has_view = true;
    ++_static_cuts;
    _fill_scenery(world, &_view);
}

void OceanRenderData::fill_moving(OceanWorld3D& world) {
    const SeaCreatures& c = world.creatures();
    _fill(QStringLiteral("turtle_shells"), c.turtle_shells());
    _fill(QStringLiteral("turtle_parts"), c.turtle_parts());
    _fill(QStringLiteral("jelly_bells"), c.jelly_bells());
    _fill(QStringLiteral("jelly_tentacles"), c.jelly_tentacles());

    InstanceTable* hoops = table(QStringLiteral("hoops"));
    if (hoops->capacity() < Hoops::COUNT) {
        hoops->set_capacity(Hoops::COUNT);
    }
    const auto& hs = world.hoops().hoops();
    hoops->rewrite(Hoops::COUNT);
    for (int i = 0; i < Hoops::COUNT; ++i) {
        const Hoops::Material& m = hs[static_cast<std::size_t>(i)].mat;
        // Roughness, emission and energy travel with each entry, so hoops in different states can
        // share one table.
        hoops->set_entry(i, world.hoops().transform(i), rgba(m.colour),
                         world_tools::prop_data(m.roughness, m.emission, m.energy));
    }
    hoops->set_drawn_count(Hoops::COUNT);

    auto& schools = world.schools().schools();
    for (std::size_t i = 0; i < schools.size(); ++i) {
        auto& s = schools[i];
        // Indices come in order and the push happens before any skip, so entry i belongs to school
        // i.
        if (_school_tables.size() <= i) {
            _school_tables.push_back(table(QStringLiteral("school_%1").arg(i)));
        }
        InstanceTable* t = _school_tables[i];
        // The drawn count is tested too, so a table that has not been filled yet gets its 22
        // entries even if the school is not dirty.
        if (!s.dirty && t->drawn_count() == MinnowSchools::MEMBERS) {
            continue;
        }
        if (t->capacity() < MinnowSchools::MEMBERS) {
            t->set_capacity(MinnowSchools::MEMBERS);
        }
        t->rewrite(MinnowSchools::MEMBERS);
        for (int m = 0; m < MinnowSchools::MEMBERS; ++m) {
            const auto k = static_cast<std::size_t>(m);
            // The minnow shader reads its colour from the custom data (see school_minnow).
            t->set_entry(m, s.transforms[k], QVector4D(1, 1, 1, 1), rgba(s.colours[k]));
        }
        t->set_drawn_count(MinnowSchools::MEMBERS);
        // Cleared once the copy is done; the next _write in this school sets it again.
        s.dirty = false;
    }
}

} // namespace gw
