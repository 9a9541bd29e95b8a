/*
 * Checks how PlayerSession keeps a player's identity, progress and sign-in token across runs. Each
 * test fills a SessionFields object, hands it to a PlayerSession together with a credential store,
 * and then looks at three places: the fields in memory, the JSON session file and the store. The
 * session works directly on the caller's fields, so tests set and read them without accessors. A
 * restart is played by building a second session with fresh fields over the same data directory.
 * Storage has one process-wide data directory, which must be set before the first read or write.
 */
#include "core/Rng.h"
#include "core/Storage.h"
#include "network/PlayerSession.h"
#include "platform/CredentialStore.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <algorithm>
#include <limits>

using namespace gw;

namespace {
const QString SESSION_FILE = QString::fromLatin1(PlayerSession::FILE_NAME);

// Gives the raw bytes on disk, so that tests judge what was really written and not what a session
// remembers. When the read yields no value the result is empty.
QByteArray file_text() {
    return Storage::read(SESSION_FILE).value_or(QByteArray());
}

// QVERIFY returns from this helper only. After a failed write the calling test is marked as failed
// but still runs on.
void write_file(const QByteArray& text) {
    QVERIFY(Storage::write(SESSION_FILE, text));
}

// A store that confirms a write only when told, or refuses to hold anything.
class DeferredStore final : public CredentialStore {
public:
    // Chosen before the session writes a token, because it is read at the moment of the write.
    bool refuse = false;
    QString token;
    // The callback of the latest confirmed write, empty until there is one. The test calls it by
    // hand to play the moment at which the store reports back; a second write replaces it.
    std::function<void(bool)> pending;

    QString read_token() override { return token; }
    void write_token(const QString& t) override { token = t; }
    void remove_token() override { token.clear(); }
    // The token is readable at once, while the report on it comes separately: false within this
    // call when refusing, otherwise whenever the test runs pending. This opens the gap between
    // writing and knowing that the write lasted.
    void write_token_confirmed(const QString& t, std::function<void(bool)> done) override {
        token = t;
        if (refuse)
            done(false);
        else
            pending = std::move(done);
    }
};

// Qt takes a plain function pointer as message handler, so the handler cannot capture a local list
// and reaches it through this pointer. It has no null check, so the pointer must be set before the
// handler is installed.
QStringList* g_lines = nullptr;
} // namespace

// Qt Test runs the private slots in the order of declaration. A slot whose name ends in _data
// fills the table for the slot of the same name without that ending, which then runs once for each
// row.
class TestNetworkSession : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void load_data();
    void load();
    void save_round_trips_through_fish_hooks();
    void progress_data();
    void progress();
    void guest_identity_rules();
    void clear_then_guest_keeps_progress_with_new_ids();
    void token_lives_in_the_store_not_the_file();
    void old_file_token_moves_to_the_store();
    void old_file_token_stays_until_the_store_holds_it_data();
    void old_file_token_stays_until_the_store_holds_it();
    void failed_write_is_silent();
    void token_survives_a_restart_without_a_secure_store();

private:
    // Owns the current data directory on disk, which is removed when this object is replaced or
    // destroyed.
    std::unique_ptr<QTemporaryDir> _dir;
};

// Qt Test calls this before each test function and each data row, so no row sees the file of the
// one before. The assignment also deletes the previous directory, after the new one has been
// created.
void TestNetworkSession::init() {
    _dir = std::make_unique<QTemporaryDir>();
    QVERIFY(_dir->isValid());
    Storage::set_data_dir(_dir->path());
}

