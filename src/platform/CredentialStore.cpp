/*
 * Keeps one session token in the operating system's credential store and, once that store fails or
 * misses the read timeout, in a file or in memory only. _mode moves one way, from Keychain to File
 * or Memory and from File to Memory, and reading, writing and removing branch on it. _cached holds
 * the value last read or asked for: unset means nothing is known yet, while an empty string means
 * there is no token. Reading blocks in a local event loop, whereas keychain writes and removals
 * finish later and may then cause the same fall-back.
 */
#include "platform/CredentialStore.h"

#include "core/Storage.h"

#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace gw {

namespace {
constexpr auto FILE_NOTICE =
    QLatin1StringView("[NetworkManager] No secure credential store; the session token is kept "
                      "in a file only this user can read");
constexpr auto MEMORY_NOTICE = QLatin1StringView("[NetworkManager] No secure credential store; the "
                                                 "session token is kept in memory for this run");

// Errors that mean the store itself is unusable, as opposed to "no such entry".
bool is_store_failure(QKeychain::Error e) {
    return e != QKeychain::NoError && e != QKeychain::EntryNotFound &&
           e != QKeychain::CouldNotDeleteEntry;
}

// Every job works on the one entry and never falls back to a plain file.
template <typename Job>
Job* make_job(const QString& service, const QString& key) {
    auto* job = new Job(service);
    job->setInsecureFallback(false);
    // The job frees itself after finished, so callers start it and never delete it.
    job->setAutoDelete(true);
    job->setKey(key);
    return job;
}
} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service, QString key, int read_timeout_ms,
                                                 QString token_file, QObject* parent)
    : QObject(parent)
    , _service(std::move(service))
    , _key(std::move(key))
    , _read_timeout_ms(read_timeout_ms)
    , _token_file(std::move(token_file)) {}

QString KeychainCredentialStore::token_file_path() const {
    return _token_file.isEmpty() ? Storage::path(QString::fromLatin1(TOKEN_FILE)) : _token_file;
}

QString KeychainCredentialStore::read_token() {
    if (_cached) {
        return *_cached;
    }
    if (_mode == Mode::Keychain) {
        auto* job = make_job<QKeychain::ReadPasswordJob>(_service, _key);

        bool done = false;
        QKeychain::Error error = QKeychain::NoError;
        QString value;
        QEventLoop loop;
        // The loop is the context: once it is gone, a late answer reaches nothing here.
        QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* j) {
            done = true;
            error = j->error();
            if (error == QKeychain::NoError) {
                value = static_cast<QKeychain::ReadPasswordJob*>(j)->textData();
            }
            loop.quit();
        });
        QTimer::singleShot(_read_timeout_ms, &loop, &QEventLoop::quit);
        job->start();
        // If the job had already answered inside start(), its quit() would have come before exec()
        // and been lost, leaving the loop to run until the timer.
        if (!done) {
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
        // A missing entry is a valid answer and caches an empty token. A timeout leaves done false
        // and counts as a store failure.
        if (done && !is_store_failure(error)) {
            _cached = value;
            return value;
        }
        // With nothing cached this only switches to File mode, so the block below goes on to read
        // the file.
        _fall_back();
    }
    if (_mode == Mode::File) {
        QFile file(token_file_path());
        QString value;
        if (file.open(QIODevice::ReadOnly)) {
            // A copy made readable by others (by hand, or a backup tool) is closed up again.
            const auto own = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
            // Qt can report the current user's rights as the User flags besides the Owner ones, so
            // both sets are masked out. A file with mode 0644 still shows group and other read
            // bits and is narrowed to 0600.
            if ((file.permissions() & ~(own | QFileDevice::ReadUser | QFileDevice::WriteUser)) !=
                QFileDevice::Permissions()) {
                file.setPermissions(own);
            }
            value = QString::fromUtf8(file.readAll().trimmed());
        }
        _cached = value;
        return value;
    }
    _cached = QString();
    return {};
}

bool KeychainCredentialStore::_write_file(const QString& token) {
    const QString path = token_file_path();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The data goes to a temporary file that replaces the old one in commit(), so a failed write
    // leaves the earlier token file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // Before the first byte, so the token is never readable by anyone else, not even briefly.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return false;
    }
    file.write(token.toUtf8());
    // commit() also returns false when the write above failed, which is why that result is not
    // checked there.
    return file.commit();
}

void KeychainCredentialStore::write_token(const QString& token) {
    write_token_confirmed(token, {});
}

void KeychainCredentialStore::write_token_confirmed(const QString& token,
                                                    std::function<void(bool held)> done) {
    const auto answer = [&done](bool held) {
        if (done) {
            done(held);
        }
    };
    if (token.isEmpty()) {
        remove_token();
        answer(true);
        return;
    }
    if (_cached && *_cached == token) {
        answer(_mode != Mode::Memory);
        return;
    }
    // Set before the job starts, because _fall_back saves _cached if the job fails. A failure that
    // arrives late therefore carries over the newest value and not the one that job held.
    _cached = token;
    switch (_mode) {
    case Mode::Keychain: {
        auto* job = make_job<QKeychain::WritePasswordJob>(_service, _key);
        job->setTextData(token);
        // done is moved away here, and answer refers to it, so answer must not be called after
        // this line.
        _start_in_background(job, std::move(done));
        return;
    }
    case Mode::File:
        if (!_write_file(token)) {
            _mode = Mode::Memory;
            qInfo().noquote() << MEMORY_NOTICE;
        }
        answer(_mode == Mode::File);
        return;
    case Mode::Memory:
        answer(false);
        return;
    }
}

void KeychainCredentialStore::remove_token() {
    // Only a known empty value ends here. An unset cache still goes on to delete, since an entry
    // may remain from an earlier run.
    if (_cached && _cached->isEmpty()) {
        return;
    }
    _cached = QString();
    switch (_mode) {
    case Mode::Keychain:
        _start_in_background(make_job<QKeychain::DeletePasswordJob>(_service, _key));
        return;
    case Mode::File:
        QFile::remove(token_file_path());
        return;
    case Mode::Memory:
        return;
    }
}

void KeychainCredentialStore::_start_in_background(QKeychain::Job* job,
                                                   std::function<void(bool held)> done) {
    QObject::connect(job, &QKeychain::Job::finished, this,
                     [this, done = std::move(done)](QKeychain::Job* j) {
                         // Errors that do not mean a broken store, such as deleting a missing
                         // entry, count as held.
                         const bool held = is_store_failure(j->error()) ? _fall_back() : true;
                         if (done) {
                             done(held);
                         }
                     });
    job->start();
}

bool KeychainCredentialStore::_fall_back() {
    // Several background jobs can fail one after another; the first one moves the token, and later
    // ones just report where it ended up.
    if (_mode != Mode::Keychain) {
        return _mode == Mode::File;
    }
    // What was asked for last goes along; with nothing asked yet the file is read when needed.
    bool ok = true;
    // An empty value means a removal was asked for, so a token file from an earlier run must go
    // too.
    if (_cached && _cached->isEmpty()) {
        QFile::remove(token_file_path());
    } else if (_cached) {
        ok = _write_file(*_cached);
    }
    _mode = ok ? Mode::File : Mode::Memory;
    // Once per store, that is once per run.
    qInfo().noquote() << (ok ? FILE_NOTICE : MEMORY_NOTICE);
    return ok;
}

} // namespace gw
