/*
 * Checks NetworkManager's sign-in, nickname, profile, room, progress, push-token and logout calls
 * by scripting HTTP replies, then looking at what was sent, which fields changed and which signals
 * and callbacks fired. Qt Test runs init before every test function and every data row, so each
 * starts with a new data directory, server, credential store and manager. A typical test scripts a
 * route, seeds an identity with make_account, starts an operation and lets the QTRY macros run the
 * event loop until the reply has been handled. Tests that need the game link also open a local
 * WebSocket server and step NetworkManager::process by hand.
 */
#include "core/Storage.h"
#include "network/NetworkManager.h"
#include "platform/CredentialStore.h"
#include "platform/FakeNativePlugin.h"
#include "platform/NativePlugin.h"
#include "support/ConsoleCapture.h"
#include "support/ScriptedHttpServer.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

using namespace gw;
using gw::test::ScriptedHttpServer;
using gw::test::ScriptedReply;

namespace {

// Refers to the capture's own list rather than a copy, so lines logged later show up in it; init
// clears it, which keeps one test from matching another's output.
QStringList& g_console = gw::test::ConsoleCapture::lines();

// A request that was not recorded gives an empty object, so a check on its body fails as a plain
// mismatch instead of reading an empty optional.
QJsonObject body_of(const std::optional<gw::test::RecordedRequest>& r) {
    return r ? QJsonDocument::fromJson(r->body).object() : QJsonObject();
}

// Lets a data row name the member it checks. A misspelled name ends in an invalid QVariant, which
// does not equal a valid expected value, so the row fails rather than passing unnoticed.
QVariant field(const NetworkManager& nm, const QString& name) {
    if (name == QLatin1String("player_id"))
        return nm.player_id;
    if (name == QLatin1String("user_id"))
        return nm.user_id;
    if (name == QLatin1String("nickname"))
        return nm.nickname;
    if (name == QLatin1String("jwt_token"))
        return nm.jwt_token;
    if (name == QLatin1String("user_email"))
        return nm.user_email;
    if (name == QLatin1String("player_level"))
        return nm.player_level;
    if (name == QLatin1String("player_xp"))
        return nm.player_xp;
    if (name == QLatin1String("total_fish_eaten"))
        return nm.total_fish_eaten;
    if (name == QLatin1String("highest_score"))
        return nm.highest_score;
    if (name == QLatin1String("matches_played"))
        return nm.matches_played;
    // The fish id is read through a getter and written with set_active_fish_id, unlike the plain
    // members above.
    if (name == QLatin1String("active_fish_id"))
        return nm.active_fish_id();
    return {};
}

} // namespace

// The account operations against a scripted HTTP server on loopback.
class TestWebApi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    // Runs again for every data row as well as every plain test, so rows cannot lean on state left
    // by the row before.
    void init();
    void cleanup();

    void guest_login_with_server_down_still_completes();
    void guest_login_reply_replaces_identity();
    void sign_in_merge_never_lowers_progress_data();
    void sign_in_merge_never_lowers_progress();
    void google_login_success_posts_token_and_becomes_google();
    void google_login_failures_give_a_message_data();
    void google_login_failures_give_a_message();
    void google_reply_after_caller_is_gone_still_merges();
    void nickname_is_trimmed_and_cut_data();
    void nickname_is_trimmed_and_cut();
    void nickname_without_account_sends_nothing();
    void nickname_change_renames_the_fish_on_the_link();
    void profile_refresh_merges_or_fails();
    void online_count_never_below_one_data();
    void online_count_never_below_one();
    void rooms_and_notifications_lists();
    void create_room_data();
    void create_room();
    void create_room_gives_up_when_the_server_never_answers();
    void account_requests_carry_encoded_user_id_and_bearer_data();
    void account_requests_carry_encoded_user_id_and_bearer();
    void progress_report_server_half();
    void push_token_registration_and_actions();
    void logout_data();
    void logout();
    void reply_after_logout_changes_nothing_data();
    void reply_after_logout_changes_nothing();
    void secrets_never_reach_the_console();
    void refused_stored_identity_is_said_once_and_signalled();
    void refused_progress_waits_for_the_next_sign_in();

private:
    // Puts an identity in place without a sign-in request. Pass an empty token for a player who
    // has an account but no bearer token.
    void make_account(const QString& user_id = QStringLiteral("u-1"),
                      const QString& token = QStringLiteral("tok-1"));

    // Held by pointer so that init can replace these between tests. The manager is built on the
    // store, so it is declared after it and destroyed before it.
    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<ScriptedHttpServer> _server;
    std::unique_ptr<MemoryCredentialStore> _store;
    std::unique_ptr<NetworkManager> _nm;
    // A host with no plugin set stands for the desktop case; tests that need a plugin make their
    // own host and hand it over with set_plugin_host.
    NativePluginHost _no_plugin;
    // Counts of how often the two catalogue hooks ran; init sets both back to zero.
    int _fish_rules = 0;
    int _fish_fetches = 0;
};

void TestWebApi::initTestCase() {
    gw::test::ConsoleCapture::install();
}

void TestWebApi::cleanupTestCase() {
    gw::test::ConsoleCapture::uninstall();
}

// Order matters: the data directory and the store must be ready before the manager, and the server
// must exist before its port can be copied.
void TestWebApi::init() {
    g_console.clear();
    _dir = std::make_unique<QTemporaryDir>();
    // The new directory keeps a fish_session.json saved by one test out of the next one.
    Storage::set_data_dir(_dir->path());
    _server = std::make_unique<ScriptedHttpServer>();
    _store = std::make_unique<MemoryCredentialStore>();
    _nm = std::make_unique<NetworkManager>(*_store);
    _nm->server_host = QStringLiteral("127.0.0.1");
    _nm->server_http_port = _server->port();
    _nm->set_plugin_host(_no_plugin);
    // Replies that are held back run into this 150 ms limit, so time-out tests finish quickly. The
    // fixed waits of 250 and 300 ms elsewhere are chosen longer than it.
    _nm->http().set_time_limit_override_ms(150);
    _fish_rules = _fish_fetches = 0;
    // The hooks capture this and only count, which lets a test check how often a merge asked for
    // the fish rules or a fetch.
    _nm->set_fish_catalogue_hooks([this] { ++_fish_rules; }, [this] { ++_fish_fetches; });
}

// The manager goes first so that requests still under way end while the server they talk to
// exists. The store stays until the next init replaces it.
void TestWebApi::cleanup() {
    _nm.reset();
    _server.reset();
}

// Writes the fields directly, so nothing is sent, saved or signalled. The player id comes from the
// same helper that WebApi offers, which keeps the pair consistent.
void TestWebApi::make_account(const QString& user_id, const QString& token) {
    _nm->user_id = user_id;
    _nm->player_id = WebApi::player_id_for_user(user_id);
    _nm->jwt_token = token;
}

