#include "audio/AudioManager.h"

#include "audio/ClipSynth.h"
#include "audio/IniFile.h"
#include "audio/OpenAlOutput.h"

#include <QDebug>
#include <atomic>
#include <cmath>

namespace gw {
namespace {

const QByteArray SECTION("audio");
const QByteArray KEY("muted");

QString settings_file() {
    return QString::fromLatin1(AudioManager::SETTINGS_PATH);
}

} // namespace

AudioManager::AudioManager(QObject* parent)
    : QObject(parent)
    , _opening(std::async(std::launch::async, &AudioManager::_open_device)) {
    _is_muted = IniFile::to_bool(IniFile::load(settings_file(), SECTION, KEY), false);
}

AudioManager::Device AudioManager::_open_device() {
    Device d;
    d.output = std::make_unique<OpenAlOutput>(POOL_SIZE);
    if (!d.output->is_open()) {
        static std::atomic_bool told = false;
        if (!told.exchange(true)) {
            qInfo().noquote() << "[AudioManager] No audio device; sound is off";
        }
    }
    for (const QString& name : ClipSynth::names()) {
        const unsigned clip = d.output->add_clip(ClipSynth::synthesize(name), SAMPLE_RATE);
        if (clip != 0) {
            d.clips.insert(name, clip);
        }
    }
    return d;
}

OpenAlOutput& AudioManager::_device() const {
    if (_opening.valid()) {
        _ready = _opening.get();
        _ready.output->set_master_gain(_is_muted ? 0.0f : 1.0f);
    }
    return *_ready.output;
}

AudioManager::~AudioManager() {
    // The device closes on this thread, after the opening thread is done with it.
    _device();
}

void AudioManager::_apply_master() {
    _device().set_master_gain(_is_muted ? 0.0f : 1.0f);
}

void AudioManager::play_sound(const QString& name, double pitch) {
    if (_is_muted) {
        return;
    }
    OpenAlOutput& output = _device();
    const auto it = _ready.clips.constFind(name);
    if (it == _ready.clips.constEnd()) {
        return;
    }
    // The device rejects a pitch that is not a positive number; such a request plays unscaled.
    const float rate = std::isfinite(pitch) && pitch > 0.0 ? float(pitch) : 1.0f;
    int player = 0;
    for (int i = 0; i < output.player_count(); ++i) {
        if (!output.is_playing(i)) {
            player = i;
            break;
        }
    }
    output.start(player, it.value(), rate);
}

bool AudioManager::toggle_mute() {
    set_muted(!_is_muted);
    return _is_muted;
}

void AudioManager::set_muted(bool muted) {
    _is_muted = muted;
    _apply_master();
    // A sound already playing is cut off, not just made silent: unmuting must not bring back
    // the rest of a clip that was still running.
    if (muted) {
        _device().stop_all();
    }
    // A file that cannot be read or written stays as it is; the state holds all the same.
    IniFile::store(settings_file(), SECTION,
                   {{KEY, muted ? QByteArrayLiteral("true") : QByteArrayLiteral("false")}});
    Q_EMIT mute_changed(_is_muted);
}

bool AudioManager::has_output() const {
    return _device().is_open();
}

int AudioManager::player_count() const {
    return _device().player_count();
}

bool AudioManager::player_is_playing(int player) const {
    return _device().is_playing(player);
}

QString AudioManager::player_clip(int player) const {
    const unsigned clip = _device().clip_of(player);
    return clip == 0 ? QString() : _ready.clips.key(clip);
}

double AudioManager::player_pitch(int player) const {
    return _device().pitch_of(player);
}

double AudioManager::master_gain() const {
    return _device().master_gain();
}

} // namespace gw
