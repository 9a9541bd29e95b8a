// Every picture the flat view names exists in the resources, parses as SVG that Qt draws, and
// draws a solid toy figure: a good share of the canvas covered, dark outlines, no stray fill
// outside the frame. Set GILLWICK_ART_DIR to also write each as PNG for a look.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

class TestArtwork : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pictures_data();
    void pictures();
};

void TestArtwork::pictures_data() {
    QTest::addColumn<QString>("name");
    for (const char* n : {"clownfish", "blue_tang", "goldfish", "tiger_shark", "great_white",
                          "anglerfish", "megalodon", "food_plankton", "food_shrimp", "food_algae"})
        QTest::newRow(n) << QString::fromLatin1(n);
}

void TestArtwork::pictures() {
    QFETCH(QString, name);
    QSvgRenderer svg(QStringLiteral(":/assets/fish/%1.svg").arg(name));
    QVERIFY(svg.isValid());
    const QSize size = svg.defaultSize();
    QVERIFY(size.width() >= 128 && size.height() >= 128);
    QImage img(size * 2, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    svg.render(&p);
    p.end();
    int covered = 0, ink = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.alpha() > 200) {
                ++covered;
                if (c.red() < 50 && c.green() < 60 && c.blue() < 90)
                    ++ink;
            }
        }
    const double share = double(covered) / (img.width() * img.height());
    QVERIFY2(share > 0.2 && share < 0.9, qPrintable(QString::number(share)));
    QVERIFY2(ink > covered / 25, qPrintable(QStringLiteral("outline pixels %1").arg(ink)));
    const QString out = qEnvironmentVariable("GILLWICK_ART_DIR");
    if (!out.isEmpty()) {
        QDir().mkpath(out);
        img.save(out + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
}

QTEST_MAIN(TestArtwork)
#include "test_artwork.moc"
