/*
 * Turns notification records from JSON into size-limited variant maps, and lists of them into
 * lists without repeats. In list_from_json the reader hands over one object at a time; normalize
 * cuts it before id_of reads its id, so ids are compared in their cut form. Nothing is kept
 * between calls.
 */
#include "network/NotificationInfo.h"

#include "core/JsonRead.h"
#include "network/FieldLimits.h"
#include "network/GameTickJson.h"

#include <QSet>

namespace gw {

namespace {

void cut(QVariantMap& item, const char* key, qsizetype max_chars) {
    const auto it = item.find(QString::fromLatin1(key));
    // Only a value that is already a string is cut; a numeric id keeps its type for id_of.
    if (it != item.end() && it->typeId() == QMetaType::QString) {
        *it = json::cut_text(it->toString(), max_chars);
    }
}

} // namespace

QVariantMap NotificationInfo::normalize(const QVariantMap& raw) {
    QVariantMap item = raw;
    cut(item, "id", FieldLimits::ID_CHARS);
    cut(item, "roomId", FieldLimits::ID_CHARS);
    cut(item, "titleEn", FieldLimits::NOTIFICATION_TITLE_CHARS);
    cut(item, "titleTr", FieldLimits::NOTIFICATION_TITLE_CHARS);
    cut(item, "messageEn", FieldLimits::NOTIFICATION_MESSAGE_CHARS);
    cut(item, "messageTr", FieldLimits::NOTIFICATION_MESSAGE_CHARS);
    return item;
}

QString NotificationInfo::id_of(const QVariantMap& item) {
    const QVariant v = item.value(QStringLiteral("id"));
    // 42.0 gives "42", and 17 significant digits keep different doubles different as text.
    if (v.typeId() == QMetaType::Double) {
        return QString::number(v.toDouble(), 'g', 17);
    }
    return v.canConvert<QString>() && !v.isNull() ? v.toString() : QString();
}

std::optional<QVariantList> NotificationInfo::list_from_json(QByteArrayView json, qint64 limit) {
    QVariantList items;
    QSet<QString> ids;
    const bool listed = tick_json::read_object_list(json, [&](QVariantMap&& raw) {
        // A limit of zero or less stops here before the first item is added.
        if (items.size() >= limit) {
            return false;
        }
        QVariantMap item = normalize(raw);
        const QString id = id_of(item);
        if (!id.isEmpty()) {
            // The first entry with an id wins. Entries without one cannot be compared, so they are
            // kept up to the limit.
            if (ids.contains(id)) {
                return true;
            }
            ids.insert(id);
        }
        items.append(std::move(item));
        return items.size() < limit;
    });
    if (!listed) {
        return std::nullopt;
    }
    return items;
}

} // namespace gw
