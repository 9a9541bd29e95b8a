/*
 * Keeps accounts in three hash tables that add_account() fills together, so a token or a player id
 * leads to a user id, and a user id to its profile. Lookups that find nothing answer nullopt or
 * false.
 */
#include "server/InMemoryAccountDirectory.h"

#include <QCryptographicHash>

namespace gw {

namespace {

QByteArray token_hash(const QString& token) {
    return QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256);
}

} // namespace

// Adding a user again replaces the profile, while tokens added earlier still lead to that user.
void InMemoryAccountDirectory::add_account(const AccountProfile& profile, const QString& token) {
    _profiles.insert(profile.user_id, profile);
    _users_by_player_id.insert(player_id_for_user(profile.user_id), profile.user_id);
    if (!token.isEmpty()) {
        _users_by_token_hash.insert(token_hash(token), profile.user_id);
    }
}

std::optional<QString> InMemoryAccountDirectory::user_for_token(const QString& token) const {
    // add_account() stores no empty token, so this answers without hashing.
    if (token.isEmpty()) {
        return std::nullopt;
    }
    const auto it = _users_by_token_hash.constFind(token_hash(token));
    if (it == _users_by_token_hash.cend()) {
        return std::nullopt;
    }
    return *it;
}

bool InMemoryAccountDirectory::player_id_owned(const QString& player_id) const {
    return _users_by_player_id.contains(player_id);
}

std::optional<AccountProfile> InMemoryAccountDirectory::profile(const QString& user_id) const {
    const auto it = _profiles.constFind(user_id);
    if (it == _profiles.cend()) {
        return std::nullopt;
    }
    return *it;
}

} // namespace gw
