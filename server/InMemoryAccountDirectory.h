#pragma once

#include "server/AccountDirectory.h"

#include <QHash>

namespace gw {

// Accounts held in memory, for tests and for a server run without persistence.
class InMemoryAccountDirectory final : public AccountDirectory {
public:
    void add_account(const AccountProfile& profile, const QString& token);

    std::optional<QString> user_for_token(const QString& token) const override;
    bool player_id_owned(const QString& player_id) const override;
    std::optional<AccountProfile> profile(const QString& user_id) const override;

private:
    // Keyed by the token's SHA-256, so the table never holds a token itself.
    QHash<QByteArray, QString> _users_by_token_hash;
    QHash<QString, AccountProfile> _profiles;
    QHash<QString, QString> _users_by_player_id;
};

} // namespace gw
