// The ocean backdrop: the same scene on every start, the stated set-up ranges, the wrap rules,
// the sway clock's stall cap, nothing drawn at 1 px or less, and presses that pass through.
#include "core/Clock.h"
#include "core/Rng.h"
#include "ui/KidsOceanBackdrop.h"
#include "ui/OceanBackdropScene.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <cstring>

// References the statically linked QML plugin so the linker keeps it; the import of Gillwick.Ui in
// the last test depends on it.
Q_IMPORT_QML_PLUGIN(Gillwick_UiPlugin)

using namespace gw;
using Scene = OceanBackdropScene;

class TestBackdrop : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void same_scene_on_every_start();
    void set_up_ranges();
    void wraps_data();
    void wraps();
    void stall_moves_fully_but_sways_little();
    void tiny_controls_paint_nothing_data();
    void tiny_controls_paint_nothing();
    void scene_scales_with_the_control();
    void presses_pass_through();
};

namespace {

// Compares bit for bit, which is stricter than comparing floats: 0.0 and -0.0 differ. The size
// test comes first so memcmp cannot read past the shorter vector.
bool same_vertices(const std::vector<Scene::Vertex>& a, const std::vector<Scene::Vertex>& b) {
    return a.size() == b.size() &&
           std::memcmp(a.data(), b.data(), a.size() * sizeof(Scene::Vertex)) == 0;
}

} // namespace

void TestBackdrop::same_scene_on_every_start() {
    Scene first, second, other(2027);
    // Thirty steps of 1/60 s advance each scene by half a second, so the comparison covers
    // movement as well as set-up.
    for (Scene* s : {&first, &second, &other})
        for (int i = 0; i < 30; ++i)
            s->process(1.0 / 60);
    std::vector<Scene::Vertex> a, b, c;
    first.build(1920, 1080, a);
    second.build(1920, 1080, b);
    other.build(1920, 1080, c);
    QVERIFY(!a.empty());
    QVERIFY(same_vertices(a, b));
    QVERIFY(!same_vertices(a, c)); // the seed is what fixes it
    // The first values drawn from the generator are the first bubble's, in the stated order.
    Rng rng(Scene::SEED);
    // Declarators in one declaration are evaluated left to right, so nx takes the first draw and
    // ny the second.
    const double nx = rng.randf_range(0, 1), ny = rng.randf_range(0, 1);
    QCOMPARE(Scene().bubbles()[0].nx, nx);
    QCOMPARE(Scene().bubbles()[0].ny, ny);
}

void TestBackdrop::set_up_ranges() {
    const Scene s;
    QCOMPARE(int(s.bubbles().size()), 28);
    QCOMPARE(int(s.fish().size()), 6);
    for (const auto& b : s.bubbles()) {
        QVERIFY(b.nx >= 0 && b.nx < 1 && b.ny >= 0 && b.ny < 1);
        QVERIFY(b.r >= 5 && b.r < 19);
        QVERIFY(b.spd >= 0.035 && b.spd < 0.095);
        QVERIFY(b.ph >= 0 && b.ph < TAU);
    }
    const Rgba colours[6] = {{1.0f, 0.52f, 0.16f, 0.85f},  {1.0f, 0.85f, 0.22f, 0.85f},
                             {0.28f, 0.88f, 1.0f, 0.85f},  {1.0f, 0.42f, 0.72f, 0.85f},
                             {0.45f, 0.96f, 0.58f, 0.85f}, {0.75f, 0.45f, 1.0f, 0.85f}};
    for (int i = 0; i < 6; ++i) {
        const auto& f = s.fish()[i];
        QVERIFY(f.ny >= 0.14 && f.ny < 0.76);
        QVERIFY(f.sz >= 16 && f.sz < 28);
        // The sign of the speed carries the direction, so the range applies to its magnitude.
        QVERIFY(std::abs(f.spd) >= 0.028 && std::abs(f.spd) < 0.062);
        QCOMPARE(f.spd > 0, i % 2 == 0); // three swim right, three left
        QCOMPARE(f.colour, colours[i]);
    }
}

void TestBackdrop::wraps_data() {
    QTest::addColumn<int>("kind"); // 0 bubble, 1 fish swimming right, 2 fish swimming left
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("dt");
    // The wrap targets used here, 1.06, -0.08 and 1.08, all lie above -1, so -9 can mark the rows
    // without a wrap.
    QTest::addColumn<double>("expected"); // < -1: start moved by speed * dt
    QTest::newRow("bubble just inside the top") << 0 << -0.05 << 0.01 << -9.0;
    // Even the slowest bubble, at 0.035, moves 0.0035 in this step and reaches -0.0634, which is
    // past the edge. In the row above, the fastest one only gets to about -0.051 and stays.
    QTest::newRow("bubble leaves the top") << 0 << -0.0599 << 0.1 << 1.06;
    // The slowest fish adds 0.0028 and reaches 1.0818, so this row wraps whatever speed was drawn.
    QTest::newRow("fish leaves the right") << 1 << 1.079 << 0.1 << -0.08;
    QTest::newRow("fish at the right edge stays") << 1 << 1.0 << 0.01 << -9.0;
    QTest::newRow("fish leaves the left") << 2 << -0.079 << 0.1 << 1.08;
}

