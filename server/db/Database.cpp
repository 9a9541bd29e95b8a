#include "server/db/Database.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace gw {

namespace {

QString next_connection_name() {
    static QAtomicInt counter;
    return QStringLiteral("gillwick-db-%1").arg(counter.fetchAndAddRelaxed(1));
}

// BIGINT and TEXT read the same in both engines; nothing relies on engine-only features.
const char* const SCHEMA[] = {
    "CREATE TABLE IF NOT EXISTS accounts ("
    " user_id TEXT PRIMARY KEY,"
    " player_id TEXT NOT NULL UNIQUE,"
    " nickname TEXT NOT NULL,"
    " email TEXT,"
    " auth_provider TEXT NOT NULL,"
    " google_subject TEXT UNIQUE,"
    " experience BIGINT NOT NULL DEFAULT 0,"
    " total_fish_eaten BIGINT NOT NULL DEFAULT 0,"
    " highest_score BIGINT NOT NULL DEFAULT 0,"
    " matches_played BIGINT NOT NULL DEFAULT 0,"
    " active_fish_id TEXT NOT NULL DEFAULT 'clownfish',"
    " created_at BIGINT NOT NULL)",
    // One row per signed-in device; only the token's SHA-256 is kept.
    "CREATE TABLE IF NOT EXISTS sessions ("
    " token_hash TEXT PRIMARY KEY,"
    " user_id TEXT NOT NULL,"
    " created_at BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS sessions_user ON sessions (user_id)",
    "CREATE TABLE IF NOT EXISTS fish_progress ("
    " user_id TEXT NOT NULL,"
    " fish_id TEXT NOT NULL,"
    " ads_watched BIGINT NOT NULL DEFAULT 0,"
    " unlock_expires_at BIGINT NOT NULL DEFAULT 0,"
    " PRIMARY KEY (user_id, fish_id))",
    "CREATE TABLE IF NOT EXISTS notifications ("
    " id TEXT PRIMARY KEY,"
    " seq BIGINT NOT NULL,"
    " title_tr TEXT NOT NULL,"
    " title_en TEXT NOT NULL,"
    " message_tr TEXT NOT NULL,"
    " message_en TEXT NOT NULL,"
    " room_id TEXT NOT NULL,"
    " created_at BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS push_tokens ("
    " owner_id TEXT NOT NULL,"
    " token TEXT NOT NULL,"
    " updated_at BIGINT NOT NULL,"
    " PRIMARY KEY (owner_id, token))",
};

} // namespace

Database::Database(QSqlDatabase db, QString connection, bool postgres, QString description)
    : _db(std::move(db))
    , _connection(std::move(connection))
    , _postgres(postgres)
    , _description(std::move(description)) {}

Database::~Database() {
    _db.close();
    _db = QSqlDatabase();
    QSqlDatabase::removeDatabase(_connection);
}

std::unique_ptr<Database> Database::open(const QString& url, const QString& sqlite_path,
                                         QString* error) {
    const QString connection = next_connection_name();
    std::unique_ptr<Database> database;
    if (url.isEmpty()) {
        QDir().mkpath(QFileInfo(sqlite_path).absolutePath());
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(sqlite_path);
        database.reset(
            new Database(db, connection, false, QStringLiteral("sqlite:") + sqlite_path));
    } else {
        const QUrl parsed(url, QUrl::StrictMode);
        const QString scheme = parsed.scheme();
        if (!parsed.isValid() ||
            (scheme != QLatin1StringView("postgresql") &&
             scheme != QLatin1StringView("postgres")) ||
            parsed.host().isEmpty() || parsed.path().size() < 2) {
            *error = QStringLiteral("--db needs postgresql://user:pass@host:port/database");
            QSqlDatabase::removeDatabase(connection);
            return nullptr;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(parsed.host());
        db.setPort(parsed.port(5432));
        db.setUserName(parsed.userName(QUrl::FullyDecoded));
        db.setPassword(parsed.password(QUrl::FullyDecoded));
        db.setDatabaseName(parsed.path(QUrl::FullyDecoded).mid(1));
        // Notices about tables that exist already are noise on every start.
        db.setConnectOptions(
            QStringLiteral("connect_timeout=5;options=-cclient_min_messages=warning"));
        database.reset(new Database(db, connection, true, parsed.toString(QUrl::RemovePassword)));
    }
    if (!database->_db.isValid()) {
        *error = QStringLiteral("The database driver is missing (%1)").arg(database->_description);
        return nullptr;
    }
    if (!database->_db.open()) {
        *error = QStringLiteral("Cannot open the database %1: %2")
                     .arg(database->_description, database->_db.lastError().text());
        return nullptr;
    }
    if (!database->_create_schema(error)) {
        return nullptr;
    }
    database->_url = url;
    database->_sqlite_path = sqlite_path;
    return database;
}

bool Database::_create_schema(QString* error) {
    QSqlQuery query(_db);
    if (!_postgres) {
        // A write-ahead log with normal syncing keeps a write well under a millisecond instead
        // of several disk flushes, still never leaves a half-written database, and lets the
        // reading connection read while the writer's connection writes.
        query.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        query.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        query.exec(QStringLiteral("PRAGMA busy_timeout=2000"));
    }
    for (const char* statement : SCHEMA) {
        if (!query.exec(QString::fromLatin1(statement))) {
            *error = QStringLiteral("Cannot create the tables: %1").arg(query.lastError().text());
            return false;
        }
    }
    return true;
}

} // namespace gw
