#pragma once

#include <QtGlobal>
#include <optional>

namespace gw::load {

// CPU time and memory of a process, read from /proc.
struct ProcessStats {
    double cpu_seconds = 0.0; // user and system time together
    qint64 rss_bytes = 0;
    qint64 peak_rss_bytes = 0;

    // The process's figures now; nothing when it cannot be read.
    static std::optional<ProcessStats> of(qint64 pid);
};

} // namespace gw::load
