#pragma once

#include "server/realtime/InviteCodeGuard.h"

#include <QJsonObject>
#include <QString>

namespace gw {

struct ClientLink;
class LinkTable;
class Room;
class RoomRegistry;

// What a signed-in link does with the rooms: joins one (by id, invite code or quick match),
// rejoins after a lost link, leaves, and steers its fish while in one.
class RoomMembership {
public:
    // A rejoin never claims a higher score than this, whatever the client remembers.
    static constexpr int MAX_RESUME_SCORE = 5000;

    explicit RoomMembership(RoomRegistry& rooms);

    void join(ClientLink& c, const QJsonObject& msg);
    void quick_match(ClientLink& c, const QJsonObject& msg);
    void rejoin(ClientLink& c, const QJsonObject& msg);
    // Takes the link's fish out of its room, which remembers it for a rejoin.
    void leave(ClientLink& c);
    void steer(ClientLink& c, const QJsonObject& msg);
    void respawn(const ClientLink& c);
    void eat_school(const ClientLink& c, const QJsonObject& msg);

    // A player's fish stays in its room when a newer link of the player replaces the old one,
    // for the new link's rejoin to take over.
    void hand_over(ClientLink& from, ClientLink& to);
    // Gives the link's fish, if it swims, the link's nickname.
    void rename_fish(const ClientLink& c);
    // Sends the room's members back to the lobby once the room has closed.
    void room_closed(const LinkTable& links, const QString& room_id);
    void send_rooms(ClientLink& c);
    // The rooms_list message, written again only when the rooms changed.
    const QString& rooms_list_text();

private:
    bool _code_opens(ClientLink& c, const Room* room, const QString& code);
    void _enter(ClientLink& c, Room& room, const QString& fish_id);
    void _send_joined(ClientLink& c, const Room& room, const QString& fish_id);

    RoomRegistry& _rooms;
    InviteCodeGuard _codes;
    QString _rooms_text;
    quint64 _rooms_text_version = 0;
};

} // namespace gw
