/*
 * Registers the --autoplay flag and its usage text, and hands the run to Autoplay::run, whose
 * return value becomes the exit code.
 */
#include "app/AppMode.h"
#include "app/core/Autoplay.h"

namespace gw {
namespace {

// Constructing this static object is what adds the mode; nothing refers to it by name, so the file
// must be linked in for the flag to exist.
const AppModeRegistration autoplay_mode{
    {QStringLiteral("--autoplay"),
     QStringLiteral("SECONDS [--host H --port P] [--data-dir D] [--mobile] [--private-room] "
                    "[--shots DIR] [--world-hidden] [--frame-cap FPS] [--trace FILE] "
                    "[--quality auto|high|medium|low]"),
     QStringLiteral("plays a match through the real screens unattended, steering from what the "
                    "screen shows, and prints one JSON line of figures; non-zero unless the "
                    "match ran, inputs went out and progress was reported. --frame-cap paces "
                    "frames to at most FPS (a slow phone on a fast machine); --trace writes the "
                    "own fish as drawn, one JSON line a frame; --quality picks the graphics level"),
     [](QGuiApplication& app, const QStringList& args) {
         return Autoplay::run(app, args);
     }}};

} // namespace
} // namespace gw
