#pragma once

#include <QJsonObject>
#include <QObject>

namespace gw {

// Where new notifications enter; the realtime side pushes each to the connected clients.
class NotificationHub : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A notification for everyone (user_id empty) or for one account's connections. Items
    // without an "id" are not sent: the client drops them.
    void post(const QJsonObject& notification, const QString& user_id = {});

Q_SIGNALS:
    void notification_posted(const QJsonObject& notification, const QString& user_id);
};

} // namespace gw
