#pragma once

#include "server/RateLimiter.h"

#include <QString>

namespace gw {

struct ClientLink;
class Room;

// Invite codes are short, so wrong ones are counted per link and per address; past either
// limit every code is refused for a while, right or wrong, so guessing gains nothing.
class InviteCodeGuard {
public:
    // Wrong invite codes allowed per link and per address in each window of this length; then
    // every code is refused until the window ends.
    static constexpr int TRIES_PER_LINK = 5;
    static constexpr int TRIES_PER_ADDRESS = 20;
    static constexpr qint64 TRY_WINDOW_MS = 60000;

    enum class Verdict { Opens, WrongCode, TooManyTries };

    // Whether the code lets the link into the room (null: the room the code named is not
    // there). A room without a code opens to anyone.
    Verdict check(const ClientLink& link, const Room* room, const QString& code);

private:
    RateLimiter _tries_per_link{TRIES_PER_LINK, TRY_WINDOW_MS};
    RateLimiter _tries_per_address{TRIES_PER_ADDRESS, TRY_WINDOW_MS};
    RateLimiter _refusals_logged{1, TRY_WINDOW_MS};
};

} // namespace gw
