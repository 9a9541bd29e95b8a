/*
 * Records the fish of each traced tick in a file, one JSON object per line. Callers build the
 * lines with append_room and pass them to write, which only queues them; a thread of its own takes
 * the whole queue and writes it to disk. The mutex guards the queue and the _writing and _closing
 * flags. Once _stopped is set, by a failed open, a failed write or a full queue, the trace takes
 * no more lines.
 */
#include "server/realtime/TickTrace.h"

#include "server/realtime/JsonText.h"
#include "server/sim/OceanSim.h"

#include <QFile>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace gw {

using namespace json_text;

TickTrace::TickTrace(const QString& path)
    : _path(path) {
    _file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (_file == nullptr) {
        _error = QStringLiteral("Cannot write the trace to %1: %2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        // No thread is started after a failed open, which is why the destructor checks both the
        // thread and the file.
        _stopped = true;
        return;
    }
    _writer = std::thread([this] { _run(); });
}

TickTrace::~TickTrace() {
    {
        const std::lock_guard lock(_mutex);
        // Set under the lock so the writer cannot miss it between its check and its wait. The file
        // is closed only after the join, since the writer uses it to the end.
        _closing = true;
    }
    _wake.notify_all();
    if (_writer.joinable()) {
        _writer.join();
    }
    if (_file != nullptr) {
        std::fclose(_file);
    }
}

double TickTrace::unix_ms_now() {
    using namespace std::chrono;
    // Microseconds are divided as a double to keep the fraction: 1500250 gives 1500.25 ms.
    return double(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count()) /
           1000.0;
}

// Uses nothing but its arguments, so workers can each fill their own buffer without a lock. As
// every line ends in a newline, the buffers can simply be joined.
void TickTrace::append_room(QByteArray& out, const sim::OceanSim& sim, const QString& room_id,
                            double unix_ms) {
    for (const sim::SimFish& f : sim.fishes()) {
        out.append("{\"t\":");
        append_real(out, unix_ms);
        out.append(",\"room\":");
        append_string(out, room_id);
        out.append(",\"tick\":");
        append_int(out, sim.tick());
        out.append(",\"id\":");
        append_string(out, f.id);
        out.append(",\"bot\":");
        append_bool(out, f.bot);
        out.append(",\"x\":");
        append_real(out, f.pos.x);
        out.append(",\"y\":");
        append_real(out, f.pos.y);
        out.append(",\"z\":");
        append_real(out, f.pos.z);
        out.append(",\"score\":");
        append_int(out, f.score);
        out.append(",\"alive\":");
        append_bool(out, f.alive);
        out.append("}\n");
    }
}

void TickTrace::write(QByteArray lines) {
    if (_stopped || lines.isEmpty()) {
        return;
    }
    bool overflow = false;
    {
        const std::lock_guard lock(_mutex);
        if (_queue.size() + lines.size() > MAX_QUEUED_BYTES) {
            _queue.clear();
            // exchange tells whether the trace was already stopped, so only the side that stops it
            // reports a reason.
            overflow = !_stopped.exchange(true);
        } else if (_queue.isEmpty()) {
            _queue = std::move(lines);
        } else {
            _queue.append(lines);
        }
    }
    if (overflow) {
        _fail(QStringLiteral("the disk does not keep up"));
    }
    _wake.notify_one();
}

void TickTrace::flush() {
    std::unique_lock lock(_mutex);
    // The queue is empty as soon as the writer takes a block, so _writing is needed to cover the
    // block still on its way to the file.
    _drained.wait(lock, [this] { return (_queue.isEmpty() && !_writing) || _stopped; });
}

void TickTrace::_fail(const QString& why) {
    std::fprintf(stderr, "[Server] Trace to %s stopped: %s\n", qPrintable(_path), qPrintable(why));
}

void TickTrace::_run() {
    std::unique_lock lock(_mutex);
    while (true) {
        _wake.wait(lock, [this] { return !_queue.isEmpty() || _closing; });
        // An empty queue here means the trace is closing; lines still queued at that point are
        // written first.
        if (_queue.isEmpty()) {
            return;
        }
        const QByteArray block = std::move(_queue);
        _queue = QByteArray();
        _writing = true;
        // The lock is released during the write, so a slow disk does not hold up callers of write.
        lock.unlock();
        const bool ok = std::fwrite(block.constData(), 1, std::size_t(block.size()), _file) ==
                            std::size_t(block.size()) &&
                        std::fflush(_file) == 0;
        // Saved at once, because later calls may change errno before it is reported.
        const int err = errno;
        lock.lock();
        _writing = false;
        if (!ok && !_stopped.exchange(true)) {
            _queue.clear();
            lock.unlock();
            _fail(QString::fromLocal8Bit(std::strerror(err)));
            lock.lock();
        }
        _drained.notify_all();
        if (_stopped) {
            return;
        }
    }
}

} // namespace gw
