// Every faulty or hostile reply of a game server, played by a scripted server against the
// client's services: whatever a reply holds, what the client takes from it is bounded.
#include "HostileReplies.h"
#include "HostileServer.h"

#include "ads/AdManager.h"
#include "arena/MatchState.h"
#include "core/Clock.h"
#include "core/JsonRead.h"
#include "core/Storage.h"
#include "fish/FishManager.h"
#include "lobby/RoomCard.h"
#include "localization/LocalizationManager.h"
#include "network/GameTick.h"
#include "network/NetworkManager.h"
#include "platform/CredentialStore.h"
#include "platform/NativePlugin.h"
#include "support/ConsoleCapture.h"

#include <QFileInfo>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <limits>
#include <malloc.h>
#include <memory>

using namespace gw;
using gw::hostile::HostileReplies;
using gw::hostile::HostileServer;

namespace {

// The client's network service against a hostile server, stepped every 16 ms like a frame.
struct Client {
    // Members are destroyed in reverse order, so this order matters: the timer and then the
    // service go before the store, the server and the directory that the service was set up with.
    QTemporaryDir dir;
    HostileServer server;
    MemoryCredentialStore store;
    std::unique_ptr<NetworkManager> nm;
    QTimer frames;
    std::vector<GameTick> ticks;

    // The data directory is set before the service is created, so the session file lands in the
    // temporary directory, where the nickname row measures it.
    Client() {
        Storage::set_data_dir(dir.path());
        nm = std::make_unique<NetworkManager>(store);
        nm->server_host = QStringLiteral("127.0.0.1");
        nm->server_http_port = server.http_port();
        nm->server_ws_port = server.ws_port();
        nm->make_local_guest_identity(QStringLiteral("Reef_Kid"));
        // The lambda keeps a pointer to this Client, so the object must stay where it was built.
        // With the service as context, the connection ends when the service does.
        QObject::connect(nm.get(), &NetworkManager::game_tick_received, nm.get(),
                         [this](const GameTick& t) { ticks.push_back(t); });
        // The step is a fixed 0.016 s whatever time really passed. The timer fires only while an
        // event loop runs, so a test must wait through QTest's waiting helpers; a blocking sleep
        // would stall the service.
        QObject::connect(&frames, &QTimer::timeout, nm.get(), [this] { nm->process(0.016); });
        frames.start(16);
    }

    // Joins a room, then waits for a tick of the given shape.
    bool play(const QByteArray& tick) {
        // A non-empty room id is the sign that the join worked. If none appears within 5 s the
        // result is false, and the caller's QVERIFY ends the row there.
        nm->connect_websocket();
        nm->quick_match();
        if (!QTest::qWaitFor([this] { return !nm->current_room_id.isEmpty(); }, 5000)) {
            return false;
        }
        // The shape is set only after the join, and ticks gathered before it are thrown away. A
        // tick already on its way may still arrive after the clear, so three are awaited and the
        // rows read the last one.
        server.set_tick(tick);
        ticks.clear();
        return QTest::qWaitFor([this] { return ticks.size() >= 3; }, 5000);
    }

    // Turns the callback into a return value by running the event loop until the reply is in.
    // After 10 s without one it warns and returns an empty list, which the callers' size checks
    // then reject.
    QVariantList rooms_fetched() {
        QVariantList rooms;
        bool done = false;
        nm->fetch_rooms(nm.get(), [&](const QVariantList& r) {
            rooms = r;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, 10000)) {
            qWarning("no rooms reply");
        }
        return rooms;
    }
};

// A missing coordinate counts as 0, so a fish without a position measures as standing at the
// origin.
double distance(const FishSnapshot& f) {
    return std::hypot(f.px.value_or(0.0), f.py.value_or(0.0));
}

} // namespace

