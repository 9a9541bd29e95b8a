#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

namespace gw {

class LocalizationManager;
class NativePlugin;
class NativePluginHost;
class OneShotScheduler;
class SimulatedAd;

enum class AdMobMode { DISABLED = 0, TEST_ADS = 1, PRODUCTION = 2 };

// The ad mode and unit identifiers, fixed for the run. The defaults are the ad network's
// published sample units for test ads; a build sets its own through the CMake cache.
struct AdSettings {
    static constexpr const char* GOOGLE_TEST_REWARDED_ID = "ca-app-pub-3940256099942544/5224354917";
    static constexpr const char* GOOGLE_TEST_INTERSTITIAL_ID =
        "ca-app-pub-3940256099942544/1033173712";

    AdMobMode mode = AdMobMode::TEST_ADS;
    QString rewarded_id = QString::fromLatin1(GOOGLE_TEST_REWARDED_ID);
    QString interstitial_id = QString::fromLatin1(GOOGLE_TEST_INTERSTITIAL_ID);

    // The values fixed in this build.
    static AdSettings from_build();
};

// The global ad service: answers "was the reward earned?" through the native plugin's ads in
// production, or through the game's own simulated ad, and counts matches toward interstitials.
// Simulated ads are exposed as `simulated_ads` for the overlay on the window's top layer.
class AdManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<QObject*> simulated_ads READ simulated_ads NOTIFY simulated_ads_changed)

public:
    using RewardCallback = std::function<void(bool reward_granted)>;

    // Binds the plugin; start() then runs the ad start-up step.
    AdManager(NativePluginHost& plugins, const LocalizationManager& lang,
              AdSettings settings = AdSettings::from_build(), OneShotScheduler* scheduler = nullptr,
              QObject* parent = nullptr);
    ~AdManager() override;

    AdMobMode current_mode() const { return _settings.mode; }
    QString rewarded_id() const { return _settings.rewarded_id; }
    QString interstitial_id() const { return _settings.interstitial_id; }
    bool plugin_found() const { return !_plugin.isNull(); }

    qint64 matches_played_counter = 0;
    qint64 interstitial_interval = 2;

    // Unless ads are disabled: binds again, initialises the plugin's ads and sends
    // ads_initialized (also without a plugin).
    void start();

    // Answers the callback exactly once, unless a later production request replaces it. The
    // answer is dropped when `owner` (if given) is gone by then.
    void show_rewarded_ad(QObject* owner, RewardCallback callback,
                          const QString& context_title = {});
    void show_interstitial_ad();

    QList<QObject*> simulated_ads() const;

Q_SIGNALS:
    void ads_initialized();
    void rewarded_video_completed();
    void rewarded_video_failed();
    void simulated_ads_changed();

private:
    struct Pending {
        RewardCallback callback;
        QPointer<QObject> owner;
        bool has_owner = false;
    };

    void _bind_plugin();
    void _on_rewarded_ad_completed();
    void _on_rewarded_ad_failed(const QString& reason);
    void _answer_pending(bool granted);
    void _show_simulated_ad(Pending request, const QString& context_title);

    NativePluginHost& _plugins;
    const LocalizationManager& _lang;
    AdSettings _settings;
    OneShotScheduler& _scheduler;
    QPointer<NativePlugin> _plugin;
    // The plugin whose signals are connected, so a rebind never connects twice.
    QPointer<NativePlugin> _connected_plugin;
    std::optional<Pending> _pending;
    QList<QPointer<SimulatedAd>> _simulated;
};

} // namespace gw
