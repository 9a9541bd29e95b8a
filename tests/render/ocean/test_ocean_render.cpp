#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {

// Mean brightness change between horizontal neighbours over that between vertical ones.
double wall_grain(const QImage& img, const QRect& box) {
    double along = 0, down = 0;
    for (int y = box.top(); y < box.bottom(); ++y) {
        for (int x = box.left(); x < box.right(); ++x) {
            const int here = qGray(img.pixel(x, y));
            along += std::abs(qGray(img.pixel(x + 1, y)) - here);
            down += std::abs(qGray(img.pixel(x, y + 1)) - here);
        }
    }
    return along / std::max(down, 1.0);
}

} // namespace

// Renders the ocean tour in a real window and checks that every shader compiled and every
// picture shows a scene rather than an empty clear colour.
class TestOceanRender : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tour_renders_every_pose_data();
    void tour_renders_every_pose();
};

void TestOceanRender::tour_renders_every_pose_data() {
    QTest::addColumn<bool>("mobile");
    QTest::newRow("desktop") << false;
    QTest::newRow("mobile") << true;
}

void TestOceanRender::tour_renders_every_pose() {
    QFETCH(bool, mobile);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess p;
    QStringList args{QStringLiteral("--ocean-tour"), dir.path(), QStringLiteral("--size"),
                     QStringLiteral("480x300")};
    if (mobile) {
        args << QStringLiteral("--mobile");
    }
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(GILLWICK_EXE), args);
    QVERIFY(p.waitForFinished(120000));
    const QString log = QString::fromLocal8Bit(p.readAll());
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(log));
    // Phones keep glow and sun shadows off; desktops have both.
    QVERIFY2(log.contains(mobile ? QLatin1String("sun shadows off, glow off")
                                 : QLatin1String("sun shadows on, glow on")),
             qPrintable(log));
    for (const char* bad : {"Failed to compile", "Failed to build graphics pipeline", "software",
                            "Software", "QML", "TypeError", "ReferenceError"}) {
        QVERIFY2(!log.contains(QLatin1String(bad)), qPrintable(log));
    }
    for (const char* name :
         {"01_start", "02_shipwreck", "03_reef", "04_hoop", "05_wall", "06_surface"}) {
        QImage img(dir.filePath(QLatin1String(name) + QStringLiteral(".png")));
        QVERIFY2(!img.isNull(), name);
        QCOMPARE(img.size(), QSize(480, 300));
        // A scene has many colours; a blank frame or a bare clear colour has one or two.
        QSet<QRgb> colours;
        int warm = 0;
        for (int y = 0; y < img.height(); y += 3) {
            for (int x = 0; x < img.width(); x += 3) {
                const QRgb c = img.pixel(x, y);
                colours.insert(c & 0xf8f8f8u);
                warm += qRed(c) > qBlue(c) ? 1 : 0;
            }
        }
        QVERIFY2(
            colours.size() > 40,
            qPrintable(
                QStringLiteral("%1: %2 colours").arg(QLatin1String(name)).arg(colours.size())));
        // Everything but the surface view shows some coral, kelp or wood in front of the blue.
        if (QLatin1String(name) != QLatin1String("06_surface")) {
            QVERIFY2(warm > 20, name);
        }
    }
    // The light net on the steep wall is no smear of vertical streaks: across the wall the
    // picture changes about as much going down as going along.
    const QImage wall(dir.filePath(QStringLiteral("05_wall.png")));
    const double grain = wall_grain(wall, QRect(120, 60, 240, 110));
    QVERIFY2(grain < 1.4, qPrintable(QStringLiteral("along / down %1").arg(grain)));
}

QTEST_GUILESS_MAIN(TestOceanRender)
#include "test_ocean_render.moc"
