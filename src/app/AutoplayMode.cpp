#include "app/AppMode.h"
#include "app/core/Autoplay.h"

namespace gw {
namespace {

const AppModeRegistration autoplay_mode{
    {QStringLiteral("--autoplay"),
     QStringLiteral("SECONDS [--host H --port P] [--data-dir D] [--mobile] [--private-room] "
                    "[--shots DIR] [--world-hidden] [--quality auto|high|medium|low]"),
     QStringLiteral("plays a match through the real screens unattended and prints one JSON "
                    "line of figures; non-zero unless the match ran, inputs went out and "
                    "progress was reported"),
     [](QGuiApplication& app, const QStringList& args) {
         return Autoplay::run(app, args);
     }}};

} // namespace
} // namespace gw
