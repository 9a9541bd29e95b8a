/*
 * Decides which player a link plays as and makes it the only link signed in for that player. A
 * valid account token settles the id; otherwise the id in the message is used if it is well formed
 * and free, or a new guest id is made. Any older link of the player is then replaced, its fish
 * handed to the new link, before the identity is written to the link and confirmed with auth_ok.
 * The room changes go through RoomMembership and depend on the link's old player_id and room_id,
 * so they come before the new identity is stored.
 */
#include "server/realtime/SignInHandler.h"

#include "server/AccountDirectory.h"
#include "server/Nickname.h"
#include "server/realtime/LinkTable.h"
#include "server/realtime/RoomMembership.h"
#include "server/sim/Species.h"

#include "core/Clock.h"
#include "core/JsonRead.h"
#include "core/Rng.h"

#include <algorithm>

namespace gw {

using json::read_string;

namespace {

// Player ids end up in every tick and in logs, so only a plain alphabet is taken.
bool valid_player_id(const QString& id) {
    if (id.isEmpty() || id.size() > SignInHandler::PLAYER_ID_LENGTH) {
        return false;
    }
    return std::all_of(id.begin(), id.end(), [](QChar ch) {
        return (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) ||
               (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) ||
               (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('_') ||
               ch == QLatin1Char('-');
    });
}

} // namespace

SignInHandler::SignInHandler(LinkTable& links, RoomMembership& membership, Rng& rng)
    : _links(links)
    , _membership(membership)
    , _rng(rng) {}

void SignInHandler::handle(ClientLink& c, const QJsonObject& msg) {
    // A sign-in over the limit is dropped without a reply, and the link stays as it was.
    if (!_sign_ins.take(c.link_key, Clock::system().monotonic_ms())) {
        return;
    }
    // Read before authed is set below, so the end of the method can tell a first sign-in from a
    // later one.
    const bool again = c.authed;
    const QString token = read_string(msg, QLatin1StringView("token"));
    QString nickname = read_string(msg, QLatin1StringView("nickname"));
    QString player_id;
    QString user_id;
    // A token that matches no user leaves player_id empty, and the sign-in goes on as a guest's.
    if (_accounts != nullptr && !token.isEmpty()) {
        if (const auto user = _accounts->user_for_token(token)) {
            user_id = *user;
            player_id = AccountDirectory::player_id_for_user(user_id);
            if (nickname.trimmed().isEmpty()) {
                if (const auto profile = _accounts->profile(user_id)) {
                    nickname = profile->nickname;
                }
            }
        }
    }
    if (player_id.isEmpty()) {
        player_id = read_string(msg, QLatin1StringView("playerId"));
        // An account's identity is only taken with that account's token, and a player who is
        // connected now keeps its fish: anyone else claiming either gets an id of its own.
        const ClientLink* holder =
            valid_player_id(player_id) ? _links.find_player(player_id) : nullptr;
        // A link that signs in again with its own id is its own holder and keeps it, unless the id
        // belongs to an account.
        if (!valid_player_id(player_id) || (holder != nullptr && holder != &c) ||
            (_accounts != nullptr && _accounts->player_id_owned(player_id))) {
            player_id = _fresh_guest_id();
        }
    }

    if (c.authed && c.player_id != player_id && !c.room_id.isEmpty()) {
        // leave finds the fish by c.player_id, so it has to run before the new id is assigned.
        _membership.leave(c);
        c.send(ClientLink::message("left_room"));
    }
    // The newest proven link of a player wins; the older one is usually a link that died unseen.
    if (ClientLink* other = _links.find_player(player_id); other != nullptr && other != &c) {
        _membership.hand_over(*other, c);
        other->authed = false;
        other->start_closing(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("replaced"),
                             Clock::system().monotonic_ms());
    }

    c.authed = true;
    c.player_id = player_id;
    c.user_id = user_id;
    c.nickname = nickname::clean(nickname);
    if (c.nickname.isEmpty() || nickname::refused(c.nickname)) {
        c.nickname = QStringLiteral("Balık");
    }
    c.fish_id = sim::playable_species_or_default(read_string(msg, QLatin1StringView("fishId")));
    // Reaches a fish the link already had as well as one just handed over, and needs the new
    // nickname to be set.
    _membership.rename_fish(c);

    QJsonObject reply = ClientLink::message("auth_ok");
    reply.insert(QStringLiteral("playerId"), player_id);
    c.send(reply);
    if (c.room_id.isEmpty() && !again) {
        _membership.send_rooms(c);
    }
}

// Draws again until no link and no account has the id. Draws of 0x2a and 0x1beef give
// "g_0000002abeef": 8 hex digits, then the low 16 bits of the second draw as 4 more.
QString SignInHandler::_fresh_guest_id() {
    QString id;
    do {
        id = QStringLiteral("g_%1%2")
                 .arg(_rng.next_u32(), 8, 16, QLatin1Char('0'))
                 .arg(_rng.next_u32() & 0xffffu, 4, 16, QLatin1Char('0'));
    } while (_links.find_player(id) != nullptr || (_accounts && _accounts->player_id_owned(id)));
    return id;
}

} // namespace gw
