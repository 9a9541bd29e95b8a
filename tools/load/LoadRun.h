#pragma once

#include "LoadOptions.h"

#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <optional>

class QProcess;

namespace gw::load {

// What a run measured.
struct LoadResult {
    int clients = 0;
    int joined = 0;
    int dropped = 0;
    int refused = 0;
    double measured_seconds = 0.0;
    // Game ticks a second received by each joined client: the slowest and the median.
    double slowest_ticks_per_second = 0.0;
    double median_ticks_per_second = 0.0;
    // The server's CPU over the measurement in percent of one core, and its memory at the end.
    std::optional<double> server_cpu_percent;
    qint64 server_rss_bytes = 0;
    qint64 server_peak_rss_bytes = 0;
    double generator_cpu_percent = 0.0;
    // With a flood: what it did, and the server's memory as it began, at its highest and at
    // its end.
    QJsonObject flood;
    qint64 flood_rss_before = 0;
    qint64 flood_rss_most = 0;
    qint64 flood_rss_after = 0;

    // Every client joined and kept its link, and the server held any flood (Flood::held).
    bool complete() const;
    // The figures as lines for a person, and as one JSON line for scripts.
    QString report() const;
    QString json() const;
};

// One load run: starts a server unless one is given, opens the rooms, runs the clients on
// their threads, measures and stops everything again.
class LoadRun {
public:
    explicit LoadRun(LoadOptions options);
    ~LoadRun();

    // Answers nothing and sets error when the server or its rooms cannot be had.
    std::optional<LoadResult> run(QString* error);

private:
    bool _start_server(QString* error);
    bool _open_rooms(QStringList* rooms, QString* error);

    LoadOptions _o;
    QUrl _base;
    qint64 _server_pid = 0;
    QProcess* _server = nullptr;
    QTemporaryDir _data;
};

} // namespace gw::load
