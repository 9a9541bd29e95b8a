// Draws the food field in a real window (Xvfb, OpenGL) and checks the pixels: every creature
// kind and a flyer show up, food within the drawing distance is drawn and food beyond it is not,
// and no shader fails to build.
#include "actors/FoodBatch3D.h"

#include <QGuiApplication>
#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QSurfaceFormat>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuick3D/qquick3d.h>

// The test loads a small 3D scene from an inline QML string, binds its food field to a FoodBatch3D
// filled from C++, and grabs the window as an image. World points go through the view's own
// projection to find where each food should appear, and the pixels around that spot are compared
// with the clear colour. The order matters: the batch is exposed before the scene loads, then
// filled and advanced once, and the grab follows several presented frames. The imported plugins
// supply the QML modules that the scene names.
Q_IMPORT_QML_PLUGIN(Gillwick_ActorsPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_RenderPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_ScenesPlugin)

using namespace gw;

namespace {

QStringList g_messages;

void collect(QtMsgType, const QMessageLogContext&, const QString& msg) {
    g_messages << msg;
    fprintf(stderr, "%s\n", qPrintable(msg));
}

// Equals the scene's clearColor "#0a285a" (0x0a = 10, 0x28 = 40, 0x5a = 90). Change both together,
// or plain background counts as foreground.
const QColor CLEAR(10, 40, 90);

// Game coordinates of a render point: render (x, y, z) is game (x, z, y) / 0.04.
QVariantMap at(qint64 id, qint64 type, double x, double y, double z) {
    // For example, render (-2.4, -0.6, 0) becomes px -60, py 0, pz -15: height goes into pz and
    // depth into py.
    return {{QStringLiteral("id"), id},
            {QStringLiteral("type"), type},
            {QStringLiteral("px"), x / 0.04},
            {QStringLiteral("py"), z / 0.04},
            {QStringLiteral("pz"), y / 0.04}};
}

// Scans a square of side 2 * radius + 1, so radius 5 gives at most 121 pixels; positions outside
// the image add nothing to the count.
int foreground_pixels(const QImage& img, QPointF centre, int radius) {
    int n = 0;
    for (int y = int(centre.y()) - radius; y <= int(centre.y()) + radius; ++y)
        for (int x = int(centre.x()) - radius; x <= int(centre.x()) + radius; ++x) {
            if (!img.rect().contains(x, y))
                continue;
            const QColor c = img.pixelColor(x, y);
            // The three channel differences are summed: (30, 50, 105) differs by 20 + 10 + 15 = 45
            // and counts, while a sum of exactly 40 does not.
            if (std::abs(c.red() - CLEAR.red()) + std::abs(c.green() - CLEAR.green()) +
                    std::abs(c.blue() - CLEAR.blue()) >
                40)
                ++n;
        }
    return n;
}

} // namespace

class TestRenderFood : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void field_draws_kinds_flyer_and_distance();
};

