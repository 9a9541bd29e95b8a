#pragma once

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
    std::optional<std::uint64_t> seed;

    // Parses the arguments (program name first); on a bad value answers nothing and sets error.
    static std::optional<ServerConfig> parse(const QStringList& args, QString* error);
};

} // namespace gw
