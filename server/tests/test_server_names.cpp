// Names players type: nicknames and room names are cleaned one way, by code point, and names
// with words a children's game refuses fall back or are refused on every path.
#include "server/NameFilter.h"
#include "server/Nickname.h"

#include "HttpFixture.h"

#include <QWebSocket>

using namespace gw;
using namespace gw::test;

namespace {

const QString FISH = QStringLiteral("\U0001F41F");

QString rooms_list_name(quint16 port, const QString& room_id) {
    QWebSocket ws;
    QString name;
    QObject::connect(&ws, &QWebSocket::textMessageReceived, [&](const QString& text) {
        const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
        for (const QJsonValue& r : o.value(QLatin1StringView("rooms")).toArray()) {
            if (r.toObject().value(QLatin1StringView("roomId")).toString() == room_id) {
                name = r.toObject().value(QLatin1StringView("roomName")).toString();
            }
        }
    });
    ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)));
    if (!QTest::qWaitFor([&] { return ws.state() == QAbstractSocket::ConnectedState; }, 5000)) {
        return {};
    }
    ws.sendTextMessage(QStringLiteral(R"({"action":"auth","playerId":"g_lister0001"})"));
    (void)QTest::qWaitFor([&] { return !name.isNull(); }, 5000);
    return name;
}

} // namespace

