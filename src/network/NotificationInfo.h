#pragma once

#include <QByteArrayView>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace gw {

// The notification records of a reply (`/api/notifications`) or a realtime "notification", as
// the notification centre takes them: titles, messages and ids cut to their limits; a list keeps
// at most as many items as were asked for, each non-empty id once.
class NotificationInfo {
public:
    // The record with its texts cut; other keys (the realtime "action") pass through.
    static QVariantMap normalize(const QVariantMap& item);
    // The object entries of JSON text that must hold a list, normalised, at most `limit` of
    // them, without repeated ids; nothing when the text is no JSON list.
    static std::optional<QVariantList> list_from_json(QByteArrayView json, qint64 limit);
    // The identifier as text: strings as they are, numbers in their shortest form.
    static QString id_of(const QVariantMap& item);
};

} // namespace gw
