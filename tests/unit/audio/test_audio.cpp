/*
 * Checks the synthesised sound clips sample by sample, and the AudioManager that plays them and
 * keeps the mute setting. The clip tests compute expected values from the wave formulas and
 * compare them with ClipSynth, both as doubles and as 16-bit PCM. The settings tests write a file
 * through Storage, build or switch an AudioManager, and compare the bytes left behind. The pool
 * tests compare snapshots of all players from before and after a request. Each test runs in a new
 * temporary data directory, so a stored mute cannot reach the next one.
 */
#include "audio/AudioManager.h"
#include "audio/ClipSynth.h"
#include "audio/IniFile.h"
#include "core/Storage.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>
#include <functional>
#include <numbers>

using namespace gw;

namespace {

const QString SETTINGS = QString::fromLatin1(AudioManager::SETTINGS_PATH);
constexpr double TAU = 2.0 * std::numbers::pi;
constexpr double RATE = 22050.0;

// A levelup at this pitch lasts 3.6 s, long enough to still be playing while a test looks.
constexpr double SLOW = 0.1;

// What can be observed of one player. Comparing whole lists of these shows that a request left the
// other players alone, not just that the expected one changed.
struct PlayerState {
    bool playing;
    QString clip;
    float pitch; // the device keeps single precision
    bool operator==(const PlayerState&) const = default;
};

// Players keep their index, so mid(1) of the result is everything but the first player.
QList<PlayerState> pool_state(const AudioManager& audio) {
    QList<PlayerState> out;
    for (int i = 0; i < audio.player_count(); ++i) {
        out.append(
            {audio.player_is_playing(i), audio.player_clip(i), float(audio.player_pitch(i))});
    }
    return out;
}

} // namespace

class TestAudio : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void clip_lengths_data();
    void clip_lengths();
    void samples_follow_formulas_data();
    void samples_follow_formulas();
    void quantize_cuts_toward_zero();
    void mute_flag_file_and_signal();
    void settings_file_keeps_the_rest_data();
    void settings_file_keeps_the_rest();
    void settings_read_on_start_data();
    void settings_read_on_start();
    void unreadable_settings_are_not_clobbered();
    void pool_takes_free_players_then_the_first();
    void requests_while_muted_or_unknown_touch_nothing();
    void pitch_is_applied();
    void mute_cuts_off_playing_sounds();

private:
    // A pointer, because init() makes a new directory for each test and data row; deleting it in
    // cleanup() removes the folder from disk.
    QTemporaryDir* _dir = nullptr;
};

// Runs once, ahead of the first AudioManager, since the driver choice has to be in the environment
// before OpenAL opens a device.
void TestAudio::initTestCase() {
    // A silent device, so the real OpenAL path runs on machines without sound hardware.
    qputenv("ALSOFT_DRIVERS", "null");
}

void TestAudio::init() {
    _dir = new QTemporaryDir();
    QVERIFY(_dir->isValid());
    Storage::set_data_dir(_dir->path());
}

void TestAudio::cleanup() {
    // Storage stops pointing at the directory before the directory is deleted.
    Storage::set_data_dir({});
    delete _dir;
    _dir = nullptr;
}

// The frame count is the duration times 22050, cut and not rounded: eat has 0.09 * 22050 = 1984.5,
// so 1984 frames, and boost has 1543.5, so 1543.
void TestAudio::clip_lengths_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("duration");
    QTest::addColumn<int>("frames");
    QTest::newRow("eat") << "eat" << 0.09 << 1984;
    QTest::newRow("eat_big") << "eat_big" << 0.16 << 3528;
    QTest::newRow("die") << "die" << 0.24 << 5292;
    QTest::newRow("boost") << "boost" << 0.07 << 1543;
    QTest::newRow("click") << "click" << 0.04 << 882;
    QTest::newRow("levelup") << "levelup" << 0.36 << 7938;
    QTest::newRow("ring") << "ring" << 0.24 << 5292;
    QTest::newRow("hurt") << "hurt" << 0.1 << 2205;
}

