// Fish views come and go while the scene renders, as the match controller adds and removes
// actors every tick; the threaded renderer must survive it, and the actors keep their views in
// step with their state.
#include "arena/Fish3D.h"

#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuick3D/qquick3d.h>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(Gillwick_ArenaPlugin)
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
    camera: PerspectiveCamera { position: Qt.vector3d(0, 1, 14) }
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

const char* const SPECIES[] = {"clownfish", "tiger_shark", "anglerfish", "megalodon", "goldfish"};

} // namespace

class TestRenderFishViews : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QSurfaceFormat::setDefaultFormat(QQuick3D::idealSurfaceFormat()); }

    void views_survive_churn_and_species_changes() {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("churn.qml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(SCENE);
        file.close();

        std::vector<std::unique_ptr<gw::Fish3D>> actors;
        int made = 0;
        const auto add = [&] {
            auto f = std::make_unique<gw::Fish3D>();
            f->set_rng_seed(static_cast<std::uint64_t>(made));
            f->update_appearance(QString::fromLatin1(SPECIES[made % 5]));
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
        window.setSource(QUrl::fromLocalFile(file.fileName()));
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
};

QTEST_MAIN(TestRenderFishViews)
#include "test_render_fish_views.moc"
