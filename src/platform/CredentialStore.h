#pragma once

#include <QObject>
#include <QString>
#include <functional>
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
    // Stores the token and calls `done` once, maybe later, with whether a store now holds it
    // (false only when nothing could keep it). A move out of an older place waits for this.
    virtual void write_token_confirmed(const QString& token, std::function<void(bool held)> done) {
        write_token(token);
        done(true);
    }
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
// at start-up; writes and removals run in the background in the order they were asked.
//
// Where the store does not answer (a desktop without a Secret Service), the token lives in a file
// of its own that only the user can read (mode 0600, written through QSaveFile, never in the
// session file), as command-line tools do without a keyring; one console line says so, once. When
// even that file cannot be written, the token stays in memory for the rest of the run.
class KeychainCredentialStore final : public QObject, public CredentialStore {
    Q_OBJECT

public:
    static constexpr const char* DEFAULT_SERVICE = "Gillwick";
    static constexpr const char* DEFAULT_KEY = "session_token";
    static constexpr int DEFAULT_READ_TIMEOUT_MS = 2000;
    // The fallback file, in the user-data directory.
    static constexpr const char* TOKEN_FILE = "fish_session.token";

    // An empty `token_file` means TOKEN_FILE in the user-data directory as it is when first used.
    explicit KeychainCredentialStore(QString service = QString::fromLatin1(DEFAULT_SERVICE),
                                     QString key = QString::fromLatin1(DEFAULT_KEY),
                                     int read_timeout_ms = DEFAULT_READ_TIMEOUT_MS,
                                     QString token_file = {}, QObject* parent = nullptr);

    QString read_token() override;
    void write_token(const QString& token) override;
    void remove_token() override;
    void write_token_confirmed(const QString& token, std::function<void(bool held)> done) override;

    // False once the store has failed to answer; the token is then in the file (or memory).
    bool is_secure() const { return _mode == Mode::Keychain; }
    bool uses_file() const { return _mode == Mode::File; }
    QString token_file_path() const;

private:
    enum class Mode { Keychain, File, Memory };

    // Moves to the file (or to memory when the file cannot be written), taking the value last
    // asked for along; true when the file holds it.
    bool _fall_back();
    bool _write_file(const QString& token);
    // Writes and removals: a store that fails to answer moves the token to the fallback.
    void _start_in_background(QKeychain::Job* job, std::function<void(bool held)> done = {});

    QString _service;
    QString _key;
    int _read_timeout_ms;
    QString _token_file;
    // The value last read or written, so repeated saves do not touch the store again.
    std::optional<QString> _cached;
    Mode _mode = Mode::Keychain;
};

} // namespace gw