// The nickname column tells two kinds of failure apart. Text that is no JSON object leaves the
// fields as they were, with the nickname they start with; an object that parses gets the loader's
// own default, even when load returns false for want of a user id.
void TestNetworkSession::load_data() {
    QTest::addColumn<QByteArray>("text"); // empty: no file at all
    QTest::addColumn<bool>("returns");
    QTest::addColumn<QString>("player_id");
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("provider");
    // The values of a row must match these column types exactly, hence the qint64 around plain
    // numbers below.
    QTest::addColumn<qint64>("level");
    QTest::addColumn<qint64>("xp");
    QTest::addColumn<QString>("fish");
    QTest::addColumn<bool>("dnd");

    const QString untouched = QStringLiteral("Acemi_Balik");
    QTest::newRow("no file") << QByteArray() << false << "" << untouched << "guest" << qint64(1)
                             << qint64(0) << "clownfish" << false;
    QTest::newRow("json list") << QByteArray("[1,2]") << false << "" << untouched << "guest"
                               << qint64(1) << qint64(0) << "clownfish" << false;
    QTest::newRow("plain text") << QByteArray("hello") << false << "" << untouched << "guest"
                                << qint64(1) << qint64(0) << "clownfish" << false;
    // The text breaks off after the user id. Nothing of it may be used, so the nickname stays
    // untouched and the experience stays 0 instead of becoming 6.
    QTest::newRow("truncated") << QByteArray(R"({"userId":"u1","playerXp":6)") << false << ""
                               << untouched << "guest" << qint64(1) << qint64(0) << "clownfish"
                               << false;
    QTest::newRow("only userId") << QByteArray(R"({"userId":"u1"})") << true << ""
                                 << "Balık"
                                 << "guest" << qint64(1) << qint64(0) << "clownfish" << false;
    // A missing level is worked out from the experience. The rows of this file fit 1 +
    // floor(sqrt(xp / 140)): 600 / 140 is 4.28, its root 2.07, so the level is 3.
    QTest::newRow("xp 600 without level")
        << QByteArray(R"({"userId":"u1","playerXp":600})") << true << ""
        << "Balık"
        << "guest" << qint64(3) << qint64(600) << "clownfish" << false;
    // A level that is present counts even when it is out of range: 0 is raised to 1, and the 3
    // that 600 points would give is not used.
    QTest::newRow("level 0") << QByteArray(R"({"userId":"u1","playerXp":600,"playerLevel":0})")
                             << true << ""
                             << "Balık"
                             << "guest" << qint64(1) << qint64(600) << "clownfish" << false;
    // Both numbers are cut and not rounded, 600.9 to 600 and 4.7 to 4. The stored level 4 also
    // stands although 600 points alone would give 3.
    QTest::newRow("fractions cut")
        << QByteArray(R"({"userId":"u1","playerXp":600.9,"playerLevel":4.7})") << true << ""
        << "Balık"
        << "guest" << qint64(4) << qint64(600) << "clownfish" << false;
    // load returns false because there is no user id, yet the other fields are filled. The level
    // comes from 150 points: 150 / 140 is 1.07, its root 1.03, so the level is 2.
    QTest::newRow("empty userId loads the rest")
        << QByteArray(R"({"userId":"","playerId":"p_1","nickname":"Nemo","authProvider":"google",)"
                      R"("activeFishId":"goldfish","playerXp":150,"dndMode":true})")
        << false << "p_1"
        << "Nemo"
        << "google" << qint64(2) << qint64(150) << "goldfish" << true;
    // Strings that look like numbers or switches are not converted: "600" gives 0 points, "9"
    // gives level 1 and "yes" gives false.
    QTest::newRow("wrong types take defaults")
        << QByteArray(R"({"userId":"u1","playerId":7,"nickname":null,"authProvider":[],)"
                      R"("activeFishId":{},"playerXp":"600","playerLevel":"9","dndMode":"yes"})")
        << true << ""
        << "Balık"
        << "guest" << qint64(1) << qint64(0) << "clownfish" << false;
    // The two leading spaces are trimmed and the 100000 letters cut to 24, so an overlong name in
    // a file cannot reach the rest of the game.
    QTest::newRow("a nickname saved whole loads cleaned")
        << QByteArray(R"({"userId":"u1","nickname":"  )" + QByteArray(100000, 'N') + R"("})")
        << true << "" << QString(24, QLatin1Char('N')) << "guest" << qint64(1) << qint64(0)
        << "clownfish" << false;
    // A number is not turned into the text 42. It counts like a missing user id, while the
    // remaining fields still take the loader's defaults.
    QTest::newRow("numeric userId is no identity")
        << QByteArray(R"({"userId":42})") << false << ""
        << "Balık"
        << "guest" << qint64(1) << qint64(0) << "clownfish" << false;
}

