/*
 * Where the native plugin's singleton exists, the web client id alone decides whether Google
 * sign-in is offered, even if the desktop settings are complete; elsewhere those settings decide
 * and the id is ignored.
 */
#include "ui/GoogleSignInOffer.h"

#include "platform/DesktopGoogleSignIn.h"
#include "platform/NativePlugin.h"

namespace gw {

bool GoogleSignInOffer::available(const NativePluginHost& plugins, const QString& web_client_id,
                                  const GoogleSignInSettings& desktop) {
    if (plugins.get_singleton()) {
        return !web_client_id.isEmpty();
    }
    return desktop.missing_setting().isEmpty();
}

bool GoogleSignInOffer::available(const NativePluginHost& plugins, const QString& web_client_id) {
    return available(plugins, web_client_id, GoogleSignInSettings::from_environment());
}

} // namespace gw
