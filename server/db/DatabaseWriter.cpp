#include "server/db/DatabaseWriter.h"

#include "server/db/AccountStore.h"
#include "server/db/Database.h"
#include "server/db/NotificationStore.h"

#include <QSemaphore>

namespace gw {

DatabaseWriter::DatabaseWriter() {
    // One thread that never expires: a connection may only be used by the thread that opened it.
    _pool.setMaxThreadCount(1);
    _pool.setExpiryTimeout(-1);
}

std::unique_ptr<DatabaseWriter> DatabaseWriter::open(const Database& like, const Clock& clock,
                                                     QString* error) {
    std::unique_ptr<DatabaseWriter> writer(new DatabaseWriter);
    DatabaseWriter* w = writer.get();
    QString why;
    bool opened = false;
    w->_run_and_wait([w, &like, &clock, &why, &opened] {
        w->_database = like.open_again(&why);
        if (!w->_database) {
            return;
        }
        w->_accounts = std::make_unique<AccountStore>(*w->_database, clock);
        w->_notices = std::make_unique<NotificationStore>(*w->_database, clock);
        opened = true;
    });
    if (!opened) {
        *error = why;
        return nullptr;
    }
    return writer;
}

DatabaseWriter::~DatabaseWriter() {
    // Every job already given runs first; the connection closes on its own thread.
    _run_and_wait([this] {
        _notices.reset();
        _accounts.reset();
        _database.reset();
    });
    _pool.waitForDone();
}

void DatabaseWriter::_run_and_wait(const std::function<void()>& step) {
    // Waiting on a QFuture of the pool would let Qt run a job that has not started yet on the
    // waiting thread, ahead of the jobs queued before it and on the wrong connection's thread;
    // a semaphore only waits.
    QSemaphore done;
    _pool.start([&step, &done] {
        step();
        done.release();
    });
    done.acquire();
}

} // namespace gw
