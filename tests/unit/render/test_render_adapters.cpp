/*
 * Checks the types that hand C++ geometry and instance data to Qt Quick 3D, mostly by reading back
 * the raw bytes meant for upload. The instance tests follow one cycle: edits mark the table dirty,
 * a collection returns the bytes and clears the mark, and later edits must leave those bytes
 * alone. The geometry tests look at vertex layout, bounds and linear colour. The last test creates
 * both types from QML, with the mesh found by a name registered beforehand. The mesh cache is
 * reached through static calls, so the tests use names of their own.
 */
#include "render/ColourSpace.h"
#include "render/InstanceTable.h"
#include "render/MeshCache.h"
#include "render/Primitives.h"
#include "render/ProceduralGeometry.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin has to be referenced by name, or the linker may drop it and the
// import in the last test would fail.
Q_IMPORT_QML_PLUGIN(Gillwick_RenderPlugin)

using namespace gw;

class TestRenderAdapters : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void table_edits_cost_one_upload_per_collection();
    void collected_table_is_not_changed_by_later_edits();
    void capacity_growth_keeps_entries_and_clamps();
    void rewritten_table_copies_nothing_from_the_renderer();
    void mesh_cache_builds_once_per_name();
    void geometry_layout_and_fixed_bounds();
    void geometry_without_mesh_keeps_a_drawable_layout();
    void table_colours_become_linear_data();
    void table_colours_become_linear();
    void qml_module_imports();
};

void TestRenderAdapters::table_edits_cost_one_upload_per_collection() {
    InstanceTable t;
    t.set_capacity(8);
    int count = -1;
    t.collect(&count);
    // Counted from here, because the first collection may itself be an upload of the freshly sized
    // table.
    const int base = t.upload_count();
    QMatrix4x4 m;
    for (int i = 0; i < 8; ++i) {
        m.setToIdentity();
        m.translate(float(i), 2, 3);
        t.set_entry(i, m, {1, 0.5f, 0.25f, 1}, {float(i), 0, 0, 0});
    }
    t.set_drawn_count(5);
    QVERIFY(t.dirty());
    const QByteArray bytes = t.collect(&count);
    QCOMPARE(count, 5);
    QCOMPARE(t.upload_count(), base + 1);
    QVERIFY(!t.dirty());
    // The buffer covers the full capacity of 8, not the 5 drawn, so the count has to travel beside
    // it.
    QCOMPARE(bytes.size(), qsizetype(8 * sizeof(InstanceTable::Entry)));
    // Nothing changed: a further collection is not an upload.
    t.collect(&count);
    QCOMPARE(t.upload_count(), base + 1);
    // Slot 3 reads back as a transform whose translation is in the fourth column.
    QCOMPARE(t.transform(3).column(3), QVector4D(3, 2, 3, 1));
    QCOMPARE(t.custom_data(3), QVector4D(3, 0, 0, 0));
    const auto* e = reinterpret_cast<const InstanceTable::Entry*>(bytes.constData()) + 3;
    // Rows are stored, not columns: each row ends with its share of the translation, here x = 3 in
    // w.
    QCOMPARE(e->row0, QVector4D(1, 0, 0, 3));
    QCOMPARE(e->color, QVector4D(1, 0.5f, 0.25f, 1));
    // Out-of-range writes are ignored and do not dirty the table.
    t.set_transform(8, m);
    t.set_transform(-1, m);
    QVERIFY(!t.dirty());
}

void TestRenderAdapters::collected_table_is_not_changed_by_later_edits() {
    InstanceTable t;
    t.set_capacity(2);
    QMatrix4x4 m;
    m.translate(1, 0, 0);
    t.set_transform(0, m);
    int count = 0;
    const QByteArray held = t.collect(&count); // what the renderer keeps until it uploads
    // translate adds to the matrix already there, so x is now 1 + 5 = 6.
    m.translate(5, 0, 0);
    t.set_transform(0, m);
    const auto* e = reinterpret_cast<const InstanceTable::Entry*>(held.constData());
    QCOMPARE(e->row0.w(), 1.0f);
    QCOMPARE(t.transform(0).column(3).x(), 6.0f);
}

