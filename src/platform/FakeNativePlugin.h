#pragma once

#include "platform/NativePlugin.h"

#include <QSet>
#include <QStringList>
#include <optional>

namespace gw {

// A plugin for tests: records every call and answers with scripted signals, emitted on the main
// thread from the event loop (never from inside the call), as the real plugin does.
class FakeNativePlugin : public NativePlugin {
    Q_OBJECT

public:
    explicit FakeNativePlugin(QObject* parent = nullptr);

    // Calls in order, as "method" or "method:arg1,arg2".
    QStringList calls;

    // Methods the plugin offers; all of them unless a test narrows the set.
    QSet<QString> offered;

    // Scripted answers.
    struct SignInAnswer {
        bool success = true;
        QString id_token;
        QString email;
        QString display_name;
        QString error;
    };
    SignInAnswer sign_in_answer;
    bool ad_completes = true;
    QString ad_failure_reason;
    // Sent by requestFcmToken when set; nothing is sent when it is empty.
    std::optional<QString> fcm_token;
    QString launch_action;
    QString launch_room_id;

    bool has_method(const QString& name) const override;
    void initAdMob(const QString& rewarded_unit_id, const QString& interstitial_unit_id) override;
    void showRewardedAd(const QString& rewarded_unit_id) override;
    void signIn(const QString& web_client_id) override;
    void signOut() override;
    void requestFcmToken() override;
    QString getLaunchNotificationAction() override;
    QString getLaunchNotificationRoomId() override;

    int count(QStringView method) const;
};

} // namespace gw
