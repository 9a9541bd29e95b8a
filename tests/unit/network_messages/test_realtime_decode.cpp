/*
 * Feeds raw JSON frames to the realtime decoder and checks the message that comes out. The tests
 * go from the choice of action, through the fields of the smaller messages, to the parts of a game
 * tick: fishes, foods, events and leaderboard. A frame that is not one valid JSON object ends as
 * Ignored, whereas a bad value inside a valid frame usually costs just that value, which is then
 * absent, defaulted or limited. The last test sends frames in a deliberate order, because the
 * decoder keeps a buffer and a text cache between calls.
 */
#include "network/FieldLimits.h"
#include "network/RealtimeMessages.h"

#include <QTest>
#include <limits>

using namespace gw;

// Lets a QTest data column hold a ServerAction. The macro specialises a Qt template, so it has to
// stand outside any namespace, use the qualified name and come before the first use in a column.
Q_DECLARE_METATYPE(gw::ServerAction)

namespace {

// The view does not own its bytes. Callers pass temporaries that die with the statement and read
// the message afterwards, so the message must not point back into the frame.
ServerMessage decode(QByteArrayView frame) {
    return decode_server_message(frame);
}

// Wraps the given object in a game_tick envelope, so that the tests below can write just the data
// part.
GameTick tick_of(const QByteArray& data) {
    const ServerMessage m = decode(R"({"action":"game_tick","data":)" + data + "}");
    if (m.action != ServerAction::GameTick) {
        // QVERIFY cannot be used here, since on failure it returns without a value; the warning
        // prints the fixture that was not taken as a tick.
        qWarning("tick fixture did not decode: %s", data.constData());
    }
    return m.tick;
}

} // namespace

// There is no init() or cleanup(), so whatever the decoder keeps between calls carries over from
// one test and row to the next.
class TestRealtimeDecode : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void actions_data();
    void actions();
    void identity_messages();
    void join_error_message_data();
    void join_error_message();
    void rooms_and_notifications();
    void room_records_are_bounded_data();
    void room_records_are_bounded();
    void missing_tick_keys_are_absent();
    void fish_snapshot_missing_keys_keep_previous();
    void fish_snapshot_values_and_wrong_types();
    void food_items_data();
    void food_items();
    void event_targets_data();
    void event_targets();
    void events_of_unknown_type_are_dropped();
    void leaderboard_defaults();
    void decoder_survives_reuse_across_sizes();
};

