#include "audio/AudioManager.h"

#include "audio/ClipSynth.h"
#include "audio/IniFile.h"
#include "audio/OpenAlOutput.h"
#include "core/Storage.h"

#include <QDebug>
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
    , _output(std::make_unique<OpenAlOutput>(POOL_SIZE)) {
    if (!_output->is_open()) {
        static bool told = false;
        if (!told) {
            told = true;
            qInfo().noquote() << "[AudioManager] No audio device; sound is off";
        }
    }
    for (const QString& name : ClipSynth::names()) {
        const unsigned clip = _output->add_clip(ClipSynth::synthesize(name), SAMPLE_RATE);
        if (clip != 0) {
            _clips.insert(name, clip);
        }
    }
    if (const auto content = Storage::read(settings_file())) {
        _is_muted = IniFile::to_bool(IniFile::parse(*content).value(SECTION, KEY), false);
    }
    _apply_master();
}

AudioManager::~AudioManager() = default;

void AudioManager::_apply_master() {
    _output->set_master_gain(_is_muted ? 0.0f : 1.0f);
}

void AudioManager::play_sound(const QString& name, double pitch) {
    if (_is_muted) {
        return;
    }
    const auto it = _clips.constFind(name);
    if (it == _clips.constEnd()) {
        return;
    }
    // The device rejects a pitch that is not a positive number; such a request plays unscaled.
    const float rate = std::isfinite(pitch) && pitch > 0.0 ? float(pitch) : 1.0f;
    int player = 0;
    for (int i = 0; i < _output->player_count(); ++i) {
        if (!_output->is_playing(i)) {
            player = i;
            break;
        }
    }
    _output->start(player, it.value(), rate);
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
        _output->stop_all();
    }
    const std::optional<QByteArray> content = Storage::read(settings_file());
    // A file that exists but cannot be read is left alone: rewriting it from nothing would drop
    // every other section it holds. Like a failed write, this is silent and the state holds.
    if (content || !Storage::exists(settings_file())) {
        IniFile file = IniFile::parse(content.value_or(QByteArray()));
        file.set_value(SECTION, KEY, muted ? QByteArray("true") : QByteArray("false"));
        Storage::write(settings_file(), file.serialize());
    }
    Q_EMIT mute_changed(_is_muted);
}

bool AudioManager::has_output() const {
    return _output->is_open();
}

int AudioManager::player_count() const {
    return _output->player_count();
}

bool AudioManager::player_is_playing(int player) const {
    return _output->is_playing(player);
}

QString AudioManager::player_clip(int player) const {
    const unsigned clip = _output->clip_of(player);
    return clip == 0 ? QString() : _clips.key(clip);
}

double AudioManager::player_pitch(int player) const {
    return _output->pitch_of(player);
}

double AudioManager::master_gain() const {
    return _output->master_gain();
}

} // namespace gw
