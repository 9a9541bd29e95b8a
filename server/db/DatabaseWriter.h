#pragma once

#include "core/Clock.h"

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <functional>
#include <memory>
#include <type_traits>

namespace gw {

class AccountStore;
class Database;
class NotificationStore;

// The database writes, on a thread of their own with a connection of their own, so that a slow
// write (several milliseconds on PostgreSQL) never holds up the thread that ticks the rooms.
// Jobs run one at a time in the order given; a job's future is ready once its statements have
// committed, so a reply sent from it acknowledges only what is stored. Closing waits for every
// job already given.
class DatabaseWriter {
public:
    // Opens the writer's own connection like the given one's; nothing, with error set, when
    // it cannot be opened.
    static std::unique_ptr<DatabaseWriter> open(const Database& like, const Clock& clock,
                                                QString* error);
    ~DatabaseWriter();
    DatabaseWriter(const DatabaseWriter&) = delete;
    DatabaseWriter& operator=(const DatabaseWriter&) = delete;

    // Runs job(accounts, notices) on the writer's thread with its own stores.
    template <typename Job>
    auto run(Job job) -> QFuture<std::invoke_result_t<Job&, AccountStore&, NotificationStore&>> {
        return QtConcurrent::run(
            &_pool, [this, job = std::move(job)]() mutable { return job(*_accounts, *_notices); });
    }

private:
    DatabaseWriter();
    // Runs step on the writer's thread after every job given before it, and waits for it.
    void _run_and_wait(const std::function<void()>& step);

    QThreadPool _pool;
    // Made, used and destroyed on the pool's one thread only.
    std::unique_ptr<Database> _database;
    std::unique_ptr<AccountStore> _accounts;
    std::unique_ptr<NotificationStore> _notices;
};

} // namespace gw
