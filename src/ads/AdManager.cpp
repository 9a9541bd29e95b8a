/*
 * Decides how a reward request is answered and passes the result to the caller's callback.
 * Depending on the mode, a request is granted at once, sent to the native plugin and kept in
 * _pending until a plugin signal arrives, or given to a SimulatedAd that carries its own copy of
 * the request. So one plugin request can wait at a time, while several simulated ads may run side
 * by side.
 */
#include "ads/AdManager.h"

#include "ads/OneShotScheduler.h"
#include "ads/SimulatedAd.h"
#include "platform/NativePlugin.h"

#include <QDebug>

#ifndef GILLWICK_AD_MODE
#define GILLWICK_AD_MODE 1
#endif
#ifndef GILLWICK_AD_REWARDED_ID
#define GILLWICK_AD_REWARDED_ID ""
#endif
#ifndef GILLWICK_AD_INTERSTITIAL_ID
#define GILLWICK_AD_INTERSTITIAL_ID ""
#endif

namespace gw {

AdSettings AdSettings::from_build() {
    AdSettings s;
    const int mode = GILLWICK_AD_MODE;
    // Any other number, such as 7, is not cast and leaves the struct's default, TEST_ADS.
    if (mode == 0 || mode == 2) {
        s.mode = static_cast<AdMobMode>(mode);
    }
    const QString rewarded = QString::fromUtf8(GILLWICK_AD_REWARDED_ID);
    const QString interstitial = QString::fromUtf8(GILLWICK_AD_INTERSTITIAL_ID);
    if (!rewarded.isEmpty()) {
        s.rewarded_id = rewarded;
    }
    if (!interstitial.isEmpty()) {
        s.interstitial_id = interstitial;
    }
    return s;
}

// A null scheduler selects the shared Qt one. One passed in is held by reference, like plugins and
// lang, so it must outlive the manager.
AdManager::AdManager(NativePluginHost& plugins, const LocalizationManager& lang,
                     AdSettings settings, OneShotScheduler* scheduler, QObject* parent)
    : QObject(parent)
    , _plugins(plugins)
    , _lang(lang)
    , _settings(std::move(settings))
    , _scheduler(scheduler ? *scheduler : QtOneShotScheduler::instance()) {
    _bind_plugin();
}

AdManager::~AdManager() = default;

void AdManager::_bind_plugin() {
    NativePlugin* plugin = _plugins.get_singleton();
    if (!plugin) {
        return;
    }
    _plugin = plugin;
    // _connected_plugin turns null when its plugin is destroyed, so a replacement gets past this
    // check and is connected.
    if (_connected_plugin == plugin) {
        return;
    }
    _connected_plugin = plugin;
    connect(plugin, &NativePlugin::rewarded_ad_completed, this,
            &AdManager::_on_rewarded_ad_completed, Qt::UniqueConnection);
    connect(plugin, &NativePlugin::rewarded_ad_failed, this, &AdManager::_on_rewarded_ad_failed,
            Qt::UniqueConnection);
}

void AdManager::start() {
    if (_settings.mode == AdMobMode::DISABLED) {
        return;
    }
    _bind_plugin();
    if (_plugin) {
        _plugin->initAdMob(_settings.rewarded_id, _settings.interstitial_id);
    }
    Q_EMIT ads_initialized();
}

void AdManager::show_rewarded_ad(QObject* owner, RewardCallback callback,
                                 const QString& context_title) {
    qInfo().noquote() << "[AdManager] Requesting rewarded video ad...";
    _bind_plugin();
    // has_owner is stored apart because a QPointer to a destroyed owner reads null, just as it
    // does when no owner was given.
    Pending request{std::move(callback), owner, owner != nullptr};

    switch (_settings.mode) {
    case AdMobMode::DISABLED:
        qInfo().noquote() << "[AdManager] Ads disabled -> direct grant";
        if (request.callback && (!request.has_owner || request.owner)) {
            request.callback(true);
        }
        return;
    case AdMobMode::PRODUCTION:
        if (_plugin) {
            // A request still pending is replaced and never answered.
            _pending = std::move(request);
            // The request is stored before this call, so a signal sent during the call already
            // finds it.
            _plugin->showRewardedAd(_settings.rewarded_id);
            return;
        }
        // Production without a plugin falls through to the simulated ad, so the caller still gets
        // an answer.
        break;
    case AdMobMode::TEST_ADS:
        break;
    }
    _show_simulated_ad(std::move(request), context_title);
}

void AdManager::_on_rewarded_ad_completed() {
    Q_EMIT rewarded_video_completed();
    _answer_pending(true);
}

void AdManager::_on_rewarded_ad_failed(const QString& reason) {
    qInfo().noquote() << QStringLiteral("[AdManager] Rewarded ad failed: ") + reason;
    Q_EMIT rewarded_video_failed();
    _answer_pending(false);
}

void AdManager::_answer_pending(bool granted) {
    if (!_pending) {
        return;
    }
    // Taken out and cleared before the callback runs, so a callback that asks for another ad does
    // not have its new request wiped.
    Pending p = std::move(*_pending);
    _pending.reset();
    // A requester that is gone gets nothing; the signal has been sent all the same.
    if (p.callback && (!p.has_owner || p.owner)) {
        p.callback(granted);
    }
}

void AdManager::_show_simulated_ad(Pending request, const QString& context_title) {
    // Parented to the service so the card outlives a change of screen.
    auto* ad = new SimulatedAd(_lang, _scheduler, context_title, this);
    _simulated.append(ad);
    connect(ad, &SimulatedAd::finished, this, [this, ad, request](bool granted) {
        _simulated.removeAll(ad);
        Q_EMIT simulated_ads_changed();
        // The ad is still emitting finished here, so it must not be deleted directly.
        ad->deleteLater();
        if (request.callback && (!request.has_owner || request.owner)) {
            request.callback(granted);
        }
    });
    ad->start();
    Q_EMIT simulated_ads_changed();
}

void AdManager::show_interstitial_ad() {
    if (_settings.mode == AdMobMode::DISABLED) {
        return;
    }
    matches_played_counter += 1;
    // With the interval at 2, the first call only counts to 1; the second reaches 2, resets the
    // counter and logs.
    if (matches_played_counter >= interstitial_interval) {
        matches_played_counter = 0;
        qInfo().noquote() << "[AdManager] Interstitial ad shown";
    }
}

QList<QObject*> AdManager::simulated_ads() const {
    QList<QObject*> out;
    for (const QPointer<SimulatedAd>& ad : _simulated) {
        if (ad) {
            out.append(ad.data());
        }
    }
    return out;
}

} // namespace gw
