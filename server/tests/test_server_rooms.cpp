/*
 * Drives a RoomRegistry directly and checks how rooms are picked, created, limited, closed and
 * counted. Each test builds its own registry, which starts with four permanent rooms, and players
 * are put straight into a room's simulation, mostly through fill. Time passes as a test calls step
 * with a number of seconds, so lifetimes of minutes are checked at once. Functions ending in _data
 * supply the rows that Qt Test feeds, one by one, to the test of the same name.
 */
#include "server/rooms/RoomRegistry.h"

#include <QSignalSpy>
#include <QTest>

using namespace gw;

namespace {

// Adds to the simulation without looking at max_players, so a caller that wants a room exactly
// full must work out the number. The counter outlives the call, which keeps ids unique across
// rooms and tests: 3 and then 2 players get p_0 to p_2, then p_3 and p_4.
void fill(Room& room, int players) {
    static int next = 0;
    for (int i = 0; i < players; ++i) {
        room.sim().add_player(QStringLiteral("p_%1").arg(next++), QStringLiteral("P"),
                              QStringLiteral("clownfish"));
    }
}

} // namespace

class TestServerRooms : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void quick_match_prefers_company_and_skips_full_rooms() {
        RoomRegistry rooms(1, 10);
        QCOMPARE(rooms.pick_quick_match()->id(), QStringLiteral("perm_coral"));
        fill(*rooms.find(QStringLiteral("perm_trench")), 3);
        fill(*rooms.find(QStringLiteral("perm_lagoon")), 2);
        QCOMPARE(rooms.pick_quick_match()->id(), QStringLiteral("perm_trench"));
        // 3 + 33 = 36 players fill perm_trench, so the pick falls to perm_lagoon with 2, ahead of
        // the empty rooms.
        fill(*rooms.find(QStringLiteral("perm_trench")), 33);
        QCOMPARE(rooms.pick_quick_match()->id(), QStringLiteral("perm_lagoon"));
        // Created rooms are never picked, however busy.
        const QString mine = rooms.create_room({QStringLiteral("Mine"), 30, 0, {}});
        fill(*rooms.find(mine), 10);
        QCOMPARE(rooms.pick_quick_match()->id(), QStringLiteral("perm_lagoon"));
        // perm_trench is full already, so topping up the other three leaves no permanent room with
        // a free place. The created room still has 20 of its 30 places, and the pick must be null
        // all the same.
        for (const char* id : {"perm_coral", "perm_wreck", "perm_lagoon"}) {
            Room& r = *rooms.find(QString::fromLatin1(id));
            fill(r, r.max_players() - r.player_count());
        }
        QCOMPARE(rooms.pick_quick_match(), nullptr);
    }

    void created_rooms_take_settings_within_limits_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("max_players");
        QTest::addColumn<int>("bots");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("want_name");
        QTest::addColumn<int>("want_max");
        QTest::addColumn<int>("want_bots");
        QTest::newRow("ordinary") << "Reef Party" << 12 << 8 << ""
                                  << "Reef Party" << 12 << 8;
        QTest::newRow("limits") << "  x  " << 500 << -3 << "abc"
                                << "x" << 36 << 0;
        // A room must admit at least one player, so 0 becomes 1, while 99 bots are cut to 36.
        QTest::newRow("zero players") << "" << 0 << 99 << ""
                                      << "" << 1 << 36;
        QTest::newRow("long name") << QString(80, QLatin1Char('n')) << 2 << 1 << ""
                                   << QString(32, QLatin1Char('n')) << 2 << 1;
    }
    void created_rooms_take_settings_within_limits() {
        QFETCH(QString, name);
        QFETCH(int, max_players);
        QFETCH(int, bots);
        QFETCH(QString, code);
        QFETCH(QString, want_name);
        QFETCH(int, want_max);
        QFETCH(int, want_bots);
        RoomRegistry rooms(2, 10);
        QSignalSpy changed(&rooms, &RoomRegistry::rooms_changed);
        const QString id = rooms.create_room({name, max_players, bots, code});
        QVERIFY(!id.isEmpty());
        QCOMPARE(changed.count(), 1);
        const Room& room = *rooms.find(id);
        QCOMPARE(room.name(), want_name);
        QCOMPARE(room.max_players(), want_max);
        QCOMPARE(room.bot_count(), want_bots);
        QCOMPARE(int(room.sim().fishes().size()), want_bots);
        QCOMPARE(room.has_invite_code(), !code.isEmpty());
        const QJsonObject info = room.info_json();
        QCOMPARE(info.value(QLatin1StringView("roomId")).toString(), id);
        QCOMPARE(info.value(QLatin1StringView("maxPlayers")).toInt(), want_max);
        QCOMPARE(info.value(QLatin1StringView("hasInviteCode")).toBool(), !code.isEmpty());
        // The room info tells that a code exists but must not give it away. An absent key also
        // reads as an empty string, so leaving it out passes.
        QCOMPARE(info.value(QLatin1StringView("inviteCode")).toString(), QString());
    }

    void empty_created_rooms_close_and_permanent_ones_stay_data() {
        QTest::addColumn<bool>("was_joined");
        QTest::addColumn<double>("lifetime");
        QTest::newRow("never joined") << false << RoomRegistry::UNJOINED_ROOM_LIFETIME;
        QTest::newRow("joined, then left") << true << RoomRegistry::EMPTY_ROOM_LIFETIME;
    }
    void empty_created_rooms_close_and_permanent_ones_stay() {
        QFETCH(bool, was_joined);
        QFETCH(double, lifetime);
        RoomRegistry rooms(3, 10);
        QSignalSpy closed(&rooms, &RoomRegistry::room_closed);
        const QString idle = rooms.create_room({QStringLiteral("Idle"), 8, 2, {}});
        const QString busy = rooms.create_room({QStringLiteral("Busy"), 8, 2, {}});
        fill(*rooms.find(busy), 1);
        if (was_joined) {
            Room& room = *rooms.find(idle);
            room.sim().add_player(QStringLiteral("p_visitor"), QStringLiteral("V"),
                                  QStringLiteral("clownfish"));
            // One step runs while the visitor is inside, so the registry can see the room occupied
            // before it empties.
            rooms.step(0.5);
            room.sim().remove_fish(QStringLiteral("p_visitor"));
        }
        // Stops two half-second steps short of the lifetime: for 30 seconds, 58 steps make 29. The
        // room must still be open then and gone after the two steps below. Its two bots must not
        // keep it open; only a player does.
        for (int i = 0; i < int(lifetime / 0.5) - 2; ++i) {
            rooms.step(0.5);
        }
        QVERIFY(rooms.find(idle) != nullptr);
        rooms.step(0.5);
        rooms.step(0.5);
        QCOMPARE(rooms.find(idle), nullptr);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.first().first().toString(), idle);
        QVERIFY(rooms.find(busy) != nullptr);
        QCOMPARE(rooms.rooms().size(), std::size_t(5));
    }

    void created_rooms_are_capped() {
        RoomRegistry rooms(4, 0);
        for (int i = 0; i < RoomRegistry::MAX_CREATED_ROOMS; ++i) {
            QVERIFY(!rooms.create_room({QStringLiteral("R"), 4, 0, {}}).isEmpty());
        }
        QVERIFY(rooms.create_room({QStringLiteral("One too many"), 4, 0, {}}).isEmpty());
    }

    // Each account and each address holds a few live rooms; closing one frees its place.
    void created_rooms_are_limited_per_owner_and_address() {
        using Refusal = RoomRegistry::Refusal;
        RoomRegistry rooms(6, 0);
        const RoomSettings s{QStringLiteral("R"), 4, 0, {}};
        const QString here = QStringLiteral("10.0.0.1");
        for (int i = 0; i < RoomRegistry::MAX_ROOMS_PER_OWNER; ++i) {
            QCOMPARE(rooms.create_room_for(s, QStringLiteral("u1"), here).refusal, Refusal::None);
        }
        QCOMPARE(rooms.create_room_for(s, QStringLiteral("u1"), QStringLiteral("10.0.0.2")).refusal,
                 Refusal::OwnerFull);
        // Fresh accounts with one room each use up the rest of the address's places, since u1 can
        // hold no more. The 4 stands for the permanent rooms, which do not count towards the
        // address cap.
        int owner = 2;
        while (rooms.rooms().size() < 4 + std::size_t(RoomRegistry::MAX_ROOMS_PER_ADDRESS)) {
            QVERIFY(!rooms.create_room_for(s, QStringLiteral("u%1").arg(owner++), here)
                         .room_id.isEmpty());
        }
        const auto refused = rooms.create_room_for(s, QStringLiteral("u99"), here);
        QCOMPARE(refused.refusal, Refusal::AddressFull);
        QVERIFY(refused.room_id.isEmpty());
        QCOMPARE(
            rooms.create_room_for(s, QStringLiteral("u99"), QStringLiteral("10.0.0.2")).refusal,
            Refusal::None);
        // Rooms nobody joined close soon, and their owners may open new ones.
        for (int i = 0; i <= int(RoomRegistry::UNJOINED_ROOM_LIFETIME); ++i) {
            rooms.step(1.0);
        }
        // Both u1 and this address were full, so this passes only if closing released both counts.
        QCOMPARE(rooms.create_room_for(s, QStringLiteral("u1"), here).refusal, Refusal::None);
    }

    // The caps are settings: of all created rooms, and per account and address.
    void created_room_caps_are_settings() {
        using Refusal = RoomRegistry::Refusal;
        RoomRegistry rooms(8, 0);
        // Three rooms in all, one per account, two per address. The calls below meet each cap in
        // turn, and a refused call must not use up a place: u1, u2 and the second try of u3 open
        // rooms, then u4 meets the total cap.
        rooms.set_limits({3, 1, 2});
        const RoomSettings s{QStringLiteral("R"), 4, 0, {}};
        QCOMPARE(rooms.create_room_for(s, QStringLiteral("u1"), QStringLiteral("10.0.0.1")).refusal,
                 Refusal::None);
        QCOMPARE(rooms.create_room_for(s, QStringLiteral("u1"), QStringLiteral("10.0.0.2")).refusal,
                 Refusal::OwnerFull);
        QCOMPARE(rooms.create_room_for(s, QStringLiteral("u2"), QStringLiteral("10.0.0.1")).refusal,
                 Refusal::None);
        QCOMPARE(rooms.create_room_for(s, QStringLiteral("u3"), QStringLiteral("10.0.0.1")).refusal,
                 Refusal::AddressFull);
        QCOMPARE(rooms.create_room_for(s, QStringLiteral("u3"), QStringLiteral("10.0.0.3")).refusal,
                 Refusal::None);
        QCOMPARE(rooms.create_room_for(s, QStringLiteral("u4"), QStringLiteral("10.0.0.4")).refusal,
                 Refusal::ServerFull);
    }

    // Empty created rooms live their full time while the cap is far; as it nears they close
    // sooner, down to a sixth of the time at the cap. Eight rooms may be open.
    void empty_rooms_close_sooner_as_the_cap_nears_data() {
        QTest::addColumn<int>("open");
        QTest::addColumn<bool>("was_joined");
        QTest::addColumn<double>("lifetime");
        QTest::newRow("half the cap, never joined") << 4 << false << 30.0;
        // The time falls in a straight line over the second half of the cap: 6 is midway between 4
        // and 8 rooms, and 17.5 is midway between 30 and 5 seconds.
        QTest::newRow("three quarters, never joined") << 6 << false << 17.5;
        QTest::newRow("at the cap, never joined") << 8 << false << 5.0;
        QTest::newRow("half the cap, left empty") << 4 << true << 180.0;
        QTest::newRow("at the cap, left empty") << 8 << true << 30.0;
    }
    void empty_rooms_close_sooner_as_the_cap_nears() {
        QFETCH(int, open);
        QFETCH(bool, was_joined);
        QFETCH(double, lifetime);
        RoomRegistry rooms(9, 0);
        rooms.set_limits({8, 8, 8});
        for (int i = 0; i < open; ++i) {
            const QString id = rooms.create_room({QStringLiteral("R%1").arg(i), 4, 0, {}});
            if (was_joined) {
                fill(*rooms.find(id), 1);
            }
        }
        if (was_joined) {
            rooms.step(0.5);
            for (const auto& room : rooms.rooms()) {
                // These rooms were created without bots, so each fish taken from the front is a
                // player.
                while (!room->permanent() && room->player_count() > 0) {
                    room->sim().remove_fish(room->sim().fishes().front().id);
                }
            }
        }
        double waited = 0.0;
        // Waits until only the permanent rooms are left, so the last room to close sets the time.
        // All must go together: at 8 open the limit is 5 seconds, and if it were worked out afresh
        // after each closing, later rooms would get longer and miss the half-second tolerance. The
        // bound of 400 ends the loop should a room stay open.
        while (rooms.rooms().size() > 4 && waited < 400.0) {
            rooms.step(0.5);
            waited += 0.5;
        }
        QVERIFY2(qAbs(waited - lifetime) <= 0.5, qPrintable(QString::number(waited)));
    }

    void invite_codes_find_their_room() {
        RoomRegistry rooms(5, 0);
        const QString id =
            rooms.create_room({QStringLiteral("Secret"), 4, 0, QStringLiteral("Kelp7")});
        QCOMPARE(rooms.find_by_invite_code(QStringLiteral(" kelp7 "))->id(), id);
        QCOMPARE(rooms.find_by_invite_code(QStringLiteral("Kelp8")), nullptr);
        // A null code must not find the rooms that have no code, although such a room lets any
        // code in.
        QCOMPARE(rooms.find_by_invite_code(QString()), nullptr);
        QVERIFY(!rooms.find(id)->invite_code_matches(QString()));
        QVERIFY(
            rooms.find(QStringLiteral("perm_coral"))->invite_code_matches(QStringLiteral("any")));
    }

    void full_food_lists_fall_due_every_ten_seconds_of_play() {
        RoomRegistry rooms(6, 10);
        Room& room = *rooms.find(QStringLiteral("perm_coral"));
        fill(room, 1);
        int due = 0;
        // 600 steps of 0.05 seconds are 30 seconds, so three lists fall due. Taking must also
        // clear the mark, or later steps would count the same list again.
        for (int i = 0; i < 20 * 30; ++i) {
            rooms.step(0.05);
            due += room.take_full_foods_due() ? 1 : 0;
        }
        QCOMPARE(due, 3);
    }

    void online_count_adds_lobby_and_rooms() {
        RoomRegistry rooms(7, 0);
        fill(*rooms.find(QStringLiteral("perm_coral")), 2);
        rooms.set_lobby_count(3);
        QCOMPARE(rooms.online_count(), 5);
    }
};

// Runs the tests under a QCoreApplication, without a display. The .moc include below is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestServerRooms)
#include "test_server_rooms.moc"
