#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace gw {

// A sectioned key=value text file edited in place: setting a value touches only that key's
// line, so every other section, key, comment, blank line and line ending survives byte for byte.
// Lines before the first [section] belong to the unnamed section "".
class IniFile {
public:
    static IniFile parse(const QByteArray& content);

    // The value of the last occurrence of key in section, trimmed; nothing when absent.
    std::optional<QByteArray> value(const QByteArray& section, const QByteArray& key) const;
    // Replaces the last occurrence of key in section, or adds it at the end of the section's
    // last block, or appends the section when the file has none.
    void set_value(const QByteArray& section, const QByteArray& key, const QByteArray& value);

    QByteArray serialize() const;

    // Sets the values in the user-data file `file_name` (see Storage), keeping the rest of it.
    // A file that exists but cannot be read is left alone: rewriting it from nothing would drop
    // every other section it holds. Returns false when nothing was written.
    static bool store(const QString& file_name, const QByteArray& section,
                      const QList<QPair<QByteArray, QByteArray>>& values);
    // The value in the user-data file `file_name`; nothing when the file or key is missing.
    static std::optional<QByteArray> load(const QString& file_name, const QByteArray& section,
                                          const QByteArray& key);

    // "true"/"false" (also 1/0, any case); anything else gives def.
    static bool to_bool(const std::optional<QByteArray>& value, bool def);

private:
    struct Location {
        qsizetype line = -1;        // the key's line, or -1
        qsizetype section_end = -1; // index after the section's last non-blank line, or -1
    };
    Location _find(const QByteArray& section, const QByteArray& key) const;

    QList<QByteArray> _lines; // without '\n'; a '\r' before it stays part of the line
    bool _ends_with_newline = true;
};

} // namespace gw
