/*
 * Holds the process-wide plugin host, which reports every method as missing while no plugin is
 * installed.
 */
#include "platform/NativePlugin.h"

namespace gw {

NativePluginHost& NativePluginHost::instance() {
    static NativePluginHost host;
    return host;
}

bool NativePluginHost::offers(const QString& method) const {
    NativePlugin* plugin = _plugin.data();
    return plugin != nullptr && plugin->has_method(method);
}

} // namespace gw
