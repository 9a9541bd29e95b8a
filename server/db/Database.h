#pragma once

#include <QSqlDatabase>
#include <QString>
#include <memory>

namespace gw {

// One open connection with the server's tables in place. The schema keeps to types and
// statements SQLite and PostgreSQL both read, so one set of queries serves both.
class Database {
public:
    // "postgresql://user:pass@host:port/db" opens PostgreSQL through QPSQL; an empty url opens
    // (and creates) the SQLite file at sqlite_path. Answers nothing and sets error on failure.
    static std::unique_ptr<Database> open(const QString& url, const QString& sqlite_path,
                                          QString* error);
    ~Database();
    // A second connection with the same settings, for another thread (a connection serves only
    // the thread that opened it).
    std::unique_ptr<Database> open_again(QString* error) const {
        return open(_url, _sqlite_path, error);
    }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QSqlDatabase& db() { return _db; }
    bool is_postgres() const { return _postgres; }
    // A description without the password, for log lines.
    const QString& description() const { return _description; }

private:
    Database(QSqlDatabase db, QString connection, bool postgres, QString description);
    bool _create_schema(QString* error);

    QSqlDatabase _db;
    QString _connection;
    bool _postgres;
    QString _description;
    QString _url;
    QString _sqlite_path;
};

} // namespace gw
