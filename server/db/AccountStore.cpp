/*
 * Keeps player accounts, their sessions and their progress with fish in the SQL database. A
 * sign-in cleans or makes up a name, finds or inserts the account and adds a session, all inside
 * one transaction, and hands back the record with a fresh token. Later calls turn that token into
 * a user id, which the other methods use to read or change rows. Sessions are stored by the hash
 * of their token. Statements go through one helper that logs a failure, and callers then get an
 * empty or negative answer, or the cautious one where a check could not be made.
 */
#include "server/db/AccountStore.h"

#include "server/Nickname.h"
#include "server/db/Database.h"

#include "core/Level.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>

namespace gw {

namespace {

// The order is fixed by record_from, which reads the columns by position; a new column goes at the
// end and needs its own line there.
constexpr const char* ACCOUNT_COLUMNS =
    "user_id, player_id, nickname, email, auth_provider, experience, total_fish_eaten,"
    " highest_score, matches_played, active_fish_id";

// Storing and looking up a session both use this, so a change to the hash or its hex form would
// make every stored session unfindable.
QString token_hash(const QString& token) {
    return QString::fromLatin1(
        QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// 256 bits from the operating system's generator.
QString random_token() {
    // Eight words of 32 bits become 32 bytes and so 64 hex digits.
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(words.data()), sizeof(words)).toHex());
}

// The query must already stand on a row, and its columns must come in the order of
// ACCOUNT_COLUMNS.
AccountRecord record_from(const QSqlQuery& q) {
    AccountRecord r;
    r.user_id = q.value(0).toString();
    r.player_id = q.value(1).toString();
    r.nickname = q.value(2).toString();
    if (!q.value(3).isNull()) {
        r.email = q.value(3).toString();
    }
    r.auth_provider = q.value(4).toString();
    r.experience = q.value(5).toLongLong();
    r.total_fish_eaten = q.value(6).toLongLong();
    r.highest_score = q.value(7).toLongLong();
    r.matches_played = q.value(8).toLongLong();
    r.active_fish_id = q.value(9).toString();
    return r;
}

bool run(QSqlQuery& q) {
    if (q.exec()) {
        return true;
    }
    std::fprintf(stderr, "[AccountStore] Query failed: %s\n", qPrintable(q.lastError().text()));
    return false;
}

} // namespace

// Worked out from the experience at each call and not stored, so it cannot drift from it.
qint64 AccountRecord::level() const {
    return level_for_xp(experience);
}

AccountStore::AccountStore(Database& database, const Clock& clock)
    : _database(database)
    , _clock(clock) {}

// Only a player id already taken leads to another attempt; a failed insert gives up at once. The
// record answered is built here and not read back, so fields not set here keep their defaults from
// AccountRecord, which should match those of the table.
std::optional<AccountRecord> AccountStore::_insert_account(const QString& nickname,
                                                           const QString& provider,
                                                           const QString& email,
                                                           const QString& subject) {
    // A clash of player ids (the first 10 hex digits) is rare; a fresh id settles it.
    for (int attempt = 0; attempt < 4; ++attempt) {
        AccountRecord r;
        r.user_id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        r.player_id = player_id_for_user(r.user_id);
        r.nickname = nickname;
        if (!email.isEmpty()) {
            r.email = email;
        }
        r.auth_provider = provider;
        if (player_id_owned(r.player_id)) {
            continue;
        }
        QSqlQuery q(_database.db());
        q.prepare(QStringLiteral(
            "INSERT INTO accounts (user_id, player_id, nickname, email, auth_provider,"
            " google_subject, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        q.addBindValue(r.user_id);
        q.addBindValue(r.player_id);
        q.addBindValue(r.nickname);
        // Missing values are stored as NULL, not as empty text. An SQL comparison with = does not
        // match NULL, so the search by google_subject passes guests over, and record_from leaves
        // the email unset.
        q.addBindValue(email.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : email);
        q.addBindValue(provider);
        q.addBindValue(subject.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : subject);
        q.addBindValue(_clock.unix_seconds());
        if (run(q)) {
            return r;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// The plain token exists only in the answer. Once the caller loses it, it cannot be recovered from
// the table, and a new session is needed.
std::optional<QString> AccountStore::_new_session(const QString& user_id) {
    const QString token = random_token();
    QSqlQuery q(_database.db());
    q.prepare(
        QStringLiteral("INSERT INTO sessions (token_hash, user_id, created_at) VALUES (?, ?, ?)"));
    q.addBindValue(token_hash(token));
    q.addBindValue(user_id);
    q.addBindValue(_clock.unix_seconds());
    if (!run(q)) {
        return std::nullopt;
    }
    return token;
}

std::optional<SignIn> AccountStore::create_guest(const QString& nickname) {
    QString name = nickname::clean(nickname);
    if (name.isEmpty() || nickname::refused(name)) {
        // The upper bound is excluded, so the number runs from 1000 to 9999. Nothing checks
        // whether another account bears the same name.
        name = QStringLiteral("Balik_%1").arg(QRandomGenerator::global()->bounded(1000, 10000));
    }
    return _in_transaction([&]() -> std::optional<SignIn> {
        const auto account = _insert_account(name, QStringLiteral("guest"), {}, {});
        const auto token = account ? _new_session(account->user_id) : std::nullopt;
        if (!token) {
            return std::nullopt;
        }
        return SignIn{*account, *token};
    });
}

// The work reports success by its result: an empty one rolls back what it wrote, a filled one is
// committed. It must therefore answer nothing whenever one of its needed steps fails.
std::optional<SignIn>
AccountStore::_in_transaction(const std::function<std::optional<SignIn>()>& work) {
    // An account and its session land together: an account left without a session would
    // take calls without a token.
    QSqlDatabase& db = _database.db();
    const bool in_transaction = db.transaction();
    auto result = work();
    if (!in_transaction) {
        return result;
    }
    if (!result) {
        db.rollback();
        return std::nullopt;
    }
    // When the commit fails the result is withheld, so no caller receives a token whose session
    // was not saved.
    if (!db.commit()) {
        db.rollback();
        return std::nullopt;
    }
    return result;
}

// The subject alone decides which account is meant; the email is only kept up to date and never
// used to find one. The preferred nickname counts only when the account is new, so a later sign-in
// does not undo a name the player has chosen since.
std::optional<SignIn> AccountStore::sign_in_google(const QString& subject, const QString& email,
                                                   const QString& preferred_nickname) {
    if (subject.isEmpty()) {
        return std::nullopt;
    }
    return _in_transaction([&]() -> std::optional<SignIn> {
        std::optional<AccountRecord> account;
        {
            // The inner block ends this query before further statements and the commit run on the
            // same connection.
            QSqlQuery q(_database.db());
            q.prepare(QStringLiteral("SELECT %1 FROM accounts WHERE google_subject = ?")
                          .arg(QLatin1StringView(ACCOUNT_COLUMNS)));
            q.addBindValue(subject);
            if (!run(q)) {
                return std::nullopt;
            }
            if (q.next()) {
                account = record_from(q);
            }
        }
        if (account) {
            // The address may have changed on Google's side; the token is the current truth.
            if (!email.isEmpty() && account->email != email) {
                QSqlQuery q(_database.db());
                q.prepare(QStringLiteral("UPDATE accounts SET email = ? WHERE user_id = ?"));
                q.addBindValue(email);
                q.addBindValue(account->user_id);
                // A failed update leaves the old address in the record and does not by itself
                // refuse the sign-in.
                if (run(q)) {
                    account->email = email;
                }
            }
        } else {
            QString name = nickname::clean(preferred_nickname);
            if (name.isEmpty() || nickname::refused(name)) {
                // Second choice is the part of the email before the @. An empty email gives an
                // empty name, which leads on to the numbered one below.
                name = nickname::clean(email.section(QLatin1Char('@'), 0, 0));
            }
            if (name.isEmpty() || nickname::refused(name)) {
                name = QStringLiteral("Balik_%1")
                           .arg(QRandomGenerator::global()->bounded(1000, 10000));
            }
            account = _insert_account(name, QStringLiteral("google"), email, subject);
            if (!account) {
                return std::nullopt;
            }
        }
        // Older sessions are not deleted, so signing in on a second device leaves the first one
        // signed in.
        const auto token = _new_session(account->user_id);
        if (!token) {
            return std::nullopt;
        }
        return SignIn{*account, *token};
    });
}

std::optional<AccountRecord> AccountStore::find(const QString& user_id) const {
    if (user_id.isEmpty()) {
        return std::nullopt;
    }
    QSqlQuery q(_database.db());
    q.prepare(QStringLiteral("SELECT %1 FROM accounts WHERE user_id = ?")
                  .arg(QLatin1StringView(ACCOUNT_COLUMNS)));
    q.addBindValue(user_id);
    // A failed query and an unknown user look alike to the caller. next() must succeed before the
    // row can be read.
    if (!run(q) || !q.next()) {
        return std::nullopt;
    }
    return record_from(q);
}

bool AccountStore::has_sessions(const QString& user_id) const {
    QSqlQuery q(_database.db());
    q.prepare(QStringLiteral("SELECT 1 FROM sessions WHERE user_id = ?"));
    q.addBindValue(user_id);
    // A failed lookup counts as "has sessions", so a database fault never opens an account.
    return !run(q) || q.next();
}

std::optional<QString> AccountStore::set_nickname(const QString& user_id, const QString& nickname) {
    const QString name = nickname::clean(nickname);
    if (name.isEmpty() || nickname::refused(name)) {
        return std::nullopt;
    }
    QSqlQuery q(_database.db());
    q.prepare(QStringLiteral("UPDATE accounts SET nickname = ? WHERE user_id = ?"));
    q.addBindValue(name);
    q.addBindValue(user_id);
    if (!run(q) || q.numRowsAffected() != 1) {
        return std::nullopt;
    }
    // The answer is the name as stored, which may differ from the one typed, so callers should
    // show this one.
    return name;
}

std::optional<AccountRecord> AccountStore::add_progress(const QString& user_id, qint64 score_gained,
                                                        qint64 kills_gained, qint64 best_score,
                                                        qint64 matches_completed) {
    // Negative reports become 0, so totals never shrink through them, and the upper bounds limit
    // what a single report can add.
    const qint64 kills = std::clamp<qint64>(kills_gained, 0, MAX_KILLS);
    const qint64 score = std::clamp<qint64>(score_gained, 0, MAX_SCORE_GAIN);
    const qint64 best = std::clamp<qint64>(best_score, 0, MAX_BEST_SCORE);
    const qint64 matches = std::clamp<qint64>(matches_completed, 0, MAX_MATCHES);
    // With 3 kills and a score of 110 after clamping, this is 36 + 4 = 40. The division drops the
    // rest, so a report of 24 points adds no experience, and remainders are not carried over to
    // the next report.
    const qint64 xp_gain = 12 * kills + score / 25;
    if (kills == 0 && score == 0 && best == 0 && matches == 0) {
        return find(user_id);
    }
    // One statement, so that concurrent reports from several processes all count.
    QSqlQuery q(_database.db());
    q.prepare(QStringLiteral(
        "UPDATE accounts SET experience = experience + ?, total_fish_eaten = total_fish_eaten + ?,"
        " highest_score = CASE WHEN highest_score < ? THEN ? ELSE highest_score END,"
        " matches_played = matches_played + ? WHERE user_id = ?"));
    q.addBindValue(xp_gain);
    q.addBindValue(kills);
    // Bound twice on purpose: once for the comparison and once for the value that replaces a lower
    // record.
    q.addBindValue(best);
    q.addBindValue(best);
    q.addBindValue(matches);
    q.addBindValue(user_id);
    if (!run(q) || q.numRowsAffected() != 1) {
        return std::nullopt;
    }
    // Read in a second statement, so the record may already include another report that landed in
    // between.
    return find(user_id);
}

// Stores the id as given; whether the account may use that fish is for the caller to settle first.
bool AccountStore::set_active_fish(const QString& user_id, const QString& fish_id) {
    QSqlQuery q(_database.db());
    q.prepare(QStringLiteral("UPDATE accounts SET active_fish_id = ? WHERE user_id = ?"));
    q.addBindValue(fish_id);
    q.addBindValue(user_id);
    return run(q) && q.numRowsAffected() == 1;
}

// A fish without a row is missing from the result, and a failed query gives an empty one, the same
// as no progress at all.
QHash<QString, FishProgress> AccountStore::fish_progress(const QString& user_id) const {
    QHash<QString, FishProgress> out;
    QSqlQuery q(_database.db());
    q.prepare(QStringLiteral(
        "SELECT fish_id, ads_watched, unlock_expires_at FROM fish_progress WHERE user_id = ?"));
    q.addBindValue(user_id);
    if (!run(q)) {
        return out;
    }
    while (q.next()) {
        out.insert(q.value(0).toString(), {q.value(1).toLongLong(), q.value(2).toLongLong()});
    }
    return out;
}

// Writes both values over whatever the row holds, so the last writer wins. Counting an ad this way
// could lose one of two at once; count_ad adds inside the database instead.
bool AccountStore::save_fish_progress(const QString& user_id, const QString& fish_id,
                                      const FishProgress& progress) {
    QSqlQuery q(_database.db());
    q.prepare(QStringLiteral(
        "INSERT INTO fish_progress (user_id, fish_id, ads_watched, unlock_expires_at)"
        " VALUES (?, ?, ?, ?) ON CONFLICT (user_id, fish_id) DO UPDATE SET"
        " ads_watched = excluded.ads_watched, unlock_expires_at = excluded.unlock_expires_at"));
    q.addBindValue(user_id);
    q.addBindValue(fish_id);
    q.addBindValue(progress.ads_watched);
    q.addBindValue(progress.unlock_expires_at);
    return run(q);
}

// Four statements in a fixed order: make sure a row exists, clear an unlock that has run out,
// count the ad, and unlock once enough are counted. With required at 3 and 2 ads stored, the third
// sets the count back to 0 and the expiry to now + week_seconds. While an unlock runs, the last
// two match no row and the ad is not counted. One that expires exactly at now is cleared first, so
// this ad counts as the first of the next round.
std::optional<FishProgress> AccountStore::count_ad(const QString& user_id, const QString& fish_id,
                                                   qint64 required, qint64 now,
                                                   qint64 week_seconds) {
    const auto step = [&](const QString& sql, const QVariantList& values) {
        QSqlQuery q(_database.db());
        q.prepare(sql);
        for (const QVariant& v : values) {
            q.addBindValue(v);
        }
        return run(q);
    };
    // The && stops at the first failed statement. One that matches no row still succeeds, and the
    // later steps rely on that.
    const bool ok =
        step(QStringLiteral("INSERT INTO fish_progress (user_id, fish_id, ads_watched,"
                            " unlock_expires_at) VALUES (?, ?, 0, 0)"
                            " ON CONFLICT (user_id, fish_id) DO NOTHING"),
             {user_id, fish_id}) &&
        step(QStringLiteral("UPDATE fish_progress SET ads_watched = 0, unlock_expires_at = 0"
                            " WHERE user_id = ? AND fish_id = ? AND unlock_expires_at <> 0"
                            " AND unlock_expires_at <= ?"),
             {user_id, fish_id, now}) &&
        step(QStringLiteral("UPDATE fish_progress SET ads_watched = ads_watched + 1"
                            " WHERE user_id = ? AND fish_id = ? AND unlock_expires_at = 0"),
             {user_id, fish_id}) &&
        step(QStringLiteral("UPDATE fish_progress SET ads_watched = 0, unlock_expires_at = ?"
                            " WHERE user_id = ? AND fish_id = ? AND unlock_expires_at = 0"
                            " AND ads_watched >= ?"),
             {now + week_seconds, user_id, fish_id, required});
    if (!ok) {
        return std::nullopt;
    }
    const auto all = fish_progress(user_id);
    const auto it = all.constFind(fish_id);
    if (it == all.cend()) {
        return std::nullopt;
    }
    return *it;
}

std::optional<QString> AccountStore::user_for_token(const QString& token) const {
    if (token.isEmpty()) {
        return std::nullopt;
    }
    QSqlQuery q(_database.db());
    q.prepare(QStringLiteral("SELECT user_id FROM sessions WHERE token_hash = ?"));
    // The table holds hashes only, so the offered token is hashed the same way before the search.
    q.addBindValue(token_hash(token));
    if (!run(q) || !q.next()) {
        return std::nullopt;
    }
    return q.value(0).toString();
}

bool AccountStore::player_id_owned(const QString& player_id) const {
    QSqlQuery q(_database.db());
    q.prepare(QStringLiteral("SELECT 1 FROM accounts WHERE player_id = ?"));
    q.addBindValue(player_id);
    // On a database fault the id counts as owned: a guest then gets a fresh id instead.
    return !run(q) || q.next();
}

std::optional<AccountProfile> AccountStore::profile(const QString& user_id) const {
    const auto r = find(user_id);
    if (!r) {
        return std::nullopt;
    }
    // The level is capped while still 64 bits wide, so that a huge one cannot overflow the int.
    return AccountProfile{r->user_id, r->nickname, int(std::min<qint64>(r->level(), 1'000'000)),
                          r->active_fish_id};
}

} // namespace gw