void TestBackdrop::wraps() {
    QFETCH(int, kind);
    QFETCH(double, start);
    QFETCH(double, dt);
    QFETCH(double, expected);
    Scene s;
    double* value = nullptr;
    double speed = 0;
    if (kind == 0) {
        value = &s.bubbles()[3].ny;
        // Bubbles store a positive speed but rise, so ny falls by speed * dt.
        speed = -s.bubbles()[3].spd;
    } else {
        // Even-numbered fish swim right and odd ones left, so fish 0 and fish 1 cover both
        // directions.
        auto& f = s.fish()[kind == 1 ? 0 : 1];
        QCOMPARE(f.spd > 0, kind == 1);
        value = &f.nx;
        speed = f.spd;
    }
    *value = start;
    s.process(dt);
    QCOMPARE(*value, expected < -1 ? start + speed * dt : expected);
}

void TestBackdrop::stall_moves_fully_but_sways_little() {
    Scene s;
    // These are copies, taken for their speeds; the positions are then set on the scene itself,
    // far enough from the edges that a one-second step cannot wrap them.
    const auto b = s.bubbles()[0];
    const auto f = s.fish()[2];
    s.fish()[2].nx = 0.5;
    s.bubbles()[0].ny = 0.9;
    s.process(1.0);
    // The one-second step adds just 0.05 to the sway clock, while the positions below move by the
    // full second. The following 0.02 step is under the cap and counts in full, giving 0.07.
    QCOMPARE(s.clock(), 0.05);
    QCOMPARE(s.bubbles()[0].ny, 0.9 - b.spd * 1.0);
    QCOMPARE(s.fish()[2].nx, 0.5 + f.spd * 1.0);
    s.process(0.02);
    QCOMPARE(s.clock(), 0.07);
    s.process(-1.0); // a clock that went backwards moves nothing
    QCOMPARE(s.clock(), 0.07);
}

void TestBackdrop::tiny_controls_paint_nothing_data() {
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<bool>("paints");
    QTest::newRow("1 px high") << QSizeF(800, 1) << false;
    QTest::newRow("1 px wide") << QSizeF(1, 600) << false;
    QTest::newRow("empty") << QSizeF(0, 0) << false;
    QTest::newRow("just over") << QSizeF(1.5, 1.5) << true;
    QTest::newRow("full hd") << QSizeF(1920, 1080) << true;
}

void TestBackdrop::tiny_controls_paint_nothing() {
    QFETCH(QSizeF, size);
    QFETCH(bool, paints);
    // Starts with a leftover vertex, so the empty cases pass only if build() clears the output
    // before deciding to draw nothing.
    std::vector<Scene::Vertex> v{{1, 2, 3, 4, 5, 6}};
    Scene().build(size.width(), size.height(), v);
    QCOMPARE(!v.empty(), paints);
    // The output is a list of separate triangles, so the count is a multiple of three; zero
    // satisfies this as well.
    QCOMPARE(v.size() % 3, 0u);
}

void TestBackdrop::scene_scales_with_the_control() {
    Scene s;
    std::vector<Scene::Vertex> small, large;
    s.build(640, 360, small);
    s.build(2400, 1080, large);
    // Size changes where vertices lie, not how many there are.
    QCOMPARE(small.size(), large.size());
    // The water's first band fills the top edge at its top colour, at either size.
    for (const auto* v : {&small, &large}) {
        const auto& top = (*v)[0];
        QCOMPARE(top.y, 0.0f);
        // 0.06 * 255 is 15.3, which rounds to 15.
        QCOMPARE(int(top.r), int(std::lround(0.06 * 255)));
        QCOMPARE(int(top.a), 255);
    }
    QCOMPARE(large[1].x, 2400.0f);
    // Layers follow each other, and the ones drawn without blending are fully opaque.
    const Scene::Layers layers = s.build(2400, 1080, large);
    std::size_t begin = 0;
    for (int i = 0; i < Scene::LAYER_COUNT; ++i) {
        QVERIFY(layers.end[i] > begin);
        for (std::size_t k = begin; k < layers.end[i]; ++k)
            if (Scene::LAYER_OPAQUE[i])
                QCOMPARE(int(large[k].a), 255);
        begin = layers.end[i];
    }
    QCOMPARE(begin, large.size());
}

void TestBackdrop::presses_pass_through() {
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent c(view.engine());
    // The backdrop is declared after the MouseArea and so lies on top of it. A click in the middle
    // reaches the MouseArea only if the backdrop lets it through.
    c.setData("import QtQuick\nimport Gillwick.Ui\n"
              "Item { width: 400; height: 300; property int clicks: 0\n"
              "  MouseArea { anchors.fill: parent; onClicked: parent.clicks++ }\n"
              "  KidsOceanBackdrop { objectName: \"backdrop\"; anchors.fill: parent } }",
              QUrl());
    auto* root = qobject_cast<QQuickItem*>(c.create());
    QVERIFY2(root, qPrintable(c.errorString()));
    view.setContent(QUrl(), &c, root);
    view.show();
    // The window must be on screen before the click is sent and the animation is watched.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto* backdrop = root->findChild<KidsOceanBackdrop*>(QStringLiteral("backdrop"));
    QVERIFY(backdrop);
    QCOMPARE(backdrop->acceptedMouseButtons(), Qt::NoButton);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(200, 150));
    QCOMPARE(root->property("clicks").toInt(), 1);
    // It animates by itself while running, and holds still when told to.
    const double t0 = backdrop->scene().clock();
    // Keeps the event loop running until the clock moves, or fails on timeout.
    QTRY_VERIFY(backdrop->scene().clock() > t0);
    backdrop->set_running(false);
    const double t1 = backdrop->scene().clock();
    QTest::qWait(100);
    QCOMPARE(backdrop->scene().clock(), t1);
}

// The last test opens a real window, so this file needs a GUI application object, not just a core
// one.
QTEST_MAIN(TestBackdrop)
#include "test_backdrop.moc"
