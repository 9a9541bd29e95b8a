#pragma once

#include "render/GraphicsLevel.h"
#include "render/QualityController.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace gw {

// The player's graphics setting (automatic, high, medium, low) and what it means right now: the
// level's switches and the 3D view's render scale, as properties the ocean's layouts bind. The
// setting lives in the settings file beside the sound switch ([graphics] quality). The automatic
// setting runs a QualityController on the window's frame intervals while a 3D ocean is shown
// (`measuring`), and remembers the rung it last found good, with the renderer it was found on,
// so the next start begins there.
class GraphicsQuality : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The run's graphics quality is the context property GraphicsQuality")
    Q_PROPERTY(QString setting READ setting_name NOTIFY setting_changed)
    Q_PROPERTY(QString level READ level_name NOTIFY changed)
    Q_PROPERTY(double render_scale READ render_scale NOTIFY changed)
    Q_PROPERTY(bool msaa READ msaa NOTIFY changed)
    Q_PROPERTY(bool sun_shadow READ sun_shadow NOTIFY changed)
    Q_PROPERTY(int shadow_map_size READ shadow_map_size NOTIFY changed)
    Q_PROPERTY(bool glow_pass READ glow_pass NOTIFY changed)
    Q_PROPERTY(bool lambert READ lambert NOTIFY changed)
    Q_PROPERTY(double glow_emission READ glow_emission NOTIFY changed)
    Q_PROPERTY(bool measuring READ measuring WRITE set_measuring NOTIFY measuring_changed)

public:
    enum class Setting { Auto, High, Medium, Low };
    static constexpr const char* SECTION = "graphics";

    // Reads the settings file. A phone with nothing remembered starts the automatic setting at
    // the cheapest rung, a desktop at the richest.
    explicit GraphicsQuality(bool phone, QObject* parent = nullptr);

    Setting setting() const { return _run_setting.value_or(_setting); }
    // The player's choice: stored, and in force at once.
    void set_setting(Setting setting);
    // Automatic, high, medium, low, then automatic again.
    Q_INVOKABLE void cycle_setting();
    // `--quality` for this run only; nothing is stored.
    void set_run_setting(Setting setting);

    static QString setting_name(Setting setting);
    static std::optional<Setting> setting_from_name(QStringView name);
    // `--quality auto|high|medium|low` (or `--quality=...`): the setting, or nothing when absent.
    // A value that is not one of them sets `problem` and gives nothing.
    static std::optional<Setting> from_command_line(const QStringList& args, QString* problem);

    // The renderer the window draws with. A rung remembered on another one is not used.
    void set_device(const QString& renderer);
    QString device() const { return _device; }

    // One frame interval of the window, in seconds.
    void add_frame_interval(double seconds);

    bool measuring() const { return _measuring; }
    void set_measuring(bool on);

    GraphicsLevel current_level() const;
    GraphicsSwitches switches() const { return graphics_switches(current_level()); }
    const QualityController& controller() const { return _controller; }

    QString setting_name() const { return setting_name(setting()); }
    QString level_name() const { return graphics_level_name(current_level()); }
    double render_scale() const;
    bool msaa() const { return switches().msaa; }
    bool sun_shadow() const { return switches().sun_shadow; }
    int shadow_map_size() const { return switches().shadow_map_size; }
    bool glow_pass() const { return switches().glow_pass; }
    bool lambert() const { return switches().lambert; }
    double glow_emission() const { return switches().glow_emission; }

Q_SIGNALS:
    void changed();
    void setting_changed();
    void measuring_changed();

private:
    int _default_rung() const;
    void _store_good_rung();

    bool _phone = false;
    Setting _setting = Setting::Auto;
    std::optional<Setting> _run_setting;
    QualityController _controller;
    int _stored_good = -1;
    QString _stored_device;
    QString _device;
    bool _measuring = false;
};

} // namespace gw
