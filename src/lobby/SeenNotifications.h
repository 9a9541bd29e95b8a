#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace gw {

// The identifiers of notifications marked read, in order of first insertion, and their file
// seen_notifications.json (a JSON array of strings, the last 200 of them).
class SeenNotifications {
public:
    static constexpr const char* FILE_NAME = "seen_notifications.json";
    static constexpr int FILE_MAX = 200;

    // Adds what the file holds; a missing, unreadable or malformed file adds nothing. Returns
    // whether the file could be read at all.
    bool load();
    // Writes the last 200 identifiers; a file that cannot be written is left alone.
    bool save() const;

    void insert(const QString& id);
    bool contains(const QString& id) const { return _set.contains(id); }
    const QStringList& ids() const { return _ordered; }

private:
    QStringList _ordered;
    QSet<QString> _set;
};

} // namespace gw
