/*
 * Drives a game server over real WebSocket and HTTP connections and checks what comes back. For
 * each test or data row init() starts a fresh GameServer in this process, with one known account,
 * and cleanup() destroys it, so rooms, links and counts of wrong codes do not carry over. A
 * typical test opens a Client, waits for the link, signs in, joins a room and reads ticks, in that
 * order, because a join before signing in is refused. Since the server shares the process, tests
 * also reach into its rooms to set a fish's state or read it back. Tests that need other settings
 * build their own GameServer or run the server executable.
 */
#include "server/GameServer.h"
#include "server/InMemoryAccountDirectory.h"
#include "server/realtime/LinkWriter.h"
#include "server/realtime/RealtimeService.h"
#include "server/realtime/TickEncoder.h"
#include "server/realtime/TickTrace.h"
#include "server/rooms/RoomRegistry.h"
#include "server/sim/SimValues.h"

#include "RealtimeClient.h"
#include "core/FishMotion.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>
#include <memory>
#include <optional>

using namespace gw;
using namespace gw::test;

namespace {

// Starts the server executable with args and answers the port of its listening line (0 when
// none came); the line itself goes to first_line.
quint16 start_server_process(QProcess& proc, const QStringList& args, QByteArray* first_line) {
    // GILLWICK_SERVER_BIN comes from the build and has to be a string literal, since
    // QStringLiteral pastes it in at compile time. The caller owns proc and has to stop it.
    proc.start(QStringLiteral(GILLWICK_SERVER_BIN), args);
    if (!proc.waitForStarted()) {
        return 0;
    }
    // Output can come in pieces, so it is gathered until a newline shows that the line is whole; a
    // port cut off after its first digits would otherwise be read as a smaller number. The result
    // of the wait is dropped because a timeout shows up below as port 0.
    QByteArray out;
    (void)QTest::qWaitFor(
        [&] {
            // Blocks for at most 50 ms and takes in what the process wrote, so the ten seconds of
            // the outer wait are spent in short slices.
            proc.waitForReadyRead(50);
            out += proc.readAllStandardOutput();
            return out.contains('\n');
        },
        10000);
    *first_line = out;
    return quint16(out.mid(out.lastIndexOf(':') + 1).trimmed().toUInt());
}

} // namespace

// Qt Test runs the private slots one after another. A slot whose name ends in _data fills a table,
// and the slot of the same name without that ending then runs once per row, with init() and
// cleanup() around each run.
class TestServerProtocol : public QObject {
    Q_OBJECT

    std::unique_ptr<GameServer> _server;
    // Port that listen() gave the server of the current run. 0 means it is not listening, and
    // init() fails the run in that case.
    quint16 _port = 0;

private Q_SLOTS:
    // Builds the server in a fixed order: settings, then the account directory, then listen(), so
    // that the account is in place before the first client can connect. When a check here fails,
    // Qt Test skips the test itself.
    void init() {
        // A socket touched from a thread it does not live on makes Qt say so.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("(another|different) thread")));
        // The warning rule above holds for the current run only, which is why it is set here and
        // not once for the whole class.
        ServerConfig config;
        // Port 0 lets the system pick a free port, so runs side by side do not fight over one. The
        // number is known only from what listen() returns.
        config.port = 0;
        config.seed = 7;
        _server = std::make_unique<GameServer>(config);
        auto accounts = std::make_unique<InMemoryAccountDirectory>();
        // The account has to be added before the directory is moved into the server, as accounts
        // is empty afterwards. A client that signs in with ACCOUNT_TOKEN plays as p_ab12cd34ef,
        // the id the sign-in table below expects.
        accounts->add_account(
            {ACCOUNT_USER, QStringLiteral("Kaptan"), 4, QStringLiteral("goldfish")}, ACCOUNT_TOKEN);
        _server->set_account_directory(std::move(accounts));
        _port = _server->listen();
        QVERIFY(_port != 0);
    }
    // Runs after a failed test too. The clients are locals of the test, so their links are gone
    // before the server is.
    void cleanup() { _server.reset(); }

    // Each row gives the id a client claims, the token it shows and the id it has to end up with.
    // A refused claim is not an error: the client is signed in all the same, under a fresh guest
    // id.
    void auth_binds_identity_data() {
        QTest::addColumn<QString>("claimed");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("expected"); // "" means a fresh guest id
        QTest::newRow("guest keeps its id") << "p_0123456789"
                                            << ""
                                            << "p_0123456789";
        QTest::newRow("valid token binds the account")
            << "p_whatever" << ACCOUNT_TOKEN << "p_ab12cd34ef";
        // This is the very id that the row above gets with the right token. Without the token it
        // has to be withheld, or anyone who saw the id in a tick could play as the account.
        QTest::newRow("account id without token is refused") << "p_ab12cd34ef"
                                                             << ""
                                                             << "";
        QTest::newRow("wrong token is no token") << "p_ab12cd34ef"
                                                 << "not-the-token"
                                                 << "";
        // Ids are sent on to the other players in ticks, so one with markup or quotes in it is
        // replaced as a whole and not cleaned up.
        QTest::newRow("unsafe id is replaced") << "<b>\"x\"</b>"
                                               << ""
                                               << "";
        QTest::newRow("empty id gets one") << ""
                                           << ""
                                           << "";
    }
    void auth_binds_identity() {
        QFETCH(QString, claimed);
        QFETCH(QString, token);
        QFETCH(QString, expected);
        Client c(_port);
        QVERIFY(c.wait_open());
        const QString id = c.auth(claimed, token);
        if (expected.isEmpty()) {
            // Fresh ids start with g_, while the ids in the expected column start with p_. The
            // second check makes sure that the refused claim is not simply handed back.
            QVERIFY(id.startsWith(QLatin1StringView("g_")));
            QVERIFY(id != claimed);
        } else {
            QCOMPARE(id, expected);
        }
        // A lobby connection gets the room list at once.
        const auto rooms = c.next(QStringLiteral("rooms_list"));
        QVERIFY(rooms);
        QStringList ids;
        for (const QJsonValue& v : rooms->value(QLatin1StringView("rooms")).toArray()) {
            ids.append(v.toObject().value(QLatin1StringView("roomId")).toString());
            // These figures hold for all four permanent rooms. The 28 bots are also why a lone
            // player later finds 29 fish in its first tick.
            QCOMPARE(v.toObject().value(QLatin1StringView("maxPlayers")).toInt(), 36);
            QCOMPARE(v.toObject().value(QLatin1StringView("botCount")).toInt(), 28);
        }
        // The order counts as well: the list is compared as a whole, so a room added, dropped or
        // moved fails here.
        QCOMPARE(ids, QStringList({"perm_coral", "perm_wreck", "perm_trench", "perm_lagoon"}));
    }

    // Follows one client from the join through its first ticks. The first tick has to carry the
    // whole state of the room, since the client has nothing to add to yet; the ones after it carry
    // only the foods that were added.
    void join_gets_full_foods_then_added_ticks() {
        Client c(_port);
        QVERIFY(c.wait_open());
        const QString me = c.auth(QStringLiteral("p_tester0001"));
        const auto joined = c.join(QStringLiteral("perm_wreck"));
        QVERIFY(joined);
        QCOMPARE(joined->value(QLatin1StringView("action")).toString(),
                 QStringLiteral("room_joined"));
        QCOMPARE(joined->value(QLatin1StringView("roomId")).toString(),
                 QStringLiteral("perm_wreck"));
        QCOMPARE(joined->value(QLatin1StringView("playerId")).toString(), me);
        QCOMPARE(joined->value(QLatin1StringView("fishId")).toString(), QStringLiteral("goldfish"));

        const auto first = c.next(QStringLiteral("game_tick"));
        QVERIFY(first);
        const QJsonObject d0 = tick_data(*first);
        // The default given to toBool is the opposite of what is expected, so a tick that lacks
        // the key fails like one with the wrong value. The check on later ticks uses true for the
        // same reason.
        QCOMPARE(d0.value(QLatin1StringView("foodsFull")).toBool(false), true);
        const QJsonArray foods = d0.value(QLatin1StringView("foods")).toArray();
        QVERIFY(foods.size() > 2000);
        for (const QJsonValue& v : foods) {
            const QJsonObject f = v.toObject();
            // A missing type reads as -1 and falls out of the range below. The value follows from
            // the type: 0 is worth 1, 1 is worth 2 and 2 is worth 5.
            const int type = f.value(QLatin1StringView("type")).toInt(-1);
            QVERIFY(type >= 0 && type <= 2);
            QCOMPARE(f.value(QLatin1StringView("val")).toInt(), (type == 0   ? 1
                                                                 : type == 1 ? 2
                                                                             : 5));
        }
        const QJsonArray fishes = d0.value(QLatin1StringView("fishes")).toArray();
        // 28 bots and the player itself; no other client is connected.
        QCOMPARE(fishes.size(), 29);
        const auto own = fish_in(d0, me);
        QVERIFY(own);
        // The fields a client may count on for a fish. QVERIFY2 prints the key, so a failure names
        // the field that is missing.
        for (const char* key :
             {"name", "fishId", "px", "py", "pz", "vx", "vy", "vz", "facing", "scale", "score",
              "hp", "maxHp", "alive", "respawnTimer", "boost", "bot", "invulnerable"}) {
            QVERIFY2(own->contains(QLatin1StringView(key)), key);
        }
        QCOMPARE(own->value(QLatin1StringView("name")).toString(), QStringLiteral("Deniz"));
        // 15 is the score every fresh fish starts with. The tests on rejoining, respawning and
        // school eating build on the same number.
        QCOMPARE(own->value(QLatin1StringView("score")).toInt(), 15);
        QCOMPARE(own->value(QLatin1StringView("invulnerable")).toBool(), true);
        QVERIFY(own->value(QLatin1StringView("id")).isString());

        const QJsonArray board = d0.value(QLatin1StringView("leaderboard")).toArray();
        // The board stops at ten entries although 29 fish are in the room.
        QCOMPARE(board.size(), 10);
        // Starts above any score seen here, so the first entry passes. Equal scores may follow
        // each other; only a rise from one rank to the next fails.
        int last = 1 << 30;
        for (int i = 0; i < board.size(); ++i) {
            const QJsonObject e = board.at(i).toObject();
            QCOMPARE(e.value(QLatin1StringView("rank")).toInt(), i + 1);
            QVERIFY(e.value(QLatin1StringView("id")).isString());
            QVERIFY(e.value(QLatin1StringView("score")).toInt() <= last);
            last = e.value(QLatin1StringView("score")).toInt();
        }

        // Later ticks carry only what was added, and say so.
        for (int i = 0; i < 5; ++i) {
            const auto t = c.next(QStringLiteral("game_tick"));
            QVERIFY(t);
            const QJsonObject d = tick_data(*t);
            // Foods in full and foods added exclude each other: a later tick has foodsFull false,
            // an addedFoods array, which may be empty, and no foods key at all.
            QCOMPARE(d.value(QLatin1StringView("foodsFull")).toBool(true), false);
            QVERIFY(d.value(QLatin1StringView("addedFoods")).isArray());
            QVERIFY(!d.contains(QLatin1StringView("foods")));
            QVERIFY(d.value(QLatin1StringView("events")).isArray());
        }
        // Checked last, so that the sizes cover the big first tick with all its foods as well as
        // the small ones after it.
        for (const qsizetype size : c.sizes) {
            QVERIFY(size < MAX_TICK_FRAME_BYTES);
        }
    }

