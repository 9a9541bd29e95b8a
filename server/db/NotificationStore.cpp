#include "server/db/NotificationStore.h"

#include "server/db/Database.h"

#include "core/JsonRead.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <algorithm>
#include <cstdio>

namespace gw {

namespace {

constexpr QLatin1StringView TEXT_KEYS[] = {
    QLatin1StringView("titleTr"), QLatin1StringView("titleEn"), QLatin1StringView("messageTr"),
    QLatin1StringView("messageEn"), QLatin1StringView("roomId")};

bool run(QSqlQuery& q) {
    if (q.exec()) {
        return true;
    }
    std::fprintf(stderr, "[NotificationStore] Query failed: %s\n",
                 qPrintable(q.lastError().text()));
    return false;
}

} // namespace

NotificationStore::NotificationStore(Database& database, const Clock& clock)
    : _database(database)
    , _clock(clock) {}

bool NotificationStore::seed_welcome() {
    QSqlQuery q(_database.db());
    q.prepare(QStringLiteral("SELECT 1 FROM notifications WHERE id = ?"));
    q.addBindValue(QStringLiteral("welcome"));
    if (!run(q)) {
        return false;
    }
    if (q.next()) {
        return true;
    }
    return _insert(QStringLiteral("welcome"),
                   {{QStringLiteral("titleTr"), QStringLiteral("Okyanusa hoş geldin!")},
                    {QStringLiteral("titleEn"), QStringLiteral("Welcome to the ocean!")},
                    {QStringLiteral("messageTr"),
                     QStringLiteral("Yem topla, büyü ve arkadaşlarınla yüz. İyi eğlenceler!")},
                    {QStringLiteral("messageEn"),
                     QStringLiteral("Eat, grow and swim with your friends. Have fun!")},
                    {QStringLiteral("roomId"), QString()}});
}

QJsonArray NotificationStore::latest(int limit) const {
    QJsonArray out;
    QSqlQuery q(_database.db());
    q.prepare(QStringLiteral(
        "SELECT id, title_tr, title_en, message_tr, message_en, room_id FROM notifications"
        " ORDER BY seq DESC LIMIT ?"));
    q.addBindValue(std::clamp(limit, 1, MAX_LIMIT));
    if (!run(q)) {
        return out;
    }
    while (q.next()) {
        out.append(QJsonObject{{QStringLiteral("id"), q.value(0).toString()},
                               {QStringLiteral("titleTr"), q.value(1).toString()},
                               {QStringLiteral("titleEn"), q.value(2).toString()},
                               {QStringLiteral("messageTr"), q.value(3).toString()},
                               {QStringLiteral("messageEn"), q.value(4).toString()},
                               {QStringLiteral("roomId"), q.value(5).toString()}});
    }
    return out;
}

std::optional<QJsonObject> NotificationStore::add(const QJsonObject& texts) {
    QJsonObject item;
    for (const QLatin1StringView key : TEXT_KEYS) {
        item.insert(key, json::read_string(texts, key).left(MAX_TEXT_LENGTH));
    }
    if (item.value(TEXT_KEYS[0]).toString().trimmed().isEmpty() &&
        item.value(TEXT_KEYS[1]).toString().trimmed().isEmpty()) {
        return std::nullopt;
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!_insert(id, item)) {
        return std::nullopt;
    }
    item.insert(QStringLiteral("id"), id);
    return item;
}

bool NotificationStore::_insert(const QString& id, const QJsonObject& item) {
    // Inserts come from one operator at a time; the next sequence number is read in the same
    // statement so that it stays in order.
    QSqlQuery q(_database.db());
    q.prepare(QStringLiteral(
        "INSERT INTO notifications (id, seq, title_tr, title_en, message_tr, message_en,"
        " room_id, created_at) SELECT CAST(? AS TEXT), COALESCE(MAX(seq), 0) + 1,"
        " CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS TEXT),"
        " CAST(? AS BIGINT)"
        " FROM notifications"));
    q.addBindValue(id);
    for (const QLatin1StringView key : TEXT_KEYS) {
        q.addBindValue(json::read_string(item, key));
    }
    q.addBindValue(_clock.unix_seconds());
    return run(q);
}

bool NotificationStore::save_push_token(const QString& owner_id, const QString& token) {
    if (owner_id.isEmpty() || owner_id.size() > MAX_OWNER_LENGTH || token.isEmpty() ||
        token.size() > MAX_TOKEN_LENGTH) {
        return false;
    }
    QSqlQuery q(_database.db());
    q.prepare(QStringLiteral(
        "INSERT INTO push_tokens (owner_id, token, updated_at) VALUES (?, ?, ?)"
        " ON CONFLICT (owner_id, token) DO UPDATE SET updated_at = excluded.updated_at"));
    q.addBindValue(owner_id);
    q.addBindValue(token);
    q.addBindValue(_clock.unix_seconds());
    return run(q);
}

} // namespace gw