void TestAudio::clip_lengths() {
    QFETCH(QString, name);
    QFETCH(double, duration);
    QFETCH(int, frames);
    QVERIFY(ClipSynth::names().contains(name));
    QCOMPARE(ClipSynth::duration(name), duration);
    // Two bytes per frame: one channel of 16-bit samples.
    QCOMPARE(ClipSynth::synthesize(name).size(), qsizetype(frames) * 2);
    // Nothing silent or clipped: every clip reaches a fair level and stays in range.
    const QByteArray pcm = ClipSynth::synthesize(name);
    int peak = 0;
    for (qsizetype i = 0; i < pcm.size(); i += 2) {
        // Widened to int first, because the absolute value of -32768 does not fit in 16 bits; the
        // check below would then see 32768 and fail.
        peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(pcm.constData() + i))));
    }
    QVERIFY2(peak > 3000 && peak <= 32767, qPrintable(QString::number(peak)));
}

void TestAudio::samples_follow_formulas_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("frame");
    QTest::addColumn<double>("expected");
    const auto t = [](int i) {
        return i / RATE;
    };
    // A straight fade from 1 at frame 0 to 1/n at the last frame, n - 1.
    const auto env = [](int i, int n) {
        return 1.0 - double(i) / n;
    };
    QTest::newRow("start is silent") << "eat_big" << 0 << 0.0;
    QTest::newRow("click") << "click" << 100
                           << 0.2 * env(100, 882) * std::sin(TAU * t(100) * 880.0);
    // The phase is time times the frequency at that time.
    QTest::newRow("eat sweep") << "eat" << 1000
                               << 0.36 * env(1000, 1984) *
                                      std::sin(TAU * t(1000) * (540.0 + 4200.0 * t(1000)));
    // The pitch falls with time: at t = 0.09995 s it is 185 - 80 = 105 Hz. The envelope there is
    // down to 1/2205, so the expected value is close to zero.
    const double fh = 185.0 - 800.0 * t(2204);
    QTest::newRow("hurt last frame")
        << "hurt" << 2204
        << 0.38 * env(2204, 2205) *
               (std::sin(TAU * t(2204) * fh) + 0.3 * std::sin(TAU * t(2204) * 0.5 * fh));
    // Arpeggio slots are 0.09 s for levelup: frame 1984 ends note 1, 1985 starts note 2 with a
    // fresh envelope, and the last frame (t = 0.35995 s) belongs to the fourth note.
    const auto lv = [&](int i, int slot, double note) {
        // The envelope restarts with the slot, while the phase below keeps counting from the start
        // of the clip. At frame 1984 e is about 0.00025, at 1985 about 0.99975.
        const double e = 1.0 - (t(i) - slot * 0.09) / 0.09;
        return 0.32 * e * (std::sin(TAU * t(i) * note) + 0.25 * std::sin(TAU * t(i) * 2 * note));
    };
    QTest::newRow("levelup end of note 1") << "levelup" << 1984 << lv(1984, 0, 523.25);
    QTest::newRow("levelup start of note 2") << "levelup" << 1985 << lv(1985, 1, 659.25);
    // The third note starts at 0.18 s, which is frame 3969 itself, where rounding could pick
    // either slot. Frame 3970 is clearly inside.
    QTest::newRow("levelup start of note 3") << "levelup" << 3970 << lv(3970, 2, 783.99);
    // 0.27 s is frame 5953.5, so 5954 is the first frame of the fourth note.
    QTest::newRow("levelup start of note 4") << "levelup" << 5954 << lv(5954, 3, 1046.5);
    QTest::newRow("levelup last frame") << "levelup" << 7937 << lv(7937, 3, 1046.5);
    const double tr = t(5291);
    // Ring uses slots of 0.08 s. Its last frame, at 0.23995 s, is in the slot that began at 0.16
    // s.
    QTest::newRow("ring last frame")
        << "ring" << 5291 << 0.3 * (1.0 - (tr - 0.16) / 0.08) * std::sin(TAU * tr * 1318.5);
    // Ring has frames 0 to 5291, so 5292 is the first one outside and must read as silence.
    QTest::newRow("past the end") << "ring" << 5292 << 0.0;
}