    // @private and @full stand for rooms that the test creates itself, so their ids are not known
    // when the table is filled. The test swaps them for the real ids before it joins.
    void join_errors_data() {
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected"); // room id joined, or the error message
        QTest::newRow("unknown room") << "no_such_room"
                                      << ""
                                      << "Room not found.";
        QTest::newRow("private room, wrong code") << "@private"
                                                  << "nope"
                                                  << "Wrong invite code.";
        QTest::newRow("private room, no code") << "@private"
                                               << ""
                                               << "Wrong invite code.";
        QTest::newRow("private room, right code") << "@private"
                                                  << "Shell42"
                                                  << "@private";
        // With no room id the code alone picks the room. The room was made with Shell42 and is
        // asked for as shell42, so upper and lower case must not matter.
        QTest::newRow("code alone, right") << ""
                                           << "shell42"
                                           << "@private";
        QTest::newRow("code alone, wrong") << ""
                                           << "Shell43"
                                           << "Wrong invite code.";
        // An empty code must not count as a match for the rooms that have no code, or this request
        // would land in one of them.
        QTest::newRow("code alone, empty") << ""
                                           << ""
                                           << "Wrong invite code.";
        QTest::newRow("full room") << "@full"
                                   << ""
                                   << "Room is full.";
    }
    void join_errors() {
        QFETCH(QString, room);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        // The settings are name, places, bots and invite code. Tiny has a single place and no
        // bots, so one player fills it.
        const QString priv = _server->rooms().create_room(
            {QStringLiteral("Secret"), 8, 2, QStringLiteral("Shell42")});
        const QString full = _server->rooms().create_room({QStringLiteral("Tiny"), 1, 0, {}});
        // Takes the only place in Tiny. It has to stay in scope until the end of the test, because
        // its place would be free again once its link closed.
        Client holder(_port);
        QVERIFY(holder.wait_open());
        holder.auth(QStringLiteral("p_holder0001"));
        QVERIFY(holder.join(full));

        room.replace(QStringLiteral("@private"), priv).replace(QStringLiteral("@full"), full);
        expected.replace(QStringLiteral("@private"), priv);
        Client c(_port);
        QVERIFY(c.wait_open());
        c.auth(QStringLiteral("p_joiner0001"));
        const auto answer = c.join(room, code);
        QVERIFY(answer);
        // One expected column serves both outcomes: a joined room is compared by its id, a refusal
        // by its message. No message reads like a room id, so a join where a refusal was due fails
        // as well, and the other way round.
        if (answer->value(QLatin1StringView("action")).toString() ==
            QLatin1StringView("room_joined")) {
            QCOMPARE(answer->value(QLatin1StringView("roomId")).toString(), expected);
        } else {
            QCOMPARE(answer->value(QLatin1StringView("message")).toString(), expected);
        }
    }

    // Codes are short enough to guess, so wrong ones are limited per link and per address.
    void invite_code_guesses_are_limited() {
        const QString priv = _server->rooms().create_room(
            {QStringLiteral("Secret"), 8, 2, QStringLiteral("Shell42")});
        const QString too_many = QStringLiteral("Too many tries, wait a minute");
        // A missing answer becomes an empty string, which equals neither message, so a timeout
        // fails the comparison instead of reading an empty optional.
        const auto message_of = [](const std::optional<QJsonObject>& answer) {
            return answer ? answer->value(QLatin1StringView("message")).toString() : QString();
        };
        // Keeps each link open to the end. The clients are held by pointer, so the addresses that
        // link() returns stay good while the vector grows.
        std::vector<std::unique_ptr<Client>> links;
        const auto link = [&] {
            links.push_back(std::make_unique<Client>(_port));
            Client& c = *links.back();
            if (!c.wait_open()) {
                // Both returns of the lambda must have the same type; a bare nullptr would not
                // match the Client pointer below.
                return static_cast<Client*>(nullptr);
            }
            c.auth(QStringLiteral("g_guess%1").arg(links.size()));
            return &c;
        };
        Client* first = link();
        QVERIFY(first);
        // Uses up the wrong tries of this link. The next request is refused before its code is
        // even weighed, which is why the right code gets the other message from here on.
        for (int i = 0; i < RealtimeService::CODE_TRIES_PER_LINK; ++i) {
            QCOMPARE(message_of(first->join(QString(), QStringLiteral("Guess%1").arg(i))),
                     QStringLiteral("Wrong invite code."));
        }
        // Past the limit the right code is refused too, by join and by rejoin.
        QCOMPARE(message_of(first->join(QString(), QStringLiteral("Shell42"))), too_many);
        QCOMPARE(message_of(first->join(priv, QStringLiteral("Shell42"))), too_many);
        first->send(obj({{QStringLiteral("action"), QStringLiteral("rejoin")},
                         {QStringLiteral("roomId"), priv},
                         {QStringLiteral("inviteCode"), QStringLiteral("Shell42")}}));
        QCOMPARE(message_of(first->answer_to_join()), too_many);
        // Rooms without a code are open as ever.
        QCOMPARE(first->join(QStringLiteral("perm_coral"))->value(QLatin1StringView("action")),
                 QStringLiteral("room_joined"));

        // Another link of the same address still guesses, until the address has used its share.
        Client* second = link();
        QVERIFY(second);
        // A right code does not use up a try. The loop below relies on that: it counts only the
        // wrong ones when it works out how many the address has left.
        QCOMPARE(second->join(priv, QStringLiteral("shell42"))->value(QLatin1StringView("action")),
                 QStringLiteral("room_joined"));
        // Starts from the tries the first link used. Each new link adds CODE_TRIES_PER_LINK wrong
        // ones, so CODE_TRIES_PER_ADDRESS has to be a whole multiple of that, or the last link
        // would be refused halfway. With 5 and 20, say, three more links would be opened. The
        // requests refused above must not count, or the address would run out early.
        for (int tried = RealtimeService::CODE_TRIES_PER_LINK;
             tried < RealtimeService::CODE_TRIES_PER_ADDRESS;) {
            Client* c = link();
            QVERIFY(c);
            for (int i = 0; i < RealtimeService::CODE_TRIES_PER_LINK; ++i, ++tried) {
                QCOMPARE(message_of(c->join(priv, QStringLiteral("Nope%1").arg(tried))),
                         QStringLiteral("Wrong invite code."));
            }
        }
        Client* late = link();
        QVERIFY(late);
        // This link has not guessed yet, so only the count kept for the address can refuse it.
        QCOMPARE(message_of(late->join(priv, QStringLiteral("Shell42"))), too_many);
    }

    void private_codes_are_never_listed() {
        _server->rooms().create_room({QStringLiteral("Secret"), 8, 2, QStringLiteral("Shell42")});
        Client c(_port);
        QVERIFY(c.wait_open());
        c.auth(QStringLiteral("p_lister0001"));
        const auto rooms = c.next(QStringLiteral("rooms_list"));
        QVERIFY(rooms);
        const QJsonArray list = rooms->value(QLatin1StringView("rooms")).toArray();
        // The four permanent rooms and the one just created, which is listed last. A private room
        // is shown in the lobby; only its code is kept back.
        QCOMPARE(list.size(), 5);
        const QJsonObject created = list.last().toObject();
        QCOMPARE(created.value(QLatin1StringView("hasInviteCode")).toBool(), true);
        // toString() gives an empty string for a missing key too, so the list may leave the code
        // out or send it empty.
        QCOMPARE(created.value(QLatin1StringView("inviteCode")).toString(), QString());
    }