void TestRealtimeDecode::actions_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<ServerAction>("action");
    using A = ServerAction;
    QTest::newRow("auth_ok") << QByteArray(R"({"action":"auth_ok","playerId":"p"})") << A::AuthOk;
    QTest::newRow("room_joined") << QByteArray(R"({"action":"room_joined"})") << A::RoomJoined;
    QTest::newRow("join_error") << QByteArray(R"({"action":"join_error"})") << A::JoinError;
    QTest::newRow("rooms_list") << QByteArray(R"({"action":"rooms_list"})") << A::RoomsList;
    QTest::newRow("game_tick") << QByteArray(R"({"action":"game_tick","data":{}})") << A::GameTick;
    // A tick may leave data out and is then an empty tick. The rows below show that data of
    // another kind makes the whole frame Ignored instead.
    QTest::newRow("tick without data") << QByteArray(R"({"action":"game_tick"})") << A::GameTick;
    QTest::newRow("left_room") << QByteArray(R"({"action":"left_room"})") << A::LeftRoom;
    QTest::newRow("notification") << QByteArray(R"({"action":"notification","id":"n1"})")
                                  << A::Notification;
    // The action inside the nested object must not be picked up, and the real one counts although
    // it is not the first key.
    QTest::newRow("action not first")
        << QByteArray(R"({"x":[1,{"action":"no"}],"action":"left_room"})") << A::LeftRoom;

    QTest::newRow("tick data is a list")
        << QByteArray(R"({"action":"game_tick","data":[]})") << A::Ignored;
    QTest::newRow("tick data is null")
        << QByteArray(R"({"action":"game_tick","data":null})") << A::Ignored;
    QTest::newRow("unknown action") << QByteArray(R"({"action":"dance"})") << A::Ignored;
    QTest::newRow("action case differs") << QByteArray(R"({"action":"Auth_OK"})") << A::Ignored;
    QTest::newRow("no action") << QByteArray(R"({"playerId":"p"})") << A::Ignored;
    QTest::newRow("action is a number") << QByteArray(R"({"action":3})") << A::Ignored;
    // The root has to be an object; a list is refused even when it holds a valid message.
    QTest::newRow("json list") << QByteArray(R"([{"action":"left_room"}])") << A::Ignored;
    QTest::newRow("json string") << QByteArray(R"("left_room")") << A::Ignored;
    QTest::newRow("plain text") << QByteArray("hello fish") << A::Ignored;
    QTest::newRow("empty") << QByteArray() << A::Ignored;
    QTest::newRow("whitespace") << QByteArray(" \n\t ") << A::Ignored;
    // The action is complete and readable by the time the text breaks off, so this fails if a
    // decoder trusts the action before the whole frame has parsed.
    QTest::newRow("truncated") << QByteArray(R"({"action":"game_tick","data":{"fishes":[)")
                               << A::Ignored;
    QTest::newRow("trailing garbage") << QByteArray(R"({"action":"left_room"} x)") << A::Ignored;
    QTest::newRow("two objects") << QByteArray(R"({"action":"left_room"}{})") << A::Ignored;
    QTest::newRow("single quotes") << QByteArray("{'action':'left_room'}") << A::Ignored;
    QTest::newRow("trailing comma") << QByteArray(R"({"action":"left_room",})") << A::Ignored;
    // 0xC3 opens a two-byte sequence and needs a continuation byte from 0x80 to 0xBF, but 0x28 is
    // "(". The bad text sits under an unrelated key and still spoils the frame.
    QTest::newRow("not utf-8") << QByteArray("{\"action\":\"left_room\",\"x\":\"\xC3\x28\"}")
                               << A::Ignored;
    // The object is 22 bytes long, and the length of 23 takes in the NUL behind it. Without an
    // explicit length QByteArray would stop before the NUL, and the row would test a valid frame.
    QTest::newRow("nul inside") << QByteArray("{\"action\":\"left_room\"}\0", 23) << A::Ignored;
    QTest::newRow("bom") << QByteArray("\xEF\xBB\xBF{\"action\":\"left_room\"}") << A::Ignored;
    // 1e999 is above the largest double, about 1.8e308, so the parser gives up on the frame. The
    // 1e300 used for a score further down still fits and is merely limited.
    QTest::newRow("number beyond double")
        << QByteArray(R"({"action":"game_tick","data":{"fishes":[{"px":1e999}]}})") << A::Ignored;
    QTest::newRow("integer beyond 64 bits")
        << QByteArray(R"({"action":"left_room","n":123456789012345678901234567890})") << A::Ignored;
    // The brackets are balanced, so the depth of 10000 is the sole reason for refusal.
    QTest::newRow("deep nesting") << QByteArray(R"({"action":"left_room","x":)") +
                                         QByteArray(10000, '[') + QByteArray(10000, ']') + "}"
                                  << A::Ignored;
    // The padding alone is as long as the limit, so with the envelope around it the frame is over.
    // It is otherwise valid JSON with a known action.
    QByteArray big = R"({"action":"left_room","pad":")";
    big += QByteArray(MAX_FRAME_BYTES, 'a');
    big += "\"}";
    QTest::newRow("over the frame limit") << big << A::Ignored;
}

void TestRealtimeDecode::actions() {
    QFETCH(QByteArray, frame);
    QFETCH(ServerAction, action);
    QCOMPARE(decode(frame).action, action);
}

void TestRealtimeDecode::identity_messages() {
    ServerMessage m = decode(R"({"action":"auth_ok","playerId":"abc"})");
    QCOMPARE(m.player_id, std::optional<QString>(u"abc"_qs));

    m = decode(R"({"action":"auth_ok"})");
    QCOMPARE(m.action, ServerAction::AuthOk);
    // A missing id is an absent optional, not an empty string, so the receiver can tell "not sent"
    // from a new value.
    QVERIFY(!m.player_id);

    // A numeric id becomes its text; a null is not an id and must not wipe the current one.
    QCOMPARE(decode(R"({"action":"auth_ok","playerId":42})").player_id,
             std::optional<QString>(u"42"_qs));
    QVERIFY(!decode(R"({"action":"auth_ok","playerId":null})").player_id);

    m = decode(R"({"action":"room_joined","roomId":"r1","playerId":"p1","fishId":"goldfish"})");
    QCOMPARE(m.room_id, u"r1"_qs);
    QCOMPARE(m.player_id, std::optional<QString>(u"p1"_qs));
    QCOMPARE(m.fish_id, std::optional<QString>(u"goldfish"_qs));

    m = decode(R"({"action":"room_joined"})");
    // The room id is a plain string and becomes empty when missing, unlike the player and fish
    // ids, which become absent.
    QCOMPARE(m.room_id, QString());
    QVERIFY(!m.player_id);
    QVERIFY(!m.fish_id);
}

