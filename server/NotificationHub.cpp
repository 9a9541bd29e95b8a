/*
 * Passes each notification that has a non-empty text id on as a signal, together with its
 * addressee, and drops the others without a word.
 */
#include "server/NotificationHub.h"

namespace gw {

void NotificationHub::post(const QJsonObject& notification, const QString& user_id) {
    if (notification.value(QLatin1StringView("id")).toString().isEmpty()) {
        return;
    }
    Q_EMIT notification_posted(notification, user_id);
}

} // namespace gw
