/*
 * Checks the JSON frames that the `wire` functions build for realtime messages. Frames are parsed
 * back with Qt's JSON reader and compared as objects, where key order has no effect. What parsing
 * hides, such as whitespace, the leading action key, raw control bytes and the exact digits of
 * large integers, is checked on the bytes instead. Qt Test runs a `_data` slot before the slot of
 * the same name and calls the latter once per row, so column names and types must match the QFETCH
 * lines.
 */
#include "network/RealtimeMessages.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <limits>

using namespace gw;

namespace {

// An unreadable frame gives an empty object and a warning with its text, so the caller's
// comparison fails on the missing keys.
QJsonObject parsed(const QByteArray& frame) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(frame, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        qWarning("not a JSON object: %s", frame.constData());
        return {};
    }
    return doc.object();
}

QJsonObject object_of(const char* json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

class TestRealtimeEncode : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void messages_data();
    void messages();
    void strings_are_escaped_data();
    void strings_are_escaped();
    void numbers_keep_their_kind();
};

void TestRealtimeEncode::messages_data() {
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QJsonObject>("expected");
    // With no token argument the key must be left out altogether: a frame with `"token":""` would
    // not equal the expected object.
    QTest::newRow("auth without token")
        << wire::auth(u"p1"_qs, u"Ada"_qs, u"clownfish"_qs)
        << object_of(R"({"action":"auth","playerId":"p1","nickname":"Ada","fishId":"clownfish"})");
    QTest::newRow("auth with token")
        << wire::auth(u"p1"_qs, u"Ada"_qs, u"goldfish"_qs, u"t0k"_qs)
        << object_of(
               R"({"action":"auth","playerId":"p1","nickname":"Ada","fishId":"goldfish","token":"t0k"})");
    // An empty invite code, unlike a missing token, still goes out as an empty string.
    QTest::newRow("rejoin")
        << wire::rejoin(u"r1"_qs, u"megalodon"_qs, QString(), true, 240, 87.5, 1.25, -300, 42)
        << object_of(
               R"({"action":"rejoin","roomId":"r1","fishId":"megalodon","inviteCode":"","hasState":true,
                   "score":240,"hp":87.5,"px":1.25,"py":-300,"pz":42})");
    QTest::newRow("join by invite code")
        << wire::join(QString(), u"blue_tang"_qs, u"AB12"_qs)
        << object_of(R"({"action":"join","roomId":"","fishId":"blue_tang","inviteCode":"AB12"})");
    QTest::newRow("quick_match") << wire::quick_match(u"anglerfish"_qs)
                                 << object_of(R"({"action":"quick_match","fishId":"anglerfish"})");
    QTest::newRow("leave") << wire::leave() << object_of(R"({"action":"leave"})");
    QTest::newRow("respawn") << wire::respawn() << object_of(R"({"action":"respawn"})");
    QTest::newRow("eat_school") << wire::eat_school(3)
                                << object_of(R"({"action":"eat_school","count":3})");
    QTest::newRow("input") << wire::input(1234, 0.5, -0.25, 0, -3.14159, true, 987654321012)
                           << object_of(R"({"action":"input","seq":1234,"mx":0.5,"my":-0.25,"mz":0,
                         "angle":-3.14159,"boost":true,"ts":987654321012})");
    // JSON has no form for NaN or infinity, so both are expected as 0, which keeps the frame
    // parseable.
    QTest::newRow("input with no number a JSON reader can take")
        << wire::input(0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity(), 0, 0, false, 0)
        << object_of(R"({"action":"input","seq":0,"mx":0,"my":0,"mz":0,"angle":0,"boost":false,
                         "ts":0})");
}

void TestRealtimeEncode::messages() {
    QFETCH(QByteArray, frame);
    QFETCH(QJsonObject, expected);
    // The position of the action key is lost once the frame is a QJsonObject, so it is checked on
    // the raw bytes.
    QVERIFY2(frame.startsWith("{\"action\":\""), frame.constData());
    // This looks inside string values too, so a row whose nickname holds a space would fail here.
    QVERIFY2(!frame.contains(' ') && !frame.contains('\n'), frame.constData());
    QCOMPARE(parsed(frame), expected);
}

void TestRealtimeEncode::strings_are_escaped_data() {
    QTest::addColumn<QString>("nickname");
    QTest::newRow("quotes and backslashes") << u"Ali \"the\" \\fish\\"_qs;
    // Unescaped, this nickname would end at `x` and the rest would be read as a second playerId
    // key.
    QTest::newRow("json injection") << u"x\",\"playerId\":\"admin"_qs;
    QTest::newRow("control characters") << QString::fromUtf16(u"a\nb\tc\rd\u0001e\u001f\bf\fg");
    QTest::newRow("nul") << QString(QChar(0)) + u"z"_qs;
    QTest::newRow("emoji and turkish") << u"Balık 🐟🦈 ğüşöç"_qs;
    QTest::newRow("slash and del") << QString::fromUtf16(u"</script>\u007f");
}

void TestRealtimeEncode::strings_are_escaped() {
    QFETCH(QString, nickname);
    const QByteArray frame = wire::auth(u"p"_qs, nickname, u"clownfish"_qs, u"t\"k"_qs);
    for (const char c : frame) {
        // The cast matters where char is signed: the UTF-8 bytes of emoji and Turkish letters
        // would be negative and fail the comparison.
        QVERIFY2(static_cast<unsigned char>(c) >= 0x20, "raw control byte in frame");
    }
    const QJsonObject o = parsed(frame);
    QCOMPARE(o.value(u"nickname"_qs).toString(), nickname);
    QCOMPARE(o.value(u"playerId"_qs).toString(), u"p"_qs);
    QCOMPARE(o.value(u"token"_qs).toString(), u"t\"k"_qs);
    QCOMPARE(o.size(), 5);
}

void TestRealtimeEncode::numbers_keep_their_kind() {
    // Whole-number keys go out as integers without exponent or fraction, even when large.
    const QByteArray frame = wire::input(std::numeric_limits<qint64>::max(), 1e-7, 1e21, 0.1, 2,
                                         false, 1'700'000'000'123);
    // Checked as text because a double has 53 bits of precision: going through one would turn this
    // value into 9223372036854775808.
    QVERIFY2(frame.contains(R"("seq":9223372036854775807)"), frame.constData());
    QVERIFY2(frame.contains(R"("ts":1700000000123)"), frame.constData());
    const QJsonObject o = parsed(frame);
    QCOMPARE(o.value(u"mx"_qs).toDouble(), 1e-7);
    QCOMPARE(o.value(u"my"_qs).toDouble(), 1e21);
    QCOMPARE(o.value(u"mz"_qs).toDouble(), 0.1);
    QCOMPARE(o.value(u"angle"_qs).toDouble(), 2.0);
    QCOMPARE(parsed(wire::eat_school(-5)).value(u"count"_qs).toInteger(), -5);
}

QTEST_GUILESS_MAIN(TestRealtimeEncode)
#include "test_realtime_encode.moc"
