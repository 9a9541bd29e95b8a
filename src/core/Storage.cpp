/*
 * Locates the application's data directory and reads, replaces or removes files in it. File access
 * goes through path(), which asks data_dir() afresh each time, so a new override applies from the
 * next call while files already written stay where they were. Set the override before the first
 * access if all files are to share one directory.
 */
#include "core/Storage.h"

#include "core/JsonRead.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace gw {

QString& Storage::override_dir() {
    // Created on first use and returned by reference, so set_data_dir() changes the very string
    // data_dir() reads.
    static QString dir;
    return dir;
}

QString Storage::data_dir() {
    // An empty override counts as unset, so setting an empty directory brings back the environment
    // variable or the platform's location.
    if (!override_dir().isEmpty()) {
        return override_dir();
    }
    const QByteArray env = qgetenv(ENV_VAR);
    if (!env.isEmpty()) {
        return QString::fromLocal8Bit(env);
    }
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty()) {
        dir = QDir::homePath() + QStringLiteral("/.gillwick");
    }
    return dir;
}

void Storage::set_data_dir(const QString& dir) {
    override_dir() = dir;
}

void Storage::apply_command_line(const QStringList& args) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // A trailing --data-dir without a value is ignored. When the option is repeated, the last
        // one wins.
        if (a == QLatin1String("--data-dir") && i + 1 < args.size()) {
            set_data_dir(args.at(i + 1));
            ++i;
        } else if (a.startsWith(QLatin1String("--data-dir="))) {
            // 11 is the length of "--data-dir=".
            set_data_dir(a.mid(11));
        }
    }
}

QString Storage::path(const QString& file_name) {
    return QDir(data_dir()).filePath(file_name);
}

bool Storage::exists(const QString& file_name) {
    return QFile::exists(path(file_name));
}

std::optional<QByteArray> Storage::read(const QString& file_name) {
    QFile f(path(file_name));
    if (!f.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return f.readAll();
}

std::optional<QJsonObject> Storage::read_object(const QString& file_name) {
    const std::optional<QByteArray> content = read(file_name);
    if (!content) {
        return std::nullopt;
    }
    return json::parse_object(*content);
}

bool Storage::write(const QString& file_name, const QByteArray& content) {
    // QSaveFile does not create missing directories, so this must come before the open.
    if (!QDir().mkpath(data_dir())) {
        return false;
    }
    QSaveFile f(path(file_name));
    if (!f.open(QIODevice::WriteOnly)) {
        return false;
    }
    // A short write is abandoned, leaving the existing file as it was.
    if (f.write(content) != content.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool Storage::remove(const QString& file_name) {
    const QString p = path(file_name);
    // A file that is already absent counts as removed.
    return !QFile::exists(p) || QFile::remove(p);
}

} // namespace gw
