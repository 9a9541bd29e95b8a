#pragma once

class QHttpServer;

namespace gw {

class RoomRegistry;

// GET /api/rooms and GET /api/rooms/online-count, answered from the room registry.
void register_room_routes(QHttpServer& http, RoomRegistry& rooms);

} // namespace gw
