/*
 * Resolves the setting in force into a graphics level and render scale, and keeps the settings
 * file in step. A run-only setting takes precedence over the stored one, and each level query goes
 * through that choice. Under the automatic setting, frame intervals feed the controller, whose
 * good rung is written back with the current renderer's name. The renderer should therefore be set
 * before measuring begins, or the rung is stored under the wrong name.
 */
#include "ocean/GraphicsQuality.h"

#include "audio/AudioManager.h"
#include "audio/IniFile.h"

#include <cmath>

namespace gw {

namespace {

const QByteArray KEY_SETTING("quality");
const QByteArray KEY_LEVEL("auto_level");
const QByteArray KEY_SCALE("auto_scale");
const QByteArray KEY_DEVICE("auto_device");

// The graphics keys share the file of the sound switch.
QString settings_file() {
    return QString::fromLatin1(AudioManager::SETTINGS_PATH);
}

std::optional<QByteArray> stored(const QByteArray& key) {
    return IniFile::load(settings_file(), GraphicsQuality::SECTION, key);
}

// The ladder rung of a stored level and scale; -1 when they name none.
int rung_of(const std::optional<QByteArray>& level, const std::optional<QByteArray>& scale) {
    // Both values must be present and readable, since a level alone may not single out a rung.
    if (!level || !scale) {
        return -1;
    }
    const auto l = graphics_level_from_name(QString::fromUtf8(*level));
    bool ok = false;
    const double s = scale->toDouble(&ok);
    if (!l || !ok) {
        return -1;
    }
    for (std::size_t i = 0; i < QualityController::LADDER.size(); ++i) {
        const auto& rung = QualityController::LADDER[i];
        // Scales are stored with two decimals, so an exact match could fail: 0.667 would come back
        // as 0.67, which is 0.003 off and still matches.
        if (rung.level == *l && std::abs(rung.scale - s) < 0.005) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

GraphicsQuality::GraphicsQuality(bool phone, QObject* parent)
    : QObject(parent)
    , _phone(phone)
    , _controller(phone ? QualityController::LOWEST : 0) {
    if (const auto s = stored(KEY_SETTING)) {
        _setting = setting_from_name(QString::fromUtf8(*s)).value_or(Setting::Auto);
    }
    // The remembered rung is used before the renderer is known; set_device drops it later if the
    // names differ.
    _stored_good = rung_of(stored(KEY_LEVEL), stored(KEY_SCALE));
    _stored_device = QString::fromUtf8(stored(KEY_DEVICE).value_or(QByteArray()));
    if (_stored_good >= 0) {
        _controller = QualityController(_stored_good);
    }
}

int GraphicsQuality::_default_rung() const {
    return _phone ? QualityController::LOWEST : 0;
}

QString GraphicsQuality::setting_name(Setting setting) {
    switch (setting) {
    case Setting::Auto:
        return QStringLiteral("auto");
    case Setting::High:
        return graphics_level_name(GraphicsLevel::High);
    case Setting::Medium:
        return graphics_level_name(GraphicsLevel::Medium);
    case Setting::Low:
        return graphics_level_name(GraphicsLevel::Low);
    }
    // Reached only by a value outside the enum, which reads as automatic.
    return QStringLiteral("auto");
}

std::optional<GraphicsQuality::Setting> GraphicsQuality::setting_from_name(QStringView name) {
    for (const Setting s : {Setting::Auto, Setting::High, Setting::Medium, Setting::Low}) {
        if (name.compare(setting_name(s), Qt::CaseInsensitive) == 0) {
            return s;
        }
    }
    return std::nullopt;
}

std::optional<GraphicsQuality::Setting> GraphicsQuality::from_command_line(const QStringList& args,
                                                                           QString* problem) {
    const QString flag = QStringLiteral("--quality");
    // The last flag wins, as the loop runs to the end. A flag with nothing after it gives an empty
    // value, not an absent one, so it is still looked up as a name.
    std::optional<QString> value;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == flag) {
            value = i + 1 < args.size() ? args[i + 1] : QString();
        } else if (args[i].startsWith(flag + QLatin1Char('='))) {
            value = args[i].mid(flag.size() + 1);
        }
    }
    if (!value) {
        return std::nullopt;
    }
    const auto setting = setting_from_name(*value);
    // The caller may pass null for the problem text; the result is empty either way.
    if (!setting && problem) {
        *problem = QStringLiteral("[GraphicsQuality] Ignoring --quality \"%1\": not one of auto, "
                                  "high, medium, low")
                       .arg(*value);
    }
    return setting;
}

GraphicsLevel GraphicsQuality::current_level() const {
    switch (setting()) {
    case Setting::Auto:
        return _controller.current().level;
    case Setting::High:
        return GraphicsLevel::High;
    case Setting::Medium:
        return GraphicsLevel::Medium;
    case Setting::Low:
        return GraphicsLevel::Low;
    }
    return GraphicsLevel::High;
}

// In automatic mode the scale comes from the controller's rung, because the switches know only the
// level and not the rung's own scale.
double GraphicsQuality::render_scale() const {
    return setting() == Setting::Auto ? _controller.current().scale : switches().render_scale;
}

void GraphicsQuality::set_setting(Setting setting) {
    // This is the setting in force, run override included. With High stored and Low set for the
    // run, choosing High still signals a change, while choosing Low stores it silently.
    const Setting before = this->setting();
    _setting = setting;
    _run_setting.reset();
    IniFile::store(settings_file(), SECTION, {{KEY_SETTING, setting_name(setting).toUtf8()}});
    _controller.restart();
    if (before != setting) {
        Q_EMIT setting_changed();
        Q_EMIT changed();
    }
}

// Steps on from the setting in force, so cycling during a run override stores the successor of the
// override and ends it.
void GraphicsQuality::cycle_setting() {
    switch (setting()) {
    case Setting::Auto:
        set_setting(Setting::High);
        break;
    case Setting::High:
        set_setting(Setting::Medium);
        break;
    case Setting::Medium:
        set_setting(Setting::Low);
        break;
    case Setting::Low:
        set_setting(Setting::Auto);
        break;
    }
}

void GraphicsQuality::set_run_setting(Setting setting) {
    const Setting before = this->setting();
    _run_setting = setting;
    if (before != setting) {
        Q_EMIT setting_changed();
        Q_EMIT changed();
    }
}

void GraphicsQuality::set_device(const QString& renderer) {
    _device = renderer;
    // A rung found good on another renderer says nothing about this one.
    if (_stored_good >= 0 && _stored_device != renderer) {
        // Clearing the rung also lets the next good rung be stored under the new renderer, even if
        // it is the same rung as before.
        _stored_good = -1;
        if (_controller.rung() != _default_rung()) {
            _controller = QualityController(_default_rung());
            // A fixed setting does not read the controller, so its level and scale stay as they
            // were and need no signal.
            if (setting() == Setting::Auto) {
                Q_EMIT changed();
            }
        }
    }
}

void GraphicsQuality::set_measuring(bool on) {
    // Writing the same value again must not restart the controller, or a repeated write would
    // throw away its progress.
    if (_measuring == on) {
        return;
    }
    _measuring = on;
    _controller.restart();
    Q_EMIT measuring_changed();
}

void GraphicsQuality::add_frame_interval(double seconds) {
    if (!_measuring || setting() != Setting::Auto) {
        return;
    }
    const bool stepped = _controller.add_frame(seconds);
    // Comparing with the last stored rung keeps the file from being written on every frame.
    // Storing is separate from stepping, as the good rung can change without a change of level or
    // scale.
    if (_controller.good_rung() != _stored_good) {
        _store_good_rung();
    }
    if (stepped) {
        Q_EMIT changed();
    }
}

// Stores the rung by level name and scale, not by index, so rung_of can search the ladder for it
// at the next start. The renderer goes with it because set_device compares the two.
void GraphicsQuality::_store_good_rung() {
    _stored_good = _controller.good_rung();
    _stored_device = _device;
    const auto& rung = QualityController::LADDER[static_cast<std::size_t>(_stored_good)];
    IniFile::store(settings_file(), SECTION,
                   {{KEY_LEVEL, graphics_level_name(rung.level).toUtf8()},
                    {KEY_SCALE, QByteArray::number(rung.scale, 'f', 2)},
                    {KEY_DEVICE, _device.toUtf8()}});
}

} // namespace gw
