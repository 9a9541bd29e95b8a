#pragma once

#include "core/Clock.h"

#include <QJsonArray>
#include <QJsonObject>
#include <optional>

namespace gw {

class Database;

// Notifications shown in the client's notification centre, and the push tokens devices register.
class NotificationStore {
public:
    static constexpr int DEFAULT_LIMIT = 15;
    static constexpr int MAX_LIMIT = 100;
    static constexpr int MAX_TEXT_LENGTH = 1000;
    static constexpr int MAX_TOKEN_LENGTH = 4096;
    static constexpr int MAX_OWNER_LENGTH = 128;

    explicit NotificationStore(Database& database, const Clock& clock = Clock::system());

    // Adds the welcome item unless it is there already.
    bool seed_welcome();
    // Newest first; limit is held to 1..MAX_LIMIT.
    QJsonArray latest(int limit) const;
    // Stores an item made from the given texts under a fresh id and answers it as the client
    // reads it; nothing when the item has no title or the database refuses it.
    std::optional<QJsonObject> add(const QJsonObject& texts);
    bool save_push_token(const QString& owner_id, const QString& token);

private:
    bool _insert(const QString& id, const QJsonObject& item);

    Database& _database;
    const Clock& _clock;
};

} // namespace gw