// A guest must be able to play offline: the identity is made locally and the failed request may
// not disturb it.
void TestWebApi::guest_login_with_server_down_still_completes() {
    _server.reset(); // nothing listens on the port any more
    QSignalSpy completed(_nm.get(), &NetworkManager::auth_completed);
    _nm->guest_login();
    // A plain compare, not a QTRY one: the event loop has not run yet, so the signal must have
    // been emitted inside guest_login itself.
    QCOMPARE(completed.size(), 1);
    const QVariantMap result = completed.at(0).at(0).toMap();
    QCOMPARE(result.value(QStringLiteral("success")).toBool(), true);
    // The local user id is 32 lower-case hex digits without dashes, and the player id is p_
    // followed by ten hex digits.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(_nm->user_id).hasMatch());
    QVERIFY(
        QRegularExpression(QStringLiteral("^p_[0-9a-f]{10}$")).match(_nm->player_id).hasMatch());
    QVERIFY(QRegularExpression(QStringLiteral("^Balik_\\d{4}$")).match(_nm->nickname).hasMatch());
    QCOMPARE(result.value(QStringLiteral("userId")).toString(), _nm->user_id);
    QCOMPARE(result.value(QStringLiteral("nickname")).toString(), _nm->nickname);

    // Remembered so that the late failure can be shown to leave the id alone; 300 ms is twice the
    // request time limit.
    const QString user = _nm->user_id;
    QTest::qWait(300); // the failed request has come back by now
    QCOMPARE(_nm->user_id, user);
    QCOMPARE(_nm->auth_provider, QStringLiteral("guest"));
}

// When the server does answer, its user id, token and nickname take the place of the ones made
// locally.
void TestWebApi::guest_login_reply_replaces_identity() {
    _server->route("POST /api/auth/guest-login",
                   {200, R"({"userId":"ab12-cd34-ef56","token":"srv-token","nickname":"Reefy"})"});
    QSignalSpy stats(_nm.get(), &NetworkManager::player_stats_updated);
    _nm->guest_login(QStringLiteral("Nemo"));
    // The player id drops the dashes and keeps ten characters: ab12-cd34-ef56 becomes
    // ab12cd34ef56, then p_ab12cd34ef. Once it has changed, the checks below expect the rest of
    // the merge to be finished too.
    QTRY_COMPARE(_nm->player_id, QStringLiteral("p_ab12cd34ef"));
    QCOMPARE(_nm->user_id, QStringLiteral("ab12-cd34-ef56"));
    QCOMPARE(_nm->jwt_token, QStringLiteral("srv-token"));
    QCOMPARE(_nm->nickname, QStringLiteral("Reefy"));
    QCOMPARE(stats.size(), 1);
    QCOMPARE(_fish_fetches, 1);
    // The token must reach the credential store as well as the jwt_token member.
    QCOMPARE(_store->read_token(), QStringLiteral("srv-token"));
    const auto sent = _server->last(QStringLiteral("/api/auth/guest-login"));
    // The request carried the name the player asked for, even though the reply then replaced it
    // with Reefy.
    QCOMPARE(body_of(sent).value(QLatin1String("nickname")).toString(), QStringLiteral("Nemo"));
}

// Each row sends one reply and checks one member. Numbers take the larger of local and server
// value, while text fields have their own rules for missing, null or default values.
void TestWebApi::sign_in_merge_never_lowers_progress_data() {
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");
    // Local state before every row: level 5, xp 400, eaten 10, best 300, matches 4,
    // fish "tiger_shark", e-mail "kid@example.com", user "u-old".
    QTest::newRow("level 3 under local 5")
        << QByteArray(R"({"userId":"u","level":3})") << "player_level" << QVariant(qint64(5));
    // The larger side wins: 900 from the server against 400 locally gives 900.
    QTest::newRow("xp 900 over local 400")
        << QByteArray(R"({"userId":"u","experience":900})") << "player_xp" << QVariant(qint64(900));
    // The server may send a fraction; 901.9 is cut to 901, not rounded to 902.
    QTest::newRow("fraction cut") << QByteArray(R"({"userId":"u","experience":901.9})")
                                  << "player_xp" << QVariant(qint64(901));
    QTest::newRow("eaten lower") << QByteArray(R"({"userId":"u","totalFishEaten":2})")
                                 << "total_fish_eaten" << QVariant(qint64(10));
    QTest::newRow("best higher") << QByteArray(R"({"userId":"u","highestScore":999})")
                                 << "highest_score" << QVariant(qint64(999));
    // A missing number counts as nothing to merge, so the local 4 stays.
    QTest::newRow("matches missing")
        << QByteArray(R"({"userId":"u"})") << "matches_played" << QVariant(qint64(4));
    // clownfish from the server does not displace a fish chosen locally, while another id such as
    // goldfish in the next row does.
    QTest::newRow("clownfish keeps local fish")
        << QByteArray(R"({"userId":"u","activeFishId":"clownfish"})") << "active_fish_id"
        << QVariant(QStringLiteral("tiger_shark"));
    QTest::newRow("goldfish replaces") << QByteArray(R"({"userId":"u","activeFishId":"goldfish"})")
                                       << "active_fish_id" << QVariant(QStringLiteral("goldfish"));
    QTest::newRow("fish missing keeps") << QByteArray(R"({"userId":"u"})") << "active_fish_id"
                                        << QVariant(QStringLiteral("tiger_shark"));
    // A null e-mail is treated like a missing one and does not erase the known address.
    QTest::newRow("email null keeps")
        << QByteArray(R"({"userId":"u","email":null})") << "user_email"
        << QVariant(QStringLiteral("kid@example.com"));
    QTest::newRow("email taken") << QByteArray(R"({"userId":"u","email":"new@example.com"})")
                                 << "user_email" << QVariant(QStringLiteral("new@example.com"));
    QTest::newRow("dashes removed for player id")
        << QByteArray(R"({"userId":"ab12-cd34-ef56"})") << "player_id"
        << QVariant(QStringLiteral("p_ab12cd34ef"));
    // With fewer than ten characters left after the dashes are removed, the whole rest is used:
    // a-b gives p_ab.
    QTest::newRow("short user id")
        << QByteArray(R"({"userId":"a-b"})") << "player_id" << QVariant(QStringLiteral("p_ab"));
    // guest_login keeps an identity that is already present, and a reply without a user id does
    // not replace it, so u-old survives both steps.
    QTest::newRow("no user id keeps identity")
        << QByteArray(R"({"nickname":"X"})") << "user_id" << QVariant(QStringLiteral("u-old"));
    // The token differs from the other fields: a reply without one empties it, so old-token does
    // not live on beside a new identity.
    QTest::newRow("no token clears token")
        << QByteArray(R"({"userId":"u"})") << "jwt_token" << QVariant(QString());
}

