#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace gw {

// The native companion plugin as every caller sees it. An Android build would install a
// JNI-backed subclass wrapping the platform's plugin (docs/android.md); the desktop build installs
// none, so callers take their fallback.
// Calls and signals happen on the main thread. Callers check has_method() before the optional
// calls (signOut, requestFcmToken and the launch getters), because older plugins lack them.
class NativePlugin : public QObject {
    Q_OBJECT

public:
    static constexpr QLatin1StringView SINGLETON_NAME{"GoogleAuthPlugin"};

    static constexpr QLatin1StringView INIT_AD_MOB{"initAdMob"};
    static constexpr QLatin1StringView SHOW_REWARDED_AD{"showRewardedAd"};
    static constexpr QLatin1StringView SIGN_IN{"signIn"};
    static constexpr QLatin1StringView SIGN_OUT{"signOut"};
    static constexpr QLatin1StringView REQUEST_FCM_TOKEN{"requestFcmToken"};
    static constexpr QLatin1StringView GET_LAUNCH_NOTIFICATION_ACTION{
        "getLaunchNotificationAction"};
    static constexpr QLatin1StringView GET_LAUNCH_NOTIFICATION_ROOM_ID{
        "getLaunchNotificationRoomId"};

    using QObject::QObject;

    // Whether the plugin offers the named method.
    virtual bool has_method(const QString& name) const = 0;

    virtual void initAdMob(const QString& rewarded_unit_id,
                           const QString& interstitial_unit_id) = 0;
    // Exactly one of rewarded_ad_completed / rewarded_ad_failed follows.
    virtual void showRewardedAd(const QString& rewarded_unit_id) = 0;
    // login_success or login_failed follows.
    virtual void signIn(const QString& web_client_id) = 0;
    virtual void signOut() = 0;
    // fcm_token_received follows, possibly much later.
    virtual void requestFcmToken() = 0;
    // Empty when the app was not opened from a notification.
    virtual QString getLaunchNotificationAction() = 0;
    virtual QString getLaunchNotificationRoomId() = 0;

Q_SIGNALS:
    void rewarded_ad_completed();
    void rewarded_ad_failed(const QString& reason);
    void login_success(const QString& id_token, const QString& email, const QString& display_name);
    void login_failed(const QString& message);
    void fcm_token_received(const QString& token);
    void notification_action_triggered(const QString& action, const QString& room_id);
};

// Answers "does the plugin singleton exist at this moment?". The platform's start-up installs
// the plugin where one exists; the process-wide host of a desktop build stays empty. Services
// take a host so tests can hand them their own.
class NativePluginHost {
public:
    static NativePluginHost& instance();

    // The plugin, or nullptr when none exists (desktop, or the plugin was destroyed).
    NativePlugin* get_singleton() const { return _plugin.data(); }
    bool has_singleton() const { return !_plugin.isNull(); }
    // Whether the plugin exists and offers the method.
    bool offers(const QString& method) const;

    void set_singleton(NativePlugin* plugin) { _plugin = plugin; }

private:
    QPointer<NativePlugin> _plugin;
};

} // namespace gw
