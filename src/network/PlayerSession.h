#pragma once

#include <QJsonObject>
#include <QString>
#include <functional>
#include <memory>

namespace gw {

class CredentialStore;
class Rng;

// The session fields of NetworkManager: who the player is and how far they have come.
struct SessionFields {
    QString player_id;
    QString user_id;
    QString nickname = QStringLiteral("Acemi_Balik");
    // Held in memory and in the credential store only; never written to the session file (an
    // old file's own copy stays there only until the store holds it).
    QString jwt_token;
    QString auth_provider = QStringLiteral("guest");
    QString user_email;
    bool dnd_mode = false;
    qint64 player_level = 1;
    qint64 player_xp = 0;
    qint64 total_fish_eaten = 0;
    qint64 highest_score = 0;
    qint64 matches_played = 0;
};

// Reads, writes and clears fish_session.json and the token beside it, makes the local guest
// identity and adds the local half of match progress.
class PlayerSession {
public:
    static constexpr const char* FILE_NAME = "fish_session.json";
    static constexpr qint64 MAX_KILLS_PER_REPORT = 500;
    static constexpr qint64 MAX_SCORE_PER_REPORT = 100000;

    // The clamped gains of one progress report, as the server is told them.
    struct ProgressGain {
        qint64 score_gained = 0;
        qint64 kills_gained = 0;
    };

    PlayerSession(SessionFields& fields, CredentialStore& store);

    // Where the active fish identifier lives; until set, the session holds its own.
    void set_active_fish_hooks(std::function<QString()> get,
                               std::function<void(const QString&)> set);
    QString active_fish_id() const;
    void set_active_fish_id(const QString& fish_id);

    // True only when the file was read and holds a non-empty user id.
    bool load();
    // Writes the whole record and stores the token; false when the file could not be written.
    bool save();
    // Deletes the file and the stored token and forgets the identity; progress stays in memory.
    void clear();

    // The nickname the player typed (a random "Balik_NNNN" when empty); identifiers are made only
    // where missing; the provider becomes "guest"; the session is saved.
    void make_guest_identity(const QString& typed_nickname, Rng& rng);

    // Adds one report's progress to the fields and saves.
    ProgressGain add_local_progress(qint64 score_gained, qint64 kills_gained, qint64 best_score,
                                    bool match_completed);

    QJsonObject to_record() const;
    void apply_record(const QJsonObject& record);

private:
    SessionFields& _f;
    CredentialStore& _store;
    QString _own_fish_id = QStringLiteral("clownfish");
    std::function<QString()> _get_fish;
    std::function<void(const QString&)> _set_fish;
    // A token read from an old session file that the store does not hold yet; the file keeps
    // it until then.
    QString _unmoved_token;
    // Tells a late answer of the store that this session is gone.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace gw
