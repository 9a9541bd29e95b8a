#pragma once

#include <QString>
#include <optional>

namespace gw {

struct AccountProfile {
    QString user_id;
    QString nickname;
    int level = 1;
    QString active_fish_id = QStringLiteral("clownfish");
};

// What the realtime side asks about accounts. The persistence side answers from its database;
// tests use the in-memory directory.
class AccountDirectory {
public:
    virtual ~AccountDirectory() = default;

    // The account a session token belongs to, if the token is valid.
    virtual std::optional<QString> user_for_token(const QString& token) const = 0;
    // Whether some account's realtime identity is this player id.
    virtual bool player_id_owned(const QString& player_id) const = 0;
    virtual std::optional<AccountProfile> profile(const QString& user_id) const = 0;

    // "p_" followed by the first 10 characters of the user id without its dashes.
    static QString player_id_for_user(const QString& user_id);
};

} // namespace gw