// Seeds the local state listed in the data function, signs in with the row's reply and compares
// the one member the row names.
void TestWebApi::sign_in_merge_never_lowers_progress() {
    QFETCH(QByteArray, reply);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    make_account(QStringLiteral("u-old"), QStringLiteral("old-token"));
    _nm->player_level = 5;
    _nm->player_xp = 400;
    _nm->total_fish_eaten = 10;
    _nm->highest_score = 300;
    _nm->matches_played = 4;
    _nm->user_email = QStringLiteral("kid@example.com");
    _nm->set_active_fish_id(QStringLiteral("tiger_shark"));
    _server->route("POST /api/auth/guest-login", {200, reply});
    QSignalSpy stats(_nm.get(), &NetworkManager::player_stats_updated);
    _nm->guest_login(QStringLiteral("Nemo"));
    // The stats signal comes with the merge, so waiting for it means the fields below already hold
    // their merged values.
    QTRY_COMPARE(stats.size(), 1);
    // The leading :: is needed because the fetched column variable field hides the helper function
    // of the same name.
    QCOMPARE(::field(*_nm, field), expected);
    // One merge asks for the fish rules exactly once.
    QCOMPARE(_fish_rules, 1);
}

// Checks both ways a successful sign-in is reported, the callback and auth_completed, and that the
// request carried the id token and the wished-for nickname.
void TestWebApi::google_login_success_posts_token_and_becomes_google() {
    _server->route("POST /api/auth/firebase-login",
                   {200, R"({"success":true,"userId":"g-77","token":"jwt-g","email":"kid@gmail.com",
                            "nickname":"Kid","level":2})"});
    QSignalSpy completed(_nm.get(), &NetworkManager::auth_completed);
    // The optional stays empty until the callback runs, which tells an answer that has not come
    // from one that reports failure.
    std::optional<std::pair<bool, QVariantMap>> answer;
    // The context object for the callback; it has to outlive the reply, because a destroyed
    // context means the callback is not run.
    QObject screen;
    _nm->login_with_firebase_google(QStringLiteral("id-token-xyz"), QStringLiteral("Kiddo"),
                                    &screen, [&](bool ok, const QVariantMap& r) {
                                        answer = {ok, r};
                                    });
    QTRY_VERIFY(answer);
    QVERIFY(answer->first);
    QCOMPARE(answer->second.value(QStringLiteral("userId")).toString(), QStringLiteral("g-77"));
    QCOMPARE(completed.size(), 1);
    QCOMPARE(_nm->auth_provider, QStringLiteral("google"));
    // Both the dash rule and the short-id rule apply: g-77 becomes p_g77.
    QCOMPARE(_nm->player_id, QStringLiteral("p_g77"));
    QCOMPARE(_nm->user_email, QStringLiteral("kid@gmail.com"));
    const auto sent = _server->last(QStringLiteral("/api/auth/firebase-login"));
    QCOMPARE(body_of(sent).value(QLatin1String("idToken")).toString(),
             QStringLiteral("id-token-xyz"));
    QCOMPARE(body_of(sent).value(QLatin1String("preferredNickname")).toString(),
             QStringLiteral("Kiddo"));
}

// Covers time-out, HTTP error and refusal inside a 200. A message from the server is passed on as
// it is; without one a general text is used.
void TestWebApi::google_login_failures_give_a_message_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("hold");
    QTest::addColumn<QString>("message");
    // With hold set the server takes the request but does not answer, so the 200 in this row is
    // never seen and the time limit decides.
    QTest::newRow("time-out") << 200 << QByteArray() << true
                              << QStringLiteral("Server unreachable (timeout)");
    QTest::newRow("401 with message") << 401 << QByteArray(R"({"message":"Invalid Google token"})")
                                      << false << QStringLiteral("Invalid Google token");
    QTest::newRow("500 empty") << 500 << QByteArray() << false
                               << QStringLiteral("Google sign-in failed");
    // Status 200 alone is not a sign-in: the body must also report success.
    QTest::newRow("200 not successful") << 200 << QByteArray(R"({"success":false})") << false
                                        << QStringLiteral("Google sign-in failed");
    QTest::newRow("200 refused with message")
        << 200 << QByteArray(R"({"success":false,"message":"Account banned"})") << false
        << QStringLiteral("Account banned");
    // Valid JSON that is not an object is handled as a failure with the general text.
    QTest::newRow("200 list") << 200 << QByteArray("[]") << false
                              << QStringLiteral("Google sign-in failed");
}

// Starts from a guest account so that the last checks can show a failed sign-in leaves that guest
// as it was.
void TestWebApi::google_login_failures_give_a_message() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, hold);
    QFETCH(QString, message);
    make_account(QStringLiteral("guest-1"), QStringLiteral("guest-token"));
    _server->route("POST /api/auth/firebase-login", {status, body, hold});
    QSignalSpy completed(_nm.get(), &NetworkManager::auth_completed);
    std::optional<std::pair<bool, QVariantMap>> answer;
    _nm->login_with_firebase_google(QStringLiteral("id"), {}, nullptr,
                                    [&](bool ok, const QVariantMap& r) {
                                        answer = {ok, r};
                                    });
    QTRY_VERIFY(answer);
    QVERIFY(!answer->first);
    QCOMPARE(answer->second.value(QStringLiteral("message")).toString(), message);
    // A failure is told through the callback alone; auth_completed is not emitted for it.
    QCOMPARE(completed.size(), 0);
    QCOMPARE(_nm->auth_provider, QStringLiteral("guest"));
    QCOMPARE(_nm->user_id, QStringLiteral("guest-1"));
}

// The context object guards the callback, not the merge: a player who leaves the screen early is
// still signed in.
void TestWebApi::google_reply_after_caller_is_gone_still_merges() {
    _server->route("POST /api/auth/firebase-login", {200, R"({"success":true,"userId":"g-1"})"});
    bool called = false;
    auto* screen = new QObject;
    _nm->login_with_firebase_google(QStringLiteral("id"), {}, screen,
                                    [&](bool, const QVariantMap&) { called = true; });
    // Deleted before the event loop runs again, so the reply cannot have been handled yet.
    delete screen;
    QTRY_COMPARE(_nm->user_id, QStringLiteral("g-1"));
    // Gives a callback that comes slightly after the merge time to show itself before the check.
    QTest::qWait(20);
    QVERIFY(!called);
}

// The rule is to trim the ends first and then keep at most 24 characters, counted as whole code
// points rather than bytes or UTF-16 units.
void TestWebApi::nickname_is_trimmed_and_cut_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // Trimming leaves 30 characters, a to z and 1234; the first 24 of them end at x.
    QTest::newRow("30 characters with spaces")
        << QStringLiteral("   abcdefghijklmnopqrstuvwxyz1234  ")
        << QStringLiteral("abcdefghijklmnopqrstuvwx");
    // These 24 letters take 48 bytes in UTF-8, so a limit counted in bytes would cut the name in
    // half.
    QTest::newRow("exactly 24 non-ASCII") << QStringLiteral(" ĞÜŞİÖÇğüşıöçĞÜŞİÖÇğüşıöç ")
                                          << QStringLiteral("ĞÜŞİÖÇğüşıöçĞÜŞİÖÇğüşıöç");
    // The fish is character 24 after 23 letters but takes two UTF-16 units, 24 and 25. Cutting at
    // 24 units would leave half a surrogate pair, so it must be kept whole.
    QTest::newRow("emoji at the cut stays whole")
        << QStringLiteral("abcdefghijklmnopqrstuvw\U0001F41Fxyz")
        << QStringLiteral("abcdefghijklmnopqrstuvw\U0001F41F");
    QTest::newRow("inner spaces kept")
        << QStringLiteral("  Big  Fish ") << QStringLiteral("Big  Fish");
    // Nothing is left after trimming, and the empty name is still stored and sent.
    QTest::newRow("only spaces") << QStringLiteral("    ") << QString();
}

