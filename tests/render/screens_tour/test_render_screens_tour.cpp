// Runs `gillwick --screens-tour` against the stand-in server and checks what it drew and said:
// no QML or render error on the console, every state written, no blank picture, no text at the
// smallest window below the readable size, and no named element that draws nothing (the tour itself
// compares each element against the picture without it and reports it). Two runs go at a time, each
// with a server of its own, so the servers' per-address limits see one player each.
#include "ServerProcess.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>

namespace {

struct Run {
    QTemporaryDir server_dir;
    QTemporaryDir out;
    ServerProcess server;
    QProcess tour;
    QStringList args;
};

constexpr int AT_ONCE = 2;

struct Config {
    const char* name;
    const char* lang;
    const char* size;
    bool mobile;
    // At the smallest window, no text of the entry screens or the lobby under this size.
    int min_text_px = 0;
};

constexpr Config CONFIGS[] = {
    {"en desktop", "en", "1280x720", false},     {"tr desktop", "tr", "1280x720", false},
    {"en phone", "en", "2400x1080", true},       {"tr phone", "tr", "2400x1080", true},
    {"en smallest", "en", "960x540", false, 14}, {"tr smallest", "tr", "960x540", false, 14},
};

} // namespace

class TestRenderScreensTour : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        for (const Config& c : CONFIGS) {
            auto run = std::make_unique<Run>();
            QVERIFY(run->server_dir.isValid() && run->out.isValid());
            QVERIFY2(run->server.start(run->server_dir.path()), run->server.output().constData());
            QStringList args{QStringLiteral("--screens-tour"), run->out.path(),
                             QStringLiteral("--lang"),         QString::fromLatin1(c.lang),
                             QStringLiteral("--size"),         QString::fromLatin1(c.size),
                             QStringLiteral("--host"),         QStringLiteral("127.0.0.1"),
                             QStringLiteral("--port"),         QString::number(run->server.port())};
            if (c.mobile) {
                args << QStringLiteral("--mobile");
            }
            if (c.min_text_px > 0) {
                args << QStringLiteral("--min-text-px") << QString::number(c.min_text_px);
            }
            run->tour.setProcessChannelMode(QProcess::MergedChannels);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("ALSOFT_DRIVERS"), QStringLiteral("null"));
            // The lobby's states post a notification through the server's operator endpoint.
            env.insert(QStringLiteral("GILLWICK_ADMIN_KEY"),
                       QStringLiteral(GILLWICK_E2E_ADMIN_KEY));
            run->tour.setProcessEnvironment(env);
            run->args = args;
            _order << QString::fromLatin1(c.name);
            _runs[_order.last()] = std::move(run);
        }
        for (int i = 0; i < AT_ONCE && i < _order.size(); ++i) {
            QVERIFY(_start(i));
        }
    }

    void cleanupTestCase() {
        for (auto& [name, run] : _runs) {
            if (run->tour.state() != QProcess::NotRunning) {
                run->tour.kill();
                run->tour.waitForFinished(5000);
            }
            run->server.stop();
        }
    }

    void tour_draws_every_state_data() {
        QTest::addColumn<QString>("size");
        for (const Config& c : CONFIGS) {
            QTest::newRow(c.name) << QString::fromLatin1(c.size);
        }
    }

    void tour_draws_every_state() {
        QFETCH(QString, size);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        Run& run = *_runs.at(name);
        const bool finished = run.tour.waitForFinished(600000);
        const QString console = QString::fromLocal8Bit(run.tour.readAll());
        // The next run takes this one's place, whatever this one found.
        const qsizetype next = _order.indexOf(name) + AT_ONCE;
        if (next < _order.size()) {
            QVERIFY(_start(static_cast<int>(next)));
        }
        QVERIFY2(finished, "the tour did not finish");

        static const QRegularExpression failures(
            QStringLiteral("^.*(TypeError|ReferenceError|Binding loop|Cannot assign|is not a type|"
                           "Failed to compile|Failed to build graphics pipeline|Failed to create "
                           "RHI|software (backend|renderer|rendering)|\\[ScreensTour\\] ERROR|"
                           "Cannot create a component in an invalid context|"
                           "qrc:/.*\\.qml:\\d+).*$"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
        QStringList bad;
        for (auto it = failures.globalMatch(console); it.hasNext();) {
            bad << it.next().captured(0);
        }
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QLatin1Char('\n'))));
        QVERIFY2(run.tour.exitStatus() == QProcess::NormalExit && run.tour.exitCode() == 0,
                 qPrintable(console.right(3000)));

        static const QRegularExpression wrote(
            QStringLiteral("\\[ScreensTour\\] wrote (\\S+\\.png)"));
        QStringList pictures;
        for (auto it = wrote.globalMatch(console); it.hasNext();) {
            pictures << it.next().captured(1);
        }
        QVERIFY2(pictures.size() >= 5, qPrintable(console.right(3000)));
        const QStringList wh = size.split(QLatin1Char('x'));
        for (const QString& path : pictures) {
            const QImage picture(path);
            QVERIFY2(!picture.isNull(), qPrintable(path));
            QCOMPARE(picture.size(), QSize(wh[0].toInt(), wh[1].toInt()));
        }
        QCOMPARE(QDir(run.out.path()).entryList({QStringLiteral("*.png")}).size(), pictures.size());
    }

private:
    bool _start(int index) {
        Run& run = *_runs.at(_order.at(index));
        run.tour.start(QStringLiteral(GILLWICK_EXE), run.args);
        return run.tour.waitForStarted();
    }

    QStringList _order;
    std::map<QString, std::unique_ptr<Run>> _runs;
};

QTEST_GUILESS_MAIN(TestRenderScreensTour)
#include "test_render_screens_tour.moc"
