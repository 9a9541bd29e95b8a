/*
 * Turns a JWKS document into OpenSSL public keys and checks ID tokens against them. A token is
 * split into three base64url parts, its header selects a key by "kid", and the signature is
 * checked before the issuer, audience and time claims are judged. Each failed check ends verify
 * with its own reason, and an identity is built only after the signature, issuer, audience and
 * times have passed. Keys must be loaded with set_jwks first, since without any every token is
 * refused.
 */
#include "server/http/GoogleTokenVerifier.h"

#include "core/JsonRead.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

namespace gw {

namespace {

// Abort on errors matters: without it Qt skips characters outside the alphabet, and a damaged part
// would still decode to something.
constexpr auto B64URL = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals |
                        QByteArray::AbortOnBase64DecodingErrors;

std::optional<QByteArray> from_b64url(const QByteArray& text) {
    auto decoded = QByteArray::fromBase64Encoding(text, B64URL);
    if (!decoded) {
        return std::nullopt;
    }
    return *decoded;
}

// Builds a key from the big-endian modulus and exponent bytes. Answers null on any failure;
// otherwise the shared pointer owns the key and releases it with EVP_PKEY_free.
std::shared_ptr<EVP_PKEY> rsa_public_key(const QByteArray& n, const QByteArray& e) {
    BIGNUM* bn_n =
        BN_bin2bn(reinterpret_cast<const unsigned char*>(n.data()), int(n.size()), nullptr);
    BIGNUM* bn_e =
        BN_bin2bn(reinterpret_cast<const unsigned char*>(e.data()), int(e.size()), nullptr);
    OSSL_PARAM_BLD* build = OSSL_PARAM_BLD_new();
    OSSL_PARAM* params = nullptr;
    EVP_PKEY_CTX* ctx = nullptr;
    EVP_PKEY* key = nullptr;
    // The chain stops at the first step that fails, leaving the later pointers null. The free
    // calls below accept null, so one clean-up path serves every outcome.
    if (bn_n != nullptr && bn_e != nullptr && build != nullptr &&
        OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_N, bn_n) == 1 &&
        OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_E, bn_e) == 1 &&
        (params = OSSL_PARAM_BLD_to_param(build)) != nullptr &&
        (ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr)) != nullptr &&
        EVP_PKEY_fromdata_init(ctx) == 1) {
        if (EVP_PKEY_fromdata(ctx, &key, EVP_PKEY_PUBLIC_KEY, params) != 1) {
            key = nullptr;
        }
    }
    // Released only here because the builder refers to both numbers until OSSL_PARAM_BLD_to_param
    // has run, and params must last through EVP_PKEY_fromdata.
    EVP_PKEY_CTX_free(ctx);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(build);
    BN_free(bn_e);
    BN_free(bn_n);
    // Keys too short to be safe are not taken.
    if (key != nullptr && EVP_PKEY_get_bits(key) < 2048) {
        EVP_PKEY_free(key);
        key = nullptr;
    }
    if (key == nullptr) {
        return nullptr;
    }
    return std::shared_ptr<EVP_PKEY>(key, EVP_PKEY_free);
}

// Each result is compared with 1 and not just tested for non-zero, because OpenSSL may answer a
// negative value on error, which would read as true.
bool verify_rs256(EVP_PKEY* key, const QByteArray& data, const QByteArray& signature) {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    const bool ok = ctx != nullptr &&
                    EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, key) == 1 &&
                    EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.data()),
                                     size_t(signature.size()),
                                     reinterpret_cast<const unsigned char*>(data.data()),
                                     size_t(data.size())) == 1;
    EVP_MD_CTX_free(ctx);
    return ok;
}

std::optional<QJsonObject> json_part(const QByteArray& part) {
    const auto decoded = from_b64url(part);
    if (!decoded) {
        return std::nullopt;
    }
    return json::parse_object(*decoded);
}

// A JWT may carry "aud" as one string or as a list, where a single match is enough. Any other type
// matches nothing. List items that are not strings read as empty, which cannot match because
// verify refuses an empty audience first.
bool audience_matches(const QJsonValue& aud, const QString& audience) {
    if (aud.isString()) {
        return aud.toString() == audience;
    }
    if (aud.isArray()) {
        const QJsonArray list = aud.toArray();
        return std::any_of(list.begin(), list.end(),
                           [&](const QJsonValue& v) { return v.toString() == audience; });
    }
    return false;
}

} // namespace

GoogleTokenVerifier::GoogleTokenVerifier(QStringList issuers, QString audience)
    : _issuers(std::move(issuers))
    , _audience(std::move(audience)) {}

GoogleTokenVerifier::~GoogleTokenVerifier() = default;

