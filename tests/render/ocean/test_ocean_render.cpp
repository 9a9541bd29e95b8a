#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <map>
#include <memory>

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

// Mean difference of two pictures of one size, in levels of 255 per channel.
double mean_difference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

const char* const POSES[] = {"01_start", "02_shipwreck", "03_reef",
                             "04_hoop",  "05_wall",      "06_surface"};

// Renders the ocean tour in a real window at each graphics level and checks that every shader
// compiled, every picture shows a scene rather than an empty clear colour, and the cheaper levels
// keep the look of the richest one (the same fog and grade, done in the materials).
class TestOceanRender : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tour_renders_every_pose_data();
    void tour_renders_every_pose();
    void every_level_keeps_the_look_data();
    void every_level_keeps_the_look();

private:
    std::map<QString, std::unique_ptr<QTemporaryDir>> _tours;
};

void TestOceanRender::tour_renders_every_pose_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("says");
    QTest::newRow("high") << QStringList{"--quality", "high"}
                          << "level high, render scale 1.00, sun shadows on, glow on";
    QTest::newRow("medium") << QStringList{"--quality", "medium"}
                            << "level medium, render scale 1.00, sun shadows on, glow off";
    QTest::newRow("low") << QStringList{"--quality", "low"}
                         << "level low, render scale 0.75, sun shadows off, glow off";
    // A phone with nothing remembered starts the automatic setting at its cheapest rung.
    QTest::newRow("phone") << QStringList{"--mobile"}
                           << "level low, render scale 0.70, sun shadows off, glow off";
}

void TestOceanRender::tour_renders_every_pose() {
    QFETCH(QStringList, args);
    QFETCH(QString, says);
    auto dir = std::make_unique<QTemporaryDir>();
    QTemporaryDir data;
    QVERIFY(dir->isValid() && data.isValid());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GILLWICK_DATA_DIR"), data.path());
    p.setProcessEnvironment(env);
    args = QStringList{QStringLiteral("--ocean-tour"), dir->path(), QStringLiteral("--size"),
                       QStringLiteral("480x300")} +
           args;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(GILLWICK_EXE), args);
    QVERIFY(p.waitForFinished(120000));
    const QString log = QString::fromLocal8Bit(p.readAll());
    QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, qPrintable(log));
    QVERIFY2(log.contains(says), qPrintable(log));
    for (const char* bad : {"Failed to compile", "Failed to build graphics pipeline", "software",
                            "Software", "QML", "TypeError", "ReferenceError"}) {
        QVERIFY2(!log.contains(QLatin1String(bad)), qPrintable(log));
    }
    for (const char* name : POSES) {
        QImage img(dir->filePath(QLatin1String(name) + QStringLiteral(".png")));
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
    const QImage wall(dir->filePath(QStringLiteral("05_wall.png")));
    const double grain = wall_grain(wall, QRect(120, 60, 240, 110));
    QVERIFY2(grain < 1.4, qPrintable(QStringLiteral("along / down %1").arg(grain)));
    _tours[QString::fromLatin1(QTest::currentDataTag())] = std::move(dir);
}

void TestOceanRender::every_level_keeps_the_look_data() {
    QTest::addColumn<QString>("level");
    QTest::addColumn<double>("most");
    // Medium loses the glow only; low also the shadows, the specular light, the multisampling
    // and a quarter of the resolution. A level that lost its fog or its grade differs by 30 and
    // more.
    QTest::newRow("medium") << "medium" << 8.0;
    QTest::newRow("low") << "low" << 14.0;
}

void TestOceanRender::every_level_keeps_the_look() {
    QFETCH(QString, level);
    QFETCH(double, most);
    if (!_tours.count(QStringLiteral("high")) || !_tours.count(level)) {
        QSKIP("the tours did not run");
    }
    for (const char* name : POSES) {
        const QString file = QLatin1String(name) + QStringLiteral(".png");
        const QImage high(_tours[QStringLiteral("high")]->filePath(file));
        const QImage other(_tours[level]->filePath(file));
        QCOMPARE(other.size(), high.size());
        const double d = mean_difference(high, other);
        QVERIFY2(d < most, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name)).arg(d)));
    }
}

QTEST_GUILESS_MAIN(TestOceanRender)
#include "test_ocean_render.moc"
