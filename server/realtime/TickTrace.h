#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace gw::sim {
class OceanSim;
}

namespace gw {

// A file of one JSON line per fish per room tick, for measuring what a client shows against
// what the server simulated. The ticks hand it whole blocks of lines; a thread of its own
// writes them, so a slow disk holds up no tick. A write that fails is reported once on stderr
// and ends the tracing; the server goes on.
class TickTrace {
public:
    // Text waiting for the disk beyond this means the disk does not keep up; tracing ends.
    static constexpr qsizetype MAX_QUEUED_BYTES = 64 * 1024 * 1024;

    // Opens (truncates) the file; error() tells why when it cannot.
    explicit TickTrace(const QString& path);
    ~TickTrace();
    TickTrace(const TickTrace&) = delete;
    TickTrace& operator=(const TickTrace&) = delete;

    bool active() const { return !_stopped; }
    const QString& error() const { return _error; }

    // Unix time in milliseconds, with the fraction.
    static double unix_ms_now();
    // Appends the lines of a room's present tick.
    static void append_room(QByteArray& out, const sim::OceanSim& sim, const QString& room_id,
                            double unix_ms);

    // Queues lines for the writer; called from one thread at a time.
    void write(QByteArray lines);
    // Waits until everything queued so far is on its way to the file (for tests and the end).
    void flush();

private:
    void _run();
    void _fail(const QString& why);

    QString _path;
    QString _error;
    std::FILE* _file = nullptr;
    std::atomic<bool> _stopped{false};
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _drained;
    QByteArray _queue;
    bool _writing = false;
    bool _closing = false;
    std::thread _writer;
};

} // namespace gw
