/*
 * Checks that Google ID tokens are accepted or refused for the right reason, and that signing keys
 * are loaded properly. Tokens are built from a good header and good claims, signed in the test,
 * and handed to a verifier that holds the matching public key under the id k1. The refusal cases
 * are table rows run one by one against a fresh verifier. The last test serves a key set from a
 * local HTTP server and lets a key source load it into a verifier.
 */
#include "server/http/GoogleKeySource.h"
#include "server/http/GoogleTokenVerifier.h"

#include "TestJwt.h"

#include <QHttpServer>
#include <QSignalSpy>
#include <QTest>

using namespace gw;

namespace {

// A fixed clock in seconds, passed to each verify call, so the results don't depend on when the
// tests run.
constexpr qint64 NOW = 1'800'000'000;
const QString AUDIENCE = QStringLiteral("client-123.apps.example");
const QString ISSUER = QStringLiteral("https://accounts.google.com");

QJsonObject good_claims() {
    return QJsonObject{{"iss", ISSUER},          {"aud", AUDIENCE},
                       {"sub", "1098765"},       {"email", "kid@example.org"},
                       {"email_verified", true}, {"iat", NOW - 10},
                       {"exp", NOW + 3600}};
}

// The default id matches the one verifier() publishes, so a refusal under it can't come from a
// failed key lookup.
QJsonObject rs256(const QString& kid = QStringLiteral("k1")) {
    return QJsonObject{{"alg", "RS256"}, {"typ", "JWT"}, {"kid", kid}};
}

} // namespace

class TestServerJwt : public QObject {
    Q_OBJECT

    test::TestSigner _signer;
    // Its public key is never given to a verifier. A token it signs still names k1, so the key is
    // found and the signature itself has to fail.
    test::TestSigner _other;

    GoogleTokenVerifier verifier() const {
        GoogleTokenVerifier v({ISSUER, QStringLiteral("accounts.google.com")}, AUDIENCE);
        [[maybe_unused]] const int n = v.set_jwks(_signer.jwks(QStringLiteral("k1")));
        return v;
    }

private Q_SLOTS:
    void good_token_gives_subject_and_email() {
        const auto v = verifier();
        QString reason;
        const auto id = v.verify(_signer.token(rs256(), good_claims()), NOW, &reason);
        QVERIFY2(id.has_value(), qPrintable(reason));
        QCOMPARE(id->subject, QStringLiteral("1098765"));
        QCOMPARE(id->email, QStringLiteral("kid@example.org"));

        // An audience list that names this client, and the issuer without a scheme, pass too.
        QJsonObject claims = good_claims();
        claims["aud"] = QJsonArray{"other", AUDIENCE};
        claims["iss"] = "accounts.google.com";
        // An unverified address doesn't refuse the sign-in; the identity comes back with an empty
        // email.
        claims["email_verified"] = false;
        const auto listed = v.verify(_signer.token(rs256(), claims), NOW, &reason);
        QVERIFY2(listed.has_value(), qPrintable(reason));
        QVERIFY(listed->email.isEmpty());
    }

    void refused_tokens_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("reason");
        // Signs the good claims with one of them changed. Undefined removes the claim altogether,
        // which differs from sending it empty as the "no subject" row does.
        const auto with = [&](const char* key, const QJsonValue& value) {
            QJsonObject c = good_claims();
            if (value.isUndefined()) {
                c.remove(QLatin1StringView(key));
            } else {
                c[QLatin1StringView(key)] = value;
            }
            return _signer.token(rs256(), c);
        };
        QTest::newRow("wrong issuer") << with("iss", "https://evil.example") << "issuer";
        QTest::newRow("wrong audience") << with("aud", "someone-else") << "another application";
        QTest::newRow("no audience") << with("aud", QJsonValue::Undefined) << "another application";
        // One second beyond the allowed clock difference: exp plus the leeway is NOW - 1.
        QTest::newRow("expired") << with("exp", NOW - GoogleTokenVerifier::LEEWAY_SECONDS - 1)
                                 << "expired";
        QTest::newRow("no expiry") << with("exp", QJsonValue::Undefined) << "expired";
        QTest::newRow("not yet valid") << with("nbf", NOW + 3600) << "not valid yet";
        QTest::newRow("no subject") << with("sub", "") << "names no account";
        QTest::newRow("signed by another key")
            << _other.token(rs256(), good_claims()) << "signature";

        // A valid signature over other claims: the claims part is swapped after signing.
        const QStringList good = _signer.token(rs256(), good_claims()).split(u'.');
        QJsonObject forged = good_claims();
        forged["sub"] = "victim";
        // Header and signature are the original ones, so the token is well formed and names a
        // known key; just the signed content differs.
        const QString swapped =
            good[0] + u'.' +
            QString::fromLatin1(test::TestSigner::b64(QJsonDocument(forged).toJson())) + u'.' +
            good[2];
        QTest::newRow("claims changed after signing") << swapped << "signature";

