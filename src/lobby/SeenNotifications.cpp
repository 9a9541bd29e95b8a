/*
 * Remembers which notification ids were seen and carries them between runs in a small JSON file.
 * insert() is the single way in, for callers and for load() alike, so the list and the set hold
 * the same ids.
 */
#include "lobby/SeenNotifications.h"

#include "core/JsonRead.h"
#include "core/Storage.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace gw {

// Merges into what is already held instead of replacing it. Content that does not parse as an
// array adds nothing but still returns true, since the file was read.
bool SeenNotifications::load() {
    const auto content = Storage::read(QString::fromLatin1(FILE_NAME));
    if (!content) {
        return false;
    }
    if (const auto list = json::parse_array(*content)) {
        for (const QJsonValue& v : *list) {
            // Each element as text: numbers keep their digits, other kinds give nothing.
            const QString id = v.isString()   ? v.toString()
                               : v.isDouble() ? QString::number(v.toDouble(), 'g', 17)
                               : v.isBool()
                                   ? (v.toBool() ? QStringLiteral("true") : QStringLiteral("false"))
                                   : QString();
            insert(id);
        }
    }
    return true;
}

bool SeenNotifications::save() const {
    QJsonArray out;
    // With 250 ids this starts at 50 and writes the newest 200; with 30 the difference is negative
    // and is raised to 0. The list in memory is not shortened.
    const qsizetype from = std::max<qsizetype>(0, _ordered.size() - FILE_MAX);
    for (qsizetype i = from; i < _ordered.size(); ++i) {
        out.append(_ordered[i]);
    }
    return Storage::write(QString::fromLatin1(FILE_NAME),
                          QJsonDocument(out).toJson(QJsonDocument::Compact));
}

void SeenNotifications::insert(const QString& id) {
    if (id.isEmpty() || _set.contains(id)) {
        return;
    }
    _set.insert(id);
    _ordered.append(id);
}

} // namespace gw