void TestNetworkSession::load() {
    QFETCH(QByteArray, text);
    QFETCH(bool, returns);
    QFETCH(QString, player_id);
    QFETCH(QString, nickname);
    QFETCH(QString, provider);
    QFETCH(qint64, level);
    QFETCH(qint64, xp);
    QFETCH(QString, fish);
    QFETCH(bool, dnd);
    // The empty row leaves the directory without a session file, which is a different case from a
    // file that cannot be parsed.
    if (!text.isEmpty()) {
        write_file(text);
    }
    SessionFields f;
    MemoryCredentialStore store;
    PlayerSession s(f, store);
    QCOMPARE(s.load(), returns);
    QCOMPARE(f.player_id, player_id);
    QCOMPARE(f.nickname, nickname);
    QCOMPARE(f.auth_provider, provider);
    QCOMPARE(f.player_level, level);
    QCOMPARE(f.player_xp, xp);
    // No fish hooks are set here, so this reads the session's own value.
    QCOMPARE(s.active_fish_id(), fish);
    QCOMPARE(f.dnd_mode, dnd);
}

// The active fish belongs to an outside owner, here a local string. save asks the first hook for
// it and load hands the stored id to the second, so the two sessions share the fish only by way of
// the file and the hooks.
void TestNetworkSession::save_round_trips_through_fish_hooks() {
    QString fish_manager_fish = QStringLiteral("tiger_shark");
    SessionFields f;
    f.player_id = QStringLiteral("p_abc");
    f.user_id = QStringLiteral("u-1");
    // Quotes, a backslash and a character outside the basic plane check that JSON escaping and
    // UTF-8 bring the name back unchanged.
    f.nickname = QStringLiteral("Dory \"the\" \\ fish 🐟");
    f.auth_provider = QStringLiteral("google");
    f.user_email = QStringLiteral("kid@example.org");
    f.dnd_mode = true;
    f.player_level = 7;
    f.player_xp = 5100;
    f.total_fish_eaten = 12;
    f.highest_score = 900;
    f.matches_played = 4;
    MemoryCredentialStore store;
    PlayerSession s(f, store);
    s.set_active_fish_hooks([&] { return fish_manager_fish; },
                            [&](const QString& id) { fish_manager_fish = id; });
    QVERIFY(s.save());

    const QJsonObject written = QJsonDocument::fromJson(file_text()).object();
    QCOMPARE(written.value(QLatin1String("activeFishId")).toString(),
             QStringLiteral("tiger_shark"));
    QCOMPARE(written.value(QLatin1String("playerLevel")).toInteger(), 7);

    SessionFields g;
    // Reset first, so that finding tiger_shark again after the load proves that the setter hook
    // was called with the value from the file.
    fish_manager_fish = QStringLiteral("clownfish");
    PlayerSession t(g, store);
    t.set_active_fish_hooks([&] { return fish_manager_fish; },
                            [&](const QString& id) { fish_manager_fish = id; });
    QVERIFY(t.load());
    QCOMPARE(fish_manager_fish, QStringLiteral("tiger_shark"));
    QCOMPARE(g.player_id, f.player_id);
    QCOMPARE(g.user_id, f.user_id);
    QCOMPARE(g.nickname, f.nickname);
    QCOMPARE(g.auth_provider, f.auth_provider);
    QCOMPARE(g.user_email, f.user_email);
    QCOMPARE(g.dnd_mode, true);
    QCOMPARE(g.player_level, 7);
    QCOMPARE(g.player_xp, 5100);
    QCOMPARE(g.total_fish_eaten, 12);
    QCOMPARE(g.highest_score, 900);
    QCOMPARE(g.matches_played, 4);
}

