// Fish views come and go while the scene renders, as the match controller adds and removes
// actors every tick; the threaded renderer must survive it, and the actors keep their views in
// step with their state.
#include "actors/Fish3D.h"
#include "render/MeshCache.h"
#include "render/Primitives.h"
#include "support/ConsoleCapture.h"

#include <QDirIterator>
#include <QFile>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuick3D/qquick3d.h>
#include <cmath>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(Gillwick_ActorsPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_RenderPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_ScenesPlugin)

namespace {

const char* const SCENE = R"(
import QtQuick
import QtQuick3D
import Gillwick.Scenes
View3D {
    id: scene
    width: 480; height: 270
    property var fish: []
    environment: SceneEnvironment { backgroundMode: SceneEnvironment.Color; clearColor: "#1f6fa8" }
    camera: cam
    PerspectiveCamera { id: cam; position: Qt.vector3d(0, 1, 14) }
    DirectionalLight { eulerRotation.x: -40; castsShadow: true }
    Repeater3D {
        model: scene.fish
        delegate: Fish3DView { required property var modelData; actor: modelData }
    }
    Repeater {
        model: scene.fish
        delegate: Fish3DOverlay { required property var modelData; actor: modelData; view: scene }
    }
}
)";

// One fish in an ocean viewport drawn at a render scale, its label and bar laid over the whole
// item.
const char* const SCALED = R"(
import QtQuick
import QtQuick3D
import Gillwick.Scenes
Item {
    id: root
    width: 480; height: 270
    property var fish: []
    property real render_scale: 1
    OceanViewport {
        id: port
        anchors.fill: parent
        render_scale: root.render_scale
        environment: SceneEnvironment { backgroundMode: SceneEnvironment.Color; clearColor: "#1f6fa8" }
        camera: cam
        PerspectiveCamera { id: cam; position: Qt.vector3d(0, 1, 14) }
        DirectionalLight { eulerRotation.x: -40 }
        Repeater3D {
            model: root.fish
            delegate: Fish3DView { required property var modelData; actor: modelData }
        }
    }
    Repeater {
        model: root.fish
        delegate: Fish3DOverlay { required property var modelData; actor: modelData; view: port.view }
    }
}
)";

// The body material and the parts material side by side on the same ball, given one table
// colour (the parts get it through the mesh, as the model builder bakes it), under a white
// light.
const char* const SWATCHES = R"(
import QtQuick
import QtQuick3D
import Gillwick.Render
import Gillwick.Scenes
View3D {
    id: scene
    width: 320; height: 160
    property vector3d colour
    property string part_mesh
    environment: SceneEnvironment { backgroundMode: SceneEnvironment.Color; clearColor: "black" }
    camera: cam
    PerspectiveCamera { id: cam; position: Qt.vector3d(0, 0, 2.6); clipNear: 0.1 }
    DirectionalLight { eulerRotation.x: -60; brightness: 1.6 }
    Model {
        x: -0.8
        geometry: ProceduralGeometry { mesh_name: "test/ball" }
        materials: FishBodyMaterial {
            base_color: scene.colour; accent_color: scene.colour; belly_color: scene.colour
            pattern: 6
        }
    }
    // The parts material reads its colour, roughness and emission from the mesh.
    Model {
        x: 0.8
        geometry: ProceduralGeometry { mesh_name: scene.part_mesh }
        materials: FishPartsMaterial {}
    }
}
)";

const char* const SPECIES[] = {"clownfish", "tiger_shark", "anglerfish", "megalodon", "goldfish"};

// Mean colour of a square patch.
QColor patch(const QImage& image, QPoint centre, int half) {
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = centre.y() - half; y <= centre.y() + half; ++y) {
        for (int x = centre.x() - half; x <= centre.x() + half; ++x) {
            const QColor c = image.pixelColor(x, y);
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    }
    return QColor(qRound(r / n), qRound(g / n), qRound(b / n));
}

// The fish scene above in a file of its own.
QString scene_file(const QTemporaryDir& dir, const QString& name) {
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(SCENE);
    }
    return file.fileName();
}