class TestServerNames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void names_are_cleaned_by_code_point_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bell, escape and nul")
            << QStringLiteral("Fi\u0007n\u001B[31mn") + QChar(0) << QStringLiteral("Fin[31mn");
        QTest::newRow("right-to-left override and zero-width characters")
            << QStringLiteral("\u202EDo\u200Bry\u2060") << QStringLiteral("Dory");
        QTest::newRow("line and paragraph separators")
            << QStringLiteral("Ada\u2028Lin\u2029") << QStringLiteral("AdaLin");
        QTest::newRow("tag characters")
            << QStringLiteral("Nemo\U000E0041\U000E0042") << QStringLiteral("Nemo");
        QTest::newRow("other spaces read as spaces")
            << QStringLiteral("\u3000Ali\u00A0Veli\u2003") << QStringLiteral("Ali Veli");
        QTest::newRow("blank-looking fillers alone")
            << QStringLiteral("\u3164\u3164\u2800") << QString();
        QTest::newRow("fillers between words are one space")
            << QStringLiteral("Ali \u3164\u3164 Veli") << QStringLiteral("Ali Veli");
        QTest::newRow("marks alone") << QStringLiteral("\u0301\u0302\u0303") << QString();
        QTest::newRow("a stack of marks keeps two")
            << QStringLiteral("Z") + QString(20, QChar(0x0336)) + QStringLiteral("oe")
            << QStringLiteral("Z\u0336\u0336oe");
        QTest::newRow("a letter and its accent are one letter")
            << QStringLiteral("Cafe\u0301") << QStringLiteral("Caf\u00E9");
        QTest::newRow("a lone surrogate goes")
            << QStringLiteral("Deniz") + QChar(0xD83D) << QStringLiteral("Deniz");
        QTest::newRow("Turkish letters stay")
            << QStringLiteral("  Çağrı Işıl  ") << QStringLiteral("Çağrı Işıl");
        QTest::newRow("cut by code point")
            << QString(23, u'a') + FISH + FISH << QString(23, u'a') + FISH;
    }
    void names_are_cleaned_by_code_point() {
        QFETCH(QString, raw);
        QFETCH(QString, expected);
        QCOMPARE(nickname::clean(raw), expected);
    }

    // Words the list refuses match however a name dresses them up; ordinary names that merely
    // hold the same letters pass.
    void refused_words_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        for (const char* bad : {"fuck", "F.u.c.k", "fuuuuuck", "f u c k", "xXfuckXx", "ShitHead",
                                "sh1t", "B!tch", "Orospu Cocugu", "SİKTİR", "siktir git", "amk",
                                "A.m.K", "yavşak balık", "s i k", "Big Ass"}) {
            QTest::newRow(bad) << QString::fromUtf8(bad) << true;
        }
        for (const char* good :
             {"Nemo", "Scunthorpe", "Sıkı Balık", "Class Bass", "Cuma", "Swanky", "Amina",
              "Got Milk", "Essex", "Shiitake", "Balık 1234", "Ali 2010", "Peacock"}) {
            QTest::newRow(good) << QString::fromUtf8(good) << false;
        }
    }
    void refused_words() {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        QVERIFY(NameFilter::bundled().size() > 40);
        QCOMPARE(nickname::refused(nickname::clean(name)), refused);
    }

    // Room names are cleaned as nicknames are, on the way in: the lobby over HTTP and over the
    // realtime link sees the same clean name, and a cut never leaves half a character.
    void room_names_are_cleaned() {
        Fixture f;
        QVERIFY(f.start({}, {}));
        const auto me = f.guest();
        const QString raw =
            QStringLiteral("\u0007\u001B\u202E\u200B") + QChar(0) + QString(31, u'r') + FISH + FISH;
        const Reply made =
            f.post(QStringLiteral("/api/rooms/create"), {{"roomName", raw}}, me.token);
        QCOMPARE(made.status, 200);
        const QString id = made.object()["roomId"].toString();
        const QString expected = QString(31, u'r') + FISH;
        QCOMPARE(made.object()["roomName"].toString(), expected);
        bool listed = false;
        for (const QJsonValue& v : f.get(QStringLiteral("/api/rooms")).array()) {
            if (v.toObject()["roomId"].toString() == id) {
                listed = true;
                QCOMPARE(v.toObject()["roomName"].toString(), expected);
            }
        }
        QVERIFY(listed);
        QCOMPARE(rooms_list_name(f.server->port(), id), expected);
    }

    // A refused name is never shown: sign-in falls back to a made-up name, a rename and a
    // room are refused with a message, and the realtime link uses its fallback.
    void refused_names_fall_back_on_every_path() {
        Fixture f;
        QVERIFY(f.start({}, {}));
        const Reply signed_in =
            f.post(QStringLiteral("/api/auth/guest-login"), {{"nickname", "Sh1t Face"}});
        QCOMPARE(signed_in.status, 200);
        QVERIFY(signed_in.object()["nickname"].toString().startsWith(QStringLiteral("Balik_")));
        const auto me = f.guest(QStringLiteral("Dory"));
        const Reply renamed = f.post(uid(QStringLiteral("/api/auth/set-nickname"), me.user_id),
                                     {{"nickname", "orospu"}}, me.token);
        QCOMPARE(renamed.status, 400);
        QVERIFY(!renamed.message().isEmpty());
        const Reply room =
            f.post(QStringLiteral("/api/rooms/create"), {{"roomName", "F U C K room"}}, me.token);
        QCOMPARE(room.status, 400);
        QVERIFY(!room.message().isEmpty());
        QCOMPARE(f.server->rooms().rooms().size(), std::size_t(4));

        QWebSocket ws;
        ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(f.server->port())));
        QTRY_VERIFY(ws.state() == QAbstractSocket::ConnectedState);
        ws.sendTextMessage(
            QStringLiteral(R"({"action":"auth","playerId":"g_namer0002","nickname":"amk"})"));
        ws.sendTextMessage(QStringLiteral(R"({"action":"join","roomId":"perm_coral"})"));
        const auto& sim = f.server->rooms().find(QStringLiteral("perm_coral"))->sim();
        QTRY_VERIFY(sim.find(QStringLiteral("g_namer0002")) != nullptr);
        QCOMPARE(sim.find(QStringLiteral("g_namer0002"))->name, QStringLiteral("Balık"));
    }
};

QTEST_GUILESS_MAIN(TestServerNames)
#include "test_server_names.moc"