// Experience gained is 12 for each kill plus one for every full 25 points, after kills are limited
// to 0..500 and score to 0..100000. The level is then worked out anew from the total.
void TestNetworkSession::progress_data() {
    QTest::addColumn<qint64>("xp_before");
    QTest::addColumn<qint64>("level_before");
    QTest::addColumn<qint64>("score");
    QTest::addColumn<qint64>("kills");
    QTest::addColumn<qint64>("best");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<qint64>("xp");
    QTest::addColumn<qint64>("level");
    QTest::addColumn<qint64>("eaten");
    QTest::addColumn<qint64>("highest"); // before: 200
    QTest::addColumn<qint64>("matches"); // before: 3

    // 3 * 12 is 36 and 130 / 25 gives 5, together 41. The best score 150 stays below the earlier
    // 200, which is kept.
    QTest::newRow("3 kills and 130 points")
        << qint64(0) << qint64(1) << qint64(130) << qint64(3) << qint64(150) << false << qint64(41)
        << qint64(1) << qint64(3) << qint64(200) << qint64(3);
    // 500 * 12 is 6000, where the unclamped 900 kills would have given 10800. The eaten count
    // grows by the clamped number too.
    QTest::newRow("900 kills clamp to 500")
        << qint64(0) << qint64(1) << qint64(0) << qint64(900) << qint64(0) << false << qint64(6000)
        << qint64(7) << qint64(500) << qint64(200) << qint64(3);
    // The border of the first level: 139 / 140 is still below 1 and means level 1, while 25 points
    // add the one that makes 140 and level 2.
    QTest::newRow("139 plus 1 reaches level 2")
        << qint64(139) << qint64(1) << qint64(25) << qint64(0) << qint64(0) << false << qint64(140)
        << qint64(2) << qint64(0) << qint64(200) << qint64(3);
    QTest::newRow("negative gains count 0")
        << qint64(50) << qint64(1) << qint64(-500) << qint64(-3) << qint64(-1) << false
        << qint64(50) << qint64(1) << qint64(0) << qint64(200) << qint64(3);
    // 100000 / 25 is 4000 points. 4000 / 140 is 28.57, its root 5.34, so the level is 6.
    QTest::newRow("score clamps to 100000")
        << qint64(0) << qint64(1) << qint64(250000) << qint64(0) << qint64(0) << false
        << qint64(4000) << qint64(6) << qint64(0) << qint64(200) << qint64(3);
    // The best score is a record and not a gain, so the limit of 100000 does not apply to it. The
    // 10 points are fewer than 25 and add no experience.
    QTest::newRow("best score unclamped, completed match")
        << qint64(0) << qint64(1) << qint64(10) << qint64(0) << qint64(250000) << true << qint64(0)
        << qint64(1) << qint64(0) << qint64(250000) << qint64(4);
    // The level can go down: one point of experience means level 1, whatever level was held
    // before.
    QTest::newRow("local level replaces a higher server level")
        << qint64(0) << qint64(5) << qint64(25) << qint64(0) << qint64(0) << false << qint64(1)
        << qint64(1) << qint64(0) << qint64(200) << qint64(3);
    // 5 kills are worth 60 but only 10 fit below the maximum, so the sum must stop there. A plain
    // signed addition would overflow, which C++ leaves undefined.
    QTest::newRow("experience at the top of the range saturates")
        << std::numeric_limits<qint64>::max() - 10 << qint64(1) << qint64(0) << qint64(5)
        << qint64(0) << false << std::numeric_limits<qint64>::max() << qint64(256673390)
        << qint64(5) << qint64(200) << qint64(3);
}

void TestNetworkSession::progress() {
    QFETCH(qint64, xp_before);
    QFETCH(qint64, level_before);
    QFETCH(qint64, score);
    QFETCH(qint64, kills);
    QFETCH(qint64, best);
    QFETCH(bool, completed);
    SessionFields f;
    f.user_id = QStringLiteral("u1");
    f.player_xp = xp_before;
    f.player_level = level_before;
    f.highest_score = 200;
    f.matches_played = 3;
    MemoryCredentialStore store;
    PlayerSession s(f, store);
    const PlayerSession::ProgressGain g = s.add_local_progress(score, kills, best, completed);

    // QTEST compares the value with the column of that name in the current row.
    QTEST(f.player_xp, "xp");
    QTEST(f.player_level, "level");
    QTEST(f.total_fish_eaten, "eaten");
    QTEST(f.highest_score, "highest");
    QTEST(f.matches_played, "matches");
    // The returned gain holds the amounts after clamping, so a caller can report what was really
    // counted.
    QCOMPARE(g.kills_gained, std::clamp<qint64>(kills, 0, 500));
    QCOMPARE(g.score_gained, std::clamp<qint64>(score, 0, 100000));
    // The report is saved at once.
    const QJsonObject written = QJsonDocument::fromJson(file_text()).object();
    // toInteger keeps the last row exact. The largest qint64 does not fit a double without
    // rounding.
    QCOMPARE(written.value(QLatin1String("playerXp")).toInteger(), f.player_xp);
}