void TestAudio::samples_follow_formulas() {
    QFETCH(QString, name);
    QFETCH(int, frame);
    QFETCH(double, expected);
    QVERIFY(std::abs(ClipSynth::sample(name, frame) - expected) < 1e-9);
    const QByteArray pcm = ClipSynth::synthesize(name);
    // A frame past the end has no bytes in the PCM data, so just the formula is checked for it.
    if (qsizetype(frame) * 2 < pcm.size()) {
        QCOMPARE(qFromLittleEndian<qint16>(pcm.constData() + qsizetype(frame) * 2),
                 ClipSynth::quantize(expected));
    }
}

// The scale is 32767 on both sides: 0.5 gives 16383.5, which becomes 16383, and -0.5 becomes
// -16383 and not -16384. Values beyond ±1 are clamped, so loud sums do not wrap around.
void TestAudio::quantize_cuts_toward_zero() {
    QCOMPARE(ClipSynth::quantize(0.5), qint16(16383));
    QCOMPARE(ClipSynth::quantize(-0.5), qint16(-16383));
    QCOMPARE(ClipSynth::quantize(1.0), qint16(32767));
    QCOMPARE(ClipSynth::quantize(-1.0), qint16(-32767));
    QCOMPARE(ClipSynth::quantize(3.0), qint16(32767));
    QCOMPARE(ClipSynth::quantize(-3.0), qint16(-32767));
}

void TestAudio::mute_flag_file_and_signal() {
    AudioManager audio;
    QVERIFY(audio.has_output());
    QCOMPARE(audio.player_count(), AudioManager::POOL_SIZE);
    QVERIFY(!audio.is_muted());
    QCOMPARE(audio.master_gain(), 1.0);
    QVERIFY(!Storage::exists(SETTINGS)); // reading never writes
    QSignalSpy spy(&audio, &AudioManager::mute_changed);

    audio.set_muted(true);
    QVERIFY(audio.is_muted());
    QCOMPARE(audio.master_gain(), 0.0);
    // The exact bytes count, including the lower-case value, the missing spaces around the equals
    // sign and the final newline.
    QCOMPARE(*Storage::read(SETTINGS), QByteArray("[audio]\nmuted=true\n"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), true);

    // The same value still rewrites the file and still signals.
    QVERIFY(Storage::remove(SETTINGS));
    audio.set_muted(true);
    QCOMPARE(spy.count(), 2);
    QVERIFY(Storage::exists(SETTINGS));
    QCOMPARE(AudioManager().is_muted(), true); // the next run starts muted

    // Returns the state after the switch, so false here means the sound is on again.
    QCOMPARE(audio.toggle_mute(), false);
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.at(2).at(0).toBool(), false);
    QCOMPARE(audio.master_gain(), 1.0);
    QCOMPARE(*Storage::read(SETTINGS), QByteArray("[audio]\nmuted=false\n"));
}