void TestWebApi::nickname_is_trimmed_and_cut() {
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    make_account();
    _server->route("POST /api/auth/set-nickname", {200, "{}"});
    QSignalSpy stats(_nm.get(), &NetworkManager::player_stats_updated);
    std::optional<bool> ok;
    _nm->set_nickname(typed, nullptr, [&](bool r) { ok = r; });
    // Checked before the event loop runs: the name changes and the signal fires at once, without
    // waiting for the server.
    QCOMPARE(_nm->nickname, expected);
    QCOMPARE(stats.size(), 1);
    QTRY_VERIFY(ok);
    QVERIFY(*ok);
    const auto sent = _server->last(QStringLiteral("/api/auth/set-nickname"));
    // The server gets the trimmed and cut name, not what was typed.
    QCOMPARE(body_of(sent).value(QLatin1String("nickname")).toString(), expected);
    // The name is also written to the session file, as plain UTF-8 rather than escaped characters.
    QVERIFY(Storage::read(QStringLiteral("fish_session.json"))->contains(expected.toUtf8()));
}

// Without an account a rename is local and counts as success. The 500 route would turn the answer
// to false if a request were sent.
void TestWebApi::nickname_without_account_sends_nothing() {
    _server->route("POST /api/auth/set-nickname", {500, {}});
    std::optional<bool> ok;
    _nm->set_nickname(QStringLiteral("Nemo"), nullptr, [&](bool r) { ok = r; });
    // Both conditions hold without running the event loop, so the callback was called from inside
    // set_nickname.
    QVERIFY(ok && *ok);
    QCOMPARE(_nm->nickname, QStringLiteral("Nemo"));
    // With an account, a refusal is reported but the local name stays.
    make_account();
    // Emptied so that the wait below ends on the second answer and not on the first one.
    ok.reset();
    _nm->set_nickname(QStringLiteral("Dory"), nullptr, [&](bool r) { ok = r; });
    QTRY_VERIFY(ok);
    QVERIFY(!*ok);
    QCOMPARE(_nm->nickname, QStringLiteral("Dory"));
    // One request in total, from the second call, shows that the first sent nothing.
    QCOMPARE(_server->count(QStringLiteral("/api/auth/set-nickname")), 1);
}

// A rename while connected must reach the game server too, which is done by sending a second auth
// frame with the new name.
void TestWebApi::nickname_change_renames_the_fish_on_the_link() {
    QWebSocketServer ws(QStringLiteral("scripted"), QWebSocketServer::NonSecureMode);
    // Port 0 lets the system pick a free port, which is then given to the manager.
    QVERIFY(ws.listen(QHostAddress::LocalHost, 0));
    _nm->server_ws_port = ws.serverPort();
    _nm->player_id = QStringLiteral("p_1");
    _nm->connect_websocket();
    QTRY_VERIFY(ws.hasPendingConnections());
    // The caller owns the socket taken from the server and has to delete it, hence the unique_ptr.
    std::unique_ptr<QWebSocket> peer(ws.nextPendingConnection());
    QStringList frames;
    connect(peer.get(), &QWebSocket::textMessageReceived, this,
            [&](const QString& f) { frames << f; });
    // Collects the nickname of every auth frame received so far. Other frames are skipped, so the
    // counts below do not depend on what else the link sends.
    auto auth_names = [&] {
        QStringList names;
        for (const QString& f : std::as_const(frames)) {
            const QJsonObject o = QJsonDocument::fromJson(f.toUtf8()).object();
            if (o.value(QLatin1String("action")).toString() == QLatin1String("auth"))
                names << o.value(QLatin1String("nickname")).toString();
        }
        return names;
    };
    // The lambda is called on each poll of QTRY_VERIFY, so the link is stepped while the event
    // loop delivers its frames. Waiting without process would not move the link forward.
    QTRY_VERIFY([&] {
        _nm->process(0.016);
        return auth_names().size() == 1;
    }());
    _nm->set_nickname(QStringLiteral("  Sharky  "));
    QTRY_VERIFY([&] {
        _nm->process(0.016);
        return auth_names().size() == 2;
    }());
    QCOMPARE(auth_names().last(), QStringLiteral("Sharky"));
    _nm->disconnect_websocket();
}

// Three cases in a row: no account, a good reply and a reply of the wrong shape.
void TestWebApi::profile_refresh_merges_or_fails() {
    std::optional<std::pair<bool, QVariantMap>> answer;
    auto cb = [&](bool ok, const QVariantMap& r) {
        answer = {ok, r};
    };
    _nm->fetch_user_profile(nullptr, cb);
    // Without an account the callback gets false and an empty map before fetch_user_profile
    // returns, and the server sees no request.
    QVERIFY(answer && !answer->first && answer->second.isEmpty());
    QCOMPARE(_server->requests.size(), 0);

    make_account();
    _nm->player_xp = 500;
    _server->route("GET /api/auth/profile",
                   {200, R"({"nickname":"Srv","authProvider":"google","email":null,"experience":100,
                            "highestScore":70})"});
    answer.reset();
    _nm->fetch_user_profile(nullptr, cb);
    QTRY_VERIFY(answer);
    QVERIFY(answer->first);
    QCOMPARE(_nm->nickname, QStringLiteral("Srv"));
    QCOMPARE(_nm->auth_provider, QStringLiteral("google"));
    // The progress rule of sign-in holds for a profile refresh as well: local 500 beats 100 from
    // the server, while the best score rises to 70.
    QCOMPARE(_nm->player_xp, qint64(500));
    QCOMPARE(_nm->highest_score, qint64(70));

    // A list under status 200 is not a profile and is answered like a failure, with an empty map.
    _server->route("GET /api/auth/profile", {200, "[1]"});
    answer.reset();
    _nm->fetch_user_profile(nullptr, cb);
    QTRY_VERIFY(answer);
    QVERIFY(!answer->first && answer->second.isEmpty());
}

// The player counts as online too, so a successful reply shows at least one. A failed request
// changes nothing and sends no signal.
void TestWebApi::online_count_never_below_one_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint64>("expected");
    QTest::addColumn<bool>("signalled");
    QTest::newRow("zero shows one")
        << 200 << QByteArray(R"({"onlinePlayers":0})") << qint64(1) << true;
    QTest::newRow("negative") << 200 << QByteArray(R"({"onlinePlayers":-4})") << qint64(1) << true;
    QTest::newRow("missing") << 200 << QByteArray("{}") << qint64(1) << true;
    // Fractions are cut here as well: 7.8 becomes 7.
    QTest::newRow("seven") << 200 << QByteArray(R"({"onlinePlayers":7.8})") << qint64(7) << true;
    // The body holds a usable 9, but status 503 means it is not read and the earlier 5 stays.
    QTest::newRow("failure keeps")
        << 503 << QByteArray(R"({"onlinePlayers":9})") << qint64(5) << false;
}

