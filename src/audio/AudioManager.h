#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <future>
#include <memory>

namespace gw {

class OpenAlOutput;

// The global sound service: the synthesised effect clips, a fixed pool of players and the
// game-wide mute switch, remembered in the settings file. Without a sound device it keeps the
// flag, the file and the signal, and plays nothing. The device opens and the clips are made on a
// thread of their own, so the first window frame does not wait for them; the first call that
// needs the device collects it.
class AudioManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool is_muted READ is_muted NOTIFY mute_changed)

public:
    static constexpr int POOL_SIZE = 10;
    static constexpr int SAMPLE_RATE = 22050;
    static constexpr const char* SETTINGS_PATH = "fish_settings.cfg";

    explicit AudioManager(QObject* parent = nullptr);
    ~AudioManager() override;

    // Plays one clip; pitch scales the playback rate (so length changes with it). A name
    // without a clip, or any request while muted, does nothing.
    Q_INVOKABLE void play_sound(const QString& name, double pitch = 1.0);
    Q_INVOKABLE bool toggle_mute();
    // Always rewrites the settings file and sends mute_changed, even without a change.
    Q_INVOKABLE void set_muted(bool muted);
    bool is_muted() const { return _is_muted; }

    // Whether a sound device was opened.
    bool has_output() const;
    // The pool as the device reports it, for diagnostics; 0, false or empty without a device.
    int player_count() const;
    bool player_is_playing(int player) const;
    QString player_clip(int player) const;
    double player_pitch(int player) const;
    double master_gain() const;

Q_SIGNALS:
    void mute_changed(bool muted);

private:
    struct Device {
        std::unique_ptr<OpenAlOutput> output;
        QHash<QString, unsigned> clips;
    };
    static Device _open_device();
    OpenAlOutput& _device() const;
    void _apply_master();

    mutable std::future<Device> _opening;
    mutable Device _ready;
    bool _is_muted = false;
};

} // namespace gw