void TestRenderFood::field_draws_kinds_flyer_and_distance() {
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Keeps the root View3D as large as the window, so the item coordinates from mapFrom3DScene
    // can serve as image coordinates at a device pixel ratio of 1.
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(900, 600);
    FoodBatch3D batch;
    QObject mouth;
    // QObject declares no such property, so this creates a dynamic one, holding the point the
    // flyer heads for.
    mouth.setProperty("world_position", QVector3D(3.0f, 1.5f, 0));
    // Has to precede setSource, because the scene's binding to fieldBatch is evaluated while it
    // loads.
    view.rootContext()->setContextProperty(QStringLiteral("fieldBatch"), &batch);
    view.setSource(QUrl(QStringLiteral("data:text/plain,") + QStringLiteral(R"(
import QtQuick
import QtQuick3D
import Gillwick.Scenes
import Gillwick.Render
View3D {
    id: view
    environment: SceneEnvironment {
        clearColor: "#0a285a"
        backgroundMode: SceneEnvironment.Color
        antialiasingMode: SceneEnvironment.NoAA
    }
    camera: cam
    PerspectiveCamera { id: cam; position: Qt.vector3d(0, 0.5, 14); fieldOfView: 25; clipNear: 0.1; clipFar: 400 }
    DirectionalLight { eulerRotation.x: -40; eulerRotation.y: -20; brightness: 1.2 }
    FoodField3D { batch: fieldBatch }
    // Geometries without a mesh draw nothing and must not bring the window down.
    Model { geometry: ProceduralGeometry { mesh_name: "" } materials: PrincipledMaterial {} }
    Model { geometry: ProceduralGeometry { mesh_name: "nothing_here" } materials: PrincipledMaterial {} }
}
)")));
    QVERIFY2(view.status() == QQuickView::Ready,
             qPrintable(view.errors().isEmpty() ? QString() : view.errors().first().toString()));

    // Near row (shrimp, snail, crab, mussel), facing +x; two far foods at 93 and 97 units.
    batch.add_food_maps({at(0, 1, -2.4, -0.6, 0), at(12, 0, -0.8, -0.6, 0), at(25, 0, 0.8, -0.6, 0),
                         at(24, 2, 2.4, -0.6, 0), at(13, 0, -1.2, 0.5, -79.0),
                         at(26, 2, 1.2, 0.5, -83.0), at(36, 1, 0, 1.5, 0)});
    batch.consume_food(36, &mouth, true);
    batch.process(0.09); // a quarter of the way to (3, 1.5, 0), at 77 % size

    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    for (int i = 0; i < 8; ++i) {
        // The spy is connected before the update is requested, so the swap cannot slip by unseen;
        // a frame that takes over 3 seconds fails the test.
        QSignalSpy swapped(&view, &QQuickWindow::frameSwapped);
        view.update();
        QVERIFY(swapped.wait(3000));
    }
    const QImage img = view.grabWindow();
    const QString out = qEnvironmentVariable("GILLWICK_FOOD_PNG");
    if (!out.isEmpty())
        img.save(out);

    auto screen = [&](QVector3D p) {
        QVector3D s;
        QMetaObject::invokeMethod(view.rootObject(), "mapFrom3DScene", Q_RETURN_ARG(QVector3D, s),
                                  Q_ARG(QVector3D, p));
        return QPointF(s.x(), s.y());
    };
    const char* names[] = {"shrimp", "snail", "crab", "mussel"};
    for (int k = 0; k < 4; ++k) {
        // Repeats the x positions of the near row: -2.4, -0.8, 0.8 and 2.4. Moving a food there
        // means changing this formula too.
        const QVector3D p(-2.4f + 1.6f * float(k), -0.6f, 0);
        QVERIFY2(foreground_pixels(img, screen(p), 5) > 60, names[k]);
    }
    QVERIFY2(foreground_pixels(img, screen({0.75f, 1.5f, 0}), 5) > 40, "flyer");
    QVERIFY2(foreground_pixels(img, screen({-1.2f, 0.5f, -79}), 5) > 10, "food at 93 units");
    // At this depth a unit is about 14 pixels, so the two far foods sit some 17 pixels either side
    // of the centre and a radius of 12 stays clear of the one that is drawn.
    QCOMPARE(foreground_pixels(img, screen({1.2f, 0.5f, -83}), 12), 0);

    for (const QString& m : std::as_const(g_messages)) {
        QVERIFY2(!m.contains(QLatin1String("Failed to compile")), qPrintable(m));
        QVERIFY2(!m.contains(QLatin1String("Failed to build graphics pipeline")), qPrintable(m));
        QVERIFY2(!m.contains(QLatin1String("software"), Qt::CaseInsensitive), qPrintable(m));
    }
}

int main(int argc, char** argv) {
    qInstallMessageHandler(collect);
    QGuiApplication app(argc, argv);
    // Windows take the default format when they are created, so this must run before the test
    // makes its view.
    QSurfaceFormat::setDefaultFormat(QQuick3D::idealSurfaceFormat());
    TestRenderFood t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_render_food.moc"
