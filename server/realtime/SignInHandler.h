#pragma once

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

    SignInHandler(LinkTable& links, RoomMembership& membership, Rng& rng);

    void set_account_directory(const AccountDirectory* accounts) { _accounts = accounts; }

    // Signs the link in (again, for a new name or another player), replacing any older link of
    // the same player.
    void handle(ClientLink& c, const QJsonObject& msg);

private:
    QString _fresh_guest_id();

    LinkTable& _links;
    RoomMembership& _membership;
    Rng& _rng;
    const AccountDirectory* _accounts = nullptr;
};

} // namespace gw
