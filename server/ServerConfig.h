#pragma once

#include "server/ConnectionLimits.h"
#include "server/http/TrustedProxies.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace gw {

// Command-line settings of gillwick-server.
struct ServerConfig {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 5010;
    QString data_dir;
    // Database URL for the persistence side; empty means its default.
    QString db_url;
    int tick_rate = 20;
    // Google sign-in: a JWKS file or https URL, the accepted audience (the OAuth client id) and
    // issuers. Without keys and an audience, firebase-login answers that it is off.
    QString google_jwks;
    QString google_audience;
    QStringList google_issuers = {QStringLiteral("https://accounts.google.com"),
                                  QStringLiteral("accounts.google.com")};
    // Key of the operator's endpoints; empty turns them off. From --admin-key or the environment
    // variable ADMIN_KEY_ENV.
    QString admin_key;
    static constexpr const char* ADMIN_KEY_ENV = "GILLWICK_ADMIN_KEY";
    std::optional<std::uint64_t> seed;
    ConnectionLimits limits;
    // Reverse proxies whose X-Forwarded-For names the client; nobody by default.
    TrustedProxies trusted_proxies;
    // Live created rooms in all, per account and per address, and guest sign-ins one address
    // may make in a minute; unset keeps the built-in limits. A load test from one machine
    // raises them.
    std::optional<int> max_created_rooms;
    std::optional<int> max_rooms_per_account;
    std::optional<int> max_rooms_per_address;
    std::optional<int> guest_logins_per_minute;
    // Threads that step the rooms and serve the realtime links; 0: one per core.
    int threads = 0;
    static constexpr int MAX_THREADS = 256;
    // Every realtime frame waits fake_lag_ms ± fake_jitter_ms in each direction, in order, so a
    // client can be tried against a distant server on one machine. 0: no wait.
    int fake_lag_ms = 0;
    int fake_jitter_ms = 0;
    static constexpr int MAX_FAKE_LAG_MS = 10000;
    // File of one JSON line per fish per room tick; empty: no trace.
    QString trace_path;

    // Parses the arguments (program name first); on a bad value answers nothing and sets error.
    static std::optional<ServerConfig> parse(const QStringList& args, QString* error);
};

} // namespace gw
