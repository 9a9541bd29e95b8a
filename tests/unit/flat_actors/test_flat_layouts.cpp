// The flat-view layouts load, carry the named parts and follow their actor.
#include "actors/FishCharacter2D.h"
#include "actors/FoodPellet2D.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Statically linked QML modules are dropped by the linker unless something refers to their
// plugins; these macros do that, so the engine can find the modules.
Q_IMPORT_QML_PLUGIN(Gillwick_ActorsPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_RenderPlugin)
Q_IMPORT_QML_PLUGIN(Gillwick_ScenesPlugin)

using namespace gw;

class TestFlatLayouts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fish_layout();
    void pellet_layout();

private:
    // Returns null when the layout cannot be created, after printing the QML errors, so each
    // caller checks the result before using it.
    template <typename T>
    std::unique_ptr<T> load(const QString& file) {
        _engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent c(&_engine,
                        QUrl(QStringLiteral("qrc:/qt/qml/Gillwick/Scenes/actors/") + file));
        std::unique_ptr<QObject> obj(c.create());
        if (!obj)
            qWarning().noquote() << c.errorString();
        return std::unique_ptr<T>(qobject_cast<T*>(obj.release()));
    }
    // Has to outlive the objects it creates. The tests hold those in local pointers, which are
    // gone before this member is.
    QQmlEngine _engine;
};

void TestFlatLayouts::fish_layout() {
    auto fish = load<FishCharacter2D>(QStringLiteral("FishCharacter2DView.qml"));
    QVERIFY(fish);
    for (const char* name :
         {"BodyPivot", "FishSprite", "BubbleParticles", "Model3DContainer", "Nametag"})
        QVERIFY2(fish->findChild<QObject*>(QLatin1String(name)), name);
    auto* pivot = fish->findChild<QQuickItem*>(QStringLiteral("BodyPivot"));
    auto* tag = fish->findChild<QQuickItem*>(QStringLiteral("Nametag"));
    FishSnapshot s;
    s.px = 0;
    s.py = 0;
    s.vx = -300;
    s.facing = -1;
    s.name = QStringLiteral("Deniz");
    s.score = 40;
    fish->update_state(s);
    // Two seconds of frames, so that the tag and pivot are compared after they have moved and
    // their bindings had to follow.
    for (int i = 0; i < 120; ++i)
        fish->process(1.0 / 60);
    QCOMPARE(tag->property("text").toString(), QStringLiteral("Deniz 40"));
    QCOMPARE(tag->y(), fish->nametag_y());
    // Item rotation is in degrees, hence the degree version of the body rotation.
    QCOMPARE(pivot->rotation(), fish->body_rotation_degrees());
    // The sprite gives way to an attached 3D model, which lands in the layout's container.
    auto* sprite = fish->findChild<QQuickItem*>(QStringLiteral("FishSprite"));
    // isVisible also depends on the parents, so a hidden fish hides its sprite too.
    QVERIFY(sprite->isVisible() || !fish->isVisible());
    auto* model = new QQuickItem;
    fish->attach_3d_fish_model(model);
    QCOMPARE(model->parentItem()->objectName(), QStringLiteral("Model3DContainer"));
    // The container sits inside the pivot, so a model tilts and wags with the body as the sprite
    // does.
    QCOMPARE(model->parentItem()->parentItem(), pivot);
    QCOMPARE(sprite->property("visible").toBool(), false);
}

void TestFlatLayouts::pellet_layout() {
    auto pellet = load<FoodPellet2D>(QStringLiteral("FoodPellet2DView.qml"));
    QVERIFY(pellet);
    FoodItem item;
    item.type = 2;
    pellet->setup(item);
    auto* sprite = pellet->findChild<QQuickItem*>(QStringLiteral("PelletSprite"));
    QVERIFY(sprite);
    QCOMPARE(sprite->property("source").toUrl(),
             QUrl(QStringLiteral("qrc:/assets/fish/food_algae.svg")));
    // The scale for type 2 must reach the sprite through the layout, not just the pellet object.
    QCOMPARE(sprite->scale(), 1.25);
}

QTEST_MAIN(TestFlatLayouts)
#include "test_flat_layouts.moc"
