#pragma once

#include "lobby/SeenNotifications.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace gw {

class MainMenu;

// The bell and the notification centre: the server's and live notifications, two built-in
// ones, the read state across runs, and the actions of push notifications.
class NotificationCentre : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the lobby")
    Q_PROPERTY(bool built READ built NOTIFY changed)
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    Q_PROPERTY(int unread READ unread NOTIFY changed)
    Q_PROPERTY(QString bell_text READ bell_text NOTIFY changed)
    // Rows {title, message, room_id} in the order shown.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)

public:
    static constexpr int LIVE_KEPT = 25;
    static constexpr int START_UNREAD = 2;
    static constexpr const char* SEED_WELCOME = "seed_welcome";
    static constexpr const char* SEED_MARKET = "seed_market";

    explicit NotificationCentre(MainMenu& menu);

    void _update_notif_bell_ui();
    Q_INVOKABLE void _open_notifications_modal();
    void _build_notifications_modal();
    void _refresh_notifications_content();
    void _load_seen_notif_ids();
    void _save_seen_notif_ids();
    void _mark_all_notifications_read();
    void _recompute_unread_count();
    void _on_server_notifications_fetched(bool success, const QVariantList& list);
    void _on_server_notification_received(const QVariantMap& notification);
    void _check_launch_notification_action();
    void _on_push_notification_action(const QString& action, const QString& room_id);

    // The mark and close buttons, and a row's join button.
    Q_INVOKABLE void press_mark_read();
    Q_INVOKABLE void press_close();
    Q_INVOKABLE void press_join(const QString& room_id);
    // Fetches the server's list; the reply goes to the fetched-list handler.
    void fetch();

    bool built() const { return _built; }
    bool visible() const { return _visible; }
    int unread() const { return _unread_notifs; }
    QString bell_text() const { return _bell_text; }
    QVariantList rows() const { return _rows; }
    QVariantMap texts() const { return _texts; }
    const QVariantList& server_notifications() const { return _server_notifications; }
    const SeenNotifications& seen() const { return _seen_notif_ids; }

Q_SIGNALS:
    void changed();

private:
    static QString id_of(const QVariantMap& n);
    void _hide_after_marking();

    MainMenu& _menu;
    QVariantList _server_notifications;
    SeenNotifications _seen_notif_ids;
    int _unread_notifs = START_UNREAD;
    bool _built = false;
    bool _visible = false;
    QString _bell_text;
    QVariantList _rows;
    QVariantMap _texts;
};

} // namespace gw