void TestRealtimeDecode::join_error_message_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("message");
    // The decoder supplies this sentence itself when the server sends no usable message, so it
    // must match to the letter.
    const QString fallback = u"Odaya katılım sağlanamadı."_qs;
    QTest::newRow("given") << QByteArray(R"({"action":"join_error","message":"Oda dolu"})")
                           << u"Oda dolu"_qs;
    // In the raw literal the backslashes belong to the JSON, so the decoder sees an escaped letter
    // and escaped quotes and has to turn them into plain characters.
    QTest::newRow("escaped") << QByteArray(R"({"action":"join_error","message":"\u00e7\"q\""})")
                             << u"ç\"q\""_qs;
    QTest::newRow("missing") << QByteArray(R"({"action":"join_error"})") << fallback;
    // A number is not turned into text here, unlike a numeric playerId, which is.
    QTest::newRow("not text") << QByteArray(R"({"action":"join_error","message":7})") << fallback;
}

void TestRealtimeDecode::join_error_message() {
    QFETCH(QByteArray, frame);
    QFETCH(QString, message);
    const ServerMessage m = decode(frame);
    QCOMPARE(m.action, ServerAction::JoinError);
    QCOMPARE(m.message, message);
}

void TestRealtimeDecode::room_records_are_bounded_data() {
    QTest::addColumn<QByteArray>("rooms");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value"); // of the first room; an invalid one: the key is gone
    // The player count is held to the room's own capacity, so 50 of 12 becomes 12.
    QTest::newRow("more players than room")
        << QByteArray(R"([{"roomId":"a","currentPlayers":50,"maxPlayers":12}])") << QStringList{"a"}
        << "currentPlayers" << QVariant(12);
    // With no maxPlayers given, 36 serves as the ceiling: 50 becomes 36.
    QTest::newRow("capacity missing: the card's 36")
        << QByteArray(R"([{"roomId":"a","currentPlayers":50}])") << QStringList{"a"}
        << "currentPlayers" << QVariant(36);
    QTest::newRow("a fraction is cut toward zero")
        << QByteArray(R"([{"roomId":"a","pingMs":-0.9}])") << QStringList{"a"} << "pingMs"
        << QVariant(0);
    // A count of the wrong kind is passed on unchanged, while a name of the wrong kind, two rows
    // down, is removed from the record.
    QTest::newRow("a count of another kind stays for the card's default")
        << QByteArray(R"([{"roomId":"a","botCount":"many"}])") << QStringList{"a"} << "botCount"
        << QVariant(QStringLiteral("many"));
    QTest::newRow("a long name is cut")
        << QByteArray(R"([{"roomId":"a","roomName":")" + QByteArray(100, 'r') + R"("}])")
        << QStringList{"a"} << "roomName" << QVariant(QString(40, QLatin1Char('r')));
    QTest::newRow("a name that is no text is dropped")
        << QByteArray(R"([{"roomId":"a","roomName":7}])") << QStringList{"a"} << "roomName"
        << QVariant();
    // Of five entries two ids survive. The empty and the numeric id are dropped, "RoomId" is
    // accepted and stored as "roomId", the second "b" is a repeat, and "c" remains.
    QTest::newRow("ids: empty, a number, repeated, capitalised")
        << QByteArray(
               R"([{"roomId":""},{"roomId":5},{"RoomId":"b"},{"roomId":"b"},{"roomId":"c"}])")
        << QStringList{"b", "c"} << "roomId" << QVariant(QStringLiteral("b"));
}

void TestRealtimeDecode::room_records_are_bounded() {
    QFETCH(QByteArray, rooms);
    QFETCH(QStringList, ids);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    const ServerMessage m = decode(R"({"action":"rooms_list","rooms":)" + rooms + "}");
    QStringList got;
    // Collects the ids in list order, so the comparison covers which records were dropped as well
    // as the order of the rest.
    for (const QVariant& r : m.rooms) {
        got << r.toMap().value(u"roomId"_qs).toString();
    }
    QCOMPARE(got, ids);
    const QVariantMap first = m.rooms.value(0).toMap();
    // An invalid expected value means the key itself must be gone; a key with a null value would
    // fail here.
    if (!value.isValid()) {
        QVERIFY(!first.contains(key));
    } else if (value.typeId() == QMetaType::Int) {
        QCOMPARE(first.value(key).toLongLong(), value.toLongLong());
    } else {
        QCOMPARE(first.value(key), value);
    }
}