int GoogleTokenVerifier::set_jwks(const QByteArray& document) {
    const auto root = json::parse_object(document);
    if (!root) {
        return 0;
    }
    // Collected apart from the keys in use and swapped in only when at least one is usable, so a
    // bad document answers 0 and leaves the earlier keys working.
    QHash<QString, std::shared_ptr<EVP_PKEY>> keys;
    for (const QJsonValue& v : json::read_array(*root, QLatin1StringView("keys"))) {
        const QJsonObject k = v.toObject();
        // An entry without "alg" or "use" is taken as an RS256 signing key; one that states
        // something else is skipped. The key type has no such default.
        const QString alg = json::read_string(k, QLatin1StringView("alg"), QStringLiteral("RS256"));
        const QString use = json::read_string(k, QLatin1StringView("use"), QStringLiteral("sig"));
        if (json::read_string(k, QLatin1StringView("kty")) != QLatin1StringView("RSA") ||
            alg != QLatin1StringView("RS256") || use != QLatin1StringView("sig")) {
            continue;
        }
        const auto n = from_b64url(json::read_string(k, QLatin1StringView("n")).toLatin1());
        const auto e = from_b64url(json::read_string(k, QLatin1StringView("e")).toLatin1());
        if (!n || !e || n->isEmpty() || e->isEmpty()) {
            continue;
        }
        if (auto key = rsa_public_key(*n, *e)) {
            // When two entries share a "kid", the later one replaces the earlier, and the count
            // answered is that of distinct ids.
            keys.insert(json::read_string(k, QLatin1StringView("kid")), std::move(key));
        }
    }
    if (keys.isEmpty()) {
        return 0;
    }
    _keys = std::move(keys);
    return int(_keys.size());
}

// Nothing is verified here, so the result serves only to look up a key. An unreadable header gives
// an empty string.
QString GoogleTokenVerifier::key_id(const QString& token) {
    const QByteArray raw = token.toLatin1();
    const auto header = json_part(raw.left(raw.indexOf('.')));
    return header ? json::read_string(*header, QLatin1StringView("kid")) : QString();
}

std::optional<GoogleIdentity> GoogleTokenVerifier::verify(const QString& token, qint64 now,
                                                          QString* reason) const {
    const auto fail = [reason](const char* why) -> std::optional<GoogleIdentity> {
        *reason = QString::fromLatin1(why);
        return std::nullopt;
    };
    // Comes before any decoding, so the length limit also bounds the work spent on a token.
    if (token.isEmpty() || token.size() > MAX_TOKEN_LENGTH) {
        return fail("The ID token is missing or too long.");
    }
    const QByteArray raw = token.toLatin1();
    // Empty pieces are kept: "a.b" gives two parts and is refused here, while "a.b." gives three
    // and goes on with an empty signature.
    const QList<QByteArray> parts = raw.split('.');
    if (parts.size() != 3) {
        return fail("The ID token is malformed.");
    }
    const auto header = json_part(parts[0]);
    const auto claims = json_part(parts[1]);
    const auto signature = from_b64url(parts[2]);
    if (!header || !claims || !signature) {
        return fail("The ID token is malformed.");
    }
    // The header can only confirm the algorithm, not choose it: verify_rs256 uses SHA-256 whatever
    // the token says.
    if (json::read_string(*header, QLatin1StringView("alg")) != QLatin1StringView("RS256")) {
        return fail("The ID token's algorithm is not accepted.");
    }
    const QString kid = json::read_string(*header, QLatin1StringView("kid"));
    std::shared_ptr<EVP_PKEY> key = _keys.value(kid);
    // A token without a "kid" is matched only when a single key is loaded; with two or more there
    // would be no telling which one is meant.
    if (!key && kid.isEmpty() && _keys.size() == 1) {
        key = _keys.begin().value();
    }
    if (!key) {
        return fail("The ID token's signing key is unknown.");
    }
    // The signature covers the encoded text as it was sent, dot included. Rebuilding it from the
    // parsed JSON could change the bytes.
    const QByteArray signed_part = parts[0] + '.' + parts[1];
    if (!verify_rs256(key.get(), signed_part, *signature)) {
        return fail("The ID token's signature is not valid.");
    }
    // The claims were parsed earlier, but their content is used only from here on, after the
    // signature has matched.
    if (!_issuers.contains(json::read_string(*claims, QLatin1StringView("iss")))) {
        return fail("The ID token's issuer is not accepted.");
    }
    // With no audience configured every token is refused, rather than every audience accepted.
    if (_audience.isEmpty() ||
        !audience_matches(claims->value(QLatin1StringView("aud")), _audience)) {
        return fail("The ID token is meant for another application.");
    }
    const auto exp = json::whole(claims->value(QLatin1StringView("exp")));
    // A missing "exp" is refused as well. With exp 1000 and 60 seconds of leeway the token passes
    // at 1059 and fails at 1060.
    if (!exp || *exp + LEEWAY_SECONDS <= now) {
        return fail("The ID token has expired.");
    }
    // This claim is optional. With nbf 1000 the token is refused at 939 and accepted from 940 on.
    if (const auto nbf = json::whole(claims->value(QLatin1StringView("nbf")));
        nbf && *nbf - LEEWAY_SECONDS > now) {
        return fail("The ID token is not valid yet.");
    }
    GoogleIdentity identity;
    identity.subject = json::read_string(*claims, QLatin1StringView("sub"));
    if (identity.subject.isEmpty() || identity.subject.size() > 255) {
        return fail("The ID token names no account.");
    }
    // An unverified email is left out without refusing the token, since the subject alone
    // identifies the account. A longer address is cut to 320 characters.
    if (json::read_bool(*claims, QLatin1StringView("email_verified"), true)) {
        identity.email = json::read_string(*claims, QLatin1StringView("email")).left(320);
    }
    return identity;
}

} // namespace gw
