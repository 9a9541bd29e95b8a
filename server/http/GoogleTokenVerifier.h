#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

typedef struct evp_pkey_st EVP_PKEY;

namespace gw {

struct GoogleIdentity {
    QString subject;
    // Empty when the token carries none or marks it unverified.
    QString email;
};

// Checks Google ID tokens: RS256 signature against the keys of a JWKS document, issuer,
// audience and expiry. Any other algorithm, "none" included, is refused.
class GoogleTokenVerifier {
public:
    // Clock difference tolerated on the expiry.
    static constexpr qint64 LEEWAY_SECONDS = 60;
    static constexpr int MAX_TOKEN_LENGTH = 16384;

    GoogleTokenVerifier(QStringList issuers, QString audience);
    ~GoogleTokenVerifier();

    // Takes the RSA keys of a JWKS document, replacing the previous ones; answers their count.
    int set_jwks(const QByteArray& document);
    int key_count() const { return int(_keys.size()); }
    bool knows_key(const QString& kid) const { return _keys.contains(kid); }

    // The token's identity, or nothing with the reason set.
    std::optional<GoogleIdentity> verify(const QString& token, qint64 now, QString* reason) const;
    // The "kid" of a token's header, so a caller can fetch keys it does not know yet.
    static QString key_id(const QString& token);

private:
    QStringList _issuers;
    QString _audience;
    QHash<QString, std::shared_ptr<EVP_PKEY>> _keys;
};

} // namespace gw
