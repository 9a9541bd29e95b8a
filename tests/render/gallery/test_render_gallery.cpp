// Runs `gillwick --gallery` in a real window and checks what it drew: no shader or pipeline
// failures on the console, no fall-back to a software backend, and fish pixels where the layout
// says every fish is.
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The gallery runs as a child process that leaves a picture and a JSON list of probe points in a
// temporary directory. The test checks in stages, each relying on the one before: the process
// ended normally, its console is free of rendering failures, the picture has the requested size,
// and the probe list is complete. Then each probe's surroundings are compared with a background
// point that the probe itself names.
class TestRenderGallery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void gallery_draws_every_fish() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The same directory also serves as the program's data directory, so the run starts with
        // no stored data, and everything in it is removed when dir goes out of scope.
        const QString out = dir.filePath(QStringLiteral("gallery.png"));

        QProcess app;
        // Puts error output into the same stream, so the one readAll below sees shader messages
        // whichever channel they used.
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(QStringLiteral(GILLWICK_EXE),
                  {QStringLiteral("--gallery"), out, QStringLiteral("--size"),
                   QStringLiteral("1600x1000"), QStringLiteral("--data-dir"), dir.path()});
        QVERIFY(app.waitForStarted());
        QVERIFY2(app.waitForFinished(120000), "the gallery did not finish");
        const QString console = QString::fromLocal8Bit(app.readAll());
        // The exit code means something only after a normal exit, so a crash is ruled out first.
        QVERIFY2(app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0,
                 qPrintable(QStringLiteral("exit status %1, code %2\n%3")
                                .arg(int(app.exitStatus()))
                                .arg(app.exitCode())
                                .arg(console)));

        // "software" alone does not match; it must be followed by a space and backend, renderer or
        // rendering, in upper or lower case.
        static const QRegularExpression failures(
            QStringLiteral("Failed to compile|Failed to build graphics pipeline|Failed to create "
                           "RHI|software (backend|renderer|rendering)|falling back"),
            QRegularExpression::CaseInsensitiveOption);
        const auto bad = failures.match(console);
        QVERIFY2(!bad.hasMatch(), qPrintable(console));

        const QImage image(out);
        QCOMPARE(image.size(), QSize(1600, 1000));

        QFile probes_file(out + QStringLiteral(".probes.json"));
        QVERIFY(probes_file.open(QIODevice::ReadOnly));
        // Unreadable JSON yields an empty array, which the count below then rejects.
        const QJsonArray probes = QJsonDocument::fromJson(probes_file.readAll()).array();
        // Twelve species in preview, five arena fish and the four resting food creatures.
        QCOMPARE(probes.size(), 21);
        QStringList missing;
        for (const auto& v : probes) {
            const QJsonObject p = v.toObject();
            const QPoint at(qRound(p[QLatin1String("x")].toDouble()),
                            qRound(p[QLatin1String("y")].toDouble()));
            const QPoint bg(qRound(p[QLatin1String("bg_x")].toDouble()),
                            qRound(p[QLatin1String("bg_y")].toDouble()));
            QVERIFY2(image.rect().contains(at), qPrintable(p[QLatin1String("name")].toString()));
            // Some pixel close to the fish's centre differs clearly from the background.
            const QColor back = image.pixelColor(bg);
            int best = 0;
            // Offsets -4, -2, 0, 2 and 4 both ways give 25 samples, and the strongest one decides,
            // so a fish passes even if its exact centre resembles the background.
            for (int dy = -4; dy <= 4; dy += 2) {
                for (int dx = -4; dx <= 4; dx += 2) {
                    const QPoint q = at + QPoint(dx, dy);
                    if (!image.rect().contains(q)) {
                        continue;
                    }
                    const QColor c = image.pixelColor(q);
                    best = std::max(best, std::abs(c.red() - back.red()) +
                                              std::abs(c.green() - back.green()) +
                                              std::abs(c.blue() - back.blue()));
                }
            }
            // With a background of (10, 40, 90), a sample of (40, 60, 80) scores 30 + 20 + 10 = 60
            // and just passes. Failing names are gathered rather than stopping at the first, so
            // one run reports them all.
            if (best < 60) {
                missing << p[QLatin1String("name")].toString();
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("background where a fish must be: ") +
                                               missing.join(QStringLiteral(", "))));
    }
};

// No GUI application is needed here: the window belongs to the child process, and QImage works
// without one.
QTEST_GUILESS_MAIN(TestRenderGallery)
#include "test_render_gallery.moc"