// An empty name asks for a generated one. Identifiers are made only where they are missing, so
// calling this again renames the guest without turning it into another player.
void TestNetworkSession::guest_identity_rules() {
    const QRegularExpression player_re(QStringLiteral("^p_[0-9a-f]{10}$"));
    const QRegularExpression user_re(QStringLiteral("^[0-9a-f]{32}$"));
    const QRegularExpression nick_re(QStringLiteral("^Balik_([0-9]{4})$"));
    Rng rng(42);
    MemoryCredentialStore store;

    SessionFields f;
    // Starts as a signed-in account, to show that becoming a guest resets the provider.
    f.auth_provider = QStringLiteral("google");
    PlayerSession s(f, store);
    s.make_guest_identity(QString(), rng);
    const auto m = nick_re.match(f.nickname);
    QVERIFY2(m.hasMatch(), qPrintable(f.nickname));
    QVERIFY(m.captured(1).toInt() >= 1000 && m.captured(1).toInt() <= 9999);
    QVERIFY2(player_re.match(f.player_id).hasMatch(), qPrintable(f.player_id));
    QVERIFY2(user_re.match(f.user_id).hasMatch(), qPrintable(f.user_id));
    QCOMPARE(f.auth_provider, QStringLiteral("guest"));
    QVERIFY(Storage::exists(SESSION_FILE));

    // A session that has identifiers keeps them; a typed name is taken as it is.
    const QString pid = f.player_id;
    const QString uid = f.user_id;
    s.make_guest_identity(QStringLiteral("Nemo"), rng);
    QCOMPARE(f.nickname, QStringLiteral("Nemo"));
    QCOMPARE(f.player_id, pid);
    QCOMPARE(f.user_id, uid);

    // Generated numbers spread over the whole range (the generator is seeded).
    bool low = false;
    // Each band is about 100 of the 9000 possible numbers, so 500 draws should hit it five or six
    // times. The fixed seed makes the outcome the same in each run.
    bool high = false;
    for (int i = 0; i < 500; ++i) {
        // A new session each time, as one that already has identifiers would keep them.
        SessionFields g;
        PlayerSession t(g, store);
        t.make_guest_identity(QString(), rng);
        // Without a match the captured text is empty and toInt gives 0, which the next check
        // rejects.
        const int n = nick_re.match(g.nickname).captured(1).toInt();
        QVERIFY(n >= 1000 && n <= 9999);
        low = low || n < 1100;
        high = high || n > 9900;
    }
    QVERIFY(low && high);
}

// Clearing ends the identity but not the progress. File, token, identifiers and mail address go,
// while experience, counters and the do-not-disturb choice stay in memory for the next guest.
void TestNetworkSession::clear_then_guest_keeps_progress_with_new_ids() {
    Rng rng(7);
    MemoryCredentialStore store;
    SessionFields f;
    PlayerSession s(f, store);
    s.make_guest_identity(QStringLiteral("Nemo"), rng);
    f.jwt_token = QStringLiteral("tok-123");
    f.user_email = QStringLiteral("a@b.c");
    f.dnd_mode = true;
    // This call also saves. The token was only put into the field above, so it is this save that
    // brings it to the store.
    s.add_local_progress(1000, 4, 700, true);
    const QString pid = f.player_id;
    const QString uid = f.user_id;
    const qint64 xp = f.player_xp;
    const qint64 level = f.player_level;
    QCOMPARE(store.read_token(), QStringLiteral("tok-123"));

    s.clear();
    QVERIFY(!Storage::exists(SESSION_FILE));
    QCOMPARE(store.read_token(), QString());
    QCOMPARE(f.player_id, QString());
    QCOMPARE(f.user_id, QString());
    QCOMPARE(f.jwt_token, QString());
    QCOMPARE(f.user_email, QString());
    QCOMPARE(f.nickname, QStringLiteral("Super_Nemo"));
    QCOMPARE(f.auth_provider, QStringLiteral("guest"));
    QCOMPARE(f.dnd_mode, true);

    // A separate session with fresh fields shows that nothing on disk can bring the old identity
    // back.
    SessionFields reloaded;
    PlayerSession r(reloaded, store);
    QVERIFY(!r.load());

    s.make_guest_identity(QString(), rng);
    QVERIFY(!f.player_id.isEmpty() && f.player_id != pid);
    QVERIFY(!f.user_id.isEmpty() && f.user_id != uid);
    QCOMPARE(f.player_xp, xp);
    QCOMPARE(f.player_level, level);
    QCOMPARE(f.total_fish_eaten, 4);
    QCOMPARE(f.highest_score, 700);
    QCOMPARE(f.matches_played, 1);
}

