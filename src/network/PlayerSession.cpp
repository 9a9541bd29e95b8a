/*
 * Keeps the player's identity and progress in step with a JSON file, and the token with the
 * credential store. The fields belong to the caller and are shared by reference. load fills them
 * through apply_record and then settles which token counts; save writes to_record and hands the
 * token to the store. Making a guest and adding progress both end in save, while clear empties
 * both places. A token found in an old file moves to the store with a confirmed write, and
 * _unmoved_token marks that move as pending.
 */
#include "network/PlayerSession.h"

#include "core/JsonRead.h"
#include "core/Level.h"
#include "core/Rng.h"
#include "core/Storage.h"
#include "network/WebApi.h"
#include "platform/CredentialStore.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <algorithm>
#include <limits>

namespace gw {

namespace {
constexpr auto K_PLAYER_ID = QLatin1StringView("playerId");
constexpr auto K_NICKNAME = QLatin1StringView("nickname");
constexpr auto K_USER_ID = QLatin1StringView("userId");
constexpr auto K_PROVIDER = QLatin1StringView("authProvider");
constexpr auto K_EMAIL = QLatin1StringView("userEmail");
constexpr auto K_DND = QLatin1StringView("dndMode");
constexpr auto K_FISH = QLatin1StringView("activeFishId");
constexpr auto K_LEVEL = QLatin1StringView("playerLevel");
constexpr auto K_XP = QLatin1StringView("playerXp");
constexpr auto K_EATEN = QLatin1StringView("totalFishEaten");
constexpr auto K_HIGHEST = QLatin1StringView("highestScore");
constexpr auto K_MATCHES = QLatin1StringView("matchesPlayed");
constexpr auto K_OLD_TOKEN = QLatin1StringView("jwtToken");

// Counters read from a file may sit anywhere in the 64-bit range; growth saturates.
qint64 saturating_add(qint64 a, qint64 b) {
    qint64 r = 0;
    // An overflow needs both numbers to have the same sign, so the sign of b tells which end was
    // passed: the maximum plus 5 stays the maximum.
    if (__builtin_add_overflow(a, b, &r)) {
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    }
    return r;
}

// Hashes the decimal text of the number, not its bytes, and gives 64 hex digits, enough for the 10
// and 32 that make_guest_identity takes.
QString sha256_hex_of_number(std::uint32_t n) {
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::number(n), QCryptographicHash::Sha256).toHex());
}
} // namespace

PlayerSession::PlayerSession(SessionFields& fields, CredentialStore& store)
    : _f(fields)
    , _store(store) {}

// Give both hooks or neither, else the fish id would be read from one place and written to
// another. The id held so far is not passed on, so hooks set before load receive the one from the
// file.
void PlayerSession::set_active_fish_hooks(std::function<QString()> get,
                                          std::function<void(const QString&)> set) {
    _get_fish = std::move(get);
    _set_fish = std::move(set);
}

QString PlayerSession::active_fish_id() const {
    return _get_fish ? _get_fish() : _own_fish_id;
}

void PlayerSession::set_active_fish_id(const QString& fish_id) {
    if (_set_fish) {
        _set_fish(fish_id);
    } else {
        _own_fish_id = fish_id;
    }
}

QJsonObject PlayerSession::to_record() const {
    QJsonObject o;
    o.insert(K_PLAYER_ID, _f.player_id);
    o.insert(K_NICKNAME, _f.nickname);
    o.insert(K_USER_ID, _f.user_id);
    o.insert(K_PROVIDER, _f.auth_provider);
    o.insert(K_EMAIL, _f.user_email);
    o.insert(K_DND, _f.dnd_mode);
    o.insert(K_FISH, active_fish_id());
    o.insert(K_LEVEL, _f.player_level);
    o.insert(K_XP, _f.player_xp);
    o.insert(K_EATEN, _f.total_fish_eaten);
    o.insert(K_HIGHEST, _f.highest_score);
    o.insert(K_MATCHES, _f.matches_played);
    // Only the copy that was already there, and only until the store holds it.
    if (!_unmoved_token.isEmpty() && _unmoved_token == _f.jwt_token) {
        // If the token in memory was replaced since load, the two differ and the old one is not
        // written again.
        o.insert(K_OLD_TOKEN, _unmoved_token);
    }
    return o;
}

// Replaces every field of the record, with a default where a key is missing, so nothing of an
// earlier player stays. The token is left to load.
void PlayerSession::apply_record(const QJsonObject& o) {
    using namespace json;
    _f.player_id = read_string(o, K_PLAYER_ID);
    // A file from before server nicknames were cleaned may hold any length of name.
    _f.nickname = WebApi::clean_nickname(read_string(o, K_NICKNAME, QStringLiteral("Balık")));
    _f.user_id = read_string(o, K_USER_ID);
    _f.auth_provider = read_string(o, K_PROVIDER, QStringLiteral("guest"));
    _f.user_email = read_string(o, K_EMAIL);
    _f.dnd_mode = read_bool(o, K_DND);
    set_active_fish_id(read_string(o, K_FISH, QStringLiteral("clownfish")));
    // Experience first: a missing level is computed from it.
    _f.player_xp = read_int(o, K_XP);
    const std::optional<qint64> level = whole(o.value(K_LEVEL));
    // A stored level of 0 or -3 becomes 1. A stored level is not checked against the experience
    // here; the next add_local_progress computes it anew.
    _f.player_level = level ? std::max<qint64>(1, *level) : level_for_xp(_f.player_xp);
    _f.total_fish_eaten = read_int(o, K_EATEN);
    _f.highest_score = read_int(o, K_HIGHEST);
    _f.matches_played = read_int(o, K_MATCHES);
}

