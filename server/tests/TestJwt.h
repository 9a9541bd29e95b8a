/*
 * Makes RS256-signed JWTs that a server under test can check without an outside key service. One
 * RSA key pair is made per signer: token() signs with it, and jwk() and jwks() publish its public
 * half, so a token verifies against the key set of the signer that made it. The caller supplies
 * the key id on both sides and must keep the two equal for a lookup by id to succeed.
 */
#pragma once

// Signs ID tokens with a key made for the test run, and writes the matching key set.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

namespace gw::test {

class TestSigner {
public:
    TestSigner()
        : _key(EVP_RSA_gen(2048), EVP_PKEY_free) {}

    // JWTs use the URL-safe alphabet without padding, for the key's numbers as well as for the
    // token's parts.
    static QByteArray b64(const QByteArray& raw) {
        return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    }

    QJsonObject jwk(const QString& kid) const {
        // OpenSSL allocates the number when the pointer it is given is null, so both start as null
        // and are freed below.
        BIGNUM* n = nullptr;
        BIGNUM* e = nullptr;
        EVP_PKEY_get_bn_param(_key.get(), OSSL_PKEY_PARAM_RSA_N, &n);
        EVP_PKEY_get_bn_param(_key.get(), OSSL_PKEY_PARAM_RSA_E, &e);
        const auto bytes = [](const BIGNUM* bn) {
            QByteArray out(BN_num_bytes(bn), '\0');
            BN_bn2bin(bn, reinterpret_cast<unsigned char*>(out.data()));
            return out;
        };
        QJsonObject k{{"kty", "RSA"},
                      {"alg", "RS256"},
                      {"use", "sig"},
                      {"kid", kid},
                      {"n", QString::fromLatin1(b64(bytes(n)))},
                      {"e", QString::fromLatin1(b64(bytes(e)))}};
        BN_free(n);
        BN_free(e);
        return k;
    }

    QByteArray jwks(const QString& kid) const {
        return QJsonDocument(QJsonObject{{"keys", QJsonArray{jwk(kid)}}}).toJson();
    }

    QByteArray sign(const QByteArray& data) const {
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        size_t length = 0;
        EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, _key.get());
        EVP_DigestSign(ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(data.data()),
                       size_t(data.size()));
        // The first call, without a buffer, gives the largest size, 256 bytes for a 2048-bit key;
        // the second sets the size really written.
        QByteArray signature(qsizetype(length), '\0');
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(data.data()), size_t(data.size()));
        EVP_MD_CTX_free(ctx);
        signature.resize(qsizetype(length));
        return signature;
    }

    // header.claims.signature with this key's RS256 signature.
    QString token(const QJsonObject& header, const QJsonObject& claims) const {
        const QByteArray head = b64(QJsonDocument(header).toJson(QJsonDocument::Compact)) + '.' +
                                b64(QJsonDocument(claims).toJson(QJsonDocument::Compact));
        // The signature covers the encoded text with its dot, so the very bytes that were signed
        // must go into the token.
        return QString::fromLatin1(head + '.' + b64(sign(head)));
    }

private:
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> _key;
};

} // namespace gw::test
