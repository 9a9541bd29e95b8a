#pragma once

#include <QObject>
#include <QThread>
#include <functional>
#include <memory>
#include <vector>

namespace gw {

// Threads with an event loop each. A job given to run_on_all runs once on every thread, and the
// caller waits until all are done; between jobs the threads serve the objects that live on them.
class WorkerPool {
public:
    explicit WorkerPool(int threads);
    ~WorkerPool();

    int size() const { return int(_threads.size()); }
    QThread* thread(int worker) const { return _threads.at(std::size_t(worker)).get(); }
    // Runs job(worker) on every thread at once; returns when every one has finished.
    void run_on_all(const std::function<void(int)>& job);

private:
    std::vector<std::unique_ptr<QThread>> _threads;
    std::vector<std::unique_ptr<QObject>> _contexts;
};

} // namespace gw