bool PlayerSession::load() {
    const std::optional<QJsonObject> record = Storage::read_object(QString::fromLatin1(FILE_NAME));
    // Without a record the fields keep their values and the store is not asked for a token.
    if (!record) {
        return false;
    }
    apply_record(*record);

    const QString old_token = json::read_string(*record, K_OLD_TOKEN);
    const QString stored = _store.read_token();
    // The store's token wins over the file's copy, which may be older.
    _f.jwt_token = stored.isEmpty() ? old_token : stored;
    _unmoved_token.clear();
    if (record->contains(K_OLD_TOKEN)) {
        if (!stored.isEmpty() || old_token.isEmpty()) {
            // The store already holds the token (or the key holds none): drop the key now.
            save();
        } else {
            // A file from before the credential store holds the token in plain text. It leaves
            // the file only once the store holds it, else a failed move would lose its only copy.
            _unmoved_token = old_token;
            // _unmoved_token is set before this call, so an answer that comes at once already
            // finds it. If the store does not take the token, the file keeps its key and the next
            // load tries again.
            _store.write_token_confirmed(
                old_token, [this, alive = std::weak_ptr<bool>(_alive), old_token](bool held) {
                    // The alive check must come first, since the rest reads members. The
                    // comparison ignores an answer for a token that clear or another load has put
                    // aside meanwhile.
                    if (!alive.expired() && held && _unmoved_token == old_token) {
                        _unmoved_token.clear();
                        save();
                    }
                });
        }
    }
    // A missing token does not make the load fail; the user id alone decides.
    return !_f.user_id.isEmpty();
}

bool PlayerSession::save() {
    const QByteArray text = QJsonDocument(to_record()).toJson(QJsonDocument::Indented);
    const bool written = Storage::write(QString::fromLatin1(FILE_NAME), text);
    // The token is stored even when the file could not be written; the result speaks of the file
    // only.
    _store.write_token(_f.jwt_token);
    return written;
}

void PlayerSession::clear() {
    // With this empty, a late answer of the store to a pending move fails its comparison and
    // cannot write the file again after it was removed.
    _unmoved_token.clear();
    Storage::remove(QString::fromLatin1(FILE_NAME));
    _store.remove_token();
    _f.player_id.clear();
    _f.nickname = QStringLiteral("Super_Nemo");
    _f.jwt_token.clear();
    _f.user_id.clear();
    _f.auth_provider = QStringLiteral("guest");
    _f.user_email.clear();
}

void PlayerSession::make_guest_identity(const QString& typed_nickname, Rng& rng) {
    _f.nickname = typed_nickname.isEmpty()
                      ? QStringLiteral("Balik_%1").arg(rng.randi_range(1000, 9999))
                      : typed_nickname;
    if (_f.player_id.isEmpty()) {
        // "p_" and ten hex digits, twelve characters in all. An id that exists is kept, so
        // choosing another guest name does not make another player.
        _f.player_id = QStringLiteral("p_") + sha256_hex_of_number(rng.next_u32()).left(10);
    }
    if (_f.user_id.isEmpty()) {
        _f.user_id = sha256_hex_of_number(rng.next_u32()).left(32);
    }
    _f.auth_provider = QStringLiteral("guest");
    save();
}

PlayerSession::ProgressGain PlayerSession::add_local_progress(qint64 score_gained,
                                                              qint64 kills_gained,
                                                              qint64 best_score,
                                                              bool match_completed) {
    ProgressGain g;
    // Negative gains become 0, so a report never lowers progress.
    g.kills_gained = std::clamp<qint64>(kills_gained, 0, MAX_KILLS_PER_REPORT);
    g.score_gained = std::clamp<qint64>(score_gained, 0, MAX_SCORE_PER_REPORT);
    // 3 kills and 260 points give 36 + 10 = 46 experience; the division drops the remainder. The
    // clamps bound one report to 6000 + 4000 = 10000, so only the sum with the stored value can
    // overflow.
    _f.player_xp = saturating_add(_f.player_xp, 12 * g.kills_gained + g.score_gained / 25);
    _f.player_level = level_for_xp(_f.player_xp);
    _f.total_fish_eaten = saturating_add(_f.total_fish_eaten, g.kills_gained);
    if (best_score > _f.highest_score) {
        _f.highest_score = best_score;
    }
    if (match_completed) {
        _f.matches_played = saturating_add(_f.matches_played, 1);
    }
    save();
    return g;
}

} // namespace gw
