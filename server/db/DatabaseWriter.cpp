#include "server/db/DatabaseWriter.h"

#include "server/db/AccountStore.h"
#include "server/db/Database.h"
#include "server/db/NotificationStore.h"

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
    const bool opened = QtConcurrent::run(&w->_pool, [w, &like, &clock, &why] {
                            w->_database = like.open_again(&why);
                            if (!w->_database) {
                                return false;
                            }
                            w->_accounts = std::make_unique<AccountStore>(*w->_database, clock);
                            w->_notices = std::make_unique<NotificationStore>(*w->_database, clock);
                            return true;
                        }).result();
    if (!opened) {
        *error = why;
        return nullptr;
    }
    return writer;
}

DatabaseWriter::~DatabaseWriter() {
    // Every job already given runs first; the connection closes on its own thread.
    QtConcurrent::run(&_pool, [this] {
        _notices.reset();
        _accounts.reset();
        _database.reset();
    }).waitForFinished();
    _pool.waitForDone();
}

} // namespace gw