void TestRealtimeDecode::rooms_and_notifications() {
    ServerMessage m = decode(R"({"action":"rooms_list","rooms":[
        {"roomId":"r1","roomName":"Reef","players":3,"maxPlayers":10.5,"private":false,
         "tags":["a"]},
        "not a room", 5,
        {"RoomId":"r2","owner":null}]})");
    QCOMPARE(m.action, ServerAction::RoomsList);
    // The text and the number in the list are skipped, leaving the two objects.
    QCOMPARE(m.rooms.size(), 2);
    const QVariantMap r1 = m.rooms.at(0).toMap();
    QCOMPARE(r1.value(u"roomName"_qs).toString(), u"Reef"_qs);
    QCOMPARE(r1.value(u"players"_qs).toLongLong(), 3);
    QCOMPARE(r1.value(u"maxPlayers"_qs).toLongLong(), 10); // cut toward zero
    QCOMPARE(m.rooms.at(1).toMap().value(u"roomId"_qs).toString(), u"r2"_qs);
    QCOMPARE(r1.value(u"private"_qs).toBool(), false);
    // Keys the decoder has no rule for, such as this one, are carried along with their nested
    // values.
    QCOMPARE(r1.value(u"tags"_qs).toList(), QVariantList{u"a"_qs});
    QVERIFY(m.rooms.at(1).toMap().value(u"owner"_qs).isNull());

    // An empty, a missing and a wrongly typed list all give a rooms list with no rooms. That
    // differs from a tick, where data of the wrong kind turns the frame into Ignored.
    for (const char* frame : {R"({"action":"rooms_list","rooms":[]})", R"({"action":"rooms_list"})",
                              R"({"action":"rooms_list","rooms":{"id":"r1"}})"}) {
        m = decode(frame);
        QCOMPARE(m.action, ServerAction::RoomsList);
        QVERIFY2(m.rooms.isEmpty(), frame);
    }

    m = decode(R"({"action":"notification","id":"n1","title":"Hi","data":{"roomId":"r9"}})");
    QCOMPARE(m.action, ServerAction::Notification);
    // The notification map holds the whole frame, its action included, and nested objects become
    // nested maps.
    QCOMPARE(m.notification.value(u"action"_qs).toString(), u"notification"_qs);
    QCOMPARE(m.notification.value(u"id"_qs).toString(), u"n1"_qs);
    QCOMPARE(m.notification.value(u"data"_qs).toMap().value(u"roomId"_qs).toString(), u"r9"_qs);
}

void TestRealtimeDecode::missing_tick_keys_are_absent() {
    const GameTick empty = tick_of("{}");
    QCOMPARE(empty, GameTick{});
    // Spelled out beside the comparison above, because these absences are what separates "nothing
    // sent" from an empty list.
    QVERIFY(!empty.events && !empty.foods_full && !empty.foods && !empty.added_foods);

    // Present but empty lists are not the same as missing keys.
    const GameTick lists = tick_of(R"({"events":[],"foods":[],"addedFoods":[],"foodsFull":false})");
    QVERIFY(lists.events && lists.events->empty());
    QVERIFY(lists.foods && lists.foods->empty());
    QVERIFY(lists.added_foods && lists.added_foods->empty());
    QCOMPARE(lists.foods_full, std::optional<bool>(false));

    // Keys of the wrong kind count as missing.
    const GameTick wrong = tick_of(
        R"({"fishes":{},"events":"x","foods":{"id":1},"addedFoods":3,"foodsFull":1,"leaderboard":null,"tick":"9","ackSeq":[]})");
    // No conversion is attempted: the text "9" is not a tick number, and 1 is not a true
    // foodsFull.
    QCOMPARE(wrong, GameTick{});

    // The acknowledgement: the server's step and the last input it applied, 0 before any.
    const GameTick acked = tick_of(R"({"tick":1204,"ackSeq":0})");
    QCOMPARE(acked.tick, std::optional<qint64>(1204));
    QCOMPARE(acked.ack_seq, std::optional<qint64>(0));
    QVERIFY(!empty.tick && !empty.ack_seq);

    // A list without the flag counts as complete, and a false flag withdraws that. The flag alone
    // is not enough, as there is no list to apply.
    QVERIFY(tick_of(R"({"foods":[]})").applies_full_food_list());
    QVERIFY(!tick_of(R"({"foods":[],"foodsFull":false})").applies_full_food_list());
    QVERIFY(!tick_of(R"({"foodsFull":true})").applies_full_food_list());
}

