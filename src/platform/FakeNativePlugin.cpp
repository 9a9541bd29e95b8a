/*
 * Records each call as text in `calls` and answers from fields the test sets beforehand. The
 * requests that answer by signal copy their scripted answer at once and emit it from a zero timer,
 * so the caller has returned to the event loop before the answer arrives. The launch getters
 * return their field directly.
 */
#include "platform/FakeNativePlugin.h"

#include <QTimer>

namespace gw {

FakeNativePlugin::FakeNativePlugin(QObject* parent)
    : NativePlugin(parent) {
    for (auto m : {INIT_AD_MOB, SHOW_REWARDED_AD, SIGN_IN, SIGN_OUT, REQUEST_FCM_TOKEN,
                   GET_LAUNCH_NOTIFICATION_ACTION, GET_LAUNCH_NOTIFICATION_ROOM_ID})
        offered.insert(QString(m));
}

bool FakeNativePlugin::has_method(const QString& name) const {
    return offered.contains(name);
}

void FakeNativePlugin::initAdMob(const QString& rewarded_unit_id,
                                 const QString& interstitial_unit_id) {
    calls << QStringLiteral("initAdMob:%1,%2").arg(rewarded_unit_id, interstitial_unit_id);
}

void FakeNativePlugin::showRewardedAd(const QString& rewarded_unit_id) {
    calls << QStringLiteral("showRewardedAd:%1").arg(rewarded_unit_id);
    // Copied at the time of the call: a test may change the script before the event loop runs
    // without altering an answer already on its way.
    const bool completes = ad_completes;
    const QString reason = ad_failure_reason;
    // With `this` as the timer's context, destroying the plugin first drops the pending answer.
    QTimer::singleShot(0, this, [this, completes, reason] {
        if (completes)
            Q_EMIT rewarded_ad_completed();
        else
            Q_EMIT rewarded_ad_failed(reason);
    });
}

void FakeNativePlugin::signIn(const QString& web_client_id) {
    calls << QStringLiteral("signIn:%1").arg(web_client_id);
    const SignInAnswer a = sign_in_answer;
    QTimer::singleShot(0, this, [this, a] {
        if (a.success)
            Q_EMIT login_success(a.id_token, a.email, a.display_name);
        else
            Q_EMIT login_failed(a.error);
    });
}

void FakeNativePlugin::signOut() {
    calls << QStringLiteral("signOut");
}

void FakeNativePlugin::requestFcmToken() {
    calls << QStringLiteral("requestFcmToken");
    // Without a token the request is still logged, but no signal follows.
    if (!fcm_token)
        return;
    const QString token = *fcm_token;
    QTimer::singleShot(0, this, [this, token] { Q_EMIT fcm_token_received(token); });
}

QString FakeNativePlugin::getLaunchNotificationAction() {
    calls << QStringLiteral("getLaunchNotificationAction");
    return launch_action;
}

QString FakeNativePlugin::getLaunchNotificationRoomId() {
    calls << QStringLiteral("getLaunchNotificationRoomId");
    return launch_room_id;
}

// Matches a bare name or the name followed by a colon, so "signIn" counts "signIn:abc" but not a
// longer method name that merely starts the same.
int FakeNativePlugin::count(QStringView method) const {
    int n = 0;
    for (const QString& c : calls)
        if (c == method || c.startsWith(method.toString() + QLatin1Char(':')))
            ++n;
    return n;
}

} // namespace gw
