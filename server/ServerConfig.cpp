/*
 * Turns the command line into a checked ServerConfig in one pass: options are declared, registered
 * together and parsed, then their values are converted, range-checked and copied into fields. The
 * first problem ends the pass with no config, so a caller gets either settings that passed every
 * check here or none. Options with a default text are read without asking whether they were given;
 * several of the others touch their field only when set. A new option needs a declaration, a place
 * in the addOptions list and a step that reads it.
 */
#include "server/ServerConfig.h"

#include <QCommandLineParser>

namespace gw {

// error must not be null, since it is written without a test. Help takes the same way out as a bad
// value, so the empty answer alone does not tell the two apart.
std::optional<ServerConfig> ServerConfig::parse(const QStringList& args, QString* error) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Gillwick stand-in game server"));
    parser.addHelpOption();
    // The default texts, not the initialisers in ServerConfig, decide the host, port, tick rate,
    // lag, jitter and thread count of a parsed config, because those fields are always overwritten
    // below. A changed default belongs in both places.
    const QCommandLineOption host({QStringLiteral("host")}, QStringLiteral("Address to listen on."),
                                  QStringLiteral("HOST"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port({QStringLiteral("port")},
                                  QStringLiteral("Port for HTTP and WebSocket (0: any free)."),
                                  QStringLiteral("PORT"), QStringLiteral("5010"));
    const QCommandLineOption data_dir({QStringLiteral("data-dir")},
                                      QStringLiteral("Folder for the server's files."),
                                      QStringLiteral("DIR"));
    const QCommandLineOption db({QStringLiteral("db")}, QStringLiteral("Database URL."),
                                QStringLiteral("URL"));
    const QCommandLineOption rate({QStringLiteral("tick-rate")},
                                  QStringLiteral("Game ticks per second (1-60)."),
                                  QStringLiteral("N"), QStringLiteral("20"));
    const QCommandLineOption seed({QStringLiteral("seed")},
                                  QStringLiteral("Seed of the simulation's random generator."),
                                  QStringLiteral("N"));
    const QCommandLineOption jwks(
        {QStringLiteral("google-jwks")},
        QStringLiteral("Google's signing keys: a JWKS file or https URL."),
        QStringLiteral("FILE|URL"));
    const QCommandLineOption audience({QStringLiteral("google-audience")},
                                      QStringLiteral("OAuth client id Google ID tokens must name."),
                                      QStringLiteral("ID"));
    const QCommandLineOption issuer({QStringLiteral("google-issuer")},
                                    QStringLiteral("Accepted token issuer (repeatable; default "
                                                   "Google's two)."),
                                    QStringLiteral("ISS"));
    const QCommandLineOption admin({QStringLiteral("admin-key")},
                                   QStringLiteral("Key of the operator endpoints (or set %1).")
                                       .arg(QLatin1StringView(ServerConfig::ADMIN_KEY_ENV)),
                                   QStringLiteral("KEY"));
    const QCommandLineOption lag({QStringLiteral("fake-lag-ms")},
                                 QStringLiteral("Delay every realtime frame by N ms each way "
                                                "(a round trip of 2N)."),
                                 QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption jitter(
        {QStringLiteral("fake-jitter-ms")},
        QStringLiteral("Vary that delay by up to J ms either way (order is kept)."),
        QStringLiteral("J"), QStringLiteral("0"));
    const QCommandLineOption trace(
        {QStringLiteral("trace")},
        QStringLiteral("Write one JSON line per fish per room tick to FILE (replaced)."),
        QStringLiteral("FILE"));
    const QCommandLineOption max_connections(
        {QStringLiteral("max-connections")},
        QStringLiteral("Open connections at most, HTTP and WebSocket together."),
        QStringLiteral("N"), QString::number(ConnectionLimits{}.max_connections));
    const QCommandLineOption per_address(
        {QStringLiteral("max-connections-per-address")},
        QStringLiteral("Open connections at most from one address."), QStringLiteral("N"),
        QString::number(ConnectionLimits{}.max_connections_per_address));
    // The limit is held in bytes and offered in MiB. The division drops any part of a MiB, so a
    // built-in budget that is not a whole number of them would shrink even when the option is left
    // out.
    const QCommandLineOption budget(
        {QStringLiteral("unsent-budget-mb")},
        QStringLiteral("MiB all realtime links may hold unsent together."), QStringLiteral("N"),
        QString::number(ConnectionLimits{}.unsent_budget_bytes / (1024 * 1024)));
    // This option and the next three have no default value: left out, they keep their
    // std::optional field empty, which stands for the built-in limit. The defaults named in their
    // help texts are not applied here.
    const QCommandLineOption created_rooms(
        {QStringLiteral("max-created-rooms")},
        QStringLiteral("Live created rooms at most (default 64); 36 players each."),
        QStringLiteral("N"));
    const QCommandLineOption rooms_per_account(
        {QStringLiteral("max-rooms-per-account")},
        QStringLiteral("Live created rooms at most of one account (default 3)."),
        QStringLiteral("N"));
    const QCommandLineOption rooms_per_address(
        {QStringLiteral("max-rooms-per-address")},
        QStringLiteral("Live created rooms at most from one address (default 8)."),
        QStringLiteral("N"));
    const QCommandLineOption guest_logins(
        {QStringLiteral("guest-logins-per-minute")},
        QStringLiteral("Guest sign-ins at most from one address in a minute (default 20)."),
        QStringLiteral("N"));
    const QCommandLineOption http_rate(
        {QStringLiteral("http-requests-per-minute")},
        QStringLiteral("HTTP requests at most from one address in a minute (default 1200)."),
        QStringLiteral("N"), QString::number(ConnectionLimits{}.http_requests_per_minute));
    const QCommandLineOption messages(
        {QStringLiteral("messages-per-address")},
        QStringLiteral("Realtime messages at most from one address a second, twice that at once "
                       "(default 1000)."),
        QStringLiteral("N"), QString::number(ConnectionLimits{}.messages_per_address));
    const QCommandLineOption lobby_idle(
        {QStringLiteral("lobby-idle-seconds")},
        QStringLiteral("Signed-in links silent this long in the lobby are closed (default 300)."),
        QStringLiteral("S"), QString::number(ConnectionLimits{}.lobby_idle_ms / 1000));
    const QCommandLineOption proxies(
        {QStringLiteral("trusted-proxy")},
        QStringLiteral("Reverse proxies (addresses or subnets) whose X-Forwarded-For names the "
                       "client."),
        QStringLiteral("ADDR[,ADDR...]"));
    const QCommandLineOption threads(
        {QStringLiteral("threads")},
        QStringLiteral("Threads for the rooms and realtime links (0: one per core)."),
        QStringLiteral("N"), QStringLiteral("0"));
    parser.addOptions({host,
                       port,
                       data_dir,
                       db,
                       rate,
                       seed,
                       jwks,
                       audience,
                       issuer,
                       admin,
                       lag,
                       jitter,
                       trace,
                       max_connections,
                       per_address,
                       budget,
                       created_rooms,
                       rooms_per_account,
                       rooms_per_address,
                       guest_logins,
                       http_rate,
                       messages,
                       lobby_idle,
                       proxies,
                       threads});
    // parse() only reports a failure, where process() would print it and end the program itself.
    // An unknown option or one without its value ends here, even when --help is given too.
    if (!parser.parse(args)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        *error = parser.helpText();
        return std::nullopt;
    }

    ServerConfig config;
    config.host = parser.value(host);
    bool ok = false;
    // toUInt refuses empty text, negative numbers and anything that is not a decimal number. The
    // upper bound is tested before the cast to quint16, which would turn 65536 into 0, the value
    // for any free port.
    const uint p = parser.value(port).toUInt(&ok);
    if (!ok || p > 65535) {
        *error = QStringLiteral("--port needs a number from 0 to 65535");
        return std::nullopt;
    }
    config.port = quint16(p);
    config.tick_rate = parser.value(rate).toInt(&ok);
    if (!ok || config.tick_rate < 1 || config.tick_rate > 60) {
        *error = QStringLiteral("--tick-rate needs a number from 1 to 60");
        return std::nullopt;
    }
    // Left out, the seed stays unset, so 0 is an ordinary seed and not a sign for none.
    if (parser.isSet(seed)) {
        const qulonglong s = parser.value(seed).toULongLong(&ok);
        if (!ok) {
            *error = QStringLiteral("--seed needs a whole number");
            return std::nullopt;
        }
        config.seed = s;
    }
    config.fake_lag_ms = parser.value(lag).toInt(&ok);
    if (!ok || config.fake_lag_ms < 0 || config.fake_lag_ms > ServerConfig::MAX_FAKE_LAG_MS) {
        *error = QStringLiteral("--fake-lag-ms needs a number from 0 to %1")
                     .arg(ServerConfig::MAX_FAKE_LAG_MS);
        return std::nullopt;
    }
    // Read after the lag because the lag is its upper bound, which keeps the wait from falling
    // below zero. With a lag of 50, a jitter of 50 gives waits from 0 to 100 ms and 51 is refused;
    // with a lag of 0 only 0 passes.
    config.fake_jitter_ms = parser.value(jitter).toInt(&ok);
    if (!ok || config.fake_jitter_ms < 0 || config.fake_jitter_ms > config.fake_lag_ms) {
        *error = QStringLiteral("--fake-jitter-ms needs a number from 0 to the fake lag");
        return std::nullopt;
    }
    config.trace_path = parser.value(trace);
    // Each pair ties an option to the field it fills, so that the four share one check and one
    // message. A field is written before it is checked, which is fine only because a failure drops
    // the whole config.
    for (const auto& [option, field] :
         {std::pair{&max_connections, &config.limits.max_connections},
          std::pair{&per_address, &config.limits.max_connections_per_address},
          std::pair{&http_rate, &config.limits.http_requests_per_minute},
          std::pair{&messages, &config.limits.messages_per_address}}) {
        *field = parser.value(*option).toInt(&ok);
        if (!ok || *field < 1) {
            *error = QStringLiteral("--%1 needs a number above 0").arg(option->names().first());
            return std::nullopt;
        }
    }
    const int idle_s = parser.value(lobby_idle).toInt(&ok);
    if (!ok || idle_s < 1) {
        *error = QStringLiteral("--lobby-idle-seconds needs a number above 0");
        return std::nullopt;
    }
    // Widened before multiplying: 2,147,484 seconds fit in an int, but that number times 1000 does
    // not. The unsent budget below needs the same, as 2048 MiB are already 2^31 bytes.
    config.limits.lobby_idle_ms = qint64(idle_s) * 1000;
    if (parser.isSet(proxies)) {
        // The option may be repeated and each value may list several entries, so all are joined
        // first: A,B and then C become A,B,C. The list's parser is handed error, so no message is
        // added here.
        auto trusted = TrustedProxies::parse(parser.values(proxies).join(QLatin1Char(',')), error);
        if (!trusted) {
            return std::nullopt;
        }
        config.trusted_proxies = *trusted;
    }
    const int budget_mb = parser.value(budget).toInt(&ok);
    if (!ok || budget_mb < 1) {
        *error = QStringLiteral("--unsent-budget-mb needs a number above 0");
        return std::nullopt;
    }
    config.limits.unsent_budget_bytes = qint64(budget_mb) * 1024 * 1024;
    for (const auto& [option, field] :
         {std::pair{&created_rooms, &config.max_created_rooms},
          std::pair{&rooms_per_account, &config.max_rooms_per_account},
          std::pair{&rooms_per_address, &config.max_rooms_per_address},
          std::pair{&guest_logins, &config.guest_logins_per_minute}}) {
        // Without this test an option left out would yield empty text, which toInt refuses, and
        // all four would become mandatory.
        if (!parser.isSet(*option)) {
            continue;
        }
        const int n = parser.value(*option).toInt(&ok);
        if (!ok || n < 1) {
            *error = QStringLiteral("--%1 needs a number above 0").arg(option->names().first());
            return std::nullopt;
        }
        *field = n;
    }
    config.threads = parser.value(threads).toInt(&ok);
    if (!ok || config.threads < 0 || config.threads > ServerConfig::MAX_THREADS) {
        *error =
            QStringLiteral("--threads needs a number from 0 to %1").arg(ServerConfig::MAX_THREADS);
        return std::nullopt;
    }
    // These texts are taken as given: one left out is empty, and no file or URL is opened here.
    config.data_dir = parser.value(data_dir);
    config.db_url = parser.value(db);
    config.google_jwks = parser.value(jwks);
    config.google_audience = parser.value(audience);
    // Given issuers replace the two built-in ones and are not added to them, so keeping those
    // beside another means naming them all.
    if (parser.isSet(issuer)) {
        config.google_issuers = parser.values(issuer);
    }
    // The option wins over the environment variable even when its value is empty, so an empty
    // --admin-key turns the operator endpoints off although the variable is set.
    config.admin_key = parser.isSet(admin) ? parser.value(admin)
                                           : qEnvironmentVariable(ServerConfig::ADMIN_KEY_ENV);
    return config;
}

} // namespace gw