void TestNetworkSession::token_lives_in_the_store_not_the_file() {
    MemoryCredentialStore store;
    SessionFields f;
    f.user_id = QStringLiteral("u1");
    f.jwt_token = QStringLiteral("secret-token-XYZ");
    PlayerSession s(f, store);
    QVERIFY(s.save());
    QVERIFY(!file_text().contains("secret-token-XYZ"));
    // The key must be missing as well as the value, so an empty jwtToken entry would fail too.
    QVERIFY(!file_text().contains("jwtToken"));
    QCOMPARE(store.read_token(), QStringLiteral("secret-token-XYZ"));

    SessionFields g;
    PlayerSession t(g, store);
    QVERIFY(t.load());
    QCOMPARE(g.jwt_token, QStringLiteral("secret-token-XYZ"));
}

void TestNetworkSession::old_file_token_moves_to_the_store() {
    // The store wins over the old key; without one the old key is taken. Either way the file
    // no longer holds the token after the load.
    for (const bool store_has_token : {false, true}) {
        write_file(R"({"userId":"u1","nickname":"Old","jwtToken":"plain-old-token"})");
        MemoryCredentialStore store;
        if (store_has_token) {
            // Put there before the load, so that the session finds two different tokens and has to
            // choose.
            store.write_token(QStringLiteral("stored-token"));
        }
        SessionFields f;
        PlayerSession s(f, store);
        QVERIFY(s.load());
        const QString expected =
            store_has_token ? QStringLiteral("stored-token") : QStringLiteral("plain-old-token");
        QCOMPARE(f.jwt_token, expected);
        QCOMPARE(store.read_token(), expected);
        QVERIFY(!file_text().contains("plain-old-token"));
        QVERIFY(!file_text().contains("jwtToken"));
        // The file is rewritten without the token and not deleted, so the other fields must
        // survive.
        QCOMPARE(QJsonDocument::fromJson(file_text()).object().value(QLatin1String("nickname")),
                 QJsonValue(QStringLiteral("Old")));
    }
}

void TestNetworkSession::failed_write_is_silent() {
    // The data directory is a plain file, so nothing can be written below it.
    const QString blocker = _dir->filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // A directory cannot be made below a plain file, so the write fails on its own account. The
    // next init points Storage to a good directory again.
    Storage::set_data_dir(blocker + QStringLiteral("/sub"));

    MemoryCredentialStore store;
    SessionFields f;
    f.user_id = QStringLiteral("u1");
    f.jwt_token = QStringLiteral("t");
    PlayerSession s(f, store);
    QVERIFY(!s.save());
    // The in-memory session and the token stay valid.
    QCOMPARE(f.user_id, QStringLiteral("u1"));
    // The token reaches the store even though the session file could not be written.
    QCOMPARE(store.read_token(), QStringLiteral("t"));
    s.add_local_progress(50, 1, 50, false);
    // 50 / 25 gives 2 and one kill 12, together 14. Progress counts in memory although its save
    // fails as well.
    QCOMPARE(f.player_xp, 14);
}

