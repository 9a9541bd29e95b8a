/*
 * Starts the threads and pairs each with a QObject moved onto it, through which run_on_all() posts
 * its jobs into that thread's event loop.
 */
#include "server/realtime/WorkerPool.h"

#include <QSemaphore>

namespace gw {

WorkerPool::WorkerPool(int threads) {
    for (int i = 0; i < threads; ++i) {
        auto thread = std::make_unique<QThread>();
        thread->setObjectName(QStringLiteral("rooms-%1").arg(i));
        auto context = std::make_unique<QObject>();
        context->moveToThread(thread.get());
        thread->start();
        _threads.push_back(std::move(thread));
        _contexts.push_back(std::move(context));
    }
}

WorkerPool::~WorkerPool() {
    // Each thread is told to quit before the first wait, so they wind down side by side.
    for (const auto& thread : _threads) {
        thread->quit();
    }
    for (const auto& thread : _threads) {
        thread->wait();
    }
    // The threads have ended, so their contexts can go from here.
    _contexts.clear();
}

void WorkerPool::run_on_all(const std::function<void(int)>& job) {
    QSemaphore done;
    for (int i = 0; i < size(); ++i) {
        // The lambda holds job and done by reference; acquire() below keeps both alive until the
        // last worker has released.
        QMetaObject::invokeMethod(_contexts[std::size_t(i)].get(), [&job, &done, i] {
            job(i);
            done.release();
        });
    }
    done.acquire(size());
}

} // namespace gw
