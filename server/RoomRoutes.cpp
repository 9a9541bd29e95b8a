/*
 * Answers two GET routes from the registry as it stands at each request, one with the registry's
 * own JSON text and one with a count. The handlers hold a reference, so the registry must outlive
 * their use.
 */
#include "server/RoomRoutes.h"

#include "server/rooms/RoomRegistry.h"

#include <QHttpServer>
#include <QJsonObject>

namespace gw {

void register_room_routes(QHttpServer& http, RoomRegistry& rooms) {
    http.route(QStringLiteral("/api/rooms"), QHttpServerRequest::Method::Get, [&rooms] {
        return QHttpServerResponse(QByteArrayLiteral("application/json"), rooms.rooms_json_text());
    });
    http.route(QStringLiteral("/api/rooms/online-count"), QHttpServerRequest::Method::Get,
               [&rooms] {
                   return QHttpServerResponse(
                       QJsonObject{{QStringLiteral("onlinePlayers"), rooms.online_count()}});
               });
}

} // namespace gw