    // Covers the way into a room by quick match and back to the lobby, seen both by the player who
    // moves and by one who stays.
    void quick_match_then_leave() {
        Client other(_port);
        QVERIFY(other.wait_open());
        other.auth(QStringLiteral("p_other00001"));
        // perm_lagoon comes last in the room list, so a quick match that simply took the first
        // room would end up in perm_coral and fail.
        QVERIFY(other.join(QStringLiteral("perm_lagoon")));

        Client c(_port);
        QVERIFY(c.wait_open());
        const QString me = c.auth(QStringLiteral("p_quick00001"));
        c.send(obj({{QStringLiteral("action"), QStringLiteral("quick_match")},
                    {QStringLiteral("fishId"), QStringLiteral("megalodon")}}));
        const auto joined = c.answer_to_join();
        QVERIFY(joined);
        // Quick match puts players together: the permanent room that already has someone.
        QCOMPARE(joined->value(QLatin1StringView("roomId")).toString(),
                 QStringLiteral("perm_lagoon"));
        QCOMPARE(joined->value(QLatin1StringView("fishId")).toString(),
                 QStringLiteral("megalodon"));
        QVERIFY(c.next(QStringLiteral("game_tick")));

        c.send(obj({{QStringLiteral("action"), QStringLiteral("leave")}}));
        QVERIFY(c.next(QStringLiteral("left_room")));
        // Counted after left_room has come, so any tick above this number was sent to a client
        // that is no longer in the room. The events of this link are handled during the waits
        // below, so such a tick would be noticed.
        const int ticks = c.count(QStringLiteral("game_tick"));
        // The other member no longer sees the fish.
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Ticks sent before the fish left may still be waiting to be read, so they are
                // read one by one until one comes without it. A tick that does not come within 200
                // ms just leads to another try.
                const auto t = other.next(QStringLiteral("game_tick"), 200);
                return t && !fish_in(tick_data(*t), me);
            },
            5000));
        QTest::qWait(200);
        QCOMPARE(c.count(QStringLiteral("game_tick")), ticks);
        // Back in the lobby, the room list follows the change.
        QVERIFY(c.next(QStringLiteral("rooms_list")));
    }

    // The room's record is a score of 900 and 70 hp. A claim of 140 and 55.5 is below both and is
    // taken as it stands; 4000 and 100 are cut down to 900 and 70. A player without a record
    // starts with 15 and 100 whatever it claims.
    void rejoin_is_trusted_up_to_the_rooms_record_data() {
        QTest::addColumn<bool>("was_there");
        QTest::addColumn<int>("claimed_score");
        QTest::addColumn<double>("claimed_hp");
        QTest::addColumn<int>("expected_score");
        QTest::addColumn<double>("expected_hp");
        QTest::newRow("lower claim is taken") << true << 140 << 55.5 << 140 << 55.5;
        QTest::newRow("higher claim is held to the record") << true << 4000 << 100.0 << 900 << 70.0;
        QTest::newRow("never in the room starts fresh") << false << 5000 << 100.0 << 15 << 100.0;
    }
    // Leaves a fish with known values behind, rejoins with a claim and compares the fish in the
    // first tick. The row without a first visit skips that part and sends an empty resumeKey.
    void rejoin_is_trusted_up_to_the_rooms_record() {
        QFETCH(bool, was_there);
        QFETCH(int, claimed_score);
        QFETCH(double, claimed_hp);
        QFETCH(int, expected_score);
        QFETCH(double, expected_hp);
        const QString me = QStringLiteral("p_resume0001");
        Room* room = _server->rooms().find(QStringLiteral("perm_trench"));
        QString resume_key;
        if (was_there) {
            Client before(_port);
            QVERIFY(before.wait_open());
            QCOMPARE(before.auth(me), me);
            const auto joined = before.join(room->id());
            QVERIFY(joined);
            // The key is handed out on joining and sent back with the rejoin, where it ties the
            // claim to the fish that this client left.
            resume_key = joined->value(QLatin1StringView("resumeKey")).toString();
            sim::SimFish* f = room->sim().find(me);
            // Written straight into the simulation, as reaching 900 points by play would take far
            // too long. It has to happen while the link is up, because the room takes its record
            // from the fish as it leaves.
            f->score = 900;
            f->hp = 70.0;
            f->pos = {1200.0, -900.0, 100.0};
            before.socket().close();
            // The server hears of the close a little later. Rejoining before the fish has left the
            // simulation would test the takeover of a live fish and not the record.
            QVERIFY(QTest::qWaitFor([&] { return room->sim().find(me) == nullptr; }, 5000));
        }
        Client c(_port);
        QVERIFY(c.wait_open());
        QCOMPARE(c.auth(me), me);
        // The claimed place is far from the recorded one, -3000 against 1200 on x, so the first
        // tick shows clearly which of the two was used.
        c.send(obj({{QStringLiteral("action"), QStringLiteral("rejoin")},
                    {QStringLiteral("roomId"), room->id()},
                    {QStringLiteral("fishId"), QStringLiteral("clownfish")},
                    {QStringLiteral("inviteCode"), QString()},
                    {QStringLiteral("hasState"), true},
                    {QStringLiteral("resumeKey"), resume_key},
                    {QStringLiteral("score"), claimed_score},
                    {QStringLiteral("hp"), claimed_hp},
                    {QStringLiteral("px"), -3000.0},
                    {QStringLiteral("py"), 2000.0},
                    {QStringLiteral("pz"), 600.0}}));
        const auto joined = c.answer_to_join();
        QVERIFY(joined);
        QCOMPARE(joined->value(QLatin1StringView("action")).toString(),
                 QStringLiteral("room_joined"));
        const auto t = c.next(QStringLiteral("game_tick"));
        QVERIFY(t);
        // The new link has none of the foods yet, so a rejoin has to bring the full list just as a
        // join does.
        QCOMPARE(tick_data(*t).value(QLatin1StringView("foodsFull")).toBool(), true);
        const auto own = fish_in(tick_data(*t), me);
        QVERIFY(own);
        // One step has run since the restore: a food or two may have been eaten.
        const int score = own->value(QLatin1StringView("score")).toInt();
        QVERIFY2(score >= expected_score && score <= expected_score + 10,
                 qPrintable(QString::number(score)));
        QVERIFY(qAbs(own->value(QLatin1StringView("hp")).toDouble() - expected_hp) < 1.0);
        // The place is the room's own record, never the claim.
        const double px = own->value(QLatin1StringView("px")).toDouble();
        // Allows 20 units for the movement since the restore. A fish with a record has to be near
        // x = 1200; one without only has to be away from the claimed x of -3000, since its
        // starting place is not known.
        QVERIFY(was_there ? qAbs(px - 1200.0) < 20.0 : qAbs(px + 3000.0) > 20.0);
    }

    // The player was really in the room but left within moments, so its record is close to the
    // starting 15. It sends no resumeKey, and the claim of 4000 must not lift it.
    void rejoin_claim_is_held_to_what_the_room_saw() {
        Client c(_port);
        QVERIFY(c.wait_open());
        const QString me = c.auth(QStringLiteral("p_claim00001"));
        QVERIFY(c.join(QStringLiteral("perm_coral")));
        c.send(obj({{QStringLiteral("action"), QStringLiteral("leave")}}));
        QVERIFY(c.next(QStringLiteral("left_room")));
        c.send(obj({{QStringLiteral("action"), QStringLiteral("rejoin")},
                    {QStringLiteral("roomId"), QStringLiteral("perm_coral")},
                    {QStringLiteral("hasState"), true},
                    {QStringLiteral("score"), 4000},
                    {QStringLiteral("hp"), 100},
                    {QStringLiteral("px"), 0},
                    {QStringLiteral("py"), 0},
                    {QStringLiteral("pz"), 0}}));
        QVERIFY(c.answer_to_join());
        const auto t = c.next(QStringLiteral("game_tick"));
        QVERIFY(t);
        const auto own = fish_in(tick_data(*t), me);
        QVERIFY(own);
        // The limit of 30 leaves room for a few foods on top of 15, at 5 points at most for each,
        // and is far below the claim.
        QVERIFY(own->value(QLatin1StringView("score")).toInt() < 30);
    }

    // Signing in a second time with the same account closes the first link. The fish lives on in
    // the room and the new link gets it back through rejoin.
    void newer_link_takes_over_the_fish() {
        Client old_link(_port);
        QVERIFY(old_link.wait_open());
        const QString me = old_link.auth(QString(), ACCOUNT_TOKEN);
        QVERIFY(old_link.join(QStringLiteral("perm_coral")));
        // A score the claim below does not know of. If the fish were made anew it would have 15,
        // and if the claim were believed it would have 20.
        _server->rooms().find(QStringLiteral("perm_coral"))->sim().find(me)->score = 321;

        Client fresh(_port);
        QVERIFY(fresh.wait_open());
        QCOMPARE(fresh.auth(QString(), ACCOUNT_TOKEN), me);
        // The old link is closed by the sign-in alone, before the new one has asked for any room.
        QVERIFY(old_link.wait_closed());
        fresh.send(obj({{QStringLiteral("action"), QStringLiteral("rejoin")},
                        {QStringLiteral("roomId"), QStringLiteral("perm_coral")},
                        {QStringLiteral("hasState"), true},
                        {QStringLiteral("score"), 20},
                        {QStringLiteral("hp"), 100},
                        {QStringLiteral("px"), 0},
                        {QStringLiteral("py"), 0},
                        {QStringLiteral("pz"), 0}}));
        QVERIFY(fresh.answer_to_join());
        const auto t = fresh.next(QStringLiteral("game_tick"));
        QVERIFY(t);
        QCOMPARE(tick_data(*t).value(QLatin1StringView("foodsFull")).toBool(), true);
        const auto own = fish_in(tick_data(*t), me);
        QVERIFY(own);
        // Unlike the lower claim in the table above, which came with a resumeKey, this claim of 20
        // must not pull the score of 321 down.
        QVERIFY(own->value(QLatin1StringView("score")).toInt() >= 300);
    }

    void connected_guest_keeps_its_fish_data() {
        QTest::addColumn<bool>("private_room");
        QTest::newRow("open room") << false;
        QTest::newRow("private room") << true;
    }
    // A second client claims the id of a guest who is still playing. It has to get an id of its
    // own and the room's usual entry rules, while the guest keeps its link, its room and its fish.
    void connected_guest_keeps_its_fish() {
        QFETCH(bool, private_room);
        const QString room = private_room
                                 ? _server->rooms().create_room(
                                       {QStringLiteral("Secret"), 8, 2, QStringLiteral("Shell42")})
                                 : QStringLiteral("perm_coral");
        Client victim(_port);
        QVERIFY(victim.wait_open());
        const QString id = victim.auth(QStringLiteral("g_victim0001"));
        // The code is sent in both rows. perm_coral has none and lets the player in regardless.
        QVERIFY(victim.join(room, QStringLiteral("Shell42")));

        // The id shows in every tick; claiming it without proof gets an id of one's own.
        Client thief(_port);
        QVERIFY(thief.wait_open());
        const QString given = thief.auth(id);
        QVERIFY(!given.isEmpty());
        QVERIFY(given != id);
        // The rejoin carries no invite code. In the private room it is refused, so naming a room
        // that the victim is in gives no way past the code; in the open room the client joins with
        // a fish of its own.
        thief.send(obj({{QStringLiteral("action"), QStringLiteral("rejoin")},
                        {QStringLiteral("roomId"), room},
                        {QStringLiteral("inviteCode"), QString()}}));
        const auto answer = thief.answer_to_join();
        QVERIFY(answer);
        QCOMPARE(answer->value(QLatin1StringView("action")).toString(),
                 QLatin1StringView(private_room ? "join_error" : "room_joined"));

        const auto t = victim.next(QStringLiteral("game_tick"));
        QVERIFY(t);
        QVERIFY(fish_in(tick_data(*t), id));
        QCOMPARE(victim.socket().state(), QAbstractSocket::ConnectedState);
        QCOMPARE(victim.count(QStringLiteral("left_room")), 0);
    }

    // One client sends broken messages before and after signing in while another one plays. The
    // broken ones must neither end the link nor disturb the room; only the message that is too
    // long closes its sender.
    void bad_frames_are_dropped_and_others_served() {
        Client good(_port);
        QVERIFY(good.wait_open());
        good.auth(QStringLiteral("p_good000001"));
        QVERIFY(good.join(QStringLiteral("perm_coral")));

        Client bad(_port);
        QVERIFY(bad.wait_open());
        // None of these is signed in yet. Six of the seven are not usable messages and get no
        // join_error; the join is well formed and is the one that earns the answer counted below.
        for (const char* junk :
             {"", "not json", "[1,2,3]", "{\"action\":42}", "{\"no\":\"action\"}",
              "{\"action\":\"join\",\"roomId\":\"perm_coral\"}", "{\"action\":"}) {
            bad.send_text(QString::fromLatin1(junk));
        }
        // The length is given because the data starts with a zero byte; without it QByteArray
        // would stop there and be empty.
        bad.socket().sendBinaryMessage(QByteArray("\x00\x01\x02", 3));
        // Messages of a link are handled in order, so the answer to this sign-in also shows that
        // the junk before it has been dealt with.
        const QString bad_id = bad.auth(QStringLiteral("p_bad0000001"));
        QCOMPARE(bad_id, QStringLiteral("p_bad0000001"));
        // Joining before signing in is answered, not acted on.
        QCOMPARE(bad.count(QStringLiteral("join_error")), 1);
        QVERIFY(bad.join(QStringLiteral("perm_coral")));
        // Well-known actions with bad values: a number too large for a double, text in place of a
        // number, a count far beyond an int, and a room id of null. The link has to outlast all of
        // them.
        for (const char* junk : {"{\"action\":\"input\",\"seq\":5,\"mx\":1e999,\"my\":0,\"mz\":0}",
                                 "{\"action\":\"input\",\"seq\":6,\"mx\":\"left\"}",
                                 "{\"action\":\"eat_school\",\"count\":1e300}",
                                 "{\"action\":\"rejoin\",\"roomId\":null}"}) {
            bad.send_text(QString::fromLatin1(junk));
        }
        // Ten bytes over the limit, as each x takes one byte on the wire. This is the only message
        // here that has to close the link.
        bad.send_text(QString(int(RealtimeService::MAX_INCOMING_BYTES) + 10, QLatin1Char('x')));
        QVERIFY(bad.wait_closed());
        QCOMPARE(bad.socket().closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);

        // At least four more ticks after the other link was cut off show that the room goes on
        // stepping.
        const int before = good.count(QStringLiteral("game_tick"));
        QVERIFY(QTest::qWaitFor(
            [&] { return good.count(QStringLiteral("game_tick")) > before + 3; }, 5000));
        Client late(_port);
        QVERIFY(late.wait_open());
        QCOMPARE(late.auth(QStringLiteral("p_late000001")), QStringLiteral("p_late000001"));
        // The dropped link's fish is gone from the room.
        QVERIFY(!_server->rooms().find(QStringLiteral("perm_coral"))->sim().find(bad_id));
    }

    // Reads the input that the simulation holds for the fish rather than the way it swims, so the
    // numbers can be compared without waiting for movement.
    void input_is_validated_and_steers() {
        Client c(_port);
        QVERIFY(c.wait_open());
        const QString me = c.auth(QStringLiteral("p_steer00001"));
        QVERIFY(c.join(QStringLiteral("perm_coral")));
        sim::SimFish* fish = _server->rooms().find(QStringLiteral("perm_coral"))->sim().find(me);
        QVERIFY(fish);
        c.send_text(
            QStringLiteral("{\"action\":\"input\",\"seq\":2,\"mx\":1e999,\"my\":0,\"mz\":0}"));
        // The direction (3, 4, 0) has length 5 and is scaled to length 1, giving 0.6 and 0.8.
        // Without that a client could steer harder just by sending bigger numbers.
        c.send(obj({{QStringLiteral("action"), QStringLiteral("input")},
                    {QStringLiteral("seq"), 3},
                    {QStringLiteral("mx"), 3.0},
                    {QStringLiteral("my"), 4.0},
                    {QStringLiteral("mz"), 0.0},
                    {QStringLiteral("angle"), 0.5},
                    {QStringLiteral("boost"), false},
                    {QStringLiteral("ts"), 123}}));
        // The fish starts without steering, and the overflowing input before this one must be
        // dropped, so a positive my can only come from the input numbered 3.
        QVERIFY(QTest::qWaitFor([&] { return fish->input.my > 0.0; }, 5000));
        QCOMPARE(fish->input.mx, 0.6);
        QCOMPARE(fish->input.my, 0.8);
        // An older input arriving late does not undo the newer one, and neither does one whose
        // number is 0, negative, missing or not a number.
        for (const QJsonValue& seq :
             {QJsonValue(2), QJsonValue(0), QJsonValue(-7), QJsonValue(QStringLiteral("9")),
              QJsonValue(true), QJsonValue(QJsonValue::Undefined)}) {
            QJsonObject late = obj({{QStringLiteral("action"), QStringLiteral("input")},
                                    {QStringLiteral("mx"), -1.0},
                                    {QStringLiteral("my"), 0.0},
                                    {QStringLiteral("mz"), 0.0}});
            // An undefined value stands for a message without a seq at all, so the key is left out
            // for it.
            if (!seq.isUndefined()) {
                late.insert(QStringLiteral("seq"), seq);
            }
            c.send(late);
        }
        // Sent after the late inputs on the same link, so once the score has changed they have
        // been handled as well, and the check of mx is no longer too early. Two fish of a school
        // add 4 points, which takes 15 to 19.
        c.send(obj({{QStringLiteral("action"), QStringLiteral("eat_school")},
                    {QStringLiteral("count"), 2}}));
        QVERIFY(QTest::qWaitFor([&] { return fish->score == 19; }, 5000));
        QCOMPARE(fish->input.mx, 0.6);
    }

    // ackSeq in a tick tells its receiver which of its inputs the simulation has applied, so a
    // client can replay the later ones. It has to change in the very tick that first shows the
    // effect, stay put for old numbers and differ per member.
    void ticks_count_up_and_acknowledge_the_applied_input() {
        Client c(_port);
        Client other(_port);
        QVERIFY(c.wait_open() && other.wait_open());
        const QString me = c.auth(QStringLiteral("p_acked00001"));
        const QString them = other.auth(QStringLiteral("p_acked00002"));
        QVERIFY(c.join(QStringLiteral("perm_coral")));
        QVERIFY(other.join(QStringLiteral("perm_coral")));
        // A missing field reads as -1, which keeps it apart from 0, the value that stands for no
        // input applied yet.
        const auto number = [](const QJsonObject& data, const char* key) {
            return data.value(QLatin1StringView(key)).toInteger(-1);
        };
        qint64 last_tick = -1;
        for (int i = 0; i < 5; ++i) {
            const auto t = c.next(QStringLiteral("game_tick"));
            QVERIFY(t);
            QCOMPARE(number(tick_data(*t), "ackSeq"), 0);
            const qint64 tick = number(tick_data(*t), "tick");
            // Ticks must come without gaps or repeats; the first one has nothing to be compared
            // with.
            QVERIFY(last_tick < 0 || tick == last_tick + 1);
            last_tick = tick;
        }

        const auto steer = [&](int seq, double mx) {
            c.send(obj({{QStringLiteral("action"), QStringLiteral("input")},
                        {QStringLiteral("seq"), seq},
                        {QStringLiteral("mx"), mx},
                        {QStringLiteral("my"), 0.0},
                        {QStringLiteral("mz"), 0.0}}));
        };
        steer(5, 1.0);
        // The first tick that acknowledges the input shows the one step it was applied in.
        const auto acked = tick_where(c, [&](const QJsonObject& d) {
            // Stops at the first tick where anything has changed: the number, the speed, or the
            // fish being gone. If the fish moved before the acknowledgement came, the search would
            // stop there and the check for 5 would fail.
            const qint64 ack = number(d, "ackSeq");
            return ack != 0 || !fish_in(d, me) ||
                   fish_in(d, me)->value(QLatin1StringView("vx")).toDouble() != 0.0;
        });
        QVERIFY(acked);
        QCOMPARE(number(*acked, "ackSeq"), 5);
        // Starting from rest, one step closes the share 1 - e^(-STEER_RATE * STEP_S) of the way to
        // a speed of 220. An acknowledgement one step early would show 0 and one step late a
        // higher speed, and both miss by more than 0.01.
        const double one_step =
            220.0 * (1.0 - std::exp(-FishMotion::STEER_RATE * FishMotion::STEP_S));
        QVERIFY(std::abs(fish_in(*acked, me)->value(QLatin1StringView("vx")).toDouble() -
                         one_step) < 0.01);

        // Stale and replayed numbers are ignored, and so is their steering.
        steer(3, -1.0);
        steer(5, -1.0);
        for (int i = 0; i < 4; ++i) {
            const auto t = c.next(QStringLiteral("game_tick"));
            QVERIFY(t);
            QCOMPARE(number(tick_data(*t), "ackSeq"), 5);
            QVERIFY(fish_in(tick_data(*t), me)->value(QLatin1StringView("vx")).toDouble() > 0.0);
        }
        // A higher number is taken again, so the refused ones have not blocked the link. At most
        // ten ticks are read while waiting for it.
        steer(6, -1.0);
        QVERIFY(tick_where(
            c, [&](const QJsonObject& d) { return number(d, "ackSeq") == 6; }, 10));
        // Each member hears of its own inputs only.
        const auto theirs = other.next(QStringLiteral("game_tick"));
        QVERIFY(theirs && fish_in(tick_data(*theirs), them));
        QCOMPARE(number(tick_data(*theirs), "ackSeq"), 0);
    }

    // Sets up a sure kill by hand and follows it through the ticks of the victim: the bite and the
    // meal, the dead fish, then the return on request.
    void fish_eats_fish_then_respawns_on_request() {
        RoomSettings settings;
        settings.name = QStringLiteral("Duel");
        // Without bots the room holds just the two players, so nobody else can eat the prey or
        // bite the hunter first.
        settings.bot_count = 0;
        const QString room_id = _server->rooms().create_room(settings);
        QVERIFY(!room_id.isEmpty());
        Client big(_port);
        Client small(_port);
        QVERIFY(big.wait_open() && small.wait_open());
        const QString hunter = big.auth(QStringLiteral("p_hunter0001"));
        const QString prey = small.auth(QStringLiteral("p_prey000001"));
        QVERIFY(big.join(room_id));
        QVERIFY(small.join(room_id));

        sim::OceanSim& ocean = _server->rooms().find(room_id)->sim();
        sim::SimFish* h = ocean.find(hunter);
        sim::SimFish* p = ocean.find(prey);
        QVERIFY(h && p);
        // The state is arranged so that the next step decides it: the hunter is far larger,
        // neither fish is moving, and the prey sits right at the hunter's mouth.
        h->score = 2000;
        h->scale = 3.0;
        h->vel = {};
        p->vel = {};
        // A fish that has just joined cannot be hurt for a while, as the join test shows. With 1
        // hp left the first bite is then enough to kill.
        p->invulnerable = 0.0;
        p->hp = 1.0;
        p->pos = sim::OceanSim::mouth_of(*h);

        const auto eaten = tick_where(small, [&](const QJsonObject& d) {
            return has_event(d, QStringLiteral("eat_fish"), hunter, prey);
        });
        QVERIFY(eaten);
        // The bite and the meal are separate events, and both have to be in the same tick, in
        // which the prey is already marked dead.
        QVERIFY(has_event(*eaten, QStringLiteral("bite_damage"), hunter, prey));
        const auto dead = fish_in(*eaten, prey);
        QVERIFY(dead);
        QCOMPARE(dead->value(QLatin1StringView("alive")).toBool(true), false);
        QVERIFY(dead->value(QLatin1StringView("respawnTimer")).toDouble() > 1.0);
        QVERIFY(fish_in(*eaten, hunter)->value(QLatin1StringView("score")).toInt() > 2000);

        small.send(obj({{QStringLiteral("action"), QStringLiteral("respawn")}}));
        // Half the respawn delay in ticks: only the request can bring the fish back this soon.
        const int within = int(sim::RESPAWN_DELAY * _server->realtime().tick_rate() / 2);
        const auto back = tick_where(
            small,
            [&](const QJsonObject& d) {
                const auto f = fish_in(d, prey);
                return f && f->value(QLatin1StringView("alive")).toBool(false);
            },
            within);
        QVERIFY(back);
        const auto reborn = fish_in(*back, prey);
        // Coming back is a new start: the score is 15 again and the protection of a new fish is
        // on.
        QCOMPARE(reborn->value(QLatin1StringView("score")).toInt(), 15);
        QCOMPARE(reborn->value(QLatin1StringView("invulnerable")).toBool(), true);
    }

    // Runs a server of its own, because the tick rate is part of the settings the server is built
    // with.
    void ticks_follow_the_configured_rate() {
        ServerConfig config;
        config.port = 0;
        config.seed = 3;
        config.tick_rate = 10;
        GameServer slow(config);
        const quint16 port = slow.listen();
        QVERIFY(port != 0);
        Client c(port);
        QVERIFY(c.wait_open());
        c.auth(QStringLiteral("p_rate000001"));
        QVERIFY(c.join(QStringLiteral("perm_coral")));
        // Waiting for the first tick leaves the time the join takes out of the count.
        QVERIFY(c.next(QStringLiteral("game_tick")));
        const int before = c.count(QStringLiteral("game_tick"));
        QElapsedTimer window;
        window.start();
        QTest::qWait(2000);
        // Uses the time that really passed, as the wait may run over. For 2000 ms it comes to 20
        // ticks, so 8 to 26 are accepted.
        const double expected = double(window.elapsed()) * 10 / 1000.0;
        const int got = c.count(QStringLiteral("game_tick")) - before;
        // Generous bounds: a loaded machine may delay ticks, but twice the rate is a fault.
        QVERIFY2(got >= expected * 0.4 && got <= expected * 1.3,
                 qPrintable(QStringLiteral("%1 ticks, %2 expected").arg(got).arg(expected)));
    }

    // The limit is shortened on the running server before either link opens, so the test need not
    // sit through the normal one.
    void links_that_never_sign_in_are_closed() {
        _server->realtime().set_auth_time_limit_ms(300);
        Client idle(_port);
        Client signed_in(_port);
        QVERIFY(idle.wait_open() && signed_in.wait_open());
        QVERIFY(!signed_in.auth(QStringLiteral("p_signed0001")).isEmpty());
        QVERIFY(idle.wait_closed());
        QCOMPARE(idle.socket().closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
        QCOMPARE(signed_in.socket().state(), QAbstractSocket::ConnectedState);
        // The count drops shortly after the close, so it is polled. One link left means the closed
        // one has been let go on the server's side too.
        QTRY_COMPARE(_server->realtime().connection_count(), 1);
    }

    // Sends far more input at once than a link may and checks that the surplus is dropped while
    // the link lives on. The fish's input shows which messages were read.
    void message_floods_are_cut_off() {
        Client c(_port);
        QVERIFY(c.wait_open());
        const QString me = c.auth(QStringLiteral("p_flood00001"));
        QVERIFY(c.join(QStringLiteral("perm_coral")));
        sim::SimFish* fish = _server->rooms().find(QStringLiteral("perm_coral"))->sim().find(me);
        QVERIFY(fish);
        // Far more than the burst allowance, sent at once: the last ones are dropped unread.
        constexpr int FLOOD = 1000;
        // All the inputs steer to the right except the last, which steers left. If the tail of the
        // flood were read, mx would end at -1.
        for (int seq = 2; seq <= FLOOD; ++seq) {
            c.send(obj({{QStringLiteral("action"), QStringLiteral("input")},
                        {QStringLiteral("seq"), seq},
                        {QStringLiteral("mx"), seq == FLOOD ? -1.0 : 1.0},
                        {QStringLiteral("my"), 0.0},
                        {QStringLiteral("mz"), 0.0}}));
        }
        QVERIFY(QTest::qWaitFor([&] { return fish->input.mx == 1.0; }, 5000));
        // Gives messages still on their way time to arrive, so that a late -1 would be seen.
        QTest::qWait(300);
        QCOMPARE(fish->input.mx, 1.0);
        // The link itself stays up and is served again once the flood is over.
        QTest::qWait(1100);
        c.send(obj({{QStringLiteral("action"), QStringLiteral("input")},
                    {QStringLiteral("seq"), FLOOD + 1},
                    {QStringLiteral("mx"), 0.0},
                    {QStringLiteral("my"), -1.0},
                    {QStringLiteral("mz"), 0.0}}));
        QVERIFY(QTest::qWaitFor([&] { return fish->input.my == -1.0; }, 5000));
    }

    // A single burst is forgiven, as the test above shows, but a link that keeps flooding is
    // closed. The calm link makes sure that only the sender is hit.
    void flooding_links_are_closed() {
        Client c(_port);
        QVERIFY(c.wait_open());
        QVERIFY(!c.auth(QStringLiteral("p_flood00002")).isEmpty());
        Client calm(_port);
        QVERIFY(calm.wait_open());
        QVERIFY(!calm.auth(QStringLiteral("p_calm000001")).isEmpty());
        // About 2,000 messages a second, far over the limit, for as long as the link lasts.
        const QString input = QStringLiteral(R"({"action":"input","mx":1,"my":0,"mz":0})");
        (void)QTest::qWaitFor(
            [&] {
                // The link may be closed in the middle of a batch, so its state is looked at
                // before each message and not only once per round.
                for (int i = 0; i < 20 && c.socket().state() == QAbstractSocket::ConnectedState;
                     ++i) {
                    // The message has no seq, so it would not steer anything; it still counts
                    // towards the limit.
                    c.send_text(input);
                }
                return c.socket().state() != QAbstractSocket::ConnectedState;
            },
            8000);
        QVERIFY(c.wait_closed());
        QCOMPARE(c.socket().closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
        QCOMPARE(calm.socket().state(), QAbstractSocket::ConnectedState);
    }

    // Links whose peer stops reading hold at most their share unsent, each and all together,
    // and are cut off when they stay over; a reading link meanwhile gets everything.
    void stalled_readers_are_bounded_and_cut_off_data() {
        QTest::addColumn<bool>("in_room");
        QTest::addColumn<qint64>("cap");
        // A budget of 1 stands for no budget: the test turns it into one so large that only the
        // link cap matters. The last row does the reverse, with a cap of 64 MiB that leaves the
        // 512 KiB budget to decide.
        QTest::addColumn<qint64>("budget");
        QTest::newRow("lobby links, link cap") << false << qint64(256 * 1024) << qint64(1);
        QTest::newRow("room members, link cap") << true << qint64(256 * 1024) << qint64(1);
        QTest::newRow("lobby links, budget")
            << false << qint64(64 * 1024 * 1024) << qint64(512 * 1024);
    }
    void stalled_readers_are_bounded_and_cut_off() {
        QFETCH(bool, in_room);
        QFETCH(qint64, cap);
        QFETCH(qint64, budget);
        ConnectionLimits limits;
        limits.max_unsent_bytes = cap;
        // One shifted by 40 is 1 TiB, far beyond what this test can send.
        limits.unsent_budget_bytes = budget < 1024 ? qint64(1) << 40 : budget;
        // A link over its share for this long is cut off. The pushes below take 60 times 60 ms, at
        // least 3.6 seconds, so the limit of 1.5 seconds passes while they run.
        limits.stalled_link_ms = 1500;
        _server->realtime().set_limits(limits);
        Client reader(_port);
        QVERIFY(reader.wait_open());
        QVERIFY(!reader.auth(QStringLiteral("p_reader0001")).isEmpty());
        // Two links that are opened but not read from. They stay in scope to the end, so when they
        // disappear it was the server that closed them.
        auto a = stalled_link(_port, "p_stalled001", in_room);
        auto b = stalled_link(_port, "p_stalled002", in_room);
        QVERIFY(a && b);
        QTRY_COMPARE(_server->realtime().connection_count(), 3);
        QTest::qWait(200);

        constexpr qint64 item = 150 * 1024;
        // What one link may hold: an equal part of the budget among the three links, but not less
        // than MIN_UNSENT_SHARE and not more than the cap. In the first two rows the budget is
        // huge, so this is the cap of 256 KiB.
        const qint64 share = std::min(
            cap, std::max(RealtimeService::MIN_UNSENT_SHARE, limits.unsent_budget_bytes / 3));
        // Each link may pass its share by what one tick's sends add: a notification and a tick.
        const qint64 bound =
            std::min(2 * (cap + 2 * item + 400 * 1024),
                     std::max(limits.unsent_budget_bytes, 2 * share) + 2 * (2 * item + 400 * 1024));
        qint64 most = 0;
        constexpr int PUSHES = 60;
        // Sixty notifications of 150 KiB come to almost 9 MiB per link, several times the bound,
        // so a server that kept everything would be caught.
        for (int i = 0; i < PUSHES; ++i) {
            _server->notifications().post(
                obj({{QStringLiteral("id"), QStringLiteral("n-%1").arg(i)},
                     {QStringLiteral("messageEn"), QString(item, QLatin1Char('m'))}}));
            // The wait also runs the event loop in which the reading client takes its messages, so
            // only the two stalled links fall behind.
            QTest::qWait(60);
            most = std::max(most, _server->realtime().unsent_bytes());
        }
        QVERIFY2(most <= bound, qPrintable(QStringLiteral("%1 > %2").arg(most).arg(bound)));
        // If nothing had ever been left unsent, the links would not have been stalled and the
        // bound would have proved nothing.
        QVERIFY(most > 0);
        QTRY_COMPARE_WITH_TIMEOUT(_server->realtime().connection_count(), 1, 5000);
        // The reader must have all sixty: neither the limits nor the closing of the others may
        // cost it a message.
        QTRY_COMPARE(reader.count(QStringLiteral("notification")), PUSHES);
        QCOMPARE(reader.socket().state(), QAbstractSocket::ConnectedState);
    }

    // Posts three notifications, of which only the last may reach the client. As messages keep
    // their order, one of the first two would have arrived before it and been picked up instead.
    void notifications_are_pushed_live() {
        Client c(_port);
        QVERIFY(c.wait_open());
        c.auth(QStringLiteral("p_notify0001"));
        _server->notifications().post(obj({{QStringLiteral("titleEn"), QStringLiteral("No id")}}));
        // 600 KiB of text is too much for a single push, so this one is held back although it has
        // an id.
        _server->notifications().post(
            obj({{QStringLiteral("id"), QStringLiteral("n-huge")},
                 {QStringLiteral("messageEn"), QString(600 * 1024, QLatin1Char('m'))}}));
        _server->notifications().post(
            obj({{QStringLiteral("id"), QStringLiteral("n-7")},
                 {QStringLiteral("titleEn"), QStringLiteral("Hello")},
                 {QStringLiteral("roomId"), QStringLiteral("perm_coral")}}));
        const auto n = c.next(QStringLiteral("notification"));
        QVERIFY(n);
        QCOMPARE(n->value(QLatin1StringView("id")).toString(), QStringLiteral("n-7"));
        QCOMPARE(n->value(QLatin1StringView("titleEn")).toString(), QStringLiteral("Hello"));
        QCOMPARE(c.count(QStringLiteral("notification")), 1);
    }

    // The HTTP answers and the game links share one port, and the path tells them apart. Each case
    // below asks the same port in a different way.
    void one_port_serves_http_and_only_ws_path() {
        QNetworkAccessManager nam;
        std::unique_ptr<QNetworkReply> reply(nam.get(
            QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/api/rooms").arg(_port)))));
        QVERIFY(QTest::qWaitFor([&] { return reply->isFinished(); }, 5000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        // No room has been created here, so the list holds the four permanent ones.
        QCOMPARE(QJsonDocument::fromJson(reply->readAll()).array().size(), 4);

        Client player(_port);
        QVERIFY(player.wait_open());
        player.auth(QStringLiteral("p_counted001"));
        QVERIFY(player.join(QStringLiteral("perm_coral")));
        Client lobby(_port);
        QVERIFY(lobby.wait_open());
        lobby.auth(QStringLiteral("p_counted002"));
        // One client is in a room and the other only in the lobby, and both count as online. The
        // request is repeated until the answer is 2, as the figure may trail the sign-ins a
        // little.
        QVERIFY(QTest::qWaitFor(
            [&] {
                std::unique_ptr<QNetworkReply> count(nam.get(QNetworkRequest(QUrl(
                    QStringLiteral("http://127.0.0.1:%1/api/rooms/online-count").arg(_port)))));
                if (!QTest::qWaitFor([&] { return count->isFinished(); }, 5000)) {
                    return false;
                }
                const QJsonObject o = QJsonDocument::fromJson(count->readAll()).object();
                return o.value(QLatin1StringView("onlinePlayers")).toInt() == 2;
            },
            5000));

        // Plain HTTP on the WebSocket path gets an answer rather than a hanging request.
        std::unique_ptr<QNetworkReply> plain(
            nam.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/ws").arg(_port)))));
        QVERIFY(QTest::qWaitFor([&] { return plain->isFinished(); }, 5000));
        // 426 is Upgrade Required, the HTTP status that tells a caller to switch protocols.
        QCOMPARE(plain->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 426);

        Client wrong(_port, QStringLiteral("/elsewhere"));
        QVERIFY(wrong.wait_closed());
        // The link is closed without a single message, so a client on the wrong path cannot start
        // signing in.
        QVERIFY(wrong.received.isEmpty());
    }

    // Rooms step on worker threads and each link is served from one of them; play works the
    // same as on one thread, across rooms that different threads own.
    void rooms_and_links_spread_over_threads_data() {
        QTest::addColumn<int>("threads");
        QTest::newRow("one thread") << 1;
        QTest::newRow("three threads") << 3;
    }
    // Plays the same game with one thread and with three. It needs a server of its own, since the
    // thread count is set before the server starts.
    void rooms_and_links_spread_over_threads() {
        QFETCH(int, threads);
        ServerConfig config;
        config.port = 0;
        config.seed = 9;
        config.threads = threads;
        GameServer server(config);
        const quint16 port = server.listen();
        QVERIFY(port != 0);
        QCOMPARE(server.realtime().thread_count(), threads);
        const QStringList rooms = {QStringLiteral("perm_coral"), QStringLiteral("perm_wreck"),
                                   QStringLiteral("perm_trench"), QStringLiteral("perm_lagoon")};
        std::vector<std::unique_ptr<Client>> clients;
        QStringList ids;
        for (int i = 0; i < 8; ++i) {
            clients.push_back(std::make_unique<Client>(port));
            QVERIFY(clients.back()->wait_open());
            ids.append(
                clients.back()->auth(QStringLiteral("p_spread%1").arg(i, 4, 10, QLatin1Char('0'))));
            // Eight clients over four rooms, two in each: clients 0 and 4 go to perm_coral, 1 and
            // 5 to perm_wreck, and so on.
            QVERIFY(clients.back()->join(rooms.at(i % rooms.size())));
        }
        for (int i = 0; i < 8; ++i) {
            QVERIFY2(
                tick_where(*clients[std::size_t(i)],
                           [&](const QJsonObject& d) { return fish_in(d, ids.at(i)).has_value(); }),
                qPrintable(ids.at(i)));
        }
        const std::vector<int> per_thread = server.realtime().links_per_thread();
        if (threads > 1) {
            // With several threads the first entry carries no links. At least two of the others
            // must have some, so the links really are spread and not piled on one.
            QCOMPARE(per_thread.front(), 0);
            QVERIFY(std::count_if(per_thread.begin() + 1, per_thread.end(),
                                  [](int n) { return n > 0; }) >= 2);
        } else {
            QCOMPARE(per_thread, std::vector<int>{8});
        }
        // Every link moves through every room: the room's thread and the link's seldom match.
        for (int hop = 1; hop < rooms.size(); ++hop) {
            // Each round moves client i on to room (i + hop) % 4. Client 1 starts in perm_wreck
            // and goes through perm_trench and perm_lagoon to perm_coral, so after three rounds it
            // has been in all four. The joins are made without leaving first.
            for (int i = 0; i < 8; ++i) {
                Client& c = *clients[std::size_t(i)];
                const auto joined = c.join(rooms.at((i + hop) % rooms.size()));
                QVERIFY(joined);
                QCOMPARE(joined->value(QLatin1StringView("action")).toString(),
                         QStringLiteral("room_joined"));
            }
            for (int i = 0; i < 8; ++i) {
                // Ticks of the room just left may still be waiting to be read, so a tick counts
                // only if it has the full foods and the client's own fish.
                const auto full = tick_where(*clients[std::size_t(i)], [&](const QJsonObject& d) {
                    return d.value(QLatin1StringView("foodsFull")).toBool() &&
                           fish_in(d, ids.at(i)).has_value();
                });
                QVERIFY(full);
            }
        }
        // Destroying the clients closes the links on different threads at once; the server has to
        // notice all eight.
        clients.clear();
        QTRY_COMPARE(server.realtime().connection_count(), 0);
    }

    void fake_lag_holds_frames_back_in_order_data() {
        QTest::addColumn<int>("lag");
        QTest::addColumn<int>("jitter");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("steady") << 150 << 0;
        QTest::newRow("jittered") << 150 << 150;
    }
    // Tests LinkWriter by itself, without a game server: it writes to one end of a local WebSocket
    // pair, and the other end notes each text and when it came.
    void fake_lag_holds_frames_back_in_order() {
        QFETCH(int, lag);
        QFETCH(int, jitter);
        QWebSocketServer listener(QStringLiteral("lag"), QWebSocketServer::NonSecureMode);
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        QWebSocket peer;
        QStringList got;
        QList<qint64> arrived;
        QElapsedTimer clock;
        QObject::connect(&peer, &QWebSocket::textMessageReceived, [&](const QString& text) {
            got.append(text);
            arrived.append(clock.elapsed());
        });
        peer.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(listener.serverPort())));
        QVERIFY(QTest::qWaitFor([&] { return listener.hasPendingConnections(); }, 5000));
        // The caller owns a socket taken from the listener, hence the unique_ptr. It has to
        // outlive the writer below, which works on a plain pointer to it.
        std::unique_ptr<QWebSocket> socket(listener.nextPendingConnection());
        QVERIFY(QTest::qWaitFor([&] { return peer.state() == QAbstractSocket::ConnectedState; }));

        LinkWriter writer(socket.get(), lag, jitter, 11);
        QStringList sent;
        clock.start();
        for (int i = 0; i < 40; ++i) {
            sent.append(QString::number(i));
            writer.send(sent.last());
            // A pause of 20 ms after each eight frames. The last batch therefore starts at least
            // 80 ms after the first, a figure used again below.
            if (i % 8 == 7) {
                QTest::qWait(20);
            }
        }
        // Frames that are held back count as unsent, so a link with lag has to show some right
        // after the sending.
        QVERIFY(lag == 0 || writer.unsent_bytes() > 0);
        QVERIFY(QTest::qWaitFor([&] { return got.size() == sent.size(); }, 5000));
        // Jitter gives frames different delays, yet none may overtake an earlier one: a WebSocket
        // keeps its order, and made-up lag must not break that.
        QCOMPARE(got, sent);
        // The first frame waited at least lag - jitter; none waited past lag + jitter plus the
        // time the sending took.
        QVERIFY2(arrived.first() >= lag - jitter, qPrintable(QString::number(arrived.first())));
        if (lag > 0) {
            // The last batch was sent 80 ms or more after the start and then waited at least lag -
            // jitter: 230 ms in the steady row, 80 ms in the jittered one.
            QVERIFY(arrived.last() >= lag - jitter + 80);
        }
        QCOMPARE(writer.unsent_bytes(), 0);
        writer.close(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("bye"));
        QVERIFY(QTest::qWaitFor([&] { return peer.state() == QAbstractSocket::UnconnectedState; }));
    }

    void server_with_fake_lag_answers_late() {
        ServerConfig config;
        config.port = 0;
        config.seed = 5;
        config.fake_lag_ms = 400;
        GameServer distant(config);
        const quint16 port = distant.listen();
        QVERIFY(port != 0);
        Client c(port);
        QVERIFY(c.wait_open());
        QElapsedTimer waited;
        // Started once the link is open, so that only the sign-in and its answer are timed.
        waited.start();
        QVERIFY(!c.auth(QStringLiteral("p_distant001")).isEmpty());
        QVERIFY2(waited.elapsed() >= 400, qPrintable(QString::number(waited.elapsed())));
        QVERIFY(c.join(QStringLiteral("perm_coral")));
        const auto first = c.next(QStringLiteral("game_tick"));
        QVERIFY(first);
        // The lag may delay the first tick but not drop it: the one with the full foods still has
        // to come first.
        QCOMPARE(tick_data(*first).value(QLatin1StringView("foodsFull")).toBool(), true);
    }

    void fake_lag_holds_inputs_too_data() {
        QTest::addColumn<int>("lag");
        QTest::addColumn<int>("jitter");
        QTest::newRow("steady") << 200 << 0;
        QTest::newRow("jittered") << 200 << 60;
    }
    // Lag has to work on what the client sends as well as on what it receives, so an input and its
    // acknowledgement together are late by two delays.
    void fake_lag_holds_inputs_too() {
        QFETCH(int, lag);
        QFETCH(int, jitter);
        ServerConfig config;
        config.port = 0;
        config.seed = 5;
        config.fake_lag_ms = lag;
        config.fake_jitter_ms = jitter;
        GameServer distant(config);
        const quint16 port = distant.listen();
        QVERIFY(port != 0);
        Client c(port);
        QVERIFY(c.wait_open());
        QVERIFY(!c.auth(QStringLiteral("p_distant002")).isEmpty());
        QVERIFY(c.join(QStringLiteral("perm_coral")));
        QVERIFY(c.next(QStringLiteral("game_tick")));
        const auto ack_of = [](const QJsonObject& tick) {
            return tick_data(tick).value(QLatin1StringView("ackSeq")).toInteger(-1);
        };
        QElapsedTimer waited;
        waited.start();
        // A burst of inputs: each is acknowledged a round trip later at the earliest, in order.
        for (int seq = 2; seq <= 6; ++seq) {
            c.send(obj({{QStringLiteral("action"), QStringLiteral("input")},
                        {QStringLiteral("seq"), seq},
                        {QStringLiteral("mx"), 1.0},
                        {QStringLiteral("my"), 0.0},
                        {QStringLiteral("mz"), 0.0}}));
            // Spreads the five inputs over some 25 ms, so they do not arrive as one lump.
            QTest::qWait(5);
        }
        qint64 first_ack_ms = -1;
        qint64 last_ack = 0;
        // Reads ticks until the last input, number 6, is acknowledged and gives up after 80.
        // Several inputs may be applied before one tick, so the number may skip some but must not
        // go back.
        for (int i = 0; i < 80 && last_ack < 6; ++i) {
            const auto t = c.next(QStringLiteral("game_tick"));
            QVERIFY(t);
            const qint64 ack = ack_of(*t);
            QVERIFY(ack >= last_ack);
            if (ack > 0 && first_ack_ms < 0) {
                first_ack_ms = waited.elapsed();
            }
            last_ack = ack;
        }
        QCOMPARE(last_ack, 6);
        // Each way takes at least lag - jitter, so the first acknowledgement comes after 400 ms at
        // the earliest in the steady row and after 280 ms in the jittered one.
        QVERIFY2(first_ack_ms >= 2 * (lag - jitter), qPrintable(QString::number(first_ack_ms)));
    }

    // Plays a few ticks with tracing on, then reads the file back and checks it tick by tick: a
    // line for each fish, no tick left out, times in order, and the player's own movement visible.
    void trace_has_a_line_per_fish_per_tick() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        ServerConfig config;
        config.port = 0;
        config.seed = 9;
        config.trace_path = dir.filePath(QStringLiteral("ticks.jsonl"));
        // Taken before the server exists, so it is a lower bound for the time on the first line.
        const double started = TickTrace::unix_ms_now();
        GameServer traced(config);
        // The trace is opened while the server is being built, so it is ready before listen() and
        // no tick can come too early for it.
        QVERIFY(traced.trace() && traced.trace()->active());
        const quint16 port = traced.listen();
        QVERIFY(port != 0);
        Client c(port);
        QVERIFY(c.wait_open());
        const QString me = c.auth(QStringLiteral("p_traced0001"));
        QVERIFY(c.join(QStringLiteral("perm_coral")));
        // Steers the fish along x, which the last check relies on.
        c.send(obj({{QStringLiteral("action"), QStringLiteral("input")},
                    {QStringLiteral("seq"), 2},
                    {QStringLiteral("mx"), 1.0},
                    {QStringLiteral("my"), 0.0},
                    {QStringLiteral("mz"), 0.0}}));
        for (int i = 0; i < 12; ++i) {
            QVERIFY(c.next(QStringLiteral("game_tick")));
        }
        const Room& room = *traced.rooms().find(QStringLiteral("perm_coral"));
        const auto fish_count = qsizetype(room.sim().fishes().size());

        QFile file(config.trace_path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QMap<qint64, QList<QJsonObject>> by_tick;
        // QJsonObject gives its keys in sorted order and the lists are compared as a whole, so a
        // new field has to be put in its sorted place here.
        const QStringList keys = {"alive", "bot",  "id", "room", "score",
                                  "t",     "tick", "x",  "y",    "z"};
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.isEmpty()) {
                continue;
            }
            QJsonParseError err{};
            const QJsonObject o = QJsonDocument::fromJson(line, &err).object();
            QCOMPARE(err.error, QJsonParseError::NoError);
            QCOMPARE(o.keys(), keys);
            // Only the room with someone in it steps, so only it is traced.
            QCOMPARE(o.value(QLatin1StringView("room")).toString(), room.id());
            // The map keeps the ticks sorted, so the newest one is its last key and the walk below
            // goes through them in order.
            by_tick[o.value(QLatin1StringView("tick")).toInteger()].append(o);
        }
        // The last tick may still be on its way to the disk.
        by_tick.remove(by_tick.lastKey());
        // Twelve ticks were received, but the file may lag behind them and one was just removed,
        // so eight are enough.
        QVERIFY(by_tick.size() >= 8);
        qint64 previous_tick = -1;
        double previous_t = started;
        QList<double> own_x;
        for (auto it = by_tick.cbegin(); it != by_tick.cend(); ++it) {
            // The ticks in the file must follow each other without a gap, or somebody reading the
            // trace would mistake a lost tick for a jump.
            QVERIFY(previous_tick < 0 || it.key() == previous_tick + 1);
            previous_tick = it.key();
            QCOMPARE(it.value().size(), fish_count);
            const double t = it.value().first().value(QLatin1StringView("t")).toDouble();
            QVERIFY(t >= previous_t && t <= TickTrace::unix_ms_now());
            previous_t = t;
            for (const QJsonObject& o : it.value()) {
                const bool mine = o.value(QLatin1StringView("id")).toString() == me;
                // The test's client is the only person in the room, so every other fish must be
                // marked as a bot.
                QCOMPARE(o.value(QLatin1StringView("bot")).toBool(), !mine);
                if (mine) {
                    own_x.append(o.value(QLatin1StringView("x")).toDouble());
                    QCOMPARE(o.value(QLatin1StringView("alive")).toBool(), true);
                    QVERIFY(o.value(QLatin1StringView("score")).toInteger() >= 15);
                }
            }
        }
        // One position per tick: the player's fish is on each of them exactly once.
        QCOMPARE(own_x.size(), by_tick.size());
        QVERIFY(own_x.last() > own_x.first() + 10.0);
    }

    // Two ways for a trace to fail. A file that cannot be opened stops the server at its start,
    // while a disk that fills up later costs only the trace and the game goes on.
    void trace_failures_are_reported_and_play_goes_on() {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        QProcess unopenable;
        unopenable.start(QStringLiteral(GILLWICK_SERVER_BIN),
                         {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--trace"),
                          data.filePath(QStringLiteral("no/such/folder/ticks.jsonl")),
                          QStringLiteral("--data-dir"), data.path()});
        QVERIFY(unopenable.waitForFinished(10000));
        QCOMPARE(unopenable.exitCode(), 1);
        QVERIFY(unopenable.readAllStandardError().contains("Cannot write the trace to"));

        QProcess full;
        QByteArray out;
        const quint16 port = start_server_process(
            full,
            {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--trace"),
             QStringLiteral("/dev/full"), QStringLiteral("--data-dir"), data.path()},
            &out);
        QVERIFY2(port != 0, out.constData());
        Client c(port);
        QVERIFY(c.wait_open());
        c.auth(QStringLiteral("p_fulldisk01"));
        QVERIFY(c.join(QStringLiteral("perm_coral")));
        // The disk is full from the first write on; the ticks keep coming.
        for (int i = 0; i < 30; ++i) {
            QVERIFY(c.next(QStringLiteral("game_tick")));
        }
        full.terminate();
        QVERIFY(full.waitForFinished(5000));
        QCOMPARE(full.exitCode(), 0);
        // The failure is reported once and not again for each of the ticks that follow, which
        // would flood the log.
        QCOMPARE(full.readAllStandardError().count("[Server] Trace to /dev/full stopped"), 1);
    }

    // Each row gives the command line, whether it is accepted, and the lag and jitter that must
    // come out of it. For refused rows the last two are not looked at.
    void config_flags_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("lag");
        QTest::addColumn<int>("jitter");
        QTest::newRow("defaults") << QStringList{} << true << 0 << 0;
        QTest::newRow("lag and jitter")
            << QStringList{"--fake-lag-ms", "120", "--fake-jitter-ms", "30"} << true << 120 << 30;
        // With a lag of 20 and a jitter of 30 the shortest delay would be -10 ms, so the pair is
        // refused although each number is fine by itself.
        QTest::newRow("jitter above lag")
            << QStringList{"--fake-lag-ms", "20", "--fake-jitter-ms", "30"} << false << 0 << 0;
        QTest::newRow("negative lag") << QStringList{"--fake-lag-ms", "-5"} << false << 0 << 0;
        QTest::newRow("lag not a number") << QStringList{"--fake-lag-ms", "far"} << false << 0 << 0;
        QTest::newRow("connection caps")
            << QStringList{"--max-connections", "500", "--max-connections-per-address", "20"}
            << true << 0 << 0;
        QTest::newRow("zero connections")
            << QStringList{"--max-connections", "0"} << false << 0 << 0;
        QTest::newRow("unsent budget") << QStringList{"--unsent-budget-mb", "64"} << true << 0 << 0;
        QTest::newRow("no unsent budget")
            << QStringList{"--unsent-budget-mb", "0"} << false << 0 << 0;
        QTest::newRow("threads") << QStringList{"--threads", "6"} << true << 0 << 0;
        QTest::newRow("too many threads") << QStringList{"--threads", "100000"} << false << 0 << 0;
        QTest::newRow("per-address cap not a number")
            << QStringList{"--max-connections-per-address", "many"} << false << 0 << 0;
    }
    void config_flags() {
        QFETCH(QStringList, args);
        QFETCH(bool, accepted);
        // parse() takes the list as a program gets it, with the program's name in front. The
        // positions looked up below are taken after this, so they fit the longer list.
        args.prepend(QStringLiteral("gillwick-server"));
        QString error;
        const auto config = ServerConfig::parse(args, &error);
        QCOMPARE(config.has_value(), accepted);
        // A refusal has to come with a reason, and there is no config to look at afterwards.
        if (!accepted) {
            QVERIFY(!error.isEmpty());
            return;
        }
        QFETCH(int, lag);
        QFETCH(int, jitter);
        QCOMPARE(config->fake_lag_ms, lag);
        QCOMPARE(config->fake_jitter_ms, jitter);
        // indexOf compares whole entries, so --max-connections is not mistaken for
        // --max-connections-per-address. A flag that is not there gives -1 and the default must
        // hold; otherwise the value is the entry right after the flag.
        const int cap = args.indexOf(QStringLiteral("--max-connections"));
        QCOMPARE(config->limits.max_connections,
                 cap < 0 ? ConnectionLimits{}.max_connections : args.at(cap + 1).toInt());
        const int threads = args.indexOf(QStringLiteral("--threads"));
        QCOMPARE(config->threads, threads < 0 ? 0 : args.at(threads + 1).toInt());
        const int mb = args.indexOf(QStringLiteral("--unsent-budget-mb"));
        // The flag is in MiB and the limit in bytes: 64 becomes 67,108,864. toLongLong makes the
        // product 64 bits wide, so large budgets do not overflow.
        QCOMPARE(config->limits.unsent_budget_bytes,
                 mb < 0 ? ConnectionLimits{}.unsent_budget_bytes
                        : args.at(mb + 1).toLongLong() * 1024 * 1024);
        const int per = args.indexOf(QStringLiteral("--max-connections-per-address"));
        QCOMPARE(config->limits.max_connections_per_address,
                 per < 0 ? ConnectionLimits{}.max_connections_per_address
                         : args.at(per + 1).toInt());
    }

    // Runs the real program from its command line to its exit code, which the servers built inside
    // the test do not cover.
    void executable_listens_and_stops_on_sigterm() {
        // The server keeps a database in its data folder; keep it out of the user's home.
        QTemporaryDir data;
        QVERIFY(data.isValid());
        QProcess proc;
        QByteArray out;
        const quint16 port = start_server_process(
            proc,
            {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--seed"),
             QStringLiteral("3"), QStringLiteral("--tick-rate"), QStringLiteral("30"),
             QStringLiteral("--data-dir"), data.path()},
            &out);
        // The text is checked word for word, since start_server_process() and others who start the
        // server read the port from this line.
        QVERIFY2(out.startsWith("[Server] Listening on http://127.0.0.1:"), out.constData());
        QVERIFY(port != 0);
        Client c(port);
        QVERIFY(c.wait_open());
        QCOMPARE(c.auth(QStringLiteral("p_process001")), QStringLiteral("p_process001"));
        // Invite code guesses past the limit are logged once for the address, however many.
        Client other(port);
        QVERIFY(other.wait_open());
        other.auth(QStringLiteral("p_process002"));
        // Both links go three guesses past their own limit. That makes six refusals from one
        // address, for which the log may hold just one line.
        for (int i = 0; i < RealtimeService::CODE_TRIES_PER_LINK + 3; ++i) {
            QVERIFY(c.join(QString(), QStringLiteral("Guess%1").arg(i)));
            QVERIFY(other.join(QString(), QStringLiteral("Other%1").arg(i)));
        }
        // On Unix this sends SIGTERM. The server has to shut down in order and answer 0; a process
        // killed by the signal would not end as NormalExit.
        proc.terminate();
        QVERIFY(proc.waitForFinished(5000));
        QCOMPARE(proc.exitStatus(), QProcess::NormalExit);
        QCOMPARE(proc.exitCode(), 0);
        // Read after the process has ended, so that the log is complete.
        const QByteArray log = proc.readAllStandardError();
        QCOMPARE(log.count("Too many wrong invite codes from 127.0.0.1"), 1);

        QProcess bad;
        bad.start(QStringLiteral(GILLWICK_SERVER_BIN),
                  {QStringLiteral("--tick-rate"), QStringLiteral("0")});
        QVERIFY(bad.waitForFinished(5000));
        // Bad options end with 2, while a trace file that cannot be opened ends with 1, so a
        // script can tell the two apart.
        QCOMPARE(bad.exitCode(), 2);
    }
};

// Starts the tests with a QCoreApplication: the sockets and timers need its event loop, but no
// display is needed. The moc file below has to be included here because the class with Q_OBJECT is
// declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestServerProtocol)
#include "test_server_protocol.moc"