void TestWebApi::online_count_never_below_one() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(qint64, expected);
    QFETCH(bool, signalled);
    // Starting at 5 tells an untouched count apart from one raised to the minimum of 1.
    _nm->online_players_count = 5;
    _server->route("GET /api/rooms/online-count", {status, body});
    QSignalSpy updated(_nm.get(), &NetworkManager::online_count_updated);
    _nm->fetch_online_count();
    // This only shows that the request reached the server. The reply still has to travel back, so
    // a further wait follows: for the signal, or for a fixed time when none should come.
    QTRY_COMPARE(_server->count(QStringLiteral("/api/rooms/online-count")), 1);
    if (signalled)
        QTRY_COMPARE(updated.size(), 1);
    else
        QTest::qWait(50);
    QCOMPARE(_nm->online_players_count, expected);
    QCOMPARE(updated.size(), signalled ? 1 : 0);
}

void TestWebApi::rooms_and_notifications_lists() {
    // Keys with a capital first letter are turned into lower-case ones. Where both spellings exist
    // the lower-case one wins, and the entry 3 is dropped because it is not an object.
    _server->route("GET /api/rooms",
                   {200, R"([{"RoomId":"r1","RoomName":"Reef","roomName":"Lower wins"},3,
                             {"roomId":"r2","MaxPlayers":12}])"});
    std::optional<QVariantList> rooms;
    _nm->fetch_rooms(nullptr, [&](const QVariantList& l) { rooms = l; });
    QTRY_VERIFY(rooms);
    QCOMPARE(rooms->size(), 2);
    QCOMPARE(rooms->at(0).toMap().value(QStringLiteral("roomId")).toString(), QStringLiteral("r1"));
    QCOMPARE(rooms->at(0).toMap().value(QStringLiteral("roomName")).toString(),
             QStringLiteral("Lower wins"));
    QCOMPARE(rooms->at(1).toMap().value(QStringLiteral("maxPlayers")).toInt(), 12);

    // An object where a list is expected gives an empty list; this callback has no success flag to
    // tell the two apart.
    _server->route("GET /api/rooms", {200, R"({"rooms":[]})"});
    rooms.reset();
    _nm->fetch_rooms(nullptr, [&](const QVariantList& l) { rooms = l; });
    QTRY_VERIFY(rooms);
    QVERIFY(rooms->isEmpty());

    _server->route("GET /api/notifications", {200, R"([{"id":"n1","titleEn":"Hi"}])"});
    std::optional<std::pair<bool, QVariantList>> notes;
    _nm->fetch_notifications_http(nullptr, [&](bool ok, const QVariantList& l) {
        notes = {ok, l};
    });
    QTRY_VERIFY(notes);
    QVERIFY(notes->first);
    QCOMPARE(notes->second.size(), 1);
    // Without an explicit number the request asks for 15 notifications.
    QCOMPARE(
        _server->last(QStringLiteral("/api/notifications"))->query_values(QStringLiteral("limit")),
        QStringList{QStringLiteral("15")});

    _server->route("GET /api/notifications", {500, {}});
    notes.reset();
    _nm->fetch_notifications_http(
        nullptr,
        [&](bool ok, const QVariantList& l) {
            notes = {ok, l};
        },
        5);
    QTRY_VERIFY(notes);
    // Unlike the rooms list, a failure can be told from an empty inbox here by the flag.
    QVERIFY(!notes->first && notes->second.isEmpty());
}

// Success and joining are separate columns because a reply can succeed and still name no room to
// join.
void TestWebApi::create_room_data() {
    QTest::addColumn<QString>("invite");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("success");
    QTest::addColumn<bool>("joins");
    QTest::newRow("open room joins")
        << QString() << QByteArray(R"({"roomId":"r9"})") << 200 << true << true;
    QTest::newRow("private room joins with code")
        << QStringLiteral("SHARK1") << QByteArray(R"({"roomId":"r9"})") << 200 << true << true;
    // The answer is passed on as a success, but without a roomId there is nothing to join.
    QTest::newRow("no room id joins nothing")
        << QString() << QByteArray(R"({"note":"full"})") << 200 << true << false;
    QTest::newRow("failure") << QStringLiteral("X") << QByteArray() << 500 << false << false;
}

void TestWebApi::create_room() {
    QFETCH(QString, invite);
    QFETCH(QByteArray, reply);
    QFETCH(int, status);
    QFETCH(bool, success);
    QFETCH(bool, joins);
    _server->route("POST /api/rooms/create", {status, reply});
    // A marker value: joining overwrites it with the row's invite code, even an empty one, so
    // finding it afterwards means join_room did not run.
    _nm->current_invite_code = QStringLiteral("before");
    std::optional<std::pair<bool, QVariantMap>> answer;
    _nm->create_room(QStringLiteral("My Reef"), 12, 8, invite, nullptr,
                     [&](bool ok, const QVariantMap& r) {
                         answer = {ok, r};
                     });
    QTRY_VERIFY(answer);
    QCOMPARE(answer->first, success);
    // The callback gets the server's map on success and an empty one on failure.
    QCOMPARE(answer->second.isEmpty(), !success);
    const QJsonObject body = body_of(_server->last(QStringLiteral("/api/rooms/create")));
    // The flag follows from the code itself: an empty invite makes an open room, any other text a
    // private one.
    QCOMPARE(body.value(QLatin1String("requireInviteCode")).toBool(), !invite.isEmpty());
    QCOMPARE(body.value(QLatin1String("inviteCode")).toString(), invite);
    QCOMPARE(body.value(QLatin1String("maxPlayers")).toInt(), 12);
    QCOMPARE(body.value(QLatin1String("botCount")).toInt(), 8);
    QCOMPARE(body.value(QLatin1String("roomName")).toString(), QStringLiteral("My Reef"));
    // join_room takes the invite code along.
    QCOMPARE(_nm->current_invite_code, joins ? invite : QStringLiteral("before"));
    // The creator keeps the code to share it, until it joins elsewhere or leaves.
    QCOMPARE(_nm->created_invite_code, joins ? invite : QString());
    _nm->leave_room();
    QVERIFY(_nm->created_invite_code.isEmpty());
    // Set by hand because leave_room has just cleared it; quick_match joins elsewhere and must
    // clear it as well.
    _nm->created_invite_code = QStringLiteral("OLD1");
    _nm->quick_match();
    QVERIFY(_nm->created_invite_code.isEmpty());
    // Joining and quick_match may have started the link, so it is taken down before the test ends.
    _nm->disconnect_websocket();
}

