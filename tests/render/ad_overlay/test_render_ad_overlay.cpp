// Shows the simulated ad's overlay in a real window and checks what the player sees and can
// touch: the veil darkens the whole window and swallows clicks, the bar fills, the cancel button
// answers false, and after 1.5 s the button is gone and the ad answers true.
#include "../../unit/ads/ManualScheduler.h"
#include "ads/AdManager.h"
#include "ads/SimulatedAd.h"
#include "core/Storage.h"
#include "localization/LocalizationManager.h"
#include "platform/NativePlugin.h"

#include <QGuiApplication>
#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Loads a small QML host page into a window, binds an AdManager to it and follows one rewarded ad
// from request to answer. Time for the ad comes from a scheduler that the test advances by hand,
// while rendering runs on the real event loop, so visual changes are polled and timed answers are
// compared at once. Screenshots, item lookups and a click counter beneath the ad layer supply the
// evidence. Both data rows share the opening checks and part only at the cancel or completion
// step.
Q_IMPORT_QML_PLUGIN(Gillwick_ScenesPlugin)

using namespace gw;

namespace {

// The ad layer is declared last, so it stacks above the counting MouseArea; any click that leaks
// through raises clicks_below.
const char* HOST_QML = R"(
import QtQuick
import Gillwick.Scenes

Rectangle {
    width: 800
    height: 600
    color: "white"
    property int clicks_below: 0
    MouseArea { anchors.fill: parent; onClicked: parent.clicks_below += 1 }
    SimulatedAdLayer { ads: adService }
}
)";

// Repeater delegates are visual children only, so the search walks the item tree.
QQuickItem* find_item(QQuickItem* item, const QString& name) {
    // Depth-first search that tests the item itself before its children; the first match wins and
    // nullptr means no match.
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = find_item(child, name))
            return found;
    return nullptr;
}

int grey(const QColor& c) {
    return (c.red() + c.green() + c.blue()) / 3;
}

// The tolerance bounds the sum of the three channel differences, not each one: 24 allows 8 on
// every channel or 24 on a single one.
bool near(const QColor& a, const QColor& b, int tolerance = 24) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue()) <=
           tolerance;
}

} // namespace

class TestRenderAdOverlay : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(_dir.isValid());
        Storage::set_data_dir(_dir.path());
        QFile host(_dir.filePath(QStringLiteral("Host.qml")));
        QVERIFY(host.open(QIODevice::WriteOnly));
        // The file is flushed and closed when host goes out of scope, before any test loads it.
        host.write(HOST_QML);
    }

    void overlay_shows_the_ad_and_blocks_input_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("cancelled at 1.4 s") << true;
        QTest::newRow("watched to the end") << false;
    }
    void overlay_shows_the_ad_and_blocks_input() {
        QFETCH(bool, cancel);
        LocalizationManager lang;
        NativePluginHost no_plugin;
        test::ManualScheduler clock;
        // Declaration order matters: the clock, language and plugin host outlive the manager, and
        // the view declared below is destroyed before the manager its QML refers to.
        AdManager ads(no_plugin, lang, AdSettings(), &clock);

        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Set before setSource, because the page's bindings look up adService while it loads.
        view.rootContext()->setContextProperty(QStringLiteral("adService"), &ads);
        view.setSource(QUrl::fromLocalFile(_dir.filePath(QStringLiteral("Host.qml"))));
        QVERIFY2(view.status() == QQuickView::Ready, qPrintable(view.errors().value(0).toString()));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QQuickItem* root = view.rootObject();
        const QPoint corner(20, 20);
        // Baseline: the corner is white before the ad, so later darkness there comes from the
        // veil.
        QVERIFY(grey(view.grabWindow().pixelColor(corner)) > 240);

        QList<bool> answers;
        ads.show_rewarded_ad(nullptr, [&answers](bool granted) { answers << granted; });
        QTRY_VERIFY(find_item(root, QStringLiteral("AdCard")));
        auto* card = find_item(root, QStringLiteral("AdCard"));
        auto* bar = find_item(root, QStringLiteral("AdProgressBar"));
        auto* button = find_item(root, QStringLiteral("AdCancelButton"));
        auto* description = find_item(root, QStringLiteral("AdDescription"));
        QVERIFY(bar && button && description);

        // White under an 88 % black veil is about 31; the card stays bright.
        QImage shot = view.grabWindow();
        QVERIFY2(std::abs(grey(shot.pixelColor(corner)) - 31) <= 6,
                 qPrintable(QString::number(grey(shot.pixelColor(corner)))));
        const QPointF card_edge = card->mapToScene(QPointF(16, card->height() / 2));
        QVERIFY(near(shot.pixelColor(card_edge.toPoint()), QColor("#FFF6D8")));

        QTest::mouseClick(&view, Qt::LeftButton, {}, corner);
        QTest::mouseClick(&view, Qt::LeftButton, {}, card_edge.toPoint());
        QCOMPARE(root->property("clicks_below").toInt(), 0);

        // Half way through the fill the bar is orange up to its middle.
        clock.advance_to(750);
        shot = view.grabWindow();
        // At 750 of 1500 ms the fill ends mid-bar, so samples at 25 % and 75 % fall well to either
        // side of its edge.
        const QPointF quarter = bar->mapToScene(QPointF(bar->width() * 0.25, bar->height() / 2));
        const QPointF three_quarters =
            bar->mapToScene(QPointF(bar->width() * 0.75, bar->height() / 2));
        QVERIFY(near(shot.pixelColor(quarter.toPoint()), QColor("#FF9F1C"), 40));
        QVERIFY(near(shot.pixelColor(three_quarters.toPoint()), QColor("#FFE2A8"), 40));

        // Worked out while the button is still shown, so the completed case can click the same
        // spot after it has gone.
        const QPoint button_centre =
            button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
        if (cancel) {
            clock.advance_to(1400);
            QTest::mouseClick(&view, Qt::LeftButton, {}, button_centre);
            QCOMPARE(answers, QList<bool>{false});
        } else {
            clock.advance_to(1500);
            QTRY_VERIFY(!button->isVisible());
            QCOMPARE(description->property("color").value<QColor>(), QColor("#2EAD4B"));
            QTest::mouseClick(&view, Qt::LeftButton, {}, button_centre);
            // Completion at 1500 ms does not answer yet; the answer is expected by 1750 ms.
            QVERIFY(answers.isEmpty());
            clock.advance_to(1750);
            QCOMPARE(answers, QList<bool>{true});
        }
        // Running well past both end times shows that neither path answers twice, for example a
        // cancel at 1400 ms followed by a completion.
        clock.advance_to(3000);
        QCOMPARE(answers.size(), 1);
        QTRY_VERIFY(grey(view.grabWindow().pixelColor(corner)) > 240);
        QCOMPARE(root->property("clicks_below").toInt(), 0);
    }

private:
    QTemporaryDir _dir;
};

QTEST_MAIN(TestRenderAdOverlay)
#include "test_render_ad_overlay.moc"
