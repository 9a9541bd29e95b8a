#include "platform/CredentialStore.h"

#include <QDebug>
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace gw {

namespace {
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
    job->setAutoDelete(true);
    job->setKey(key);
    return job;
}
} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service, QString key, int read_timeout_ms,
                                                 QObject* parent)
    : QObject(parent)
    , _service(std::move(service))
    , _key(std::move(key))
    , _read_timeout_ms(read_timeout_ms) {}

QString KeychainCredentialStore::read_token() {
    if (_cached) {
        return *_cached;
    }
    if (_memory_only) {
        return {};
    }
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
    if (!done) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    if (!done || is_store_failure(error)) {
        _fall_back_to_memory();
        return {};
    }
    _cached = value;
    return value;
}

void KeychainCredentialStore::write_token(const QString& token) {
    if (token.isEmpty()) {
        remove_token();
        return;
    }
    if (_cached && *_cached == token) {
        return;
    }
    _cached = token;
    if (_memory_only) {
        return;
    }
    auto* job = make_job<QKeychain::WritePasswordJob>(_service, _key);
    job->setTextData(token);
    _start_in_background(job);
}

void KeychainCredentialStore::remove_token() {
    if (_cached && _cached->isEmpty()) {
        return;
    }
    _cached = QString();
    if (_memory_only) {
        return;
    }
    _start_in_background(make_job<QKeychain::DeletePasswordJob>(_service, _key));
}

void KeychainCredentialStore::_start_in_background(QKeychain::Job* job) {
    QObject::connect(job, &QKeychain::Job::finished, this, [this](QKeychain::Job* j) {
        if (is_store_failure(j->error())) {
            _fall_back_to_memory();
        }
    });
    job->start();
}

void KeychainCredentialStore::_fall_back_to_memory() {
    if (_memory_only) {
        return;
    }
    _memory_only = true;
    if (!_cached) {
        _cached = QString();
    }
    qInfo().noquote() << "[NetworkManager] No secure credential store; the session token is kept "
                         "in memory for this run";
}

} // namespace gw
