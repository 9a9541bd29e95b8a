#pragma once

#include "server/realtime/MessageBudget.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWebSocketProtocol>

class QTcpSocket;
class QWebSocket;

namespace gw {

class HeldFrames;
class LinkWriter;
class UnsentBudget;

// One client's realtime link as the service sees it: its sockets, who signed in on it, the room
// it is in, and what the abuse limits count for it.
struct ClientLink {
    quint64 id = 0;
    QWebSocket* socket = nullptr;
    // The TCP socket under it, when the server handed it over; deleted with it.
    QPointer<QTcpSocket> tcp;
    // The worker thread the sockets live on; -1 for the service's own thread.
    int worker = -1;
    // The peer's address, and a key of this link alone, for the abuse limits.
    QString address;
    QString link_key;
    LinkWriter* out = nullptr; // the socket's child
    // With a fake lag: what the client sent, held back before it is read; the service's child.
    HeldFrames* in_lag = nullptr;
    // The allowance of unsent bytes every frame to the link is held to.
    const UnsentBudget* unsent = nullptr;
    bool authed = false;
    QString player_id;
    QString nickname;
    QString fish_id = QStringLiteral("clownfish");
    QString user_id;
    QString room_id;
    // Given with room_joined: only the holder resumes the fish after the link drops.
    QString resume_key;
    // The fish swimming for the link was resumed from what its room remembered.
    bool resumed = false;
    bool needs_full_foods = false;
    qint64 last_input_seq = 0;
    MessageBudget messages;
    qint64 opened_ms = 0;
    // When the link last sent anything.
    qint64 heard_ms = 0;
    bool closing = false;
    qint64 closing_ms = 0;
    qint64 over_since_ms = -1;
    bool missed_rooms = false;

    // A message of the protocol: an object with its action, for the caller to fill in.
    static QJsonObject message(const char* action);

    // A reply to the link's own message. It counts against the link's unsent allowance like
    // every frame; as a reply cannot be skipped and sent again later like a tick, a link with
    // no room for it is cut off.
    void send(const QJsonObject& msg);
    void send_text(const QString& text);
    void send_join_error(const QString& text);
    // Drops the socket at once; the link reads nothing more.
    void cut_off();
    // Starts the closing handshake; the link reads nothing more from now on.
    void start_closing(QWebSocketProtocol::CloseCode code, const QString& reason, qint64 now_ms);
};

} // namespace gw