void TestAudio::settings_file_keeps_the_rest_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // The new line replaces the old one where it stood, spaces around the equals sign included;
    // comments, order and the other sections stay as they were.
    QTest::newRow("key replaced in place")
        << QByteArray("; written by hand\nversion=3\n\n[video]\nfov = 70 ; wide\n\n[audio]\n"
                      "volume=0.8\nmuted = false\n# keep me\n[network]\nhost=\"a\"\n")
        << QByteArray("; written by hand\nversion=3\n\n[video]\nfov = 70 ; wide\n\n[audio]\n"
                      "volume=0.8\nmuted=true\n# keep me\n[network]\nhost=\"a\"\n");
    // The key goes after the last entry of its section, ahead of the blank line. The key of the
    // same name under [video] belongs to another section and must not be touched.
    QTest::newRow("key added to its section")
        << QByteArray("[audio]\nvolume=0.8\n\n[video]\nmuted=false\n")
        << QByteArray("[audio]\nvolume=0.8\nmuted=true\n\n[video]\nmuted=false\n");
    // The last line has no newline, so one has to be added before the blank line and the new
    // section; otherwise the header would run on from fov=70.
    QTest::newRow("section appended")
        << QByteArray("[video]\nfov=70") << QByteArray("[video]\nfov=70\n\n[audio]\nmuted=true\n");
    QTest::newRow("empty section") << QByteArray("[audio]\n[video]\nx=1\n")
                                   << QByteArray("[audio]\nmuted=true\n[video]\nx=1\n");
    // The rewritten line takes over the CRLF ending of the file.
    QTest::newRow("crlf kept") << QByteArray("[audio]\r\nmuted=false\r\n[x]\r\ny=2\r\n")
                               << QByteArray("[audio]\r\nmuted=true\r\n[x]\r\ny=2\r\n");
    // 0xff and 0xfe are not valid UTF-8, so a pass through text decoding would change them; the
    // file has to be edited as bytes.
    QTest::newRow("binary bytes kept")
        << QByteArray("[blob]\nv=\xff\xfe\x01\n")
        << QByteArray("[blob]\nv=\xff\xfe\x01\n\n[audio]\nmuted=true\n");
}

void TestAudio::settings_file_keeps_the_rest() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QVERIFY(Storage::write(SETTINGS, before));
    AudioManager audio;
    audio.set_muted(true);
    QCOMPARE(*Storage::read(SETTINGS), after);
}

// Sound is on unless [audio] itself holds a readable true. A wrong section, another word, a
// comment or garbage all fall back to that.
void TestAudio::settings_read_on_start_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("muted");
    QTest::newRow("true") << QByteArray("[audio]\nmuted=true\n") << true;
    QTest::newRow("spaced") << QByteArray("[audio]\n  muted =  true  \n") << true;
    QTest::newRow("false") << QByteArray("[audio]\nmuted=false\n") << false;
    QTest::newRow("other section") << QByteArray("[video]\nmuted=true\n") << false;
    QTest::newRow("not a boolean") << QByteArray("[audio]\nmuted=loud\n") << false;
    QTest::newRow("commented out") << QByteArray("[audio]\n;muted=true\n") << false;
    // The length is given because the content starts with a zero byte, at which a plain C string
    // would end.
    QTest::newRow("garbage") << QByteArray("\x00\x01[[[=\n", 7) << false;
}

void TestAudio::settings_read_on_start() {
    QFETCH(QByteArray, content);
    QFETCH(bool, muted);
    QVERIFY(Storage::write(SETTINGS, content));
    AudioManager audio;
    QCOMPARE(audio.is_muted(), muted);
    QCOMPARE(audio.master_gain(), muted ? 0.0 : 1.0);
    // Loading must not tidy the file or drop what it could not read.
    QCOMPARE(*Storage::read(SETTINGS), content);
}

void TestAudio::unreadable_settings_are_not_clobbered() {
    // A directory in the file's place cannot be read; switching must not replace it.
    QVERIFY(QDir(_dir->path()).mkdir(SETTINGS));
    AudioManager audio;
    QSignalSpy spy(&audio, &AudioManager::mute_changed);
    audio.set_muted(true);
    // The switch still works for this run and is still signalled, although it could not be saved.
    QVERIFY(audio.is_muted());
    QCOMPARE(spy.count(), 1);
    QVERIFY(QFileInfo(Storage::path(SETTINGS)).isDir());
}

