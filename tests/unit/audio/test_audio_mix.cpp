#include "audio/AudioManager.h"
#include "core/Storage.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cstring>

using namespace gw;

namespace {

// The mix as written by the device: one level (0..1) per sample, all channels in turn.
struct Mix {
    QList<float> levels;
    int channels = 0;
    int rate = 0;
};

Mix read_wav(const QString& path) {
    Mix mix;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return mix;
    }
    const QByteArray b = f.readAll();
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE") {
        return mix;
    }
    int bits = 0;
    for (qsizetype at = 12; at + 8 <= b.size();) {
        const QByteArray id = b.mid(at, 4);
        const qsizetype size = qFromLittleEndian<quint32>(b.constData() + at + 4);
        const char* body = b.constData() + at + 8;
        const qsizetype avail = std::min(size, b.size() - at - 8);
        if (id == "fmt " && avail >= 16) {
            mix.channels = qFromLittleEndian<quint16>(body + 2);
            mix.rate = int(qFromLittleEndian<quint32>(body + 4));
            bits = qFromLittleEndian<quint16>(body + 14);
        } else if (id == "data" && bits == 16) {
            for (qsizetype i = 0; i + 2 <= avail; i += 2) {
                mix.levels.append(std::abs(qFromLittleEndian<qint16>(body + i)) / 32768.0f);
            }
        } else if (id == "data" && bits == 32) {
            for (qsizetype i = 0; i + 4 <= avail; i += 4) {
                const quint32 raw = qFromLittleEndian<quint32>(body + i);
                float v = 0.0f;
                std::memcpy(&v, &raw, sizeof v);
                mix.levels.append(std::abs(v));
            }
        }
        at += 8 + size + (size & 1);
    }
    return mix;
}

float peak(const QList<float>& levels, qsizetype from, qsizetype to) {
    float p = 0.0f;
    for (qsizetype i = std::max<qsizetype>(0, from); i < std::min(to, levels.size()); ++i) {
        p = std::max(p, levels.at(i));
    }
    return p;
}

} // namespace

// Drives the real output into a WAV file and listens to it.
class TestAudioMix : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void muting_cuts_off_a_playing_sound();
};

void TestAudioMix::muting_cuts_off_a_playing_sound() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString wav = dir.filePath(QStringLiteral("mix.wav"));
    const QString conf = dir.filePath(QStringLiteral("alsoft.ini"));
    QFile ini(conf);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[general]\nchannels=mono\nsample-type=int16\nfrequency=22050\ndither=false\n[wave]"
              "\nfile=" +
              wav.toUtf8() + "\n");
    ini.close();
    qputenv("ALSOFT_DRIVERS", "wave");
    qputenv("ALSOFT_CONF", conf.toUtf8());
    Storage::set_data_dir(dir.path());

    {
        AudioManager audio;
        QVERIFY(audio.has_output());
        // Slowed down the level-up clip lasts 3.6 s: it is still sounding when the mute comes.
        audio.play_sound(QStringLiteral("levelup"), 0.1);
        QTest::qWait(400);
        QVERIFY(audio.player_is_playing(0));
        audio.set_muted(true);
        QVERIFY(!audio.player_is_playing(0)); // cut off, not only made silent
        audio.play_sound(QStringLiteral("click"));
        QTest::qWait(100);
        // Sound on again while the clip would still have 3 s to run: nothing of it comes back.
        audio.set_muted(false);
        QTest::qWait(400);
    }

    const Mix mix = read_wav(wav);
    QVERIFY(mix.channels >= 1 && mix.rate > 0);
    const qsizetype per_second = qsizetype(mix.channels) * mix.rate;
    // Well over a second of mix: 0.4 s of sound, then 0.5 s of silence, muted and unmuted.
    QVERIFY2(mix.levels.size() > per_second * 8 / 10,
             qPrintable(QString::number(mix.levels.size())));
    QVERIFY2(peak(mix.levels, 0, mix.levels.size()) > 0.05f, "the sound never reached the mix");
    // The last 0.25 s were mixed at least 0.15 s after the unmute.
    const float tail = peak(mix.levels, mix.levels.size() - per_second / 4, mix.levels.size());
    QVERIFY2(tail < 1e-3f, qPrintable(QString::number(tail)));
    Storage::set_data_dir({});
}

QTEST_GUILESS_MAIN(TestAudioMix)
#include "test_audio_mix.moc"