// The scripted reply holds a good room id but is held back, so the creation must end at the time
// limit as a failure.
void TestWebApi::create_room_gives_up_when_the_server_never_answers() {
    _server->route("POST /api/rooms/create", {200, R"({"roomId":"r9"})", true});
    std::optional<bool> answered;
    _nm->create_room(QStringLiteral("My Reef"), 12, 8, {}, nullptr,
                     [&](bool ok, const QVariantMap&) { answered = ok; });
    QTRY_VERIFY(answered);
    QVERIFY(!*answered);
    // A creation that failed may not leave the link set to stay connected, as a join would.
    QVERIFY(!_nm->link().keeps_connected());
}

// The same address and header rules are checked for three operations, plus a player without a
// token.
void TestWebApi::account_requests_carry_encoded_user_id_and_bearer_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("token");
    QTest::newRow("profile with token") << "profile" << QStringLiteral("tok-abc");
    QTest::newRow("nickname with token") << "nickname" << QStringLiteral("tok-abc");
    QTest::newRow("progress with token") << "progress" << QStringLiteral("tok-abc");
    QTest::newRow("profile without token") << "profile" << QString();
}

void TestWebApi::account_requests_carry_encoded_user_id_and_bearer() {
    QFETCH(QString, operation);
    QFETCH(QString, token);
    // Each of these signs has a meaning in a URL. Put in unencoded, the query would read as
    // userId=a plus a second parameter b=c, with everything after # lost.
    const QString hostile = QStringLiteral("a&b=c#d/e?f");
    make_account(hostile, token);
    QString path;
    if (operation == QLatin1String("profile")) {
        path = QStringLiteral("/api/auth/profile");
        _nm->fetch_user_profile();
    } else if (operation == QLatin1String("nickname")) {
        path = QStringLiteral("/api/auth/set-nickname");
        _nm->set_nickname(QStringLiteral("Nemo"));
    } else {
        path = QStringLiteral("/api/auth/progress");
        _nm->report_match_progress(10, 1, 10);
    }
    // These calls pass no callback, so the wait is for the server to record the request.
    QTRY_VERIFY(_server->last(path));
    const auto sent = _server->last(path);
    // The comparison is with a list of one, so the user id must appear exactly once and decode to
    // the full text.
    QCOMPARE(sent->query_values(QStringLiteral("userId")), QStringList{hostile});
    QCOMPARE(sent->path, path);
    // Without a token the header is left out altogether rather than sent with an empty value.
    if (token.isEmpty())
        QVERIFY(!sent->headers.contains("authorization"));
    else
        QCOMPARE(sent->headers.value("authorization"), "Bearer " + token.toUtf8());
}

void TestWebApi::progress_report_server_half() {
    // Without an account nothing is sent.
    _nm->report_match_progress(100, 2, 100);
    // Experience is 12 per kill plus a twenty-fifth of the score: 2 * 12 + 100 / 25 = 28. It is
    // added locally even with no account.
    QCOMPARE(_nm->player_xp, qint64(28));

    make_account();
    _server->route(
        "POST /api/auth/progress",
        {200, R"({"experience":20000,"level":12,"totalFishEaten":1,"matchesPlayed":3})"});
    // 250000 points count as 100000 and 900 kills as 500, which is what the sum below is built on.
    _nm->report_match_progress(250000, 900, 777, true);
    // Local half first: 28 + 12 * 500 + 100000 / 25.
    QCOMPARE(_nm->player_xp, qint64(10028));
    // The reply is merged like a sign-in, so the server's 20000 replaces the local 10028 because
    // it is larger.
    QTRY_COMPARE(_nm->player_xp, qint64(20000));
    QCOMPARE(_server->count(QStringLiteral("/api/auth/progress")), 1);
    const QJsonObject body = body_of(_server->last(QStringLiteral("/api/auth/progress")));
    // The request carries the limited gains, the same ones used for the local sum, while the best
    // score of 777 goes out unchanged.
    QCOMPARE(body.value(QLatin1String("scoreGained")).toInteger(), 100000);
    QCOMPARE(body.value(QLatin1String("killsGained")).toInteger(), 500);
    QCOMPARE(body.value(QLatin1String("bestMatchScore")).toInteger(), 777);
    QCOMPARE(body.value(QLatin1String("matchCompleted")).toBool(), true);
    QCOMPARE(_nm->player_level, qint64(12));
    // The local total is 2 + 500 = 502 over both reports, and the server's 1 does not lower it.
    QCOMPARE(_nm->total_fish_eaten, qint64(502));
    QCOMPARE(_nm->matches_played, qint64(3));
    QCOMPARE(_fish_fetches, 1);
}

// Follows the push token from plugin to server: asked for on mobile, registered once known and
// registered again at each save.
void TestWebApi::push_token_registration_and_actions() {
    NativePluginHost host;
    FakeNativePlugin plugin;
    host.set_singleton(&plugin);
    _nm->set_plugin_host(host);
    _server->route("POST /api/notifications/register-token", {200, "{}"});

    // Desktop: nothing is asked of anyone.
    _nm->web_api().setup_push_notifications(false);
    QCOMPARE(plugin.calls, QStringList());

    // With a player id but no user id, the registration falls back to the player id.
    _nm->player_id = QStringLiteral("p_local");
    plugin.fcm_token = QString();
    _nm->web_api().setup_push_notifications(true);
    QCOMPARE(plugin.count(u"requestFcmToken"), 1);
    // Leaves time for the plugin's empty answer to be handled before checking that nothing was
    // registered.
    QTest::qWait(30);
    QCOMPARE(_server->count(QStringLiteral("/api/notifications/register-token")), 0); // empty token

    // A save while no token is known asks again; the answer is registered with the player id.
    plugin.fcm_token = QStringLiteral("fcm-1");
    _nm->save_session();
    QCOMPARE(plugin.count(u"requestFcmToken"), 2);
    QTRY_COMPARE(_server->count(QStringLiteral("/api/notifications/register-token")), 1);
    QJsonObject body = body_of(_server->last(QStringLiteral("/api/notifications/register-token")));
    QCOMPARE(body.value(QLatin1String("userId")).toString(), QStringLiteral("p_local"));
    QCOMPARE(body.value(QLatin1String("token")).toString(), QStringLiteral("fcm-1"));
    // The log line gives the HTTP status and not the token. It is waited for because the reply
    // arrives after the server has counted the request.
    QTRY_VERIFY(g_console.contains(
        QStringLiteral("[NetworkManager] FCM token registered on server, HTTP 200")));

    // Once known, every save registers it again, now with the user id.
    make_account(QStringLiteral("u-5"), {});
    _nm->save_session();
    QTRY_COMPARE(_server->count(QStringLiteral("/api/notifications/register-token")), 2);
    body = body_of(_server->last(QStringLiteral("/api/notifications/register-token")));
    QCOMPARE(body.value(QLatin1String("userId")).toString(), QStringLiteral("u-5"));
    // Still two: a token that is known is registered again without asking the plugin.
    QCOMPARE(plugin.count(u"requestFcmToken"), 2);

    // Listening twice connects once; actions pass through unchanged.
    _nm->web_api().setup_push_notifications(true);
    QSignalSpy actions(_nm.get(), &NetworkManager::notification_action_triggered);
    Q_EMIT plugin.notification_action_triggered(QStringLiteral("join_room"), QStringLiteral("r7"));
    QCOMPARE(actions.size(), 1);
    QCOMPARE(actions.at(0).at(0).toString(), QStringLiteral("join_room"));
    QCOMPARE(actions.at(0).at(1).toString(), QStringLiteral("r7"));
}

