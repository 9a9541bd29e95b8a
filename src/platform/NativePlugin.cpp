#include "platform/NativePlugin.h"

namespace gw {

NativePluginHost& NativePluginHost::instance() {
    static NativePluginHost host;
    return host;
}

bool NativePluginHost::offers(const QString& method) const {
    return _plugin && _plugin->has_method(method);
}

} // namespace gw