// Two runs on a machine without a Secret Service (as this one): the first run's token must be
// there in the second, in a file only the user can read, and never on the console or in the
// session file. With a secure store the same holds through the store.
void TestNetworkSession::token_survives_a_restart_without_a_secure_store() {
    // A name of its own for each run keeps the test away from entries that other programs or
    // earlier runs left in the system's store.
    const QString service =
        QStringLiteral("GillwickTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString token = QStringLiteral("run-one-token-7f3a");
    QStringList lines;
    g_lines = &lines;
    // Catches all Qt messages from here until the previous handler is put back, so the list has to
    // outlive that stretch.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& m) { *g_lines << m; });
    const QString path = Storage::path(QString::fromLatin1(KeychainCredentialStore::TOKEN_FILE));
    bool secure = false;
    {
        // Each of the three blocks is one run: leaving it destroys the store and the session, and
        // the next block has only what was kept outside them.
        KeychainCredentialStore store(service, QStringLiteral("session_token"), 2000);
        SessionFields f;
        f.user_id = QStringLiteral("u1");
        f.jwt_token = token;
        PlayerSession s(f, store);
        QVERIFY(s.save());
        // qWait keeps the event loop turning, which a background write needs to report its result.
        // A plain sleep would block it.
        QTest::qWait(300); // a background write fails over to the file meanwhile
        QCOMPARE(store.read_token(), token);
        secure = store.is_secure();
        QCOMPARE(store.uses_file(), !secure);
    }
    QVERIFY(!file_text().contains(token.toUtf8()));
    if (!secure) {
        QFile file(path);
        QVERIFY(file.exists());
        // Qt reports the current user's rights beside the owner's, so those bits are masked out.
        // What is left must be exactly read and write for the owner, with nothing for group or
        // others.
        QCOMPARE(file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    {
        KeychainCredentialStore store(service, QStringLiteral("session_token"), 2000);
        SessionFields g;
        PlayerSession t(g, store);
        QVERIFY(t.load());
        QCOMPARE(g.jwt_token, token);
        // Ends the second run signed out. The third block then checks that the removal lasted too
        // and not only the write.
        t.clear();
        QTest::qWait(300);
        QCOMPARE(store.read_token(), QString());
    }
    QVERIFY(!QFile::exists(path));
    {
        KeychainCredentialStore store(service, QStringLiteral("session_token"), 2000);
        QCOMPARE(store.read_token(), QString());
    }
    qInstallMessageHandler(previous);
    const QString notice =
        QStringLiteral("[NetworkManager] No secure credential store; the "
                       "session token is kept in a file only this user can read");
    // Three stores were built, and each one without a secure backend gives the notice once.
    QCOMPARE(lines.count(notice), secure ? 0 : 3); // once in each run
    for (const QString& line : std::as_const(lines)) {
        QVERIFY2(!line.contains(token), qPrintable(line));
    }
}

void TestNetworkSession::old_file_token_stays_until_the_store_holds_it_data() {
    QTest::addColumn<bool>("refuse");
    // In the first row the confirmation waits until the test gives it; in the second the store
    // answers false at once.
    QTest::newRow("held later") << false;
    QTest::newRow("never held") << true;
}

void TestNetworkSession::old_file_token_stays_until_the_store_holds_it() {
    QFETCH(bool, refuse);
    write_file(R"({"userId":"u1","nickname":"Old","jwtToken":"plain-old-token"})");
    DeferredStore store;
    store.refuse = refuse;
    SessionFields f;
    PlayerSession s(f, store);
    // load takes the old token into memory and offers it to the store, but must not drop it from
    // the file before the store reports success. Otherwise a failed write would sign the player
    // out at the next start.
    QVERIFY(s.load());
    QCOMPARE(f.jwt_token, QStringLiteral("plain-old-token"));
    // Not held yet: the only lasting copy stays, also through other saves.
    QVERIFY(file_text().contains("plain-old-token"));
    s.add_local_progress(100, 1, 100, true);
    QVERIFY(file_text().contains("plain-old-token"));
    if (!refuse) {
        QVERIFY(store.pending);
        // Plays the late confirmation. Only now may the key leave the file, and the rewrite must
        // keep the match that was counted in between.
        store.pending(true);
        QVERIFY(!file_text().contains("jwtToken"));
        QCOMPARE(
            QJsonDocument::fromJson(file_text()).object().value(QLatin1String("matchesPlayed")),
            QJsonValue(1));
    }
    // A new token from a sign-in is never written to the file, and the old one goes with it.
    f.jwt_token = QStringLiteral("fresh-token");
    // Neither row confirms the new token, so the old key has to go without waiting for the store.
    QVERIFY(s.save());
    QVERIFY(!file_text().contains("jwtToken"));
    QVERIFY(!file_text().contains("fresh-token"));
}

// Runs the tests with a QCoreApplication, which gives qWait its event loop without needing a
// display. The moc file is included below because the Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(TestNetworkSession)
#include "test_network_session.moc"