void TestWebApi::logout_data() {
    QTest::addColumn<int>("plugin_kind"); // 0 none, 1 with signOut, 2 without signOut
    QTest::addColumn<int>("sign_outs");
    QTest::newRow("desktop, no plugin") << 0 << 0;
    QTest::newRow("plugin with signOut") << 1 << 1;
    QTest::newRow("plugin without signOut") << 2 << 0;
}

// Builds a full session first, with an account, a saved file and a live link, so that logout has
// something to undo in each place.
void TestWebApi::logout() {
    QFETCH(int, plugin_kind);
    QFETCH(int, sign_outs);
    NativePluginHost host;
    FakeNativePlugin plugin;
    // The plugin object stays present but no longer offers the method; logout must check for it
    // before calling.
    if (plugin_kind == 2)
        plugin.offered.remove(QStringLiteral("signOut"));
    if (plugin_kind != 0)
        host.set_singleton(&plugin);
    _nm->set_plugin_host(host);

    QWebSocketServer ws(QStringLiteral("scripted"), QWebSocketServer::NonSecureMode);
    QVERIFY(ws.listen(QHostAddress::LocalHost, 0));
    _nm->server_ws_port = ws.serverPort();

    make_account();
    _nm->player_level = 4;
    _nm->save_session();
    _nm->connect_websocket();
    QTRY_VERIFY(ws.hasPendingConnections());
    std::unique_ptr<QWebSocket> peer(ws.nextPendingConnection());
    // Logout is only worth testing once the link is really up, so the link is stepped until it
    // reports a connection.
    QTRY_VERIFY([&] {
        _nm->process(0.016);
        return _nm->is_connected_to_server();
    }());
    QSignalSpy screens(_nm.get(), &NetworkManager::screen_change_requested);
    _nm->logout();
    // Watched from the server's end, which shows that the connection was really closed and not
    // just forgotten locally.
    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(_nm->user_id, QString());
    QCOMPARE(_nm->player_id, QString());
    QCOMPARE(_nm->jwt_token, QString());
    // The name returns to its default while the level stays: logging out drops the identity, not
    // the progress held in memory.
    QCOMPARE(_nm->nickname, QStringLiteral("Super_Nemo"));
    QCOMPARE(_nm->player_level, qint64(4));
    QVERIFY(!Storage::exists(QStringLiteral("fish_session.json")));
    QVERIFY(!_nm->is_connected_to_server());
    QCOMPARE(screens.size(), 1);
    QCOMPARE(screens.at(0).at(0).toString(), QStringLiteral("scenes/AuthScreen"));
    QCOMPARE(plugin.count(u"signOut"), sign_outs);
    // The link stays down: stepping past the reconnect delays does not reopen it.
    for (int i = 0; i < 4; ++i)
        _nm->process(1.5);
    // The steps above add up to 6 seconds of game time without real waiting; this pause gives a
    // connection attempt time to reach the server.
    QTest::qWait(50);
    QVERIFY(!ws.hasPendingConnections());
    QVERIFY(!_nm->is_connected_to_server());
}

void TestWebApi::reply_after_logout_changes_nothing_data() {
    QTest::addColumn<QString>("operation");
    QTest::newRow("guest login") << "guest";
    QTest::newRow("google login") << "google";
    QTest::newRow("profile") << "profile";
    QTest::newRow("progress") << "progress";
    QTest::newRow("room creation") << "create room";
}

// Each operation is caught with its request already sent. The reply names another account, a
// nickname, experience and a room, so anything merged by mistake would show.
void TestWebApi::reply_after_logout_changes_nothing() {
    QFETCH(QString, operation);
    const QByteArray reply =
        R"({"success":true,"userId":"old-account","token":"t","nickname":"Old","experience":5000,
            "roomId":"r_old"})";
    // All five routes get the same reply, so one set of checks at the end serves every row.
    for (const char* route :
         {"POST /api/auth/guest-login", "POST /api/auth/firebase-login", "GET /api/auth/profile",
          "POST /api/auth/progress", "POST /api/rooms/create"})
        _server->route(route, {200, reply, false, 100});
    make_account();
    std::optional<bool> answered;
    if (operation == QLatin1String("guest"))
        _nm->guest_login(QStringLiteral("Nemo"));
    else if (operation == QLatin1String("google"))
        _nm->login_with_firebase_google(QStringLiteral("id"), {}, nullptr,
                                        [&](bool ok, const QVariantMap&) { answered = ok; });
    else if (operation == QLatin1String("profile"))
        _nm->fetch_user_profile(nullptr, [&](bool ok, const QVariantMap&) { answered = ok; });
    else if (operation == QLatin1String("create room"))
        _nm->create_room(QStringLiteral("Old Reef"), 12, 8, QStringLiteral("CODE1"), nullptr,
                         [&](bool ok, const QVariantMap&) { answered = ok; });
    else
        _nm->report_match_progress(0, 0, 0);
    // Waits until the server holds the request; logging out sooner might stop it from being sent
    // and test nothing.
    QTRY_COMPARE(_server->requests.size(), 1);
    _nm->logout();
    // Longer than the 150 ms request limit, so the reply or the time-out has come by the time the
    // fields are read.
    QTest::qWait(250);
    QCOMPARE(_nm->user_id, QString());
    QCOMPARE(_nm->nickname, QStringLiteral("Super_Nemo"));
    QVERIFY(_nm->player_xp < 5000);
    QVERIFY(!Storage::exists(QStringLiteral("fish_session.json")));
    // The callback may stay silent or report failure, but it may not report success for a player
    // who has left.
    if (answered)
        QVERIFY(!*answered);
    // Nothing reopens the link or joins for the account that left.
    QVERIFY(!_nm->link().keeps_connected());
    QVERIFY(_nm->current_invite_code.isEmpty());
    QVERIFY(_nm->created_invite_code.isEmpty());
}

