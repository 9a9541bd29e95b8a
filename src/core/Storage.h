#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace gw {

// The application's user-data directory and whole-file access to the small files kept there.
// The directory is, in order of precedence: set_data_dir() (from --data-dir), the environment
// variable GILLWICK_DATA_DIR (for tests), or the platform's application data location.
class Storage {
public:
    static constexpr const char* ENV_VAR = "GILLWICK_DATA_DIR";

    static QString data_dir();
    static void set_data_dir(const QString& dir);
    // Reads --data-dir DIR / --data-dir=DIR from the arguments, if present.
    static void apply_command_line(const QStringList& args);

    static QString path(const QString& file_name);
    static bool exists(const QString& file_name);
    // The whole content, or nothing when the file is missing or unreadable.
    static std::optional<QByteArray> read(const QString& file_name);
    // The whole file as a JSON object, or nothing when it is missing, unreadable or not an
    // object; the small settings and record files all read this way.
    static std::optional<QJsonObject> read_object(const QString& file_name);
    // Replaces the whole file through a temporary file and a rename, so a reader sees either the
    // old content or the new one, never half of it. Returns false on any failure.
    static bool write(const QString& file_name, const QByteArray& content);
    static bool remove(const QString& file_name);

private:
    static QString& override_dir();
};

} // namespace gw