void TestAudio::pool_takes_free_players_then_the_first() {
    AudioManager audio;
    // Fills the pool with clips of 3.6 s, so no player becomes free by itself during the checks
    // that follow.
    for (int i = 0; i < AudioManager::POOL_SIZE; ++i) {
        audio.play_sound(QStringLiteral("levelup"), SLOW);
    }
    QList<PlayerState> before = pool_state(audio);
    for (const PlayerState& p : before) {
        QCOMPARE(p, (PlayerState{true, QStringLiteral("levelup"), float(SLOW)}));
    }

    // All ten busy: the first player is cut short and takes the new clip; the rest go on.
    audio.play_sound(QStringLiteral("eat"), 1.5);
    const QList<PlayerState> after = pool_state(audio);
    // Eat at pitch 1.5 lasts 0.09 / 1.5 = 0.06 s, which is why player 0 is free again well before
    // the slow clips end.
    QCOMPARE(after.at(0), (PlayerState{true, QStringLiteral("eat"), 1.5f}));
    QCOMPARE(after.mid(1), before.mid(1));

    // Once the short clip has ended, its player is the first free one again.
    QTRY_VERIFY(!audio.player_is_playing(0));
    audio.play_sound(QStringLiteral("click"));
    QCOMPARE(audio.player_clip(0), QStringLiteral("click"));
    QCOMPARE(pool_state(audio).mid(1), before.mid(1));
}

void TestAudio::requests_while_muted_or_unknown_touch_nothing() {
    AudioManager audio;
    audio.play_sound(QStringLiteral("levelup"), SLOW);
    audio.play_sound(QStringLiteral("ring"), SLOW);
    const QList<PlayerState> before = pool_state(audio);

    // No clip has this name, so the request must not take a player or cut one off.
    audio.play_sound(QStringLiteral("splash"));
    QCOMPARE(pool_state(audio), before);

    // A sound button that mutes and then clicks is not heard; the mute cut the two sounds off
    // and starts nothing ...
    audio.toggle_mute();
    audio.play_sound(QStringLiteral("click"));
    // Clip and pitch stay on record after the cut; the playing flag is what changes.
    QList<PlayerState> stopped = before;
    for (PlayerState& p : stopped) {
        p.playing = false;
    }
    QCOMPARE(pool_state(audio), stopped);
    // ... one that unmutes and then clicks is, on the first player, which is free again.
    audio.toggle_mute();
    audio.play_sound(QStringLiteral("click"));
    QCOMPARE(audio.player_clip(0), QStringLiteral("click"));
    QCOMPARE(audio.player_pitch(0), 1.0);
    QVERIFY(audio.player_is_playing(0));
    QCOMPARE(pool_state(audio).mid(1), stopped.mid(1));
}

void TestAudio::pitch_is_applied() {
    AudioManager audio;
    // The combo pitch of "eat" is the caller's; the pool passes whatever it is given.
    const QList<double> asked{1.75, 0.85, SLOW, 0.0, -1.0, std::nan("")};
    // Pitches that cannot be played, here zero, negative and not a number, fall back to 1.
    const QList<double> applied{1.75, 0.85, SLOW, 1.0, 1.0, 1.0};
    for (qsizetype i = 0; i < asked.size(); ++i) {
        // The requests follow at once, while the earlier clips still sound, so request i lands on
        // player i. The fastest lasts 0.36 / 1.75 = 0.21 s.
        audio.play_sound(QStringLiteral("levelup"), asked.at(i));
    }
    for (qsizetype i = 0; i < asked.size(); ++i) {
        QCOMPARE(float(audio.player_pitch(int(i))), float(applied.at(i)));
    }
}

void TestAudio::mute_cuts_off_playing_sounds() {
    AudioManager audio;
    QVERIFY(audio.has_output());
    audio.play_sound(QStringLiteral("levelup"));
    audio.play_sound(QStringLiteral("boost"));
    QVERIFY(audio.player_is_playing(0));
    QVERIFY(audio.player_is_playing(1));
    // Muting has to stop the players and not just turn the gain to 0; otherwise the 0.36 s levelup
    // would be heard again after the next line.
    audio.set_muted(true);
    audio.set_muted(false);
    // Nothing that was cut comes back when the sound is on again.
    for (int i = 0; i < audio.player_count(); ++i) {
        QVERIFY2(!audio.player_is_playing(i), qPrintable(QString::number(i)));
    }
}

// Needs no window system: the application object is a QCoreApplication, which is enough for the
// signals and for the waiting in QTRY_VERIFY.
QTEST_GUILESS_MAIN(TestAudio)
#include "test_audio.moc"
