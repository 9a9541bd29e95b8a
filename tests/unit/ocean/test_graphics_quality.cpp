/*
 * Checks how GraphicsQuality picks a drawing level and render scale, from the settings file, the
 * command line or measured frame times. A setting is either a fixed level or auto; in auto the
 * object moves along a ladder of rungs, each a level with a scale, and remembers the rung together
 * with the renderer's name. Tests feed it made-up frame intervals, so no time passes and nothing
 * is drawn. What was stored is checked by building a second object over the same data directory.
 * The file is shared with AudioManager, so its other sections must survive a write.
 */
#include "audio/AudioManager.h"
#include "core/Storage.h"
#include "ocean/GraphicsQuality.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace gw;
using Setting = GraphicsQuality::Setting;

// Lets Qt Test hold the enum in a data column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Setting)

namespace {

QString settings_file() {
    return QString::fromLatin1(AudioManager::SETTINGS_PATH);
}

QByteArray file_text() {
    return Storage::read(settings_file()).value_or(QByteArray());
}

// Sends the frames of the given stretch in a tight loop: 3.5 seconds at 10 frames a second are 35
// intervals of 0.1 s. A low rate plays a slow device.
void frames(GraphicsQuality& q, double seconds, double fps) {
    for (int i = 0; i < int(seconds * fps); ++i) {
        q.add_frame_interval(1.0 / fps);
    }
}

} // namespace

// init and cleanup surround each test function and each data row, so every case starts without a
// settings file.
class TestGraphicsQuality : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void stored_setting_data();
    void stored_setting();
    void a_choice_is_stored_beside_the_sound_switch();
    void the_run_setting_is_not_stored();
    void cycle_goes_round_and_steps_only_in_auto();
    void auto_steps_only_while_measuring_and_remembers();
    void a_remembered_rung_belongs_to_its_renderer();
    void command_line_data();
    void command_line();

private:
    // Created in init and deleted in cleanup, which Qt Test also calls after a failed test.
    QTemporaryDir* _dir = nullptr;
};

void TestGraphicsQuality::init() {
    _dir = new QTemporaryDir;
    QVERIFY(_dir->isValid());
    Storage::set_data_dir(_dir->path());
}

void TestGraphicsQuality::cleanup() {
    // Storage lets go of the directory before it is deleted, so that it does not keep the path of
    // a removed one.
    Storage::set_data_dir({});
    delete _dir;
    _dir = nullptr;
}

// Covers a fixed level, a remembered rung and the fallback. Without a usable rung, auto starts at
// the top on a desktop and at low with 0.7 on a phone.
void TestGraphicsQuality::stored_setting_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("phone");
    QTest::addColumn<Setting>("setting");
    QTest::addColumn<QString>("level");
    QTest::addColumn<double>("scale");
    QTest::newRow("no file: a desktop starts rich")
        << QByteArray() << false << Setting::Auto << "high" << 1.0;
    QTest::newRow("no file: a phone starts cheap")
        << QByteArray() << true << Setting::Auto << "low" << 0.7;
    // The fixed low level draws at 0.75, which is not the 0.7 of the low rung in auto.
    QTest::newRow("fixed low") << QByteArray("[graphics]\nquality=low\n") << false << Setting::Low
                               << "low" << 0.75;
    QTest::newRow("fixed medium, any case") << QByteArray("[graphics]\nquality = Medium\n") << false
                                            << Setting::Medium << "medium" << 1.0;
    QTest::newRow("unknown value is auto")
        << QByteArray("[graphics]\nquality=ultra\n") << false << Setting::Auto << "high" << 1.0;
    QTest::newRow("remembered rung")
        << QByteArray("[graphics]\nquality=auto\nauto_level=medium\nauto_scale=0.70\n") << false
        << Setting::Auto << "medium" << 0.7;
    // Level and scale must form a known pair. Medium exists with 0.70 but not with 0.5, so the
    // whole pair is dropped and the phone's start is used.
    QTest::newRow("a rung the ladder does not have is not used")
        << QByteArray("[graphics]\nauto_level=medium\nauto_scale=0.5\n") << true << Setting::Auto
        << "low" << 0.7;
    QTest::newRow("the key of another section is not ours")
        << QByteArray("[audio]\nquality=low\n") << false << Setting::Auto << "high" << 1.0;
}

void TestGraphicsQuality::stored_setting() {
    QFETCH(QByteArray, file);
    QFETCH(bool, phone);
    QFETCH(Setting, setting);
    QFETCH(QString, level);
    QFETCH(double, scale);
    if (!file.isEmpty()) {
        QVERIFY(Storage::write(settings_file(), file));
    }
    GraphicsQuality q(phone);
    QCOMPARE(q.setting(), setting);
    QCOMPARE(q.level_name(), level);
    // QCOMPARE allows doubles a tiny relative difference, so a scale parsed from text need not
    // match to the last bit.
    QCOMPARE(q.render_scale(), scale);
}

