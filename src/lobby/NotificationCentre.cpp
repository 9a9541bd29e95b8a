/*
 * Keeps the notification list, its unread count and the bell label, and carries out the actions
 * that notifications ask for. Server entries come in as a whole fetched list or one at a time as
 * live messages; both paths recount the unread ones and rebuild the rows if the panel is open.
 * Read state is a set of seen ids that is loaded and saved separately from the list. Closing the
 * panel, marking as read and joining a room all mark the held entries as seen. Push actions skip
 * the list and go straight to joining a room or quick play.
 */
#include "lobby/NotificationCentre.h"

#include "lobby/MainMenu.h"
#include "lobby/RoomsTab.h"
#include "localization/LocalizationManager.h"
#include "network/NetworkManager.h"
#include "network/NotificationInfo.h"
#include "platform/NativePlugin.h"

#include <QPointer>

namespace gw {

namespace {

// A missing key gives an invalid variant and so an empty string. Values that convert to text are
// accepted as well: a numeric 42 becomes "42".
QString text_of(const QVariantMap& n, const char* key) {
    const QVariant v = n.value(QString::fromLatin1(key));
    return v.canConvert<QString>() && !v.isNull() ? v.toString() : QString();
}

QVariantMap row(const QString& title, const QString& message, const QString& room_id) {
    return {{QStringLiteral("title"), title},
            {QStringLiteral("message"), message},
            {QStringLiteral("room_id"), room_id}};
}

} // namespace

NotificationCentre::NotificationCentre(MainMenu& menu)
    : QObject(&menu)
    , _menu(menu) {}

QString NotificationCentre::id_of(const QVariantMap& n) {
    return NotificationInfo::id_of(n);
}

// A count of 3 gives "🔔 3"; at 0 the number is dropped. The signal also tells QML to read the
// other properties again, as they share it.
void NotificationCentre::_update_notif_bell_ui() {
    _bell_text =
        _unread_notifs > 0 ? QStringLiteral("🔔 %1").arg(_unread_notifs) : QStringLiteral("🔔");
    Q_EMIT changed();
}

// The two built-in entries count only while the server list is empty, although their rows are
// always shown. With no server entries and nothing seen the count is 2; with three server entries,
// one of them seen, it is also 2. Entries without an id are never counted, as they could not be
// told apart once read.
void NotificationCentre::_recompute_unread_count() {
    int count = 0;
    if (_server_notifications.isEmpty()) {
        for (const char* seed : {SEED_WELCOME, SEED_MARKET}) {
            count += _seen_notif_ids.contains(QString::fromLatin1(seed)) ? 0 : 1;
        }
    } else {
        for (const QVariant& v : std::as_const(_server_notifications)) {
            const QString id = id_of(v.toMap());
            count += !id.isEmpty() && !_seen_notif_ids.contains(id) ? 1 : 0;
        }
    }
    _unread_notifs = count;
    _update_notif_bell_ui();
}

void NotificationCentre::_load_seen_notif_ids() {
    // If nothing is loaded the count stays as it is, which is START_UNREAD before any other
    // update.
    if (!_seen_notif_ids.load()) {
        return;
    }
    _recompute_unread_count();
}

void NotificationCentre::_save_seen_notif_ids() {
    _seen_notif_ids.save();
}

void NotificationCentre::_mark_all_notifications_read() {
    for (const QVariant& v : std::as_const(_server_notifications)) {
        _seen_notif_ids.insert(id_of(v.toMap()));
    }
    // The built-in ids are marked even when server entries exist; otherwise they would count as
    // unread again once the server list is empty.
    _seen_notif_ids.insert(QString::fromLatin1(SEED_WELCOME));
    _seen_notif_ids.insert(QString::fromLatin1(SEED_MARKET));
    _save_seen_notif_ids();
    _unread_notifs = 0;
    _update_notif_bell_ui();
}

void NotificationCentre::_on_server_notifications_fetched(bool success, const QVariantList& list) {
    // A failed fetch keeps the list already held, so the panel does not go blank.
    if (!success) {
        return;
    }
    // The fetched list replaces the held one whole, live entries included.
    _server_notifications = list;
    _recompute_unread_count();
    if (_visible) {
        _refresh_notifications_content();
    }
}

void NotificationCentre::_on_server_notification_received(const QVariantMap& notification) {
    const QString id = id_of(notification);
    // Without an id the entry could be neither checked for duplicates nor remembered as seen.
    if (id.isEmpty()) {
        return;
    }
    // The same notification can arrive both by fetch and live; the copy already held wins and
    // keeps its place.
    for (const QVariant& v : std::as_const(_server_notifications)) {
        if (id_of(v.toMap()) == id) {
            return;
        }
    }
    _server_notifications.prepend(notification);
    // New entries go to the front, so the cut drops those at the end: with 25 held, a 26th pushes
    // out the last. The limit applies only here; a longer fetched list stays whole until the next
    // live entry arrives.
    if (_server_notifications.size() > LIVE_KEPT) {
        _server_notifications.resize(LIVE_KEPT);
    }
    // Counted after the cut, so an entry just dropped no longer adds to the bell.
    _recompute_unread_count();
    if (_visible) {
        _refresh_notifications_content();
    }
}

void NotificationCentre::fetch() {
    _menu.network()->fetch_notifications_http(this, [this](bool success, const QVariantList& list) {
        _on_server_notifications_fetched(success, list);
    });
}

void NotificationCentre::_build_notifications_modal() {
    _built = true;
}

void NotificationCentre::_open_notifications_modal() {
    _menu.click();
    if (!_built) {
        _build_notifications_modal();
    }
    // The rows are built from the held list right away, without waiting for the server. A reply
    // that comes later rebuilds them through the fetched-list handler, because the panel is
    // visible by then.
    fetch();
    _refresh_notifications_content();
    _visible = true;
    Q_EMIT changed();
}

void NotificationCentre::_refresh_notifications_content() {
    const LocalizationManager& lang = *_menu.lang();
    const bool tr = lang.current_lang() == QLatin1String("tr");
    _texts = {{QStringLiteral("notif_title"), lang.t(QStringLiteral("notif_title"))},
              {QStringLiteral("notif_subtitle"), lang.t(QStringLiteral("notif_subtitle"))},
              {QStringLiteral("notif_mark_read"), lang.t(QStringLiteral("notif_mark_read"))},
              {QStringLiteral("close"), tr ? QStringLiteral("Kapat") : QStringLiteral("Close")},
              {QStringLiteral("room_join"), lang.t(QStringLiteral("room_join"))}};
    // Rows are rebuilt from nothing: server entries in list order, then the two built-in ones,
    // which carry no room id. Texts are picked for the current language here, so a language change
    // needs another call to show.
    _rows.clear();
    for (const QVariant& v : std::as_const(_server_notifications)) {
        const QVariantMap n = v.toMap();
        _rows.append(row(text_of(n, tr ? "titleTr" : "titleEn"),
                         text_of(n, tr ? "messageTr" : "messageEn"), text_of(n, "roomId")));
    }
    _rows.append(row(lang.t(QStringLiteral("notif_welcome_title")),
                     lang.t(QStringLiteral("notif_welcome_msg")), {}));
    _rows.append(row(lang.t(QStringLiteral("notif_market_title")),
                     lang.t(QStringLiteral("notif_market_msg")), {}));
    Q_EMIT changed();
}

void NotificationCentre::_hide_after_marking() {
    _menu.click();
    _mark_all_notifications_read();
    _visible = false;
    Q_EMIT changed();
}

void NotificationCentre::press_mark_read() {
    _hide_after_marking();
}

void NotificationCentre::press_close() {
    _hide_after_marking();
}

void NotificationCentre::press_join(const QString& room_id) {
    // Marks and hides before the join request is sent, so the panel is already closed whatever the
    // reply.
    _hide_after_marking();
    _menu.network()->join_room(room_id, QString());
}

// Unknown actions do nothing, and neither does "join_room" without a room id.
void NotificationCentre::_on_push_notification_action(const QString& action,
                                                      const QString& room_id) {
    if (action == QLatin1String("join_room")) {
        if (!room_id.isEmpty()) {
            _menu.network()->join_room(room_id, QString());
        }
    } else if (action == QLatin1String("quick_play")) {
        _menu.rooms()->_on_quick_play();
    }
}

void NotificationCentre::_check_launch_notification_action() {
    if (!_menu.mobile()) {
        return;
    }
    NativePlugin* plugin = _menu.plugins().get_singleton();
    if (!plugin) {
        return;
    }
    // Each method is checked by itself before it is called, so a plugin that has only the action
    // still works; the room then stays empty.
    const QString action = plugin->has_method(NativePlugin::GET_LAUNCH_NOTIFICATION_ACTION)
                               ? plugin->getLaunchNotificationAction()
                               : QString();
    const QString room = plugin->has_method(NativePlugin::GET_LAUNCH_NOTIFICATION_ROOM_ID)
                             ? plugin->getLaunchNotificationRoomId()
                             : QString();
    if (!action.isEmpty()) {
        _on_push_notification_action(action, room);
    }
}

} // namespace gw
