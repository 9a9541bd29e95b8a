/*
 * Registers the --screens-tour command-line mode: a namespace-scope constant pairs the flag and
 * its help texts with a handler that passes the application and its arguments to run_screens_tour
 * and returns its result.
 */
#include "app/AppMode.h"
#include "app/core/ScreensTour.h"

namespace gw {
namespace {

const AppModeRegistration screens_tour_mode{
    {QStringLiteral("--screens-tour"),
     QStringLiteral("DIR [--lang en|tr] [--size WxH] [--mobile] [--host H --port P] "
                    "[--quality auto|high|medium|low] [--min-text-px N]"),
     QStringLiteral("drives the screens through their states against the server and writes "
                    "DIR/NN_state.png; with --min-text-px, a smaller text of the entry screens "
                    "or the lobby is a failure"),
     [](QGuiApplication& app, const QStringList& args) {
         return run_screens_tour(app, args);
     }}};

} // namespace
} // namespace gw
