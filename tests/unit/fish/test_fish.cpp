/*
 * Runs the fish manager against a loopback scripted HTTP server, a settable clock, an in-memory
 * credential store and a temporary data directory. Before each test, init() builds these parts but
 * no FishManager. A test first writes the market file and sets the player level or session fish,
 * then calls make_fish(), because the manager applies the saved record and the expiry rules while
 * it is constructed. After that a test triggers a fetch, an ad or a selection, lets the event loop
 * deliver the reply, and checks the callback, signals, files and recorded requests. A path without
 * a scripted route stands for a server that gives no usable answer.
 */
#include "../ads/ManualScheduler.h"
#include "ads/AdManager.h"
#include "ads/SimulatedAd.h"
#include "core/Clock.h"
#include "core/JsonRead.h"
#include "core/Storage.h"
#include "fish/FishCatalogue.h"
#include "fish/FishManager.h"
#include "localization/LocalizationManager.h"
#include "network/HttpClient.h"
#include "network/NetworkManager.h"
#include "platform/CredentialStore.h"
#include "platform/NativePlugin.h"
#include "support/ScriptedHttpServer.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>
#include <memory>

using namespace gw;
using gw::test::ScriptedHttpServer;
using gw::test::ScriptedReply;

namespace {

// Starting Unix time of the fake clock in seconds. Expiry stamps in the tests are written relative
// to it, so no result depends on the real date.
constexpr qint64 NOW = 1'800'000'000;
// A double because expiry stamps are stored as JSON numbers. Where the clock needs whole seconds,
// the value is cast back to qint64.
constexpr double HOUR = 3600.0;

// Shared by all tests because a Qt message handler is a plain function without an object. init()
// empties it so that a test cannot match a line logged by an earlier one.
QStringList g_log;

// Keeps info messages and drops the other types. The previous handler is not called, so nothing is
// passed on to the usual test output while this one is installed.
void capture(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type == QtInfoMsg)
        g_log << msg;
}

// QJsonDocument takes an array or an object, so the kind has to be chosen here. Any value that is
// not an array goes through toObject(), which turns a plain number or string into an empty object.
QByteArray json_text(const QJsonValue& v) {
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                       : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

// Gives nullopt when the file cannot be read and otherwise passes on what the parser returns.
// Callers that dereference the result directly rely on an earlier step having written the file.
std::optional<QJsonObject> read_file(const char* name) {
    const auto content = Storage::read(QString::fromLatin1(name));
    return content ? json::parse_object(*content) : std::nullopt;
}

// QVERIFY returns from this helper only. If the write fails the test is marked as failed, but the
// caller still runs on.
void write_market(const QJsonObject& progress, const QJsonObject& unlocks) {
    QVERIFY(Storage::write(QStringLiteral("fish_market.json"),
                           json_text(QJsonObject{{QStringLiteral("adProgress"), progress},
                                                 {QStringLiteral("tempUnlocks"), unlocks}})));
}

// The built-in list as a server would send it, with some entries changed.
QJsonArray server_list(const QString& active, const QString& temp_flag_fish = {}) {
    // Starts from the built-in list so that ids, levels and ad counts agree with the local
    // catalogue, and only the flags under test differ.
    QJsonArray list = FishCatalogue::builtin();
    for (qsizetype i = 0; i < list.size(); ++i) {
        // toObject() gives a copy, so the edits reach the list only through the assignment at the
        // end of the loop.
        QJsonObject e = list[i].toObject();
        const QString id = e.value(QLatin1String("fishId")).toString();
        // Written for every entry, not just the active one. Otherwise the clownfish would keep the
        // active flag it has in the built-in list, and two fish could be marked.
        e.insert(QLatin1String("isActiveSelection"), id == active);
        // The default argument is a null string, which equals none of the built-in ids, so no
        // entry is flagged. isUnlocked is left as it was; the 3 days and 2 hours are checked again
        // in the expiry test.
        if (id == temp_flag_fish) {
            e.insert(QLatin1String("isTempUnlocked"), true);
            e.insert(QLatin1String("daysRemaining"), 3);
            e.insert(QLatin1String("hoursRemaining"), 2);
        }
        list[i] = e;
    }
    return list;
}

// Records how a request ended. Counting the calls lets a test tell an answer given once from one
// given twice or not at all. The callback captures this object's address, so a Reply must stay in
// place until the request has ended.
struct Reply {
    int calls = 0;
    bool success = false;
    QString message;
    FishManager::ResultCallback callback() {
        return [this](bool ok, const QString& m) {
            ++calls;
            success = ok;
            message = m;
        };
    }
};

} // namespace

