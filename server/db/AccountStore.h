#pragma once

#include "server/AccountDirectory.h"

#include "core/Clock.h"

#include <QHash>
#include <QString>
#include <functional>
#include <optional>

namespace gw {

class Database;

struct AccountRecord {
    QString user_id;
    QString player_id;
    QString nickname;
    std::optional<QString> email;
    QString auth_provider;
    qint64 experience = 0;
    qint64 total_fish_eaten = 0;
    qint64 highest_score = 0;
    qint64 matches_played = 0;
    QString active_fish_id = QStringLiteral("clownfish");

    qint64 level() const;
};

struct SignIn {
    AccountRecord account;
    // The new session token in the clear; it exists only in this reply.
    QString token;
};

struct FishProgress {
    qint64 ads_watched = 0;
    // Unix seconds; 0 when the fish has no one-week unlock.
    qint64 unlock_expires_at = 0;
};

// Accounts, their sessions, progress and fish state in the database. Every query is
// parameterised; session tokens are stored as their SHA-256 only.
class AccountStore final : public AccountDirectory {
public:
    static constexpr qint64 MAX_KILLS = 500;
    static constexpr qint64 MAX_SCORE_GAIN = 100000;
    static constexpr qint64 MAX_MATCHES = 100;
    static constexpr qint64 MAX_BEST_SCORE = 10'000'000;

    explicit AccountStore(Database& database, const Clock& clock = Clock::system());

    // A new guest account with a fresh session.
    std::optional<SignIn> create_guest(const QString& nickname);
    // The account of this Google subject (made on first sight) with a fresh session.
    std::optional<SignIn> sign_in_google(const QString& subject, const QString& email,
                                         const QString& preferred_nickname);

    std::optional<AccountRecord> find(const QString& user_id) const;
    // Whether the account has at least one session, so that its calls need a token.
    bool has_sessions(const QString& user_id) const;

    // Answers the cleaned nickname, or nothing when it is empty after cleaning, refused, or on
    // failure.
    std::optional<QString> set_nickname(const QString& user_id, const QString& nickname);
    // Adds what was earned (gains clamped) and answers the updated account.
    std::optional<AccountRecord> add_progress(const QString& user_id, qint64 score_gained,
                                              qint64 kills_gained, qint64 best_score,
                                              qint64 matches_completed);
    bool set_active_fish(const QString& user_id, const QString& fish_id);
    QHash<QString, FishProgress> fish_progress(const QString& user_id) const;
    bool save_fish_progress(const QString& user_id, const QString& fish_id,
                            const FishProgress& progress);
    // Counts one watched ad toward a fish that has no live one-week unlock: an expired unlock
    // starts the count again, and at `required` ads the count goes back to 0 with an unlock
    // until now + week_seconds. Each step is one statement, so ads counted at the same time by
    // several processes are all kept. Answers the fish's progress afterwards.
    std::optional<FishProgress> count_ad(const QString& user_id, const QString& fish_id,
                                         qint64 required, qint64 now, qint64 week_seconds);

    std::optional<QString> user_for_token(const QString& token) const override;
    bool player_id_owned(const QString& player_id) const override;
    std::optional<AccountProfile> profile(const QString& user_id) const override;

    const Clock& clock() const { return _clock; }

private:
    std::optional<AccountRecord> _insert_account(const QString& nickname, const QString& provider,
                                                 const QString& email, const QString& subject);
    std::optional<QString> _new_session(const QString& user_id);
    std::optional<SignIn> _in_transaction(const std::function<std::optional<SignIn>()>& work);

    Database& _database;
    const Clock& _clock;
};

} // namespace gw
