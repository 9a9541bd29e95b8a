/*
 * Edits settings text as a list of lines instead of a parsed map. parse splits the content, _find
 * scans it for a key's line and for the place where a new key would go, value and set_value act on
 * what it found, and serialize joins the lines again. load and store wrap this around Storage,
 * reading the whole file on each call. Positions from _find hold only until _lines next changes.
 */
#include "audio/IniFile.h"

#include "core/Storage.h"

namespace gw {
namespace {

bool is_comment(const QByteArray& trimmed) {
    return trimmed.startsWith(';') || trimmed.startsWith('#');
}

// The section name of a "[name]" line, or nothing for any other line.
std::optional<QByteArray> section_of(const QByteArray& line) {
    const QByteArray t = line.trimmed();
    if (t.size() >= 2 && t.startsWith('[') && t.endsWith(']')) {
        return t.mid(1, t.size() - 2).trimmed();
    }
    return std::nullopt;
}

struct KeyValue {
    QByteArray key;
    QByteArray value;
};

// Splits at the first '=', so "a=b=c" gives key a and value b=c. Blank lines, comments and lines
// with no key before the '=' give nothing.
std::optional<KeyValue> key_value_of(const QByteArray& line) {
    const QByteArray t = line.trimmed();
    if (t.isEmpty() || is_comment(t)) {
        return std::nullopt;
    }
    const qsizetype eq = t.indexOf('=');
    if (eq <= 0) {
        return std::nullopt;
    }
    return KeyValue{t.left(eq).trimmed(), t.mid(eq + 1).trimmed()};
}

} // namespace

IniFile IniFile::parse(const QByteArray& content) {
    IniFile f;
    if (content.isEmpty()) {
        return f;
    }
    f._lines = content.split('\n');
    f._ends_with_newline = content.endsWith('\n');
    if (f._ends_with_newline) {
        f._lines.removeLast(); // split leaves an empty piece after the final '\n'
    }
    return f;
}

IniFile::Location IniFile::_find(const QByteArray& section, const QByteArray& key) const {
    Location loc;
    QByteArray current;
    bool inside = section.isEmpty();
    for (qsizetype i = 0; i < _lines.size(); ++i) {
        const QByteArray& line = _lines.at(i);
        if (const auto name = section_of(line)) {
            current = *name;
            inside = current == section;
            continue;
        }
        if (!inside) {
            continue;
        }
        // Blank lines at the section's end are not counted, so a new key goes above the gap before
        // the next header. Comments do count.
        if (!line.trimmed().isEmpty()) {
            loc.section_end = i + 1;
        }
        if (const auto kv = key_value_of(line); kv && kv->key == key) {
            // The scan goes on after a match: a later duplicate overrides an earlier one, even in
            // a second block of the same section.
            loc.line = i;
        }
    }
    if (loc.section_end < 0 && !section.isEmpty()) {
        // A section holding no lines yet still counts: new keys go right under its header.
        for (qsizetype i = 0; i < _lines.size(); ++i) {
            if (const auto name = section_of(_lines.at(i)); name && *name == section) {
                loc.section_end = i + 1;
            }
        }
    }
    return loc;
}

std::optional<QByteArray> IniFile::value(const QByteArray& section, const QByteArray& key) const {
    const Location loc = _find(section, key);
    if (loc.line < 0) {
        return std::nullopt;
    }
    return key_value_of(_lines.at(loc.line))->value;
}

void IniFile::set_value(const QByteArray& section, const QByteArray& key, const QByteArray& value) {
    const QByteArray entry = key + '=' + value;
    const Location loc = _find(section, key);
    if (loc.line >= 0) {
        // The '\r' is part of the stored line, so it must be put back or this line would lose its
        // CRLF ending.
        const bool crlf = _lines.at(loc.line).endsWith('\r');
        _lines[loc.line] = crlf ? entry + '\r' : entry;
        return;
    }
    // A new line takes its ending from the first line of the file.
    const bool crlf = !_lines.isEmpty() && _lines.first().endsWith('\r');
    const QByteArray eol_tail = crlf ? QByteArray("\r") : QByteArray();
    if (loc.section_end >= 0 || section.isEmpty()) {
        // When the unnamed section has no lines of its own, index 0 puts the key before the first
        // header; after that header it would join a named section.
        _lines.insert(loc.section_end >= 0 ? loc.section_end : 0, entry + eol_tail);
        return;
    }
    // A blank line parts the new section from the text above, unless one is there already.
    if (!_lines.isEmpty() && !_lines.last().trimmed().isEmpty()) {
        _lines.append(eol_tail);
    }
    _lines.append('[' + section + ']' + eol_tail);
    _lines.append(entry + eol_tail);
    _ends_with_newline = true;
}

QByteArray IniFile::serialize() const {
    QByteArray out = _lines.join('\n');
    if (!_lines.isEmpty() && _ends_with_newline) {
        out.append('\n');
    }
    return out;
}

bool IniFile::to_bool(const std::optional<QByteArray>& value, bool def) {
    if (!value) {
        return def;
    }
    const QByteArray v = value->toLower();
    if (v == "true" || v == "1") {
        return true;
    }
    if (v == "false" || v == "0") {
        return false;
    }
    return def;
}

bool IniFile::store(const QString& file_name, const QByteArray& section,
                    const QList<QPair<QByteArray, QByteArray>>& values) {
    const std::optional<QByteArray> content = Storage::read(file_name);
    if (!content && Storage::exists(file_name)) {
        return false;
    }
    IniFile file = parse(content.value_or(QByteArray()));
    for (const auto& [key, value] : values) {
        file.set_value(section, key, value);
    }
    return Storage::write(file_name, file.serialize());
}

std::optional<QByteArray> IniFile::load(const QString& file_name, const QByteArray& section,
                                        const QByteArray& key) {
    const std::optional<QByteArray> content = Storage::read(file_name);
    return content ? parse(*content).value(section, key) : std::nullopt;
}

} // namespace gw