        // The trailing dot leaves an empty third part. Without it the token would have two parts,
        // the shape the "two parts" row expects to be called malformed.
        const QString unsigned_head =
            QString::fromLatin1(test::TestSigner::b64(R"({"alg":"none","kid":"k1"})")) + u'.' +
            good[1] + u'.';
        QTest::newRow("alg none") << unsigned_head << "algorithm";
        QJsonObject hs = rs256();
        hs["alg"] = "HS256";
        QTest::newRow("alg HS256") << _signer.token(hs, good_claims()) << "algorithm";
        QTest::newRow("unknown key id") << _signer.token(rs256("k9"), good_claims()) << "unknown";
        QTest::newRow("two parts") << good[0] + u'.' + good[1] << "malformed";
        // Three parts, so the count is right, but $ is outside the base64url alphabet.
        QTest::newRow("bad base64") << QStringLiteral("a$b.c.d") << "malformed";
        QTest::newRow("empty") << QString() << "missing";
    }

    void refused_tokens() {
        QFETCH(QString, token);
        QFETCH(QString, reason);
        const auto v = verifier();
        QString why;
        QVERIFY(!v.verify(token, NOW, &why).has_value());
        // Matching the reason proves which check refused the token; a row that fails for some
        // other cause doesn't pass.
        QVERIFY2(why.contains(reason), qPrintable(why));
    }

    void key_sets_keep_only_usable_rsa_keys() {
        GoogleTokenVerifier v({ISSUER}, AUDIENCE);
        QCOMPARE(v.set_jwks("not json"), 0);
        QJsonObject ec{{"kty", "EC"}, {"kid", "e1"}, {"crv", "P-256"}, {"x", "AA"}, {"y", "AA"}};
        QJsonObject short_key = _signer.jwk("s1");
        // Four base64 characters carry three bytes, a modulus of at most 24 bits, so this RSA key
        // is too short to keep.
        short_key["n"] = "AQAB";
        const QJsonObject doc{{"keys", QJsonArray{ec, short_key, _signer.jwk("k1")}}};
        // Three keys go in and one is counted: the EC key and the short one are dropped without
        // spoiling the rest of the set.
        QCOMPARE(v.set_jwks(QJsonDocument(doc).toJson()), 1);
        QVERIFY(v.knows_key("k1"));
        // A document without usable keys leaves the old ones in place.
        QCOMPARE(v.set_jwks(R"({"keys":[]})"), 0);
        QCOMPARE(v.key_count(), 1);
        QCOMPARE(GoogleTokenVerifier::key_id(_signer.token(rs256("k1"), good_claims())),
                 QStringLiteral("k1"));
    }

    void key_source_fetches_a_url_and_refuses_plain_http_elsewhere() {
        QHttpServer keys;
        int fetches = 0;
        keys.route(QStringLiteral("/certs"), [&] {
            ++fetches;
            return QHttpServerResponse(QByteArray("application/json"),
                                       _signer.jwks(QStringLiteral("k1")));
        });
        // Port 0 lets the system pick a free port, so parallel runs don't collide; a returned 0
        // means listening failed.
        const quint16 port = keys.listen(QHostAddress::LocalHost, 0);
        QVERIFY(port != 0);

        GoogleTokenVerifier v({ISSUER}, AUDIENCE);
        GoogleKeySource source(v, QStringLiteral("http://127.0.0.1:%1/certs").arg(port));
        // The spy is attached before start(), so the signal can't be missed.
        QSignalSpy loaded(&source, &GoogleKeySource::keys_loaded);
        QString error;
        QVERIFY2(source.start(&error), qPrintable(error));
        // The wait runs the event loop, which the HTTP server in this same thread needs in order
        // to answer the fetch.
        QTRY_COMPARE(loaded.size(), 1);
        QString reason;
        QVERIFY2(v.verify(_signer.token(rs256(), good_claims()), NOW, &reason), qPrintable(reason));
        // An early refresh right after a load waits for its minute.
        source.refresh_early();
        // Gives a wrongly sent request time to reach the handler and raise the count above 1.
        QTest::qWait(100);
        QCOMPARE(fetches, 1);

        GoogleTokenVerifier other({ISSUER}, AUDIENCE);
        GoogleKeySource remote(other, QStringLiteral("http://keys.example.org/certs"));
        // Plain HTTP to a host other than this machine is refused by start() itself, so no event
        // loop has to run first.
        QVERIFY(!remote.start(&error));
        GoogleKeySource missing(other, QStringLiteral("/no/such/jwks.json"));
        QVERIFY(!missing.start(&error));
    }
};

QTEST_GUILESS_MAIN(TestServerJwt)
#include "test_server_jwt.moc"
