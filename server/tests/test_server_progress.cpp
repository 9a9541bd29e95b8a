// Progress comes from what the server's rooms recorded for an account, credited once; what a
// client reports only asks the server to settle it.
#include "server/rooms/RoomRegistry.h"

#include "HttpFixture.h"
#include "RealtimeClient.h"

#include <QJsonValue>

using namespace gw;
using namespace gw::test;

namespace {

const QString ROOM = QStringLiteral("perm_wreck");

QJsonObject claims() {
    return {{"scoreGained", 100000},
            {"killsGained", 500},
            {"bestMatchScore", 10000000},
            {"matchCompleted", true}};
}

} // namespace

class TestServerProgress : public QObject {
    Q_OBJECT

    std::unique_ptr<Fixture> _f;

    QJsonObject profile(const Fixture::Guest& me) {
        return _f->get(uid(QStringLiteral("/api/auth/profile"), me.user_id), me.token).object();
    }
    Reply report(const Fixture::Guest& me) {
        return _f->post(uid(QStringLiteral("/api/auth/progress"), me.user_id), claims(), me.token);
    }
    // Plays the account's fish in the room with this score and these kills, as the room sees it.
    sim::SimFish* play(Client& c, const Fixture::Guest& me, int score, int kills) {
        if (!c.wait_open() || c.auth(QString(), me.token).isEmpty() || !c.join(ROOM)) {
            return nullptr;
        }
        sim::SimFish* fish = _f->server->rooms().find(ROOM)->sim().find(
            AccountDirectory::player_id_for_user(me.user_id));
        if (fish != nullptr) {
            fish->score = score;
            fish->kills = kills;
            for (int i = 0; i < 3; ++i) {
                (void)c.next(QStringLiteral("game_tick"));
            }
        }
        return fish;
    }

private Q_SLOTS:
    void init() {
        _f = std::make_unique<Fixture>();
        QVERIFY(_f->start({}, {}));
    }
    void cleanup() { _f.reset(); }

    // A flood of reports from a fresh guest credits nothing it did not earn.
    void reports_alone_credit_nothing() {
        const auto me = _f->guest();
        std::vector<QNetworkReply*> replies;
        for (int i = 0; i < 30; ++i) {
            QNetworkRequest request(_f->url(uid(QStringLiteral("/api/auth/progress"), me.user_id)));
            request.setRawHeader("Content-Type", "application/json");
            request.setRawHeader("Authorization", "Bearer " + me.token.toLatin1());
            replies.push_back(
                _f->network.post(request, QJsonDocument(claims()).toJson(QJsonDocument::Compact)));
        }
        QTRY_VERIFY(std::all_of(replies.begin(), replies.end(),
                                [](QNetworkReply* r) { return r->isFinished(); }));
        for (QNetworkReply* r : replies) {
            QCOMPARE(r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
            r->deleteLater();
        }
        const QJsonObject p = profile(me);
        QCOMPARE(p["level"].toInt(), 1);
        QCOMPARE(p["experience"].toInt(), 0);
        QCOMPARE(p["highestScore"].toInt(), 0);
        QCOMPARE(p["totalFishEaten"].toInt(), 0);
        QCOMPARE(p["matchesPlayed"].toInt(), 0);
        int unlocked = 0;
        for (const QJsonValue& v :
             _f->get(uid(QStringLiteral("/api/fish"), me.user_id), me.token).array()) {
            unlocked += v.toObject()["isUnlocked"].toBool() ? 1 : 0;
        }
        QCOMPARE(unlocked, 1);
    }

    // A report settles what the room recorded: the rise of the best score and the kills,
    // once. The match's end is stored without any report.
    void progress_is_what_the_room_recorded() {
        const auto me = _f->guest();
        Client c(_f->server->port());
        QVERIFY(play(c, me, 515, 3));
        Reply r = report(me);
        QCOMPARE(r.status, 200);
        // 12 a kill and one per 25 points above the start score of 15; a food or two may have
        // come on top since.
        QCOMPARE(r.object()["experience"].toInt(), 12 * 3 + 500 / 25);
        QCOMPARE(r.object()["totalFishEaten"].toInt(), 3);
        QVERIFY(r.object()["highestScore"].toInt() >= 515);
        QCOMPARE(r.object()["matchesPlayed"].toInt(), 0);
        QCOMPARE(report(me).object()["experience"].toInt(), 12 * 3 + 500 / 25);

        c.send(obj({{QStringLiteral("action"), QStringLiteral("leave")}}));
        QTRY_COMPARE(profile(me)["matchesPlayed"].toInt(), 1);
        QCOMPARE(profile(me)["experience"].toInt(), 12 * 3 + 500 / 25);
        QCOMPARE(report(me).object()["matchesPlayed"].toInt(), 1);
    }

    // A fish resumed after a dropped link goes on with its match: what it had is not credited
    // again, and the match counts once.
    void a_resumed_match_is_credited_once() {
        const auto me = _f->guest();
        QString key;
        {
            Client first(_f->server->port());
            QVERIFY(play(first, me, 415, 0));
            for (const QJsonObject& o : first.received) {
                if (o.value(QLatin1StringView("action")).toString() ==
                    QLatin1StringView("room_joined")) {
                    key = o.value(QLatin1StringView("resumeKey")).toString();
                }
            }
            first.socket().abort();
        }
        QTRY_COMPARE(profile(me)["matchesPlayed"].toInt(), 1);
        QCOMPARE(profile(me)["experience"].toInt(), 400 / 25);
        Client again(_f->server->port());
        QVERIFY(again.wait_open());
        QVERIFY(!again.auth(QString(), me.token).isEmpty());
        again.send(rejoin_with_state(ROOM, key, 415));
        QVERIFY(again.answer_to_join());
        const auto tick = tick_where(again, [&](const QJsonObject& d) {
            return fish_in(d, AccountDirectory::player_id_for_user(me.user_id)).has_value();
        });
        QVERIFY(tick);
        QVERIFY(fish_in(*tick, AccountDirectory::player_id_for_user(me.user_id))
                    ->value(QLatin1StringView("score"))
                    .toInt() >= 415);
        again.send(obj({{QStringLiteral("action"), QStringLiteral("leave")}}));
        QVERIFY(again.next(QStringLiteral("left_room")));
        (void)again.next(QStringLiteral("rooms_list"));
        const QJsonObject settled = report(me).object();
        QVERIFY(settled["experience"].toInt() <= 400 / 25 + 1);
        QCOMPARE(settled["matchesPlayed"].toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestServerProgress)
#include "test_server_progress.moc"