// Every secret has its own text, so a captured line that holds one can be traced to its source.
void TestWebApi::secrets_never_reach_the_console() {
    NativePluginHost host;
    FakeNativePlugin plugin;
    host.set_singleton(&plugin);
    _nm->set_plugin_host(host);
    plugin.fcm_token = QStringLiteral("push-secret-123");
    _server->route("POST /api/auth/firebase-login",
                   {200, R"({"success":true,"userId":"g-1","token":"session-secret-456"})"});
    // A refused registration is logged as well, and that line must not name the push token either.
    _server->route("POST /api/notifications/register-token", {401, R"({"message":"bad"})"});
    _server->route("GET /api/auth/profile", {200, "{}"});

    // Called before the sign-in so that the push token is known by then and the session save
    // registers it a second time.
    _nm->web_api().setup_push_notifications(true);
    bool done = false;
    _nm->login_with_firebase_google(QStringLiteral("id-secret-789"), QStringLiteral("Kid"), nullptr,
                                    [&](bool, const QVariantMap&) { done = true; });
    QTRY_VERIFY(done);
    _nm->fetch_user_profile();
    // At least two, not exactly two, because every session save registers the token again.
    QTRY_VERIFY(_server->count(QStringLiteral("/api/notifications/register-token")) >= 2);
    QTRY_VERIFY(g_console.filter(QStringLiteral("FCM token registered")).size() >= 2);
    _nm->logout();

    // Without this the loop would also pass when nothing had been captured.
    QVERIFY(!g_console.isEmpty());
    for (const QString& line : std::as_const(g_console)) {
        QVERIFY2(!line.contains(QLatin1String("session-secret-456")), qPrintable(line));
        QVERIFY2(!line.contains(QLatin1String("id-secret-789")), qPrintable(line));
        QVERIFY2(!line.contains(QLatin1String("push-secret-123")), qPrintable(line));
    }
}

// A returning player whose token the server no longer takes: every account call gets 401. It is
// said once and signalled once, so the lobby can offer to sign in, not on every call.
void TestWebApi::refused_stored_identity_is_said_once_and_signalled() {
    const QByteArray refused = R"({"message":"Unauthorized"})";
    _server->route("GET /api/auth/profile", {401, refused});
    _server->route("POST /api/auth/progress", {401, refused});
    _server->route("POST /api/auth/guest-login", {401, refused});
    // There is a user id but no token, so the calls below still count as made for an account.
    make_account(QStringLiteral("u-1"), QString());
    QSignalSpy expired(_nm.get(), &NetworkManager::session_expired);
    // Counts callbacks whatever their result, to know when the replies have been handled.
    int answers = 0;
    _nm->fetch_user_profile(nullptr, [&](bool, const QVariantMap&) { ++answers; });
    _nm->report_match_progress(10, 0, 10);
    _nm->fetch_user_profile(nullptr, [&](bool, const QVariantMap&) { ++answers; });
    QTRY_COMPARE(answers, 2);
    // The progress report has no callback, so its arrival is awaited and a short pause covers the
    // way back.
    QTRY_COMPARE(_server->count(QStringLiteral("/api/auth/progress")), 1);
    QTest::qWait(100);
    QCOMPARE(expired.count(), 1);
    const QString line = QStringLiteral("[NetworkManager] The server no longer accepts this "
                                        "player's sign-in (HTTP 401); progress syncs again after "
                                        "signing in");
    QCOMPARE(g_console.count(line), 1);

    // A 401 to a request that names no account is no expiry; a new identity is told again.
    _nm->logout();
    // Logout has removed the account, so the 401 for this guest login is a plain failure and not
    // an expired sign-in.
    _nm->guest_login(QStringLiteral("Kid"));
    QTRY_COMPARE(_server->count(QStringLiteral("/api/auth/guest-login")), 1);
    QTest::qWait(100);
    QCOMPARE(expired.count(), 1);
    make_account(QStringLiteral("u-2"), QStringLiteral("tok"));
    _nm->fetch_user_profile(nullptr, [&](bool, const QVariantMap&) { ++answers; });
    QTRY_COMPARE(answers, 3);
    // The notice is once per identity, not once per run: u-2 raises it a second time.
    QCOMPARE(expired.count(), 2);
}

// Progress the server refused for a lost sign-in is kept, report by report, and sent once the
// player is signed in again; what failed for any other reason is not sent twice, and what
// belonged to a player who logged out goes with them.
void TestWebApi::refused_progress_waits_for_the_next_sign_in() {
    _server->route("POST /api/auth/progress", {401, R"({"message":"Unauthorized"})"});
    make_account(QStringLiteral("u-1"), QStringLiteral("tok-old"));
    _nm->report_match_progress(300, 2, 300, true);
    _nm->report_match_progress(50, 0, 120, false);
    // The reports are kept apart rather than added up, since each has its own best score and
    // completed flag.
    QTRY_COMPARE(_nm->web_api().unsent_progress_count(), qsizetype(2));
    QVERIFY(_nm->sign_in_expired());
    // Taking the notice uses it up, so the second call gives false, while sign_in_expired stays
    // true until the player has signed in.
    QVERIFY(_nm->take_expired_notice());
    QVERIFY(!_nm->take_expired_notice());
    // Scripted before the sign-in because the kept reports go out as soon as it succeeds. An
    // experience of 0 cannot lower the local value.
    _server->route("POST /api/auth/progress", {200, R"({"experience":0})"});
    _server->route("POST /api/auth/guest-login",
                   {200, R"({"success":true,"userId":"u-2","token":"tok-new","nickname":"Kid"})"});
    _nm->guest_login(_nm->nickname);
    // Two refused reports and the same two sent again make four.
    QTRY_COMPARE(_server->count(QStringLiteral("/api/auth/progress")), 4);
    // Time for an unwanted fifth request to appear before the count is checked again.
    QTest::qWait(100);
    QCOMPARE(_server->count(QStringLiteral("/api/auth/progress")), 4);
    QCOMPARE(_nm->web_api().unsent_progress_count(), qsizetype(0));
    QVERIFY(!_nm->sign_in_expired());
    // The new token tells the repeated reports apart from the first two, which were sent with
    // tok-old.
    QList<QJsonObject> resent;
    for (const auto& r : _server->requests) {
        if (r.path == QLatin1String("/api/auth/progress") &&
            r.headers.value("authorization").contains("tok-new")) {
            resent << body_of(r);
        }
    }
    QCOMPARE(resent.size(), 2);
    // The order is kept as well: the 300-point report goes first, then the one with a best score
    // of 120.
    QCOMPARE(resent[0].value(QLatin1String("scoreGained")).toInteger(), 300);
    QCOMPARE(resent[0].value(QLatin1String("matchCompleted")).toBool(), true);
    QCOMPARE(resent[1].value(QLatin1String("bestMatchScore")).toInteger(), 120);
    // A reply that never came may have been counted: it is not kept.
    _server->route("POST /api/auth/progress", {500, {}});
    _nm->report_match_progress(10, 0, 10);
    // Request number five is the report itself; the count is then left to settle to show that a
    // 500 puts nothing aside.
    QTRY_COMPARE(_server->count(QStringLiteral("/api/auth/progress")), 5);
    QTest::qWait(100);
    QCOMPARE(_nm->web_api().unsent_progress_count(), qsizetype(0));
    // What was refused for a player who then logs out is never sent for the next one.
    _server->route("POST /api/auth/progress", {401, {}});
    _nm->report_match_progress(10, 0, 10);
    // Exactly one report is waiting before logout, so the zero afterwards comes from logout
    // clearing it.
    QTRY_COMPARE(_nm->web_api().unsent_progress_count(), qsizetype(1));
    _nm->logout();
    QCOMPARE(_nm->web_api().unsent_progress_count(), qsizetype(0));
}

// Gives the tests an event loop without any GUI, which sockets and timers need. The moc include
// has to follow because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestWebApi)
#include "test_web_api.moc"