void TestGraphicsQuality::a_choice_is_stored_beside_the_sound_switch() {
    // A comment, Windows line ends and a foreign section, which are details that a careless
    // rewrite of the file would lose.
    const QByteArray before("; the player's settings\r\n[audio]\r\nmuted=true\r\n");
    QVERIFY(Storage::write(settings_file(), before));
    {
        GraphicsQuality q(false);
        QSignalSpy changed(&q, &GraphicsQuality::changed);
        q.set_setting(Setting::Medium);
        QCOMPARE(changed.count(), 1);
        QVERIFY(!q.glow_pass());
    }
    const QByteArray after = file_text();
    // The old text must still stand at the front byte for byte, with the new section added after
    // it.
    QVERIFY2(after.startsWith(before), after.constData());
    QVERIFY(after.contains("[graphics]"));
    QCOMPARE(GraphicsQuality(false).setting(), Setting::Medium);
    AudioManager audio;
    QVERIFY(audio.is_muted());
}

// A run setting counts for this object only. A second object reads the file and still finds auto,
// until set_setting stores a choice.
void TestGraphicsQuality::the_run_setting_is_not_stored() {
    GraphicsQuality q(false);
    q.set_run_setting(Setting::Low);
    QCOMPARE(q.setting(), Setting::Low);
    QVERIFY(q.lambert());
    QVERIFY(!file_text().contains("quality"));
    QCOMPARE(GraphicsQuality(false).setting(), Setting::Auto);
    // A choice made in the menu during such a run is the player's and is kept.
    q.set_setting(Setting::High);
    QCOMPARE(GraphicsQuality(false).setting(), Setting::High);
}

// The order is auto, high, medium, low and auto again. Each turn notes the setting, then the level
// after 50 slow frames.
void TestGraphicsQuality::cycle_goes_round_and_steps_only_in_auto() {
    GraphicsQuality q(false);
    // Measuring is on from the start, so in the first three turns it is the fixed setting alone
    // that holds the level.
    q.set_measuring(true);
    QStringList seen;
    for (int i = 0; i < 4; ++i) {
        q.cycle_setting();
        seen << q.setting_name();
        frames(q, 10, 5);
        seen << q.level_name();
    }
    // Slow frames move nothing while a level is fixed; back in auto they step it down.
    QCOMPARE(seen, QStringList({"high", "high", "medium", "medium", "low", "low", "auto", "low"}));
}

void TestGraphicsQuality::auto_steps_only_while_measuring_and_remembers() {
    GraphicsQuality q(false);
    q.set_device(QStringLiteral("test renderer"));
    // Ten seconds at 10 frames a second would be slow enough to step down, but nothing is being
    // measured yet.
    frames(q, 10, 10);
    QCOMPARE(q.level_name(), QStringLiteral("high"));
    QCOMPARE(q.render_scale(), 1.0);
    q.set_measuring(true);
    QSignalSpy changed(&q, &GraphicsQuality::changed);
    frames(q, 3.5, 10);
    // One change leads from high at 1.0 to low at 0.7, without a signal for a stop at medium.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(q.render_scale(), 0.7);
    const QByteArray file = file_text();
    QVERIFY2(file.contains("auto_level=low") && file.contains("auto_scale=0.70") &&
                 file.contains("auto_device=test renderer"),
             file.constData());
    GraphicsQuality next(false);
    // The same renderer name keeps the remembered rung, so the next start does not have to go
    // through slow frames again.
    next.set_device(QStringLiteral("test renderer"));
    QCOMPARE(next.render_scale(), 0.7);
}

void TestGraphicsQuality::a_remembered_rung_belongs_to_its_renderer() {
    QVERIFY(Storage::write(settings_file(), "[graphics]\nauto_level=low\nauto_scale=0.70\n"
                                            "auto_device=phone gpu\n"));
    GraphicsQuality q(false);
    // Until the renderer is known, the remembered rung is used as it stands.
    QCOMPARE(q.level_name(), QStringLiteral("low"));
    QSignalSpy changed(&q, &GraphicsQuality::changed);
    // Another name means that the rung was measured on other hardware. It is dropped for the
    // desktop's start, and the change is signalled so that the picture can follow.
    q.set_device(QStringLiteral("desktop gpu"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(q.level_name(), QStringLiteral("high"));
    QCOMPARE(q.render_scale(), 1.0);
}

// The result is empty both without the option and with a bad value; only the problem text tells
// the two apart. The setting column is not compared in rows where nothing is given.
void TestGraphicsQuality::command_line_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("given");
    QTest::addColumn<Setting>("setting");
    QTest::addColumn<bool>("problem");
    QTest::newRow("absent") << QStringList{"--autoplay", "40"} << false << Setting::Auto << false;
    QTest::newRow("low") << QStringList{"--quality", "low"} << true << Setting::Low << false;
    QTest::newRow("equals form") << QStringList{"--quality=medium"} << true << Setting::Medium
                                 << false;
    QTest::newRow("the last wins")
        << QStringList{"--quality", "low", "--quality", "auto"} << true << Setting::Auto << false;
    QTest::newRow("unknown") << QStringList{"--quality", "ultra"} << false << Setting::Auto << true;
    QTest::newRow("no value") << QStringList{"--quality"} << false << Setting::Auto << true;
}

void TestGraphicsQuality::command_line() {
    QFETCH(QStringList, args);
    QFETCH(bool, given);
    QFETCH(Setting, setting);
    QFETCH(bool, problem);
    QString why;
    const auto got = GraphicsQuality::from_command_line(args, &why);
    QCOMPARE(got.has_value(), given);
    if (given) {
        QCOMPARE(*got, setting);
    }
    QCOMPARE(!why.isEmpty(), problem);
}

// Needs no window system, as only settings and numbers are checked.
QTEST_GUILESS_MAIN(TestGraphicsQuality)
#include "test_graphics_quality.moc"