void TestRenderAdapters::capacity_growth_keeps_entries_and_clamps() {
    InstanceTable t;
    t.set_capacity(2);
    QMatrix4x4 m;
    m.translate(7, 8, 9);
    t.set_transform(1, m);
    t.set_drawn_count(5);
    QCOMPARE(t.drawn_count(), 2);
    t.set_capacity(4);
    QCOMPARE(t.transform(1), m);
    QCOMPARE(t.colour(3), QVector4D(1, 1, 1, 1)); // vertex colours are multiplied by it
    // A new slot has a transform that collapses the model to one point, so it shows nothing until
    // it is written.
    QCOMPARE(t.transform(3), QMatrix4x4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1));
    t.set_capacity(1);
    QCOMPARE(t.drawn_count(), 1);
    // Slot 1 no longer exists, and reading it gives an all-zero column; an existing but unset slot
    // would have 1 in w.
    QCOMPARE(t.transform(1).column(3), QVector4D());
}

void TestRenderAdapters::mesh_cache_builds_once_per_name() {
    int builds = 0;
    auto build = [&] {
        ++builds;
        return primitives::box(1, 1, 1);
    };
    const auto a = MeshCache::get(QStringLiteral("test_box"), build);
    const auto b = MeshCache::get(QStringLiteral("test_box"), build);
    QCOMPARE(builds, 1);
    QCOMPARE(a.get(), b.get());
    // With no builder passed or registered under the name, the result is null.
    QVERIFY(!MeshCache::get(QStringLiteral("test_nothing")));
}

void TestRenderAdapters::rewritten_table_copies_nothing_from_the_renderer() {
    InstanceTable t;
    t.set_capacity(100);
    const auto at = [](float x) {
        QMatrix4x4 m;
        m.translate(x, 0, 0);
        return m;
    };
    for (int i = 0; i < 100; ++i) {
        t.set_entry(i, at(float(i)), {1, 1, 1, 1});
    }
    const QByteArray held = t.collect(nullptr);
    const auto slot_x = [](const QByteArray& b, int i) {
        return reinterpret_cast<const InstanceTable::Entry*>(b.constData())[i].row0.w();
    };
    const int copies = t.buffer_copies();
    // A moving table rewrites its first 60 slots: no copy, the renderer's bytes stay, and the
    // slots past the rewrite keep their entries.
    t.rewrite(60);
    for (int i = 0; i < 60; ++i) {
        t.set_entry(i, at(float(1000 + i)), {1, 1, 1, 1});
    }
    QCOMPARE(t.buffer_copies(), copies);
    QCOMPARE(slot_x(held, 5), 5.0f);
    const QByteArray next = t.collect(nullptr);
    QCOMPARE(slot_x(next, 5), 1005.0f);
    QCOMPARE(slot_x(next, 80), 80.0f);
    // A single edit of a held table has to copy it, once, and keeps the other slots.
    t.set_entry(3, at(-3), {1, 1, 1, 1});
    // By now the table owns its bytes alone, so this second edit adds no copy.
    t.set_entry(4, at(-4), {1, 1, 1, 1});
    QCOMPARE(t.buffer_copies(), copies + 1);
    QCOMPARE(t.transform(5).column(3).x(), 1005.0f);
    QCOMPARE(slot_x(next, 3), 1003.0f);
    // Unshared, a rewrite works in place.
    t.rewrite(100);
    t.set_entry(0, at(7), {1, 1, 1, 1});
    QCOMPARE(t.buffer_copies(), copies + 1);
    // Slot 4 was not written after rewrite(100) and keeps its value, since nothing forced a new
    // buffer.
    QCOMPARE(t.transform(4).column(3).x(), -4.0f);
}

void TestRenderAdapters::geometry_layout_and_fixed_bounds() {
    Mesh m = primitives::quad(2, 4);
    m.set_colour({0.1f, 0.2f, 0.3f, 0.4f});
    ProceduralGeometry g;
    g.set_mesh(m);
    QCOMPARE(g.attributeCount(), 5);
    QCOMPARE(g.stride(), ProceduralGeometry::STRIDE);
    QCOMPARE(g.vertexData().size(), qsizetype(4 * ProceduralGeometry::STRIDE));
    QCOMPARE(g.indexData().size(), qsizetype(6 * sizeof(std::uint32_t)));
    // Counted in floats, the position starts at 0, the normal at 3 and the colour at 8.
    const auto* f = reinterpret_cast<const float*>(g.vertexData().constData());
    QCOMPARE(QVector3D(f[0], f[1], f[2]), m.positions[0]);
    QCOMPARE(QVector3D(f[3], f[4], f[5]), QVector3D(0, 0, 1));
    // Table colours reach the GPU linear; alpha is coverage and stays.
    const QVector4D uploaded(f[8], f[9], f[10], f[11]);
    // 0.1 becomes ((0.1 + 0.055) / 1.055)^2.4, about 0.01002.
    QVERIFY2((uploaded - QVector4D(0.01002f, 0.03310f, 0.07324f, 0.4f)).length() < 1e-4f,
             qPrintable(QStringLiteral("%1 %2 %3 %4")
                            .arg(uploaded.x())
                            .arg(uploaded.y())
                            .arg(uploaded.z())
                            .arg(uploaded.w())));
    QCOMPARE(g.boundsMin(), QVector3D(-1, -2, 0));
    g.set_bounds_min({-220, -40, -140});
    g.set_bounds_max({220, 60, 140});
    // The bounds just set are only stored until fixed bounds are switched on; the extent of the 2
    // by 4 quad still holds.
    QCOMPARE(g.boundsMin(), QVector3D(-1, -2, 0));
    g.set_fixed_bounds(true);
    QCOMPARE(g.boundsMin(), QVector3D(-220, -40, -140));
    QCOMPARE(g.boundsMax(), QVector3D(220, 60, 140));
}

