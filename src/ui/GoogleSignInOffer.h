#pragma once

#include <QString>

namespace gw {

class NativePluginHost;
struct GoogleSignInSettings;

// Whether this build can sign in with Google at all: through the native plugin with the game's
// web client id, or on the desktop with the installed-app settings complete. Where it cannot,
// the screens leave out their Google buttons rather than fail with a developer's message.
class GoogleSignInOffer {
public:
    static bool available(const NativePluginHost& plugins, const QString& web_client_id,
                          const GoogleSignInSettings& desktop);
    // The same, with the desktop settings of the environment.
    static bool available(const NativePluginHost& plugins, const QString& web_client_id);
};

} // namespace gw