// An actor of the i-th species in the list, seeded by i.
std::unique_ptr<gw::Fish3D> species_actor(int i) {
    auto f = std::make_unique<gw::Fish3D>();
    f->set_rng_seed(static_cast<std::uint64_t>(i));
    f->update_appearance(QString::fromLatin1(SPECIES[i % 5]));
    return f;
}

std::unique_ptr<QQuickView> load_view(const QString& path,
                                      const QVariantMap& initial = QVariantMap()) {
    auto window = std::make_unique<QQuickView>();
    window->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    window->engine()->addImportPath(QStringLiteral("qrc:/"));
    window->setInitialProperties(initial);
    window->setSource(QUrl::fromLocalFile(path));
    return window;
}

} // namespace

class TestRenderFishViews : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QSurfaceFormat::setDefaultFormat(QQuick3D::idealSurfaceFormat());
        gw::MeshCache::get(QStringLiteral("test/ball"),
                           [] { return gw::primitives::sphere(0.6f, 1.2f, 48, 24); });
    }

    void body_and_part_show_one_table_colour_alike_data() {
        QTest::addColumn<QVector3D>("colour");
        QTest::newRow("clownfish orange") << QVector3D(1.0f, 0.3f, 0.02f);
        QTest::newRow("shark slate") << QVector3D(0.28f, 0.38f, 0.48f);
        QTest::newRow("tang blue") << QVector3D(0.1f, 0.45f, 0.95f);
        QTest::newRow("wrasse green") << QVector3D(0.3f, 0.85f, 0.5f);
    }

    void body_and_part_show_one_table_colour_alike() {
        QFETCH(QVector3D, colour);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("swatches.qml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(SWATCHES);
        file.close();
        // A part as the model builder bakes it: on the root, roughness 0.48, no glow.
        const QString part_mesh =
            QStringLiteral("test/part/%1,%2,%3").arg(colour.x()).arg(colour.y()).arg(colour.z());
        gw::MeshCache::get(part_mesh, [colour] {
            gw::Mesh m = gw::primitives::sphere(0.6f, 1.2f, 48, 24);
            m.set_colour({colour, 1.0f});
            m.uv0.assign(m.positions.size(), QVector2D(0, 0.48f));
            m.extra.assign(m.positions.size(), QVector3D());
            return m;
        });
        auto window = load_view(file.fileName(), {{QStringLiteral("colour"), colour},
                                                  {QStringLiteral("part_mesh"), part_mesh}});
        QVERIFY2(window->status() == QQuickView::Ready,
                 qPrintable(window->errors().isEmpty() ? QString()
                                                       : window->errors().first().toString()));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The middle of each ball, in window pixels: no rim light, and the sun's highlight falls
        // higher up.
        const auto at = [&](float x) {
            QVector3D v;
            QMetaObject::invokeMethod(window->rootObject(), "mapFrom3DScene",
                                      Q_RETURN_ARG(QVector3D, v),
                                      Q_ARG(QVector3D, QVector3D(x, 0.0f, 0.6f)));
            return QPoint(qRound(v.x()), qRound(v.y()));
        };
        const QPoint body_at = at(-0.8f), part_at = at(0.8f);
        QImage shot;
        // The first frames may still be compiling the materials.
        QTRY_VERIFY_WITH_TIMEOUT((shot = window->grabWindow().convertToFormat(QImage::Format_RGB32),
                                  shot.pixelColor(part_at) != QColor(Qt::black)),
                                 10000);
        const QColor body = patch(shot, body_at, 2);
        const QColor part = patch(shot, part_at, 2);
        const int worst =
            std::max({std::abs(body.red() - part.red()), std::abs(body.green() - part.green()),
                      std::abs(body.blue() - part.blue())});
        QVERIFY2(worst <= 24, qPrintable(QStringLiteral("body %1 and part %2 differ by %3")
                                             .arg(body.name(), part.name())
                                             .arg(worst)));
        // And neither is black: the light reaches both.
        QVERIFY(std::max({part.red(), part.green(), part.blue()}) > 40);
    }

    void labels_stay_on_their_fish_at_any_render_scale() {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("scaled.qml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(SCALED);
        file.close();
        gw::Fish3D fish;
        fish.update_appearance(QStringLiteral("clownfish"));
        gw::Fish3D::SnapshotFields s;
        s.px = 120;
        s.pz = 40;
        s.hp = 40;
        fish.update_state(s);

        // Where the label and the bar sit, and how large they are, in the item's pixels.
        const auto placed = [&](double scale) {
            auto window =
                load_view(file.fileName(),
                          {{QStringLiteral("fish"), QVariantList{QVariant::fromValue(&fish)}},
                           {QStringLiteral("render_scale"), scale}});
            QQuickItem* root = window->rootObject();
            int frame = 0;
            QObject::connect(window.get(), &QQuickWindow::afterAnimating, window.get(), [&] {
                ++frame;
                fish.set_camera_position({0, 1, 14});
                fish.process(1.0 / 60.0);
                window->update();
            });
            window->show();
            [&] {
                QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            }();
            [&] {
                QTRY_VERIFY_WITH_TIMEOUT(frame >= 20, 20000);
            }();
            QList<QRectF> boxes;
            // Overlay items hang in the item tree, not under their QObject parents.
            const auto find = [root](const QString& name) -> QQuickItem* {
                QList<QQuickItem*> items{root};
                while (!items.isEmpty()) {
                    QQuickItem* item = items.takeLast();
                    if (item->objectName() == name && item->isVisible()) {
                        return item;
                    }
                    items << item->childItems();
                }
                return nullptr;
            };
            for (const char* name : {"NameLabel", "HealthBar"}) {
                QQuickItem* item = find(QLatin1String(name));
                boxes << (item ? item->mapRectToItem(root, item->boundingRect()) : QRectF());
            }
            window->hide();
            return boxes;
        };
        const QList<QRectF> full = placed(1.0);
        QVERIFY(full.at(0).isValid() && full.at(1).isValid());
        QVERIFY(QRectF(0, 0, 480, 270).contains(full.at(0).center()));
        for (const double scale : {0.7, 0.5}) {
            const QList<QRectF> scaled = placed(scale);
            for (int i = 0; i < 2; ++i) {
                const QPointF off = scaled.at(i).center() - full.at(i).center();
                QVERIFY2(std::hypot(off.x(), off.y()) < 2.0,
                         qPrintable(QStringLiteral("scale %1: moved by %2, %3")
                                        .arg(scale)
                                        .arg(off.x())
                                        .arg(off.y())));
                QVERIFY(std::abs(scaled.at(i).width() / full.at(i).width() - 1.0) < 0.03);
            }
        }
    }

    void views_survive_churn_and_species_changes() {
        QTemporaryDir dir;
        const QString scene = scene_file(dir, QStringLiteral("churn.qml"));

        std::vector<std::unique_ptr<gw::Fish3D>> actors;
        int made = 0;
        const auto add = [&] {
            auto f = species_actor(made);
            gw::Fish3D::SnapshotFields s;
            s.px = -200 + 100 * (made % 5);
            s.py = 0;
            s.pz = 20 * (made % 3);
            s.vx = 260;
            s.hp = 40;
            s.invulnerable = made % 2 == 0;
            f->update_state(s);
            ++made;
            actors.push_back(std::move(f));
        };
        for (int i = 0; i < 5; ++i) {
            add();
        }
        const auto as_list = [&] {
            QVariantList list;
            for (auto& f : actors) {
                list << QVariant::fromValue(f.get());
            }
            return list;
        };

        QQuickView window;
        window.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        window.engine()->addImportPath(QStringLiteral("qrc:/"));
        window.setInitialProperties({{QStringLiteral("fish"), as_list()}});
        window.setSource(QUrl::fromLocalFile(scene));
        QVERIFY2(
            window.status() == QQuickView::Ready,
            qPrintable(window.errors().isEmpty() ? QString() : window.errors().first().toString()));
        QObject* root = window.rootObject();

        int frame = 0;
        std::vector<std::unique_ptr<gw::Fish3D>> retired;
        QObject::connect(&window, &QQuickWindow::afterAnimating, &window, [&] {
            ++frame;
            for (auto& f : actors) {
                f->set_camera_position({0, 1, 14});
                f->process(1.0 / 60.0);
            }
            if (frame % 3 == 0 && frame < 45) {
                // One fish leaves, one arrives, one changes species (shark <-> reef).
                retired.push_back(std::move(actors.front()));
                actors.erase(actors.begin());
                add();
                gw::Fish3D::SnapshotFields s;
                s.fish_id = QString::fromLatin1(SPECIES[(frame / 3) % 5]);
                actors[1]->update_state(s);
                actors[2]->trigger_bite(QStringLiteral("+2"));
                root->setProperty("fish", as_list());
                // A removed actor is freed only after its view is gone.
                if (retired.size() > 2) {
                    retired.erase(retired.begin());
                }
            }
            window.update();
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(frame >= 60, 60000);

        // Every actor has exactly one view, and the views show what the actors hold.
        int views = 0;
        for (QObject* o : root->findChildren<QObject*>(QStringLiteral("Fish3DActor"))) {
            Q_UNUSED(o);
            ++views;
        }
        QCOMPARE(views, static_cast<int>(actors.size()));
        const QImage image = window.grabWindow();
        const QColor back = image.pixelColor(2, 2);
        int differing = 0;
        for (int y = 0; y < image.height(); y += 8) {
            for (int x = 0; x < image.width(); x += 8) {
                differing += image.pixelColor(x, y) != back ? 1 : 0;
            }
        }
        QVERIFY(differing > 100);

        // A fish that dies takes its label and health bar with it, and a return brings them
        // back, though a dead actor sends no frames.
        gw::Fish3D* dying = actors.back().get();
        // Overlays hang in the item tree (a 2D repeater's items have no object parent), views
        // in the object tree.
        const auto parts_of = [&](const QString& name) {
            QList<QObject*> candidates = root->findChildren<QObject*>(name);
            QList<QQuickItem*> items{qobject_cast<QQuickItem*>(root)};
            while (!items.isEmpty()) {
                QQuickItem* item = items.takeLast();
                if (item->objectName() == name && !candidates.contains(item)) {
                    candidates << item;
                }
                items << item->childItems();
            }
            QList<QObject*> found;
            const auto up = [](QObject* o) -> QObject* {
                auto* item = qobject_cast<QQuickItem*>(o);
                return item ? item->parentItem() : o->parent();
            };
            for (QObject* o : candidates) {
                for (QObject* p = o; p; p = up(p)) {
                    if (p->property("actor").value<gw::Fish3D*>() == dying) {
                        found << o;
                        break;
                    }
                }
            }
            return found;
        };
        const auto shown = [&](const QString& name) {
            const QList<QObject*> found = parts_of(name);
            if (found.size() != 1) {
                return -1;
            }
            if (auto* item = qobject_cast<QQuickItem*>(found.front())) {
                return item->isVisible() ? 1 : 0;
            }
            return found.front()->property("visible").toBool() ? 1 : 0;
        };
        const QStringList names{QStringLiteral("Fish3DActor"), QStringLiteral("NameLabel"),
                                QStringLiteral("HealthBar")};
        for (const QString& name : names) {
            QTRY_COMPARE_WITH_TIMEOUT(shown(name), 1, 5000);
        }
        gw::Fish3D::SnapshotFields dead;
        dead.hp = 40;
        dead.alive = false;
        dying->update_state(dead);
        const int at_death = frame;
        QTRY_VERIFY_WITH_TIMEOUT(frame >= at_death + 3, 5000);
        for (const QString& name : names) {
            QCOMPARE(shown(name), 0);
        }
        gw::Fish3D::SnapshotFields revived = dead;
        revived.alive = true;
        dying->update_state(revived);
        for (const QString& name : names) {
            QTRY_COMPARE_WITH_TIMEOUT(shown(name), 1, 5000);
        }
        window.hide();
    }

    // A particle kind that still holds its delegate when its system goes builds particles anew
    // from a context already gone ("Cannot create a component in an invalid context"). Whether
    // that shows depends on the order of declarations in the file (a delegate component declared
    // after the system is still there when the system goes), so every layout that gives a
    // particle kind a delegate lets go of it first, whatever its order.
    void particle_kinds_let_go_of_their_delegates_data() {
        QTest::addColumn<QString>("path");
        QDirIterator it(QStringLiteral(":/qt/qml/Gillwick/Scenes"), {QStringLiteral("*.qml")},
                        QDir::Files, QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            if (f.readAll().contains("ModelParticle3D")) {
                QTest::newRow(qPrintable(path.section(QLatin1Char('/'), -2))) << path;
                ++files;
            }
        }
        QVERIFY(files >= 2); // the ocean's and the fish's particle kinds
    }

    void particle_kinds_let_go_of_their_delegates() {
        QFETCH(QString, path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        const qsizetype destruction = text.indexOf(QStringLiteral("Component.onDestruction"));
        const QString release = destruction < 0 ? QString() : text.mid(destruction, 400);
        static const QRegularExpression kind(
            QStringLiteral(R"(ModelParticle3D\s*\{\s*id:\s*(\w+)[^}]*?delegate:)"),
            QRegularExpression::DotMatchesEverythingOption);
        int kinds = 0;
        for (auto m = kind.globalMatch(text); m.hasNext();) {
            const QString id = m.next().captured(1);
            ++kinds;
            QVERIFY2(release.contains(id + QStringLiteral(".delegate = null")),
                     qPrintable(id + QStringLiteral(" keeps its delegate when it goes")));
        }
        QVERIFY(kinds > 0);
    }

    // A view without a container's shared particles makes its own. Views that go while their
    // particles fly, and a screen that goes with its views (the screen manager unparents it and
    // deletes it later), must not have a particle kind build particles anew from a context that
    // is already gone.
    void own_particles_go_without_an_invalid_context() {
        QTemporaryDir dir;
        const QString scene = scene_file(dir, QStringLiteral("own.qml"));

        std::vector<std::unique_ptr<gw::Fish3D>> actors;
        QVariantList list;
        for (int i = 0; i < 3; ++i) {
            auto f = species_actor(i);
            f->is_local_player = true;
            gw::Fish3D::SnapshotFields s;
            s.px = -150 + 150 * i;
            s.py = 0;
            s.pz = 0;
            s.vx = 300;
            s.boost = true;
            f->update_state(s);
            list << QVariant::fromValue(f.get());
            actors.push_back(std::move(f));
        }
        gw::test::ConsoleCapture::lines().clear();
        gw::test::ConsoleCapture::install();

        QQuickWindow window;
        window.resize(480, 270);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine, QUrl::fromLocalFile(scene));
        QObject* made = component.createWithInitialProperties({{QStringLiteral("fish"), list}});
        auto* screen = qobject_cast<QQuickItem*>(made);
        QVERIFY2(screen, qPrintable(component.errorString()));
        screen->setParentItem(window.contentItem());
        int frame = 0;
        QObject::connect(&window, &QQuickWindow::afterAnimating, &window, [&] {
            ++frame;
            for (auto& f : actors) {
                f->set_camera_position({0, 1, 14});
                f->process(1.0 / 60.0);
            }
            if (frame == 20) {
                actors[0]->trigger_bite(QStringLiteral("+2"));
                actors[1]->trigger_celebration();
            }
            if (frame == 30 && screen) {
                // One view goes while the scene stays.
                screen->setProperty("fish", list.mid(1));
            }
            if (frame == 45 && screen) {
                screen->setVisible(false);
                screen->setParentItem(nullptr);
                screen->deleteLater();
                screen = nullptr;
            }
            window.update();
        });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(frame >= 60, 60000);
        window.hide();
        gw::test::ConsoleCapture::uninstall();
        const QStringList bad =
            gw::test::ConsoleCapture::lines().filter(QStringLiteral("invalid context"));
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestRenderFishViews)
#include "test_render_fish_views.moc"
