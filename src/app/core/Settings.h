#pragma once

#include "ads/AdManager.h"
#include "platform/DesktopGoogleSignIn.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace gw {

class NetworkManager;

// The settings fixed in the build, gathered in one place: each value comes from the service
// that already owns its build default, plus the two that no service owns (the web client id of
// the game's Google project and the support address). Command-line flags override some of them
// for one run.
struct Settings {
    QString server_host;
    int http_port = 0;
    int ws_port = 0;
    AdSettings ads;
    GoogleSignInSettings desktop_sign_in;
    QString google_web_client_id;
    QString support_email;
    // A desktop run that behaves as a phone; always true on Android and iOS.
    bool mobile = false;

    static Settings from_build();
    // from_build() with `--host H`, `--port N`, `--data-dir DIR` and `--mobile` (also as
    // `--flag=value`). A value that cannot serve is ignored with one console line.
    static Settings from_command_line(const QStringList& args);
    // Overrides in place; returns the console lines of ignored values.
    QStringList apply_command_line(const QStringList& args);

    void apply_to(NetworkManager& network) const;
    // The values screens read from QML (`AppSettings`).
    QVariantMap to_qml() const;

    static bool is_valid_host(const QString& host);
};

// `--size WxH` of the command line, when both sides lie in [min_side, 8192]; else the fallback.
QSize window_size_from_args(const QStringList& args, QSize fallback, int min_side = 16);

} // namespace gw