void TestRenderAdapters::table_colours_become_linear_data() {
    QTest::addColumn<float>("srgb");
    QTest::addColumn<float>("linear");
    QTest::newRow("black") << 0.0f << 0.0f;
    // Up to 0.04045 the sRGB curve is a straight line: 0.02 / 12.92 = 0.001548. Above it the power
    // applies, so 0.5 gives ((0.5 + 0.055) / 1.055)^2.4 = 0.21404.
    QTest::newRow("on the straight toe") << 0.02f << 0.001548f;
    QTest::newRow("where the curve starts") << 0.04045f << 0.0031308f;
    QTest::newRow("0.3") << 0.3f << 0.07324f;
    QTest::newRow("mid grey") << 0.5f << 0.21404f;
    QTest::newRow("white") << 1.0f << 1.0f;
}

void TestRenderAdapters::table_colours_become_linear() {
    QFETCH(float, srgb);
    QFETCH(float, linear);
    QVERIFY(std::abs(colour_space::to_linear(srgb) - linear) < 1e-5f);
    const QVector4D v = colour_space::to_linear(Rgba{srgb, srgb, srgb, 0.25f});
    QVERIFY(std::abs(v.x() - linear) < 1e-5f && v.y() == v.x() && v.z() == v.x());
    QCOMPARE(v.w(), 0.25f);
}

void TestRenderAdapters::geometry_without_mesh_keeps_a_drawable_layout() {
    // The renderer divides by the stride: an empty geometry must still have one.
    ProceduralGeometry fresh;
    ProceduralGeometry unknown;
    unknown.set_mesh_name(QStringLiteral("test_no_such_mesh"));
    for (ProceduralGeometry* g : {&fresh, &unknown}) {
        QCOMPARE(g->stride(), ProceduralGeometry::STRIDE);
        QCOMPARE(g->attributeCount(), 5);
        // At least one vertex of bytes is present although the vertex count is 0, so the count and
        // not the buffer size tells whether there is a mesh.
        QVERIFY(g->vertexData().size() >= ProceduralGeometry::STRIDE);
        QCOMPARE(g->vertex_count(), 0);
    }
}

void TestRenderAdapters::qml_module_imports() {
    MeshCache::register_builder(QStringLiteral("test_named_box"),
                                [] { return primitives::box(1, 2, 3); });
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent c(&engine);
    c.setData(R"(import QtQuick3D
import Gillwick.Render
Node {
    property alias geometry: geo
    property alias table: tab
    ProceduralGeometry { id: geo; mesh_name: "test_named_box" }
    InstanceTable { id: tab; capacity: 16; drawn_count: 3 }
})",
              QUrl());
    // Declared after the engine and the component, so the created objects are destroyed before
    // both.
    std::unique_ptr<QObject> root(c.create());
    QVERIFY2(root, qPrintable(c.errorString()));
    auto* geo = root->property("geometry").value<ProceduralGeometry*>();
    auto* tab = root->property("table").value<InstanceTable*>();
    QVERIFY(geo && tab);
    // A box has four vertices on each of its six faces, so that every face keeps its own normal: 6
    // * 4 = 24.
    QCOMPARE(geo->vertex_count(), 24);
    QCOMPARE(tab->capacity(), 16);
    QCOMPARE(tab->drawn_count(), 3);
}

// A QML engine needs an application object, so the main that creates one is used here.
QTEST_MAIN(TestRenderAdapters)
#include "test_render_adapters.moc"
