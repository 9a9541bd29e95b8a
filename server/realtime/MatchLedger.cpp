/*
 * Turns what the rooms' fish show after each tick into earnings per account. observe pairs
 * signed-in links with their fish, _follow credits what is new since the last look, and _end
 * finishes a match whose fish was not seen. Matches and unsettled earnings sit in separate maps,
 * so settling does not disturb a running match.
 */
#include "server/realtime/MatchLedger.h"

#include "server/realtime/LinkTable.h"
#include "server/rooms/RoomRegistry.h"
#include "server/sim/SimValues.h"

#include <algorithm>

namespace gw {

void Earned::add(const Earned& other) {
    score_gained += other.score_gained;
    kills += other.kills;
    best_score = std::max(best_score, other.best_score);
    matches_completed += other.matches_completed;
}

void MatchLedger::observe(const LinkTable& links, RoomRegistry& rooms, qint64 now_ms) {
    // The accounts playing now, found from their rooms' fish: one pass over each.
    QHash<QString, const ClientLink*> playing;
    for (const auto& c : links) {
        if (c->authed && !c->user_id.isEmpty() && !c->room_id.isEmpty()) {
            playing.insert(c->player_id, c.get());
        }
    }
    // With nobody playing, the pass still has to run while matches remain, so that they can end
    // and expire.
    if (playing.isEmpty() && _matches.isEmpty()) {
        return;
    }
    for (const auto& room : rooms.rooms()) {
        for (const sim::SimFish& fish : room->sim().fishes()) {
            const ClientLink* c = fish.bot ? nullptr : playing.value(fish.id);
            if (c != nullptr && c->room_id == room->id()) {
                _follow(*c, fish, now_ms);
            }
        }
    }
    for (auto it = _matches.begin(); it != _matches.end();) {
        Match& m = *it;
        // _follow marks the matches it saw in this pass; one still unmarked has lost its fish. The
        // mark is cleared below for the next tick.
        if (m.in_room && !m.seen) {
            _end(it.key(), m, now_ms);
        }
        m.seen = false;
        it = !m.in_room && now_ms - m.left_ms > RESUME_WINDOW_MS ? _matches.erase(it)
                                                                 : std::next(it);
    }
}

void MatchLedger::_follow(const ClientLink& c, const sim::SimFish& fish, qint64 now_ms) {
    Match& m = _matches[c.user_id];
    const bool resumes =
        !m.in_room && c.resumed && m.room_id == c.room_id && now_ms - m.left_ms <= RESUME_WINDOW_MS;
    if (m.room_id != c.room_id || (!m.in_room && !resumes)) {
        if (m.in_room) {
            _end(c.user_id, m, now_ms);
        }
        // Starting from START_SCORE means only points above it are credited.
        m = Match{c.room_id, sim::START_SCORE, 0, true, false, false, 0};
    } else if (!m.in_room) {
        // The fish that comes back is a new one, with no kills of its own yet.
        m.in_room = true;
        // counted stays true on a resume, so when this match ends again it is neither completed
        // twice nor reported to the handler.
        m.kills_seen = 0;
    }
    m.seen = true;
    Earned gain;
    // With best at 120, a score of 150 credits 30; falling to 40 and climbing back to 150 credits
    // nothing more.
    if (fish.score > m.best) {
        gain.score_gained = fish.score - m.best;
        gain.best_score = fish.score;
        m.best = fish.score;
    }
    if (fish.kills > m.kills_seen) {
        gain.kills = fish.kills - m.kills_seen;
    }
    // Set even when the count falls: going from 5 to 0 credits nothing, and 2 kills after that
    // credit 2.
    m.kills_seen = fish.kills;
    if (!gain.empty()) {
        _earned[c.user_id].add(gain);
    }
}

void MatchLedger::_end(const QString& user_id, Match& match, qint64 now_ms) {
    match.in_room = false;
    match.left_ms = now_ms;
    if (match.counted) {
        return;
    }
    match.counted = true;
    // Added before the handler runs, so a handler that settles the account also gets this match.
    ++_earned[user_id].matches_completed;
    if (_on_match_end) {
        _on_match_end(user_id);
    }
}

Earned MatchLedger::settle(const QString& user_id) {
    // take also removes the entry, so settling again at once gives an empty Earned.
    return _earned.take(user_id);
}

void MatchLedger::restore(const QString& user_id, const Earned& earned) {
    if (!earned.empty()) {
        _earned[user_id].add(earned);
    }
}

} // namespace gw