void TestRealtimeDecode::fish_snapshot_missing_keys_keep_previous() {
    const GameTick t = tick_of(R"({"fishes":[{}, 7, {"id":"b"}]})");
    QCOMPARE(t.fishes.size(), size_t(2)); // the non-object entry is skipped
    const FishSnapshot& f = t.fishes.front();
    QCOMPARE(f, FishSnapshot{});
    // These fields can be absent, which lets a receiver keep the value it had before instead of
    // jumping to zero.
    QVERIFY(!f.name && !f.fish_id && !f.px && !f.py && !f.pz && !f.score && !f.hp && !f.max_hp);
    QCOMPARE(f.id, QString());
    // From here on the fields are plain values with defaults, so a snapshot without them cannot be
    // told from one that sent exactly these values.
    QCOMPARE(f.facing, 1.0);
    QCOMPARE(f.scale, 1.0);
    QVERIFY(f.alive);
    QVERIFY(!f.boost && !f.bot && !f.invulnerable);
}

void TestRealtimeDecode::fish_snapshot_values_and_wrong_types() {
    const GameTick t = tick_of(R"({"fishes":[
        {"id":"p1","name":"Nemo \ud83d\udc20","fishId":"blue_tang","px":1.5,"py":-2,"pz":30,
         "vx":0.25,"vy":-1,"vz":2,"facing":-0.0,"scale":1.75,"score":41.9,"hp":55.5,"maxHp":120,
         "alive":false,"respawnTimer":2.5,"boost":true,"bot":true,"invulnerable":true},
        {"id":1234,"name":5,"fishId":null,"px":"1","score":-3.7,"hp":"x","alive":0,"boost":1,
         "facing":-2},
        {"id":12.5,"score":1e300}]})");
    QCOMPARE(t.fishes.size(), size_t(3));
    const FishSnapshot& a = t.fishes[0];
    QCOMPARE(a.id, u"p1"_qs);
    QCOMPARE(a.name, std::optional<QString>(u"Nemo 🐠"_qs));
    QCOMPARE(a.fish_id, std::optional<QString>(u"blue_tang"_qs));
    QCOMPARE(a.px, std::optional<double>(1.5));
    QCOMPARE(a.py, std::optional<double>(-2.0));
    QCOMPARE(a.pz, std::optional<double>(30.0));
    QCOMPARE(a.vx, 0.25);
    QCOMPARE(a.vy, -1.0);
    QCOMPARE(a.vz, 2.0);
    QCOMPARE(a.scale, 1.75);
    // The score is cut, not rounded: 41.9 becomes 41.
    QCOMPARE(a.score, std::optional<qint64>(41));
    QCOMPARE(a.hp, std::optional<double>(55.5));
    QCOMPARE(a.max_hp, std::optional<double>(120.0));
    QVERIFY(!a.alive);
    QCOMPARE(a.respawn_timer, 2.5);
    QVERIFY(a.boost && a.bot && a.invulnerable);

    const FishSnapshot& b = t.fishes[1];
    QCOMPARE(b.id, u"1234"_qs);
    // Each of these was sent with the wrong kind: a number as name, null as fish id, text as px
    // and hp. They count as absent, even the "1" that could be read as a number.
    QVERIFY(!b.name && !b.fish_id && !b.px && !b.hp);
    QCOMPARE(b.score, std::optional<qint64>(0)); // a score is never below 0
    // The frame says 0, which is not a JSON boolean, so the default of true stands. In the same
    // way a boost of 1 stays false.
    QVERIFY(b.alive);
    QVERIFY(!b.boost);
    QCOMPARE(b.facing, -2.0);

    // A numeric id keeps its fraction when it becomes text, unlike a food id, which is an integer
    // and is cut.
    QCOMPARE(t.fishes[2].id, u"12.5"_qs);
    // 1e300 is a valid double, so the frame survives and the score is held to the upper limit.
    QCOMPARE(t.fishes[2].score, std::optional<qint64>(FieldLimits::MAX_COUNT));
}

