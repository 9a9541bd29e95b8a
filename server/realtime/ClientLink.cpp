/*
 * Sends a link's replies and ends the link. Replies built as JSON become compact text and pass
 * through send_text, which drops them once closing is set and cuts the link off when its unsent
 * allowance has no room. Both ways of ending set closing and its time before touching the writer.
 */
#include "server/realtime/ClientLink.h"

#include "server/realtime/LinkWriter.h"
#include "server/realtime/UnsentBudget.h"

#include "core/Clock.h"

#include <QJsonDocument>

namespace gw {

QJsonObject ClientLink::message(const char* action) {
    return QJsonObject{{QStringLiteral("action"), QLatin1StringView(action)}};
}

void ClientLink::send(const QJsonObject& msg) {
    send_text(QString::fromUtf8(QJsonDocument(msg).toJson(QJsonDocument::Compact)));
}

void ClientLink::send_text(const QString& text) {
    if (closing) {
        return;
    }
    if (unsent != nullptr && !unsent->has_room(*this)) {
        cut_off();
        return;
    }
    out->send(text);
}

void ClientLink::cut_off() {
    // Set before the abort, so a send made while it runs returns early.
    closing = true;
    closing_ms = Clock::system().monotonic_ms();
    out->abort();
}

void ClientLink::send_join_error(const QString& text) {
    QJsonObject msg = message("join_error");
    msg.insert(QStringLiteral("message"), text);
    send(msg);
}

void ClientLink::start_closing(QWebSocketProtocol::CloseCode code, const QString& reason,
                               qint64 now_ms) {
    closing = true;
    closing_ms = now_ms;
    out->close(code, reason);
}

} // namespace gw