// One data-driven test: the row name picks both the scripted reply and the checks for it.
class TestHostileReplies : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void replies_are_bounded_data() {
        QTest::addColumn<QString>("row");
        // Each string is the row's tag and also the key compared in replies_are_bounded(), so a
        // new name needs a branch there or it ends in the QFAIL.
        for (const char* row :
             {"rooms_2000", "rooms_20000", "rooms_realtime_3000", "rooms_counts_and_no_id",
              "fish_3000", "long_name", "notifications_10000", "leaderboard_7500",
              "leaderboard_without_own", "leaderboard_rank_-3", "fish_list_counts",
              "profile_counts", "nickname_5mb", "whole_match"}) {
            QTest::newRow(row) << QString::fromLatin1(row);
        }
    }

    void replies_are_bounded() {
        QFETCH(QString, row);
        // Built anew for each row, so no route, tick shape or session file carries over from the
        // row before.
        Client c;
        if (row == QLatin1String("rooms_2000") || row == QLatin1String("rooms_20000")) {
            // Both sizes must give the same 200 rooms: the bound may not grow with what was sent.
            const int sent = row == QLatin1String("rooms_2000") ? 2000 : 20000;
            c.server.route("GET /api/rooms", 200, HostileReplies::rooms(sent));
            const QVariantList rooms = c.rooms_fetched();
            // The first 200, in the server's order.
            QCOMPARE(rooms.size(), 200);
            QCOMPARE(rooms.front().toMap().value(QStringLiteral("roomId")).toString(),
                     QStringLiteral("room_0"));
            QCOMPARE(rooms.back().toMap().value(QStringLiteral("roomId")).toString(),
                     QStringLiteral("room_199"));
        } else if (row == QLatin1String("rooms_realtime_3000")) {
            // The spy is attached before the link opens, so the pushed list cannot slip by unseen.
            QSignalSpy pushed(c.nm.get(), &NetworkManager::rooms_updated);
            c.server.push(HostileReplies::rooms_frame(3000));
            c.nm->connect_websocket();
            QTRY_COMPARE_WITH_TIMEOUT(pushed.count(), 1, 5000);
            QCOMPARE(pushed.front().front().toList().size(), 200);
        } else if (row == QLatin1String("rooms_counts_and_no_id")) {
            c.server.route("GET /api/rooms", 200, HostileReplies::rooms_with_bad_counts());
            const QVariantList rooms = c.rooms_fetched();
            // The empty record and the one without an id are no rooms.
            QCOMPARE(rooms.size(), 2);
            // The counts are checked as the text a player reads on the card, so it does not matter
            // here whether the fetch or the card bounds them.
            LocalizationManager lang;
            QStringList shown;
            for (const QVariant& r : rooms) {
                RoomCard card(lang, nullptr);
                card.setup(r.toMap());
                shown << card.players_text() + QLatin1Char('|') + card.bots_text() +
                             QLatin1Char('|') + card.ping_text();
            }
            // The first card shows the lower bounds: 0 players, but a capacity of at least 1. The
            // second shows the upper ones: 999 for players, capacity and fish, 9999 for the ping.
            QCOMPARE(
                shown,
                (QStringList{QStringLiteral("🧒 0 / 1 Players|🐟 0 Fish|📶 0 ms"),
                             QStringLiteral("🧒 999 / 999 Players|🐟 999 Fish|📶 9999 ms")}));
        } else if (row == QLatin1String("fish_3000")) {
            // Lines are cleared before the capture starts, so the count of the warning below
            // covers this row's ticks alone.
            test::ConsoleCapture::lines().clear();
            test::ConsoleCapture::install();
            // As the rows use them, the first four figures are the number of fish, the length of a
            // name, the number of ranking rows and the own place in the ranking, where 0 leaves
            // the own row out.
            QVERIFY(c.play(HostileReplies::tick({3000, 0, 10, 3, 1})));
            test::ConsoleCapture::uninstall();
            const GameTick& t = c.ticks.back();
            QCOMPARE(t.fishes.size(), size_t(72));
            QCOMPARE(t.fishes.front().id, c.nm->player_id);
            // The nearest to the own fish, which stands at the origin.
            double kept_farthest = 0;
            QSet<QString> ids;
            for (const FishSnapshot& f : t.fishes) {
                kept_farthest = std::max(kept_farthest, distance(f));
                ids.insert(f.id);
            }
            // No id is repeated, so the 72 are the own fish and 71 others. Counted from bot_0, the
            // last one kept is bot_70, which is why bot_71 must be missing.
            QCOMPARE(ids.size(), 72);
            QVERIFY(ids.contains(QStringLiteral("bot_70")) &&
                    !ids.contains(QStringLiteral("bot_71")));
            // The bound comes to 150 + 1775 = 1925 and is exclusive. It checks the choice by
            // position, where the ids above check it by name.
            QVERIFY(kept_farthest < 150.0 + 25.0 * 71);
            // Said once, however many ticks come.
            QCOMPARE(test::ConsoleCapture::lines().filter(QStringLiteral("A tick listed")).size(),
                     1);
        } else if (row == QLatin1String("long_name")) {
            QVERIFY(c.play(HostileReplies::tick({20, 200000, 10, 3, 1})));
            // The own fish is at index 0, so index 1 is the first of the others. Its name must be
            // cut from 200,000 characters to 24, not dropped: an empty optional would fail the
            // comparison.
            const FishSnapshot& named = c.ticks.back().fishes.at(1);
            QCOMPARE(named.name, std::optional<QString>(QString(24, QLatin1Char('W'))));
        } else if (row == QLatin1String("notifications_10000")) {
            c.server.route("GET /api/notifications", 200, HostileReplies::notifications(10000));
            QVariantList items;
            bool ok = false;
            c.nm->fetch_notifications_http(
                c.nm.get(),
                [&](bool success, const QVariantList& list) {
                    ok = success;
                    items = list;
                },
                15);
            // The flag holds the reply's success, not just its arrival, so a reply reported as
            // failed runs into the time-out.
            QTRY_VERIFY_WITH_TIMEOUT(ok, 10000);
            QCOMPARE(items.size(), 15);
            QSet<QString> ids;
            for (const QVariant& v : items) {
                ids.insert(v.toMap().value(QStringLiteral("id")).toString());
            }
            // With 15 items and 15 ids, a repeated entry is passed over and the next one takes its
            // place; the list does not shrink to 14.
            QCOMPARE(ids.size(), 15); // the repeated id is listed once
        } else if (row == QLatin1String("leaderboard_7500")) {
            QVERIFY(c.play(HostileReplies::tick({20, 0, 7500, 7000, 1})));
            const std::vector<LeaderboardEntry>& board = c.ticks.back().leaderboard;
            // The top ten, then the own row.
            QCOMPARE(board.size(), size_t(11));
            // Index 9 is the tenth row. The own row follows at index 10 but keeps the server's
            // place of 7000, not the 11 its position would suggest.
            QCOMPARE(board[9].rank, 10);
            QCOMPARE(board[10].id, c.nm->player_id);
            QCOMPARE(board[10].rank, 7000);
        } else if (row == QLatin1String("leaderboard_without_own")) {
            // The server sends only its top ten: the own row comes from the tick's fish (20
            // score more than the own fish).
            QVERIFY(c.play(HostileReplies::tick({20, 0, 10, 0, 1})));
            const std::vector<LeaderboardEntry>& board = c.ticks.back().leaderboard;
            QCOMPARE(board.size(), size_t(11));
            QCOMPARE(board[10].id, c.nm->player_id);
            // Twenty fish score more, so the place is 20 + 1 = 21, although the row is the
            // eleventh on the board.
            QCOMPARE(board[10].rank, 21);
            QCOMPARE(board[10].score, 500);
        } else if (row == QLatin1String("leaderboard_rank_-3")) {
            QVERIFY(c.play(HostileReplies::tick({20, 0, 10, 3, -3})));
            // A rank below 1 is raised to 1.
            QCOMPARE(c.ticks.back().leaderboard.front().rank, 1);
        } else if (row == QLatin1String("fish_list_counts")) {
            c.server.route("GET /api/fish", 200, HostileReplies::fish_list_with_bad_counts());
            NativePluginHost plugins;
            LocalizationManager lang;
            AdManager ads(plugins, lang, AdSettings());
            FakeClock clock;
            // The manager is given the service, ads, language and clock by name, so it is declared
            // after them and destroyed first.
            FishManager fish(*c.nm, ads, lang, clock);
            QSignalSpy updated(&fish, &FishManager::fish_list_updated);
            fish.fetch_fish_list();
            QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, 5000);
            // A one-week unlock takes at least one ad.
            const QJsonObject white = fish.get_fish_by_id(QStringLiteral("great_white"));
            // Both counts are held to their lower bounds, which differ: 1 for the ads required, 0
            // for those watched.
            QCOMPARE(json::read_int(white, QLatin1StringView("requiredAds")), 1);
            QCOMPARE(json::read_int(white, QLatin1StringView("adsWatched")), 0);
        } else if (row == QLatin1String("profile_counts")) {
            c.server.route("GET /api/auth/profile", 200,
                           HostileReplies::profile(8, std::numeric_limits<qint64>::max()));
            bool done = false;
            c.nm->fetch_user_profile(c.nm.get(), [&](bool, const QVariantMap&) { done = true; });
            QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
            // The reply carries 9,223,372,036,854,775,807, whose low 32 bits alone would read as
            // -1 in an int. The figure must be capped, not merely narrowed.
            QCOMPARE(c.nm->total_fish_eaten, 999'999'999);
        } else if (row == QLatin1String("nickname_5mb")) {
            c.server.route("GET /api/auth/profile", 200,
                           HostileReplies::profile(5 * 1024 * 1024, 4));
            bool done = false;
            c.nm->fetch_user_profile(c.nm.get(), [&](bool, const QVariantMap&) { done = true; });
            QTRY_VERIFY_WITH_TIMEOUT(done, 10000);
            // The reply holds 5,242,880 characters, of which 24 are kept.
            QCOMPARE(c.nm->nickname, QString(24, QLatin1Char('N')));
            // The file's size shows that the name is cut before it is saved, not only when shown.
            QVERIFY(QFileInfo(c.dir.filePath(QStringLiteral("fish_session.json"))).size() < 2048);
            // The realtime sign-ins stay small, and no server closes the link over them.
            c.nm->connect_websocket();
            QTRY_VERIFY_WITH_TIMEOUT(c.server.auth_frames() >= 1, 5000);
            // The wait leaves time for a closed link and a reconnect to show. Exactly one opened
            // link afterwards means the first one held.
            QTest::qWait(1500);
            QVERIFY(c.server.largest_frame_received() < 1024);
            QCOMPARE(c.server.links_closed_for_size(), 0);
            QCOMPARE(c.server.links_opened(), 1);
        } else if (row == QLatin1String("whole_match")) {
            // A match's figures keep the same memory after an hour of ticks as after one.
            MatchState m;
            // One entry goes in before the first reading, so whatever the container allocates on
            // first use is not counted as growth.
            m.recon_errors.push_back(1.0);
            const size_t before = mallinfo2().uordblks;
            // 72,000 ticks in an hour is 20 a second. Stored in full as doubles they would take
            // 576,000 bytes, far above the 16 KiB allowed below.
            for (int i = 0; i < 72000; ++i) {
                m.recon_errors.push_back(static_cast<double>(i % 600));
            }
            const size_t grown = mallinfo2().uordblks - before;
            // The size counts what was pushed, 1 + 72,000, even though the memory check shows that
            // not all of it is stored.
            QCOMPARE(static_cast<qint64>(m.recon_errors.size()), qint64(72001));
            QVERIFY2(grown < 16 * 1024, qPrintable(QString::number(grown)));
        } else {
            QFAIL("unknown row");
        }
    }
};

QTEST_GUILESS_MAIN(TestHostileReplies)
#include "test_hostile_replies.moc"