void TestRealtimeDecode::food_items_data() {
    QTest::addColumn<QByteArray>("food");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<qint64>("type");
    QTest::addColumn<qint64>("val");
    QTest::addColumn<double>("px");
    const qint64 max = std::numeric_limits<qint64>::max();
    QTest::newRow("all keys") << QByteArray(R"({"id":9,"type":2,"px":1.5,"py":2,"pz":3,"val":5})")
                              << qint64(9) << qint64(2) << qint64(5) << 1.5;
    // An empty object is still a food: everything is 0 except val, which defaults to 1.
    QTest::newRow("defaults") << QByteArray("{}") << qint64(0) << qint64(0) << qint64(1) << 0.0;
    // Text made of digits is read as a decimal number, so the leading zeros vanish and "0017" is
    // 17.
    QTest::newRow("digit string id")
        << QByteArray(R"({"id":"0017"})") << qint64(17) << qint64(0) << qint64(1) << 0.0;
    QTest::newRow("fractions cut") << QByteArray(R"({"id":17.9,"type":-1.5,"val":2.99})")
                                   << qint64(17) << qint64(-1) << qint64(2) << 0.0;
    // The text has to be a number as a whole; "17a" gives 0, not the 17 it starts with. A px sent
    // as text is not converted either.
    QTest::newRow("text that is no id")
        << QByteArray(R"({"id":"17a","px":"1"})") << qint64(0) << qint64(0) << qint64(1) << 0.0;
    QTest::newRow("signed text") << QByteArray(R"({"id":"-4"})") << qint64(0) << qint64(0)
                                 << qint64(1) << 0.0;
    // Text that does not fit gives 0, while a JSON number that does not fit is held to the
    // maximum, as the unsigned row below shows.
    QTest::newRow("text beyond 64 bits") << QByteArray(R"({"id":"99999999999999999999"})")
                                         << qint64(0) << qint64(0) << qint64(1) << 0.0;
    QTest::newRow("largest text id")
        << QByteArray(R"({"id":"9223372036854775807"})") << max << qint64(0) << qint64(1) << 0.0;
    QTest::newRow("unsigned 64-bit number")
        << QByteArray(R"({"id":18446744073709551615})") << max << qint64(0) << qint64(1) << 0.0;
    QTest::newRow("negative zero")
        << QByteArray(R"({"id":-0,"px":-0.0})") << qint64(0) << qint64(0) << qint64(1) << 0.0;
}

void TestRealtimeDecode::food_items() {
    QFETCH(QByteArray, food);
    QFETCH(qint64, id);
    QFETCH(qint64, type);
    QFETCH(qint64, val);
    QFETCH(double, px);
    // The same item is sent under both keys, which must decode it identically.
    for (const char* key : {"foods", "addedFoods"}) {
        const GameTick t = tick_of("{\"" + QByteArray(key) + "\":[" + food + "]}");
        const auto& list = qstrcmp(key, "foods") == 0 ? t.foods : t.added_foods;
        // Checked first because front() on an empty list is undefined.
        QVERIFY(list && list->size() == 1);
        const FoodItem& f = list->front();
        QCOMPARE(f.id, id);
        QCOMPARE(f.type, type);
        QCOMPARE(f.val, val);
        QCOMPARE(f.px, px);
    }
}

// A target is kept in two forms: its text, which can name a fish, and a food id when it can be
// read as a number.
void TestRealtimeDecode::event_targets_data() {
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("has_food_id");
    QTest::addColumn<qint64>("food_id");
    QTest::newRow("text 17") << QByteArray(R"("17")") << u"17"_qs << true << qint64(17);
    QTest::newRow("number 17") << QByteArray("17") << u"17"_qs << true << qint64(17);
    QTest::newRow("number 17.0") << QByteArray("17.0") << u"17"_qs << true << qint64(17);
    // Cut like food ids themselves, so the event names the food that {"id":17.9} became.
    QTest::newRow("number 17.9") << QByteArray("17.9") << u"17.9"_qs << true << qint64(17);
    QTest::newRow("number -5") << QByteArray("-5") << u"-5"_qs << true << qint64(-5);
    // The lowest qint64 must pass unchanged, which rules out negating or taking the absolute value
    // on the way.
    QTest::newRow("lowest int64") << QByteArray("-9223372036854775808")
                                  << u"-9223372036854775808"_qs << true
                                  << std::numeric_limits<qint64>::min();
    // Beyond 63 bits the text stays exact while the food id holds to the top.
    QTest::newRow("highest uint64")
        << QByteArray("18446744073709551615") << u"18446744073709551615"_qs << true
        << std::numeric_limits<qint64>::max();
    // A fish id does not start or end as a number, so there is text but no food id.
    QTest::newRow("fish id") << QByteArray(R"("bot_3")") << u"bot_3"_qs << false << qint64(0);
    // QString treats null and empty as equal, so QString() matches an empty text as well as an
    // unset one.
    QTest::newRow("empty text") << QByteArray(R"("")") << QString() << false << qint64(0);
    QTest::newRow("null") << QByteArray("null") << QString() << false << qint64(0);
    QTest::newRow("object") << QByteArray("{}") << QString() << false << qint64(0);
}

