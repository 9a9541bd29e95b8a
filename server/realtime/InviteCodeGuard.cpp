/*
 * Lets a link into a room when its code is right or the room needs none, asking both limiters
 * whether they are exhausted before comparing codes and charging them only for a failure.
 */
#include "server/realtime/InviteCodeGuard.h"

#include "server/realtime/ClientLink.h"
#include "server/rooms/Room.h"

#include "core/Clock.h"

#include <cstdio>

namespace gw {

InviteCodeGuard::Verdict InviteCodeGuard::check(const ClientLink& link, const Room* room,
                                                const QString& code) {
    if (room != nullptr && !room->has_invite_code()) {
        return Verdict::Opens;
    }
    // The refusals are logged once per address and window.
    const qint64 now = Clock::system().monotonic_ms();
    if (_tries_per_link.exhausted(link.link_key, now) ||
        _tries_per_address.exhausted(link.address, now)) {
        if (_refusals_logged.take(link.address, now)) {
            std::fprintf(stderr, "[Realtime] Too many wrong invite codes from %s; refusing them\n",
                         qPrintable(link.address));
        }
        return Verdict::TooManyTries;
    }
    if (room != nullptr && room->invite_code_matches(code)) {
        return Verdict::Opens;
    }
    // A null room ends up here as well, so naming a room that is not there costs a try and gets
    // the same answer as a wrong code.
    _tries_per_link.take(link.link_key, now);
    _tries_per_address.take(link.address, now);
    return Verdict::WrongCode;
}

} // namespace gw
