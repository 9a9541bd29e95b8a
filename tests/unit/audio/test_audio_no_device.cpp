#include "audio/AudioManager.h"
#include "core/Storage.h"

#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace gw;

namespace {

QStringList g_messages;
QMutex g_messages_lock;

// The device opens on a thread of the service's own, so the notice may come from there.
void capture(QtMsgType, const QMessageLogContext&, const QString& msg) {
    const QMutexLocker hold(&g_messages_lock);
    g_messages.append(msg);
}

} // namespace

// Without a sound device the service keeps its flag, file and signal and plays nothing.
class TestAudioNoDevice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void works_without_a_device();
};

void TestAudioNoDevice::works_without_a_device() {
    // No driver of this name exists, so opening the default device fails as on a bare machine.
    qputenv("ALSOFT_DRIVERS", "no-such-driver");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Storage::set_data_dir(dir.path());

    const QtMessageHandler previous = qInstallMessageHandler(capture);
    auto first = std::make_unique<AudioManager>();
    auto second = std::make_unique<AudioManager>();
    // Asking waits for each device to be opened (or not).
    QVERIFY(!first->has_output());
    QVERIFY(!second->has_output());
    qInstallMessageHandler(previous);
    QCOMPARE(g_messages.filter(QStringLiteral("[AudioManager]")).size(), 1);
    QCOMPARE(g_messages.filter(QStringLiteral("[AudioManager]")).first(),
             QStringLiteral("[AudioManager] No audio device; sound is off"));

    AudioManager& audio = *first;
    QVERIFY(!audio.has_output());
    QCOMPARE(audio.player_count(), 0);
    audio.play_sound(QStringLiteral("eat"), 1.2); // quietly nothing
    QVERIFY(!audio.player_is_playing(0));

    QSignalSpy spy(&audio, &AudioManager::mute_changed);
    QCOMPARE(audio.toggle_mute(), true);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(*Storage::read(QString::fromLatin1(AudioManager::SETTINGS_PATH)),
             QByteArray("[audio]\nmuted=true\n"));
    QVERIFY(AudioManager().is_muted());
    Storage::set_data_dir({});
}

QTEST_GUILESS_MAIN(TestAudioNoDevice)
#include "test_audio_no_device.moc"
