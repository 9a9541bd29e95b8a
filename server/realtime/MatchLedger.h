#pragma once

#include <QHash>
#include <QString>
#include <functional>

namespace gw {

struct ClientLink;
class LinkTable;
class RoomRegistry;
namespace sim {
struct SimFish;
}

// What a player earned in a match, as the server's own rooms saw it.
struct Earned {
    // How far the match's best score rose above the start score.
    qint64 score_gained = 0;
    qint64 kills = 0;
    // The best score of a match since the account was last settled.
    qint64 best_score = 0;
    qint64 matches_completed = 0;

    bool empty() const {
        return score_gained == 0 && kills == 0 && best_score == 0 && matches_completed == 0;
    }
    void add(const Earned& other);
};

// Progress is credited from what the rooms recorded for an account, never from what a client
// says it did. After each tick the ledger follows every signed-in account's fish: the rise of
// its best score and its kills. A match ends when the fish leaves its room; a fish resumed in
// the same room within RESUME_WINDOW_MS (a dropped link's rejoin) goes on with the same match,
// so nothing is counted twice. What an account earned waits here until it is settled, once: when
// its client asks for it, or when a match ends.
class MatchLedger {
public:
    static constexpr qint64 RESUME_WINDOW_MS = 60000;

    // Follows the accounts' fish after a tick.
    void observe(const LinkTable& links, RoomRegistry& rooms, qint64 now_ms);
    // Takes what the account earned since it was last settled.
    Earned settle(const QString& user_id);
    // Gives back what a settling could not store.
    void restore(const QString& user_id, const Earned& earned);
    // Called with the account whose match has just ended.
    void set_match_end_handler(std::function<void(const QString& user_id)> handler) {
        _on_match_end = std::move(handler);
    }

private:
    struct Match {
        QString room_id;
        int best = 0;
        int kills_seen = 0;
        bool in_room = false;
        bool counted = false;
        bool seen = false;
        qint64 left_ms = 0;
    };

    void _follow(const ClientLink& c, const sim::SimFish& fish, qint64 now_ms);
    void _end(const QString& user_id, Match& match, qint64 now_ms);

    QHash<QString, Match> _matches;
    QHash<QString, Earned> _earned;
    std::function<void(const QString&)> _on_match_end;
};

} // namespace gw
