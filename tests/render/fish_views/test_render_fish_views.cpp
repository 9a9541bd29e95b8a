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
    PerspectiveCamera { position: Qt.vector3d(0, 1, 14) }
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
        window.hide();
    }
};

QTEST_MAIN(TestRenderFishViews)
#include "test_render_fish_views.moc"