class TestFish : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qInstallMessageHandler(capture); }

    // Runs before each test and each data row. The order follows the dependencies: the data
    // directory is set before anything may read files, and the server must exist before its port
    // is copied into the network manager.
    void init() {
        g_log.clear();
        _dir = std::make_unique<QTemporaryDir>();
        Storage::set_data_dir(_dir->path());
        _clock = std::make_unique<FakeClock>(1000, NOW);
        _store = std::make_unique<MemoryCredentialStore>();
        _server = std::make_unique<ScriptedHttpServer>();
        _nm = std::make_unique<NetworkManager>(*_store, *_clock);
        _nm->server_host = QStringLiteral("127.0.0.1");
        _nm->server_http_port = _server->port();
        // Makes a request that never gets an answer fail after 300 ms, so the time-out test ends
        // quickly. Scripted delays have to stay below this if their reply is meant to arrive.
        _nm->http().set_time_limit_override_ms(300);
        _lang = std::make_unique<LocalizationManager>();
        AdSettings ads;
        // With ads disabled, unlock_fish_with_ad() goes on to the server request without an ad
        // card to complete. The cancel test needs a card and builds its own AdManager for that.
        ads.mode = AdMobMode::DISABLED;
        _ads = std::make_unique<AdManager>(_plugins, *_lang, ads);
    }
    // Destroys users before what they use: the fish manager was built on the ad and network
    // managers, and the network manager talks to the server. The remaining parts are replaced by
    // the next init(), when nothing refers to them any more.
    void cleanup() {
        _fish.reset();
        _ads.reset();
        _nm.reset();
        _server.reset();
    }

    // The ids are compared as an ordered list, so moving an entry fails the test as surely as
    // removing one. The tiger shark is then read by its position, index 3.
    void builtin_catalogue_holds_the_seven_fish() {
        const QJsonArray list = FishCatalogue::builtin();
        QStringList ids;
        for (const QJsonValue& v : list)
            ids << v[QLatin1String("fishId")].toString();
        QCOMPARE(ids, (QStringList{"clownfish", "blue_tang", "goldfish", "tiger_shark",
                                   "great_white", "anglerfish", "megalodon"}));
        const QJsonObject tiger = list[3].toObject();
        QCOMPARE(tiger[QLatin1String("name")].toString(), QStringLiteral("Kaplan Köpekbalığı"));
        QCOMPARE(tiger[QLatin1String("unlockLevel")].toInt(), 18);
        QCOMPARE(tiger[QLatin1String("requiredAds")].toInt(), 8);
        QCOMPARE(tiger[QLatin1String("baseSize")].toDouble(), 1.45);
        QCOMPARE(tiger[QLatin1String("spriteColor")].toString(), QStringLiteral("#455A64"));
        // The clownfish is the only entry that starts unlocked and active, and the only one that
        // ads cannot unlock. The other six have all three flags the other way round.
        for (const QJsonValue& v : list) {
            const bool starter = v[QLatin1String("fishId")] == QLatin1String("clownfish");
            QCOMPARE(v[QLatin1String("isUnlocked")].toBool(), starter);
            QCOMPARE(v[QLatin1String("isActiveSelection")].toBool(), starter);
            QCOMPARE(v[QLatin1String("canUnlockWithAd")].toBool(), !starter);
        }
    }

    void level_unlocks_data() {
        QTest::addColumn<qint64>("level");
        QTest::addColumn<QStringList>("unlocked");
        QTest::newRow("level 1") << qint64(1) << QStringList{"clownfish"};
        // Between the rows the unlock levels matter: the blue tang opens at 5, while the tiger
        // shark needs 18 and is therefore missing at level 10.
        QTest::newRow("level 10") << qint64(10)
                                  << QStringList{"clownfish", "blue_tang", "goldfish"};
        QTest::newRow("level 50") << qint64(50)
                                  << QStringList{"clownfish",   "blue_tang",   "goldfish",
                                                 "tiger_shark", "great_white", "anglerfish",
                                                 "megalodon"};
    }
    // Without a saved record the level is the only source of unlocks, so isUnlocked must equal
    // isLevelUnlocked and no entry may be temporary. The unlocked ids are collected in list order,
    // which the expected lists follow.
    void level_unlocks() {
        QFETCH(qint64, level);
        QFETCH(QStringList, unlocked);
        // Set before the manager is made, since nothing later in this test makes it work out the
        // list again.
        _nm->player_level = level;
        make_fish();
        QStringList got;
        for (const QJsonValue& v : _fish->fish_list()) {
            const QJsonObject e = v.toObject();
            QCOMPARE(e[QLatin1String("isLevelUnlocked")].toBool(),
                     e[QLatin1String("isUnlocked")].toBool());
            QVERIFY(!e[QLatin1String("isTempUnlocked")].toBool());
            if (e[QLatin1String("isUnlocked")].toBool())
                got << e[QLatin1String("fishId")].toString();
        }
        QCOMPARE(got, unlocked);
    }

    void local_unlock_shows_the_time_left() {
        // 30 hours left must be split into whole days and the rest: 30 / 24 gives 1 day, and 30 -
        // 24 gives 6 hours.
        write_market({}, {{QStringLiteral("tiger_shark"), double(NOW) + 30 * HOUR}});
        make_fish();
        const QJsonObject tiger = _fish->get_fish_by_id(QStringLiteral("tiger_shark"));
        QVERIFY(tiger[QLatin1String("isUnlocked")].toBool());
        QVERIFY(tiger[QLatin1String("isTempUnlocked")].toBool());
        QVERIFY(!tiger[QLatin1String("isLevelUnlocked")].toBool());
        QCOMPARE(tiger[QLatin1String("daysRemaining")].toInt(), 1);
        QCOMPARE(tiger[QLatin1String("hoursRemaining")].toInt(), 6);
    }

    // The tiger shark's stamp equals the current time, which already counts as expired, while the
    // goldfish with 10 seconds left stays. Expiry removes the unlock and sets that fish's ad count
    // from 5 to 0; the goldfish keeps its 2.
    void expired_unlock_at_start_up_reverts_the_active_fish() {
        write_market({{QStringLiteral("tiger_shark"), 5}, {QStringLiteral("goldfish"), 2}},
                     {{QStringLiteral("tiger_shark"), double(NOW)},
                      {QStringLiteral("goldfish"), double(NOW) + 10}});
        // Puts the expiring fish into the session before the manager starts, so construction
        // itself has to fall back to the clownfish.
        _nm->set_active_fish_id(QStringLiteral("tiger_shark"));
        make_fish();
        QCOMPARE(_fish->active_fish_id(), QStringLiteral("clownfish"));
        // The network manager holds its own copy of the active fish, so the fallback has to reach
        // both places.
        QCOMPARE(_nm->active_fish_id(), QStringLiteral("clownfish"));
        // Read from disk to show that the cleaned record was saved and not merely corrected in
        // memory.
        const auto file = read_file("fish_market.json");
        QVERIFY(file);
        QCOMPARE(file->value(QLatin1String("adProgress")).toObject(),
                 (QJsonObject{{"tiger_shark", 0}, {"goldfish", 2}}));
        QCOMPARE(file->value(QLatin1String("tempUnlocks")).toObject(),
                 (QJsonObject{{"goldfish", double(NOW) + 10}}));
        const QJsonObject tiger = _fish->get_fish_by_id(QStringLiteral("tiger_shark"));
        QVERIFY(!tiger[QLatin1String("isUnlocked")].toBool());
        QCOMPARE(tiger[QLatin1String("adsWatched")].toInt(), 0);
    }

    // The rows fail at different depths: text that does not parse, valid JSON with an array at the
    // top, and an object whose two keys hold the wrong types.
    void market_file_that_is_malformed_means_no_local_record_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not json") << QByteArray("{adProgress");
        QTest::newRow("array") << QByteArray("[1,2]");
        QTest::newRow("keys of the wrong kind")
            << QByteArray(R"({"adProgress":[3],"tempUnlocks":"soon"})");
    }
    // A broken record must act like an absent one: the unlocks equal a default LocalUnlocks, and
    // the full list of seven fish is still offered.
    void market_file_that_is_malformed_means_no_local_record() {
        QFETCH(QByteArray, content);
        QVERIFY(Storage::write(QStringLiteral("fish_market.json"), content));
        make_fish();
        QCOMPARE(_fish->local_unlocks(), LocalUnlocks());
        QCOMPARE(_fish->fish_list().size(), 7);
    }

    void level_unlocked_fish_shows_no_ads_data() {
        QTest::addColumn<qint64>("level");
        QTest::addColumn<int>("ads");
        QTest::newRow("level 5, unlocked") << qint64(5) << 0;
        QTest::newRow("level 4, locked") << qint64(4) << 4;
    }
    // The saved count of 4 ads is the same in both rows. At level 5 the blue tang is open by level
    // and shows 0; at level 4 it is locked and shows the 4.
    void level_unlocked_fish_shows_no_ads() {
        QFETCH(qint64, level);
        QFETCH(int, ads);
        write_market({{QStringLiteral("blue_tang"), 4}}, {});
        _nm->player_level = level;
        make_fish();
        QCOMPARE(
            _fish->get_fish_by_id(QStringLiteral("blue_tang"))[QLatin1String("adsWatched")].toInt(),
            ads);
    }

    // No route is scripted, so the ads are counted from the local record. Starting at 5 of 7, the
    // first ad gives progress only and the second completes the week.
    void offline_ads_count_up_to_a_week() {
        write_market({{QStringLiteral("goldfish"), 5}}, {});
        make_fish();
        QSignalSpy changed(_fish.get(), &FishManager::active_fish_changed);
        QSignalSpy updated(_fish.get(), &FishManager::fish_list_updated);

        Reply sixth;
        _fish->unlock_fish_with_ad(QStringLiteral("goldfish"), nullptr, sixth.callback());
        QTRY_COMPARE(sixth.calls, 1);
        QVERIFY(sixth.success);
        QCOMPARE(sixth.message, QStringLiteral("🎬 Ad watched (6/7)! 1 more ads to unlock for 1 "
                                               "week."));
        QCOMPARE(_fish->local_unlocks().ad_progress.value(QStringLiteral("goldfish")), 6);
        // Progress alone redraws the list but must leave the active fish as it is. The same spy
        // later sees exactly one change, caused by the seventh ad.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(updated.count(), 1);

        Reply seventh;
        _fish->unlock_fish_with_ad(QStringLiteral("goldfish"), nullptr, seventh.callback());
        QTRY_COMPARE(seventh.calls, 1);
        QCOMPARE(seventh.message, QStringLiteral("🎉 Awesome! Golden Neon is unlocked for 1 WEEK! "
                                                 "Reverts to Clownfish after expiry."));
        // A week is 7 * 24 * 3600 = 604800 seconds from the clock's current time.
        QCOMPARE(_fish->local_unlocks().temp_unlocks.value(QStringLiteral("goldfish")),
                 double(NOW + 604800));
        // The seventh ad turns the count into an unlock, so counting starts again at 0. The
        // unlocked fish also becomes active at once, without a separate selection.
        QCOMPARE(_fish->local_unlocks().ad_progress.value(QStringLiteral("goldfish")), 0);
        QCOMPARE(_fish->active_fish_id(), QStringLiteral("goldfish"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("goldfish"));
        const QJsonObject gold = _fish->get_fish_by_id(QStringLiteral("goldfish"));
        QVERIFY(gold[QLatin1String("isTempUnlocked")].toBool());
        QCOMPARE(gold[QLatin1String("daysRemaining")].toInt(), 7);
        QCOMPARE(read_file("fish_market.json")->value(QLatin1String("tempUnlocks")).toObject(),
                 (QJsonObject{{"goldfish", double(NOW + 604800)}}));
        // Both requests went to the server first, with the fish in the body.
        QCOMPARE(_server->count(QStringLiteral("/api/fish/watch-ad")), 2);
    }

    // Both rows send the same count of 3. Only the server's isUnlocked flag differs, and it
    // decides between a progress message and an unlock.
    void online_watch_ad_takes_the_servers_count_data() {
        QTest::addColumn<bool>("unlocked");
        QTest::addColumn<QString>("message");
        QTest::newRow("progress") << false
                                  << QStringLiteral(
                                         "🎬 Ad watched (3/7)! 4 more ads to unlock for 1 week.");
        QTest::newRow("unlocked") << true
                                  << QStringLiteral("🎉 Awesome! Blue Tang is unlocked for 1 "
                                                    "WEEK! Reverts to Clownfish after expiry.");
    }
    void online_watch_ad_takes_the_servers_count() {
        QFETCH(bool, unlocked);
        QFETCH(QString, message);
        // The ampersand tests the encoding of the query. Sent raw, it would end the userId value
        // after the u and start another parameter.
        _nm->user_id = QStringLiteral("u&1");
        _nm->jwt_token = QStringLiteral("tok-1");
        make_fish();
        QJsonObject fish{{"fishId", "blue_tang"},
                         {"adsWatched", 3},
                         {"requiredAds", 7},
                         {"isUnlocked", unlocked}};
        // The server still names the clownfish as active in both rows. In the unlocked row the
        // blue tang must become active all the same, because the ad has just earned it.
        QJsonArray all = server_list(QStringLiteral("clownfish"),
                                     unlocked ? QStringLiteral("blue_tang") : QString());
        _server->route("POST /api/fish/watch-ad",
                       {200, json_text(QJsonObject{{"allFish", all}, {"fish", fish}})});
        QSignalSpy changed(_fish.get(), &FishManager::active_fish_changed);

        Reply got;
        _fish->unlock_fish_with_ad(QStringLiteral("blue_tang"), nullptr, got.callback());
        QTRY_COMPARE(got.calls, 1);
        QVERIFY(got.success);
        QCOMPARE(got.message, message);
        const auto request = _server->last(QStringLiteral("/api/fish/watch-ad"));
        QVERIFY(request);
        QCOMPARE(request->query_values(QStringLiteral("userId")), QStringList{"u&1"});
        QCOMPARE(request->headers.value("authorization"), QByteArray("Bearer tok-1"));
        QCOMPARE(QJsonDocument::fromJson(request->body).object(),
                 (QJsonObject{{"fishId", "blue_tang"}}));
        // The local record starts empty, so counting here would give 1; a stored 3 shows that the
        // server's number was taken. After an unlock 0 is stored, even though the reply says 3.
        QCOMPARE(_fish->local_unlocks().ad_progress.value(QStringLiteral("blue_tang")),
                 unlocked ? 0 : 3);
        QCOMPARE(_fish->local_unlocks().temp_unlocks.contains(QStringLiteral("blue_tang")),
                 unlocked);
        QCOMPARE(_fish->active_fish_id(),
                 unlocked ? QStringLiteral("blue_tang") : QStringLiteral("clownfish"));
        QCOMPARE(changed.count(), unlocked ? 1 : 0);
    }

    // Follows an ad that is closed early. The manual scheduler moves time in chosen steps, so the
    // cancel falls at a fixed point before the ad has completed.
    void cancelled_ad_counts_nothing() {
        // Declared before the ad manager, which keeps working with its address, and therefore
        // destroyed after it.
        test::ManualScheduler timers;
        AdManager simulated(_plugins, *_lang, AdSettings(), &timers);
        FishManager fish(*_nm, simulated, *_lang, *_clock);
        Reply got;
        fish.unlock_fish_with_ad(QStringLiteral("goldfish"), nullptr, got.callback());
        const QList<QObject*> cards = simulated.simulated_ads();
        QCOMPARE(cards.size(), 1);
        auto* card = qobject_cast<SimulatedAd*>(cards.first());
        // The title counts the ad being watched: with none finished yet, it already says 1 of 7.
        QCOMPARE(card->title(), QStringLiteral("🎬 Watching Ad (1/7) • 1-Week Market"));
        timers.advance_to(1400);
        card->cancel();
        QCOMPARE(got.calls, 1);
        QVERIFY(!got.success);
        QCOMPARE(got.message, QStringLiteral("Ad was not completed."));
        // Moves time on after the cancel, so a timer left running would report a second result and
        // raise the call count.
        timers.advance_to(2000);
        QCOMPARE(got.calls, 1);
        // The server hears of an ad only once it is completed, so a cancelled one leaves neither a
        // request nor a local count.
        QCOMPARE(_server->requests.size(), 0);
        QCOMPARE(fish.local_unlocks(), LocalUnlocks());
    }

    // A server that names the clownfish does not override another fish the player may still use,
    // but any other choice does. The blue tang needs level 5, so at level 4 it is lost.
    void server_active_fish_is_adopted_data() {
        QTest::addColumn<QString>("server_active");
        QTest::addColumn<qint64>("level");
        QTest::addColumn<QString>("expected");
        QTest::newRow("clownfish keeps a local blue tang at level 5")
            << "clownfish" << qint64(5) << "blue_tang";
        QTest::newRow("clownfish reverts a blue tang at level 4")
            << "clownfish" << qint64(4) << "clownfish";
        QTest::newRow("server's own choice wins") << "goldfish" << qint64(10) << "goldfish";
    }
    void server_active_fish_is_adopted() {
        QFETCH(QString, server_active);
        QFETCH(qint64, level);
        QFETCH(QString, expected);
        // Level 5 makes the blue tang valid while the manager starts. The row's own level is set
        // only afterwards, so the fetch is what has to judge the fish again.
        _nm->player_level = 5;
        _nm->set_active_fish_id(QStringLiteral("blue_tang"));
        make_fish();
        QCOMPARE(_fish->active_fish_id(), QStringLiteral("blue_tang"));
        _nm->player_level = level;
        _server->route("GET /api/fish", {200, json_text(server_list(server_active))});
        QSignalSpy changed(_fish.get(), &FishManager::active_fish_changed);
        QSignalSpy updated(_fish.get(), &FishManager::fish_list_updated);
        _fish->fetch_fish_list();
        QTRY_COMPARE(updated.count(), 1);
        QCOMPARE(_fish->active_fish_id(), expected);
        // The signal comes exactly once per fetch, even in the first row, where the fish is a blue
        // tang before and after.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), expected);
        QVERIFY(!_fish->is_loading());
        QVERIFY(g_log.contains(QStringLiteral("[FishManager] Fish list updated from server. "
                                              "Count: 7")));
        // The active flag in the list must follow the fish finally adopted. In the first row the
        // server had set it on the clownfish, so it has to be moved.
        QCOMPARE(_fish->get_active_fish_data()[QLatin1String("isActiveSelection")].toBool(), true);
    }

    void one_fetch_at_a_time() {
        _nm->user_id = QStringLiteral("user 1");
        _nm->jwt_token = QStringLiteral("tok-2");
        make_fish();
        // The third field makes the server hold the request without answering, which keeps the
        // manager in its loading state until the time limit.
        _server->route("GET /api/fish", {200, {}, true});
        _fish->fetch_fish_list();
        QVERIFY(_fish->is_loading());
        // A second fetch during loading must be dropped. The request count is checked once on
        // arrival and again after the time-out, which would also show a late second request or a
        // retry.
        _fish->fetch_fish_list();
        QTRY_COMPARE(_server->count(QStringLiteral("/api/fish")), 1);
        QCOMPARE(_server->last(QStringLiteral("/api/fish"))->query_values(QStringLiteral("userId")),
                 QStringList{"user 1"});
        QCOMPARE(_server->last(QStringLiteral("/api/fish"))->headers.value("authorization"),
                 QByteArray("Bearer tok-2"));
        // The held request runs out of time; the failure still applies the rules and redraws.
        QSignalSpy updated(_fish.get(), &FishManager::fish_list_updated);
        QTRY_COMPARE(updated.count(), 1);
        QVERIFY(!_fish->is_loading());
        QCOMPARE(_server->count(QStringLiteral("/api/fish")), 1);
        QCOMPARE(_fish->fish_list().size(), 7);
    }

    void reply_for_the_account_that_logged_out_changes_nothing_data() {
        QTest::addColumn<bool>("watch_ad");
        QTest::newRow("fish list") << false;
        QTest::newRow("watch-ad") << true;
    }
    // A reply belongs to the account that asked for it. It arrives after logout here, and must not
    // change the active fish or the unlocks of whoever uses the program next.
    void reply_for_the_account_that_logged_out_changes_nothing() {
        QFETCH(bool, watch_ad);
        _nm->user_id = QStringLiteral("u-old");
        // At level 30 the goldfish and the blue tang offered by the replies are open by level when
        // the request is sent.
        _nm->player_level = 30;
        make_fish();
        const QJsonObject fish{{"fishId", "blue_tang"}, {"isUnlocked", true}};
        // The 150 at the end delays the reply, which leaves time to log out while the request is
        // still open.
        _server->route("GET /api/fish", {200, json_text(server_list("goldfish")), false, 150});
        _server->route(
            "POST /api/fish/watch-ad",
            {200, json_text(QJsonObject{{"allFish", server_list("blue_tang")}, {"fish", fish}}),
             false, 150});
        QSignalSpy changed(_fish.get(), &FishManager::active_fish_changed);
        Reply got;
        if (watch_ad)
            _fish->unlock_fish_with_ad(QStringLiteral("blue_tang"), nullptr, got.callback());
        else
            _fish->fetch_fish_list();
        // Logging out before the request has reached the server would test a different case, so
        // this waits for its arrival.
        QTRY_COMPARE(_server->requests.size(), 1);
        _nm->logout();
        // Longer than the reply's delay and the 300 ms time limit together would be unnecessary:
        // both run side by side, so 400 ms outlasts either.
        QTest::qWait(400);
        QCOMPARE(_fish->active_fish_id(), QStringLiteral("clownfish"));
        QCOMPARE(changed.count(), 0);
        QVERIFY(_fish->local_unlocks().temp_unlocks.isEmpty());
        QVERIFY(!_fish->is_loading());
        // The caller of the ad request still gets one answer, a failure, so it is not left waiting
        // for a result that was discarded.
        if (watch_ad) {
            QCOMPARE(got.calls, 1);
            QVERIFY(!got.success);
        }
    }

    void select_fish_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("success");
        QTest::newRow("locked") << "megalodon" << false;
        QTest::newRow("unlocked") << "blue_tang" << true;
    }
    // A selection is reported over two channels, a WebSocket frame and an HTTP request. The test
    // opens a real local socket first, so that it can also show that a locked fish sends nothing
    // on either.
    void select_fish() {
        QFETCH(QString, target);
        QFETCH(bool, success);
        _nm->user_id = QStringLiteral("u1");
        _nm->jwt_token = QStringLiteral("tok-3");
        _nm->player_level = 5;
        make_fish();

        QWebSocketServer ws(QStringLiteral("scripted"), QWebSocketServer::NonSecureMode);
        // Port 0 lets the system pick a free port, which is then passed to the network manager.
        QVERIFY(ws.listen(QHostAddress::LocalHost, 0));
        _nm->server_ws_port = ws.serverPort();
        _nm->connect_websocket();
        QTRY_VERIFY(ws.hasPendingConnections());
        // The server is the parent of the socket it hands out. Being declared after the server,
        // this pointer deletes the socket first, which removes it from its parent and avoids a
        // second delete.
        std::unique_ptr<QWebSocket> peer(ws.nextPendingConnection());
        QStringList frames;
        connect(peer.get(), &QWebSocket::textMessageReceived, this,
                [&frames](const QString& m) { frames << m; });
        // QTRY_VERIFY evaluates the lambda repeatedly, so each try also runs one step of the
        // network manager. Waiting on the flag alone would not drive the connection forward.
        QTRY_VERIFY([&] {
            _nm->process(0.016);
            return _nm->is_connected_to_server();
        }());
        // The first frame belongs to connecting. Waiting for it gives a fixed base, so that a
        // second frame can only come from the selection.
        QTRY_COMPARE(frames.size(), 1);

        QSignalSpy changed(_fish.get(), &FishManager::active_fish_changed);
        Reply got;
        _fish->select_fish(target, nullptr, got.callback());
        // Checked without waiting: the result is decided locally and given before select_fish()
        // returns, not after the server's reply.
        QCOMPARE(got.calls, 1);
        QCOMPARE(got.success, success);
        if (!success) {
            QCOMPARE(got.message, QStringLiteral("This fish is locked! Level up or watch ads in "
                                                 "the Market for a 1-week trial."));
            QCOMPARE(_fish->active_fish_id(), QStringLiteral("clownfish"));
            QVERIFY(!Storage::exists(QStringLiteral("fish_session.json")));
            QCOMPARE(changed.count(), 0);
            // Gives a wrongly sent frame or request 50 ms to arrive before the counts are checked;
            // checking at once could miss it.
            QTest::qWait(50);
            QCOMPARE(frames.size(), 1);
            QCOMPARE(_server->count(QStringLiteral("/api/fish/select")), 0);
            return;
        }
        QCOMPARE(got.message, QStringLiteral("Fish selected!"));
        QCOMPARE(_fish->active_fish_id(), target);
        QCOMPARE(read_file("fish_session.json")->value(QLatin1String("activeFishId")).toString(),
                 target);
        QCOMPARE(changed.count(), 1);
        QTRY_COMPARE(frames.size(), 2);
        const QJsonObject auth = QJsonDocument::fromJson(frames.last().toUtf8()).object();
        QCOMPARE(auth[QLatin1String("fishId")].toString(), target);
        QTRY_COMPARE(_server->count(QStringLiteral("/api/fish/select")), 1);
        QCOMPARE(QJsonDocument::fromJson(_server->last(QStringLiteral("/api/fish/select"))->body)
                     .object(),
                 (QJsonObject{{"fishId", target}}));
        QCOMPARE(_server->last(QStringLiteral("/api/fish/select"))->headers.value("authorization"),
                 QByteArray("Bearer tok-3"));
    }

    void expired_local_unlock_locks_a_server_entry_again() {
        // The server's list marks the great white as a one-week unlock, the tiger shark not;
        // the tiger shark's week comes only from the local record.
        write_market({}, {{QStringLiteral("tiger_shark"), double(NOW) + HOUR}});
        // The active fish depends on the local week only, so it has to be given up when that week
        // ends.
        _nm->set_active_fish_id(QStringLiteral("tiger_shark"));
        make_fish();
        _server->route("GET /api/fish",
                       {200, json_text(server_list(QStringLiteral("clownfish"),
                                                   QStringLiteral("great_white")))});
        QSignalSpy updated(_fish.get(), &FishManager::fish_list_updated);
        _fish->fetch_fish_list();
        QTRY_COMPARE(updated.count(), 1);
        QCOMPARE(_fish->active_fish_id(), QStringLiteral("tiger_shark"));
        QVERIFY(
            _fish->get_fish_by_id(QStringLiteral("tiger_shark"))[QLatin1String("isTempUnlocked")]
                .toBool());

        // Two hours on, the one-hour unlock has been over for an hour.
        _clock->set_unix_seconds(NOW + 2 * qint64(HOUR));
        // The first pass handles the expiry, and the second must leave the same result. An entry
        // that became unlocked again on a repeated pass would fail here.
        for (int pass = 0; pass < 2; ++pass) {
            _fish->_enforce_local_rules_and_expiry();
            const QJsonObject tiger = _fish->get_fish_by_id(QStringLiteral("tiger_shark"));
            QVERIFY(!tiger[QLatin1String("isUnlocked")].toBool());
            QVERIFY(!tiger[QLatin1String("isTempUnlocked")].toBool());
            QCOMPARE(tiger[QLatin1String("daysRemaining")].toInt(), 0);
            QCOMPARE(tiger[QLatin1String("hoursRemaining")].toInt(), 0);
            QCOMPARE(_fish->active_fish_id(), QStringLiteral("clownfish"));
            // The server's own one-week unlock stands, with the server's time left.
            const QJsonObject white = _fish->get_fish_by_id(QStringLiteral("great_white"));
            QVERIFY(white[QLatin1String("isTempUnlocked")].toBool());
            // The clock has moved by two hours, yet the values stay at 3 days and 2 hours: they
            // are the server's figures and are not counted down locally.
            QCOMPARE(white[QLatin1String("daysRemaining")].toInt(), 3);
            QCOMPARE(white[QLatin1String("hoursRemaining")].toInt(), 2);
        }
    }

private:
    // Kept out of init() so that each test can prepare files, level and session fish first; what
    // is set later is not seen during construction.
    void make_fish() { _fish = std::make_unique<FishManager>(*_nm, *_ads, *_lang, *_clock); }

    // Members are destroyed in reverse order, so the plugin host outlives the ad manager that was
    // given a reference to it, and the fish manager goes first.
    NativePluginHost _plugins;
    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<FakeClock> _clock;
    std::unique_ptr<MemoryCredentialStore> _store;
    std::unique_ptr<ScriptedHttpServer> _server;
    std::unique_ptr<NetworkManager> _nm;
    std::unique_ptr<LocalizationManager> _lang;
    std::unique_ptr<AdManager> _ads;
    std::unique_ptr<FishManager> _fish;
};

// Runs the tests with a core application, which supplies the event loop that sockets and timers
// need without a display. The moc file is included because the Q_OBJECT class is defined in this
// source file.
QTEST_GUILESS_MAIN(TestFish)
#include "test_fish.moc"
