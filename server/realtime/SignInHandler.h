#pragma once

#include "server/RateLimiter.h"

#include <QJsonObject>
#include <QString>

namespace gw {

class AccountDirectory;
struct ClientLink;
class LinkTable;
class Rng;
class RoomMembership;

// The "auth" message: who a link plays as. An account's player comes only with that account's
// token; anyone else keeps the guest id it brings, unless that id is taken.
class SignInHandler {
public:
    static constexpr qsizetype PLAYER_ID_LENGTH = 64;
    // Sign-ins one link may make in a minute (the game signs in again for a new name or once
    // its account is made); more are ignored.
    static constexpr int SIGN_INS_PER_MINUTE = 10;

    SignInHandler(LinkTable& links, RoomMembership& membership, Rng& rng);

    void set_account_directory(const AccountDirectory* accounts) { _accounts = accounts; }

    // Signs the link in (again, for a new name or another player), replacing any older link of
    // the same player. The first sign-in of a lobby link is answered with the room list too;
    // later ones only with auth_ok.
    void handle(ClientLink& c, const QJsonObject& msg);

private:
    QString _fresh_guest_id();

    LinkTable& _links;
    RoomMembership& _membership;
    Rng& _rng;
    const AccountDirectory* _accounts = nullptr;
    RateLimiter _sign_ins{SIGN_INS_PER_MINUTE, 60000};
};

} // namespace gw
