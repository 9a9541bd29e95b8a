#pragma once

#include "network/GameTick.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace gw {

// Largest frame the client accepts from the server; larger frames are ignored.
inline constexpr qsizetype MAX_FRAME_BYTES = 512 * 1024;

enum class ServerAction {
    Ignored,
    AuthOk,
    RoomJoined,
    JoinError,
    RoomsList,
    GameTick,
    LeftRoom,
    Notification
};

struct ServerMessage {
    ServerAction action = ServerAction::Ignored;
    std::optional<QString> player_id; // auth_ok, room_joined: only when the key is present
    QString room_id;                  // room_joined
    std::optional<QString> fish_id;   // room_joined
    QString resume_key;               // room_joined: "" when missing or not a string
    QString message = QStringLiteral("Odaya katılım sağlanamadı."); // join_error
    QVariantList rooms;       // rooms_list: the rooms as RoomInfo takes them
    QVariantMap notification; // notification: the whole object, "action" included
    gw::GameTick tick;        // game_tick "data"
};

// Decodes one text frame from the server. Anything that is not a JSON object with a known
// "action" comes back as ServerAction::Ignored; nothing throws.
ServerMessage decode_server_message(QByteArrayView utf8);

// Client messages as compact JSON text, "action" first.
namespace wire {

// "token" goes out only when non-empty, so a server can check that the sender owns playerId.
QByteArray auth(const QString& player_id, const QString& nickname, const QString& fish_id,
                const QString& token = {});
// "resumeKey" goes out only when non-empty: the key the server gave with room_joined, which it
// asks for before it resumes the fish.
QByteArray rejoin(const QString& room_id, const QString& fish_id, const QString& invite_code,
                  bool has_state, qint64 score, double hp, double px, double py, double pz,
                  const QString& resume_key = {});
QByteArray join(const QString& room_id, const QString& fish_id, const QString& invite_code);
QByteArray quick_match(const QString& fish_id);
QByteArray leave();
QByteArray respawn();
QByteArray eat_school(qint64 count);
QByteArray input(qint64 seq, double mx, double my, double mz, double angle, bool boost, qint64 ts);

} // namespace wire
} // namespace gw
