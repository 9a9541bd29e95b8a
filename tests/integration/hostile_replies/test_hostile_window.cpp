// The hostile replies whose fault was in a layout, played against the real game window under
// Xvfb: the lists build only what is in view, the ranking stays on screen, labels stay short.
#include "HostileRun.h"

#include <QGuiApplication>
#include <QSurfaceFormat>
#include <QTest>
#include <QtQuick3D/qquick3d.h>

using gw::hostile::HostileRun;

class TestHostileWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QSurfaceFormat::setDefaultFormat(QQuick3D::idealSurfaceFormat()); }

    // Each row: the reply, a figure of what the window shows, and its bound.
    void layouts_stay_bounded_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<int>("at_most");
        // A screen holds some five cards; the list builds them and a screen's worth around.
        QTest::newRow("2,000 rooms: cards built") << "rooms_2000"
                                                  << "cardItemsBuilt" << 30;
        QTest::newRow("10,000 notifications: rows built") << "notifications_10000"
                                                          << "rowItemsBuilt" << 30;
        QTest::newRow("7,500 ranking entries: rows shown") << "leaderboard_7500"
                                                           << "leaderboardRows" << 11;
        // A label's own width, before the distance scale: about a nickname's.
        QTest::newRow("200,000-character name: label width") << "long_name"
                                                             << "widestFishLabelPx" << 56 * 12 + 14;
    }

    void layouts_stay_bounded() {
        QFETCH(QString, row);
        QFETCH(QString, figure);
        QFETCH(int, at_most);
        const HostileRun::Figures f = HostileRun::run_row(*qApp, row, 3.0);
        QVERIFY2(f.failure.isEmpty(), qPrintable(f.failure));
        const QByteArray shown = f.to_json();
        QVERIFY2(f.shown.contains(figure), shown.constData());
        QVERIFY2(f.shown.value(figure).toInt() <= at_most, shown.constData());
        if (row == QLatin1String("leaderboard_7500")) {
            // The own row comes last, with its place, and the panel stays on screen.
            QCOMPARE(f.shown.value(QStringLiteral("ownRow")).toString(),
                     QStringLiteral("7000. Me"));
            QVERIFY2(f.shown.value(QStringLiteral("leaderboardBottomPx")).toInt() <
                         f.shown.value(QStringLiteral("windowHeightPx")).toInt(),
                     shown.constData());
        }
    }
};

QTEST_MAIN(TestHostileWindow)
#include "test_hostile_window.moc"
