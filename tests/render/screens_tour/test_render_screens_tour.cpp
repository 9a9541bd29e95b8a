// Runs `gillwick --screens-tour` against the stand-in server and checks what it drew and said:
// no QML or render error on the console, every state written, no blank picture, and no named
// element that draws nothing (the tour itself compares each element against the picture
// without it and reports it).
#include "ServerProcess.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestRenderScreensTour : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(_server_dir.isValid());
        QVERIFY2(_server.start(_server_dir.path()), _server.output().constData());
    }

    void cleanupTestCase() { _server.stop(); }

    void tour_draws_every_state_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("size");
        QTest::addColumn<bool>("mobile");
        QTest::newRow("en desktop") << "en"
                                    << "1280x720" << false;
        QTest::newRow("tr desktop") << "tr"
                                    << "1280x720" << false;
        QTest::newRow("en phone") << "en"
                                  << "2400x1080" << true;
        QTest::newRow("tr phone") << "tr"
                                  << "2400x1080" << true;
    }

    void tour_draws_every_state() {
        QFETCH(QString, lang);
        QFETCH(QString, size);
        QFETCH(bool, mobile);
        QTemporaryDir out;
        QVERIFY(out.isValid());

        QStringList args{QStringLiteral("--screens-tour"), out.path(),
                         QStringLiteral("--lang"),         lang,
                         QStringLiteral("--size"),         size,
                         QStringLiteral("--host"),         QStringLiteral("127.0.0.1"),
                         QStringLiteral("--port"),         QString::number(_server.port())};
        if (mobile) {
            args << QStringLiteral("--mobile");
        }
        QProcess tour;
        tour.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ALSOFT_DRIVERS"), QStringLiteral("null"));
        // The lobby's states post a notification through the server's operator endpoint.
        env.insert(QStringLiteral("GILLWICK_ADMIN_KEY"), QStringLiteral(GILLWICK_E2E_ADMIN_KEY));
        tour.setProcessEnvironment(env);
        tour.start(QStringLiteral(GILLWICK_EXE), args);
        QVERIFY(tour.waitForStarted());
        QVERIFY2(tour.waitForFinished(150000), "the tour did not finish");
        const QString console = QString::fromLocal8Bit(tour.readAll());

        static const QRegularExpression failures(
            QStringLiteral("TypeError|ReferenceError|Binding loop|Cannot assign|is not a type|"
                           "Failed to compile|Failed to build graphics pipeline|Failed to create "
                           "RHI|software (backend|renderer|rendering)|\\[ScreensTour\\] ERROR|"
                           "qrc:/.*\\.qml:\\d+"),
            QRegularExpression::CaseInsensitiveOption);
        const auto bad = failures.match(console);
        QVERIFY2(!bad.hasMatch(), qPrintable(bad.captured(0) + QStringLiteral("\n") + console));
        QVERIFY2(tour.exitStatus() == QProcess::NormalExit && tour.exitCode() == 0,
                 qPrintable(console));

        static const QRegularExpression wrote(
            QStringLiteral("\\[ScreensTour\\] wrote (\\S+\\.png)"));
        QStringList pictures;
        for (auto it = wrote.globalMatch(console); it.hasNext();) {
            pictures << it.next().captured(1);
        }
        QVERIFY2(pictures.size() >= 5, qPrintable(console));
        const QStringList wh = size.split(QLatin1Char('x'));
        for (const QString& path : pictures) {
            const QImage picture(path);
            QVERIFY2(!picture.isNull(), qPrintable(path));
            QCOMPARE(picture.size(), QSize(wh[0].toInt(), wh[1].toInt()));
        }
        QCOMPARE(QDir(out.path()).entryList({QStringLiteral("*.png")}).size(), pictures.size());
    }

private:
    QTemporaryDir _server_dir;
    ServerProcess _server;
};

QTEST_GUILESS_MAIN(TestRenderScreensTour)
#include "test_render_screens_tour.moc"
