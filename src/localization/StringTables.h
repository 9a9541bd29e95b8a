#pragma once

#include <QHash>
#include <QString>
#include <span>

namespace gw {

struct StringEntry {
    const char* key;  // lower snake_case
    const char* text; // UTF-8 template with printf-style placeholders
};

// The English and Turkish display texts. Both tables list the same keys in the same order and
// every Turkish template carries its English twin's placeholders in the same order, so one
// argument list serves both languages.
class StringTables {
public:
    static std::span<const StringEntry> entries(const QString& lang_code);
    // The template of a key in one language, or a null string when that table lacks it.
    static QString lookup(const QString& lang_code, const QString& key);
};

} // namespace gw
