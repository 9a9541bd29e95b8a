#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace QKeychain {
class Job;
}

namespace gw {

// Protected storage for the session token. Implementations never write the token to a plain file
// and never log it.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // The stored token; empty when none is stored or the store cannot be read.
    virtual QString read_token() = 0;
    // Stores the token; an empty token removes the entry.
    virtual void write_token(const QString& token) = 0;
    virtual void remove_token() = 0;
};

// Keeps the token for the lifetime of the object only; used by tests and as the fallback.
class MemoryCredentialStore final : public CredentialStore {
public:
    QString read_token() override { return _token; }
    void write_token(const QString& token) override { _token = token; }
    void remove_token() override { _token.clear(); }

private:
    QString _token;
};

// The operating system's credential store (Secret Service, Keychain, Windows vault).
// The token is read once, synchronously, with a bounded wait, because the session load needs it
// at start-up; writes and removals run in the background in the order they were asked. Whenever
// the store does not answer, the token stays in memory for the rest of the run.
class KeychainCredentialStore final : public QObject, public CredentialStore {
    Q_OBJECT

public:
    static constexpr const char* DEFAULT_SERVICE = "Gillwick";
    static constexpr const char* DEFAULT_KEY = "session_token";
    static constexpr int DEFAULT_READ_TIMEOUT_MS = 2000;

    explicit KeychainCredentialStore(QString service = QString::fromLatin1(DEFAULT_SERVICE),
                                     QString key = QString::fromLatin1(DEFAULT_KEY),
                                     int read_timeout_ms = DEFAULT_READ_TIMEOUT_MS,
                                     QObject* parent = nullptr);

    QString read_token() override;
    void write_token(const QString& token) override;
    void remove_token() override;

    // False once the store has failed to answer; the token is then held in memory only.
    bool is_secure() const { return !_memory_only; }

private:
    void _fall_back_to_memory();
    // Writes and removals: a store that fails to answer moves the token to memory.
    void _start_in_background(QKeychain::Job* job);

    QString _service;
    QString _key;
    int _read_timeout_ms;
    // The value last read or written, so repeated saves do not touch the store again.
    std::optional<QString> _cached;
    bool _memory_only = false;
};

} // namespace gw
