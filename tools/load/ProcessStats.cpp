#include "ProcessStats.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <unistd.h>

namespace gw::load {

namespace {

QByteArray read_all(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A "Name:   1234 kB" line of /proc/PID/status, in bytes.
qint64 status_kib(const QByteArray& status, const QByteArray& name) {
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith(name)) {
            return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
    }
    return 0;
}

} // namespace

std::optional<ProcessStats> ProcessStats::of(qint64 pid) {
    const QByteArray stat = read_all(QStringLiteral("/proc/%1/stat").arg(pid));
    // The command name is in parentheses and may hold spaces; the fields after it are plain.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0) {
        return std::nullopt;
    }
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // utime and stime are the 14th and 15th fields; the list starts at the 3rd.
    if (fields.size() < 13) {
        return std::nullopt;
    }
    const double ticks = double(sysconf(_SC_CLK_TCK));
    ProcessStats s;
    s.cpu_seconds = double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / ticks;
    const QByteArray status = read_all(QStringLiteral("/proc/%1/status").arg(pid));
    s.rss_bytes = status_kib(status, "VmRSS:");
    s.peak_rss_bytes = status_kib(status, "VmHWM:");
    return s;
}

} // namespace gw::load