void TestRealtimeDecode::event_targets() {
    QFETCH(QByteArray, target);
    QFETCH(QString, text);
    QFETCH(bool, has_food_id);
    QFETCH(qint64, food_id);
    const GameTick t =
        tick_of(R"({"events":[{"type":"eat_food","source":7,"target":)" + target + "}]}");
    QVERIFY(t.events && t.events->size() == 1);
    const TickEvent& ev = t.events->front();
    QCOMPARE(ev.type, TickEventType::EatFood);
    QCOMPARE(ev.source, u"7"_qs);
    QCOMPARE(ev.target, text);
    // Presence is checked separately, because value_or(0) alone could not tell a missing id from
    // food number 0.
    QCOMPARE(ev.target_food_id.has_value(), has_food_id);
    QCOMPARE(ev.target_food_id.value_or(0), food_id);
    // The event carries no msg, so this is the default text.
    QCOMPARE(ev.msg, u"+1"_qs);
}

void TestRealtimeDecode::events_of_unknown_type_are_dropped() {
    const GameTick t = tick_of(R"({"events":[
        {"type":"bite_damage","source":"a","target":"b"},
        {"type":"explode","source":"a"},
        {"source":"a","target":"b"},
        {"type":5},
        "eat_food",
        {"type":"eat_fish","source":"a","target":"b","msg":"+5"},
        {"type":"eat_food","target":3,"msg":9}]})");
    QVERIFY(t.events);
    // Three of seven entries remain, in their original order. Dropped are an unknown type, a
    // missing type, a numeric type and an entry that is no object.
    QCOMPARE(t.events->size(), size_t(3));
    QCOMPARE(t.events->at(0).type, TickEventType::BiteDamage);
    QCOMPARE(t.events->at(0).target, u"b"_qs);
    QCOMPARE(t.events->at(1).type, TickEventType::EatFish);
    QCOMPARE(t.events->at(1).msg, u"+5"_qs);
    QCOMPARE(t.events->at(2).type, TickEventType::EatFood);
    // The number 9 is not accepted as a message, so the default applies just as for a missing one.
    QCOMPARE(t.events->at(2).msg, u"+1"_qs);
    QCOMPARE(t.events->at(2).source, QString());
}

void TestRealtimeDecode::leaderboard_defaults() {
    const GameTick t = tick_of(R"({"leaderboard":[
        {"id":"p1","name":"Ada","score":120.9,"rank":1},
        {},
        null,
        {"id":77,"rank":"x","name":false}]})");
    // The null entry is skipped, leaving three.
    QCOMPARE(t.leaderboard.size(), size_t(3));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(t.leaderboard[0], (LeaderboardEntry{1, u"p1"_qs, u"Ada"_qs, 120}));
    QCOMPARE(t.leaderboard[1], (LeaderboardEntry{2, QString(), u"USER"_qs, 0}));
    // A missing or unusable rank is filled in from the position among the entries kept: this one
    // is fourth in the frame but gets 3, since the null before it does not count.
    QCOMPARE(t.leaderboard[2], (LeaderboardEntry{3, u"77"_qs, u"USER"_qs, 0}));
}

