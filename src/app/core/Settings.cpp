/*
 * Gathers the build's defaults, lets command-line flags override some of them for one run, and
 * hands the result to the network client and to QML. from_build fills every field first;
 * from_command_line then changes that copy in place and prints one line to stderr for each
 * rejected host or port. A rejected value leaves the field as it was, so the defaults stay in
 * force. apply_to and to_qml copy values out, so a later change to the settings needs another
 * call.
 */
#include "app/core/Settings.h"

#include "core/Storage.h"
#include "network/NetworkManager.h"

#include <QUrl>
#include <cstdio>
#include <optional>

#ifndef GILLWICK_GOOGLE_WEB_CLIENT_ID
#define GILLWICK_GOOGLE_WEB_CLIENT_ID ""
#endif
#ifndef GILLWICK_SUPPORT_EMAIL
#define GILLWICK_SUPPORT_EMAIL ""
#endif

namespace gw {

namespace {

// The value of `--name V` or `--name=V`; the last one wins, as with most tools.
std::optional<QString> flag_value(const QStringList& args, const QString& name, bool& missing) {
    // `missing` is only ever set here, so the caller clears it between flags. A following word
    // that starts with `--` is not taken as the value: `--port --mobile` sets `missing` and leaves
    // `--mobile` to be read as its own flag. Both results can occur at once, as in `--port 80
    // --port`, which yields 80 and also sets `missing`.
    std::optional<QString> value;
    const QString eq = name + QLatin1Char('=');
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == name) {
            if (i + 1 < args.size() && !args[i + 1].startsWith(QLatin1String("--"))) {
                value = args[++i];
            } else {
                missing = true;
            }
        } else if (args[i].startsWith(eq)) {
            // `--port=` gives an empty value, not a missing one, so the caller's own check has to
            // reject it.
            value = args[i].mid(eq.size());
        }
    }
    return value;
}

bool platform_is_mobile() {
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    return true;
#else
    return false;
#endif
}

} // namespace

Settings Settings::from_build() {
    Settings s;
    s.server_host = NetworkManager::default_server_host();
    s.http_port = NetworkManager::DEFAULT_PORT;
    s.ws_port = NetworkManager::DEFAULT_PORT;
    s.ads = AdSettings::from_build();
    s.desktop_sign_in = GoogleSignInSettings::from_environment();
    s.google_web_client_id = QStringLiteral(GILLWICK_GOOGLE_WEB_CLIENT_ID);
    s.support_email = QStringLiteral(GILLWICK_SUPPORT_EMAIL);
    s.mobile = platform_is_mobile();
    return s;
}

Settings Settings::from_command_line(const QStringList& args) {
    Settings s = from_build();
    for (const QString& line : s.apply_command_line(args)) {
        std::fprintf(stderr, "%s\n", qPrintable(line));
    }
    return s;
}

bool Settings::is_valid_host(const QString& host) {
    // 253 characters is the longest host name DNS allows in text form.
    if (host.isEmpty() || host.size() > 253) {
        return false;
    }
    // The host goes into "ws://host:port/ws" and the HTTP URLs: it must be a host and nothing
    // more (no user, port, path, query or fragment smuggled in).
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host, QUrl::StrictMode);
    // StrictMode leaves the host empty when the text is not a valid one. The comparison also
    // refuses anything QUrl would rewrite beyond letter case, since the text as typed is what gets
    // stored.
    return url.isValid() && !url.host().isEmpty() &&
           url.host().compare(host, Qt::CaseInsensitive) == 0;
}

QStringList Settings::apply_command_line(const QStringList& args) {
    QStringList problems;
    bool missing = false;
    if (const auto host = flag_value(args, QStringLiteral("--host"), missing)) {
        if (is_valid_host(*host)) {
            server_host = *host;
        } else {
            problems << QStringLiteral("[Settings] Ignoring --host \"%1\": not a host name or "
                                       "address")
                            .arg(*host);
        }
    }
    if (missing) {
        problems << QStringLiteral("[Settings] Ignoring --host without a value");
        // Cleared so that a bare `--host` is not reported again as a bare `--port`.
        missing = false;
    }
    if (const auto port = flag_value(args, QStringLiteral("--port"), missing)) {
        bool ok = false;
        const int n = port->toInt(&ok);
        // `ok` rules out text and numbers too large for an int; the range rules out the rest, so 0
        // and 70000 both parse and are still ignored.
        if (ok && n >= 1 && n <= 65535) {
            // HTTP and the realtime link share one port.
            http_port = n;
            ws_port = n;
        } else {
            problems << QStringLiteral("[Settings] Ignoring --port \"%1\": not a port number")
                            .arg(*port);
        }
    }
    if (missing) {
        problems << QStringLiteral("[Settings] Ignoring --port without a value");
    }
    // Only the bare flag counts, and it can only switch the mode on.
    if (args.contains(QStringLiteral("--mobile"))) {
        mobile = true;
    }
    // Storage reads the same arguments itself; the returned list covers only the host and the
    // port.
    Storage::apply_command_line(args);
    return problems;
}

void Settings::apply_to(NetworkManager& network) const {
    network.server_host = server_host;
    network.server_http_port = http_port;
    network.server_ws_port = ws_port;
}

QVariantMap Settings::to_qml() const {
    return {{QStringLiteral("server_host"), server_host},
            {QStringLiteral("http_port"), http_port},
            {QStringLiteral("ws_port"), ws_port},
            {QStringLiteral("google_web_client_id"), google_web_client_id},
            {QStringLiteral("support_email"), support_email},
            {QStringLiteral("mobile"), mobile}};
}

// Unlike flag_value, this takes the first `--size` and only the two-word form. `390x844` splits
// into 390 and 844; `390x` leaves an empty second part that fails to parse, and `390` has only one
// part, so both give the fallback. The fallback itself is not checked against the limits.
QSize window_size_from_args(const QStringList& args, QSize fallback, int min_side) {
    const qsizetype i = args.indexOf(QStringLiteral("--size"));
    if (i < 0 || i + 1 >= args.size()) {
        return fallback;
    }
    const QStringList wh = args.at(i + 1).split(QLatin1Char('x'));
    if (wh.size() != 2) {
        return fallback;
    }
    bool ok_w = false;
    bool ok_h = false;
    const int w = wh[0].toInt(&ok_w);
    const int h = wh[1].toInt(&ok_h);
    if (!ok_w || !ok_h || w < min_side || h < min_side || w > 8192 || h > 8192) {
        return fallback;
    }
    return {w, h};
}

} // namespace gw