void TestRealtimeDecode::decoder_survives_reuse_across_sizes() {
    // The padded buffer is reused: a short frame after a long one must not see the old bytes.
    QByteArray foods;
    for (int i = 0; i < 5000; ++i) {
        foods += (i ? "," : "") + QByteArray(R"({"id":)") + QByteArray::number(i) + "}";
    }
    QCOMPARE(tick_of(R"({"foods":[)" + foods + "]}").foods->size(), size_t(5000));
    QCOMPARE(decode(R"({"action":"left_room"})").action, ServerAction::LeftRoom);
    // The missing brace is the point: the frame before it was the same text with the brace, so a
    // decoder reading one stale byte would find it complete and return LeftRoom.
    QCOMPARE(decode(R"({"action":"left_room")").action, ServerAction::Ignored);
    // Repeated ids are shared through a bounded cache: overflowing it must not mix them up.
    QByteArray fishes;
    // 6000 different ids stand beside seven names that keep repeating, n0 to n6, so fish 8 is
    // called "n1". This mixes texts that are evicted with texts that are found again.
    for (int i = 0; i < 6000; ++i) {
        fishes += (i ? "," : "") + QByteArray(R"({"id":"f)") + QByteArray::number(i) +
                  R"(","name":"n)" + QByteArray::number(i % 7) + "\"}";
    }
    // The first round fills the cache and the second reads with it already overfull; both must
    // give the same fishes.
    for (int round = 0; round < 2; ++round) {
        const GameTick t = tick_of(R"({"fishes":[)" + fishes + "]}");
        QCOMPARE(t.fishes.size(), size_t(6000));
        for (int i = 0; i < 6000; ++i) {
            QCOMPARE(t.fishes[size_t(i)].id, u"f"_qs + QString::number(i));
            QCOMPARE(t.fishes[size_t(i)].name,
                     std::optional<QString>(u"n"_qs + QString::number(i % 7)));
        }
    }
    // Cached (up to 48 bytes) and uncached lengths, texts of one length that differ in their last
    // byte, and an escaped text, each read twice so that the second read comes from the cache.
    // Species ids carry them: names are cut shorter than the cache's longest text.
    const QList<QByteArray> names = {"",
                                     QByteArray(47, 'a') + "b",
                                     QByteArray(47, 'a') + "c",
                                     QByteArray(48, 'a') + "b",
                                     R"(Bal\u0131k)", // escaped in JSON
                                     "x"};
    QByteArray named;
    for (const QByteArray& n : names) {
        named += (named.isEmpty() ? "" : ",") + QByteArray(R"({"fishId":")") + n + "\"}";
    }
    for (int round = 0; round < 2; ++round) {
        const GameTick t = tick_of(R"({"fishes":[)" + named + "]}");
        QCOMPARE(t.fishes.size(), size_t(names.size()));
        for (qsizetype i = 0; i < names.size(); ++i) {
            // The fifth fixture holds the escape sequence as written in JSON, so its decoded form
            // has to be spelled out. The others decode to themselves, and the empty one must come
            // back as a present, empty text, not as absent. The padded ones are 48, 48 and 49
            // bytes long, on both sides of the cache's length limit.
            const QString expected = i == 4 ? u"Balık"_qs : QString::fromLatin1(names[i]);
            QCOMPARE(t.fishes[size_t(i)].fish_id, std::optional<QString>(expected));
        }
    }
    const QByteArray prefix = R"({"action":"auth_ok","playerId":"abcdef"})";
    // The view ends after {"action": while the rest of a valid frame lies directly behind it in
    // memory, so reading past the given length would show up as AuthOk.
    QCOMPARE(decode(QByteArrayView(prefix).first(10)).action, ServerAction::Ignored);
    // Cached texts outlive the slots that held them and the filling of their bounded store: a
    // tick kept from before a flood of new strings still reads the same, and so do the new ones.
    const GameTick kept = tick_of(R"({"fishes":[{"id":"keep-me","name":"Balık"}]})");
    // Six frames of 2000 ids make 12000 new texts, numbered 0 to 11999 without repeats. At 31 to
    // 35 bytes they are short enough to be cached.
    for (int frame = 0; frame < 6; ++frame) {
        QByteArray flood;
        for (int i = 0; i < 2000; ++i) {
            flood += (i ? "," : "") + QByteArray(R"({"id":")") + QByteArray(30, 'q') +
                     QByteArray::number(frame * 2000 + i) + "\"}";
        }
        const GameTick t = tick_of(R"({"fishes":[)" + flood + "]}");
        QCOMPARE(t.fishes.size(), size_t(2000));
        QCOMPARE(t.fishes.back().id, QString(30, u'q') + QString::number(frame * 2000 + 1999));
    }
    // Compared after the flood, so it fails if the kept tick refers to storage that has since been
    // reused.
    QCOMPARE(kept.fishes.front().id, u"keep-me"_qs);
    QCOMPARE(kept.fishes.front().name, std::optional<QString>(u"Balık"_qs));
}

QTEST_GUILESS_MAIN(TestRealtimeDecode)
#include "test_realtime_decode.moc"
