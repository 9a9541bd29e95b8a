#include "HostileReplies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace gw::hostile {

namespace {

QByteArray room(int i) {
    return QByteArrayLiteral(R"({"roomId":"room_)") + QByteArray::number(i) +
           QByteArrayLiteral(R"(","roomName":"Coral Party )") + QByteArray::number(i) +
           QByteArrayLiteral(R"(","currentPlayers":3,"maxPlayers":36,"botCount":12,)"
                             R"("pingMs":30,"hasInviteCode":false,"status":1})");
}

QByteArray list_of(int n, QByteArray (*item)(int)) {
    QByteArray out = "[";
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            out += ',';
        }
        out += item(i);
    }
    return out + ']';
}

QByteArray fish(const QByteArray& id, const QByteArray& name, double x, double y, qint64 score) {
    return QByteArrayLiteral(R"({"id":")") + id + QByteArrayLiteral(R"(","name":")") + name +
           QByteArrayLiteral(R"(","fishId":"goldfish","px":)") + QByteArray::number(x, 'f', 1) +
           QByteArrayLiteral(R"(,"py":)") + QByteArray::number(y, 'f', 1) +
           QByteArrayLiteral(R"(,"pz":40,"vx":12,"vy":-3,"score":)") + QByteArray::number(score) +
           QByteArrayLiteral(R"(,"hp":90,"alive":true,"bot":true})");
}

} // namespace

QByteArray HostileReplies::rooms(int n) {
    return list_of(n, room);
}

QByteArray HostileReplies::rooms_frame(int n) {
    return QByteArrayLiteral(R"({"action":"rooms_list","rooms":)") + rooms(n) + '}';
}

QByteArray HostileReplies::rooms_with_bad_counts() {
    return QByteArrayLiteral(
        R"([{"roomId":"room_bad","roomName":"Upside Reef","currentPlayers":-7,"maxPlayers":-1,)"
        R"("botCount":-140,"pingMs":-1},)"
        R"({"roomId":"room_huge","roomName":"Huge Reef","currentPlayers":9223372036854775807,)"
        R"("maxPlayers":1e300,"botCount":5e18,"pingMs":99999999},)"
        R"({},{"roomName":"No Id Reef","currentPlayers":1}])");
}

QByteArray HostileReplies::tick(const Tick& t) {
    QByteArray fishes = "[" + fish("@ME@", "Me", 0, 0, 500);
    QByteArray name = "Bot";
    if (t.name_chars > 0) {
        name = QByteArray(t.name_chars, 'W');
    }
    for (int i = 0; i < t.others; ++i) {
        // Rings around the own fish, the nearest first, so the nearest are known.
        const double r = 150.0 + 25.0 * i;
        const double a = i * 2.399963;
        fishes += ',' + fish("bot_" + QByteArray::number(i), i == 0 ? name : "Bot", r * std::cos(a),
                             r * std::sin(a), 1000 - i);
    }
    fishes += ']';
    QByteArray board = "[";
    for (int i = 0; i < t.ranked; ++i) {
        const bool me = i + 1 == t.own_rank;
        if (i > 0) {
            board += ',';
        }
        const qint64 rank = i == 0 ? t.first_rank : i + 1;
        board += QByteArrayLiteral(R"({"rank":)") + QByteArray::number(rank) +
                 QByteArrayLiteral(R"(,"id":")") +
                 (me ? QByteArray("@ME@") : "bot_" + QByteArray::number(i)) +
                 QByteArrayLiteral(R"(","name":")") + (me ? QByteArray("Me") : "Bot") +
                 QByteArrayLiteral(R"(","score":)") + QByteArray::number(100000 - i) + '}';
    }
    board += ']';
    return QByteArrayLiteral(R"({"action":"game_tick","data":{"fishes":)") + fishes +
           QByteArrayLiteral(R"(,"events":[],"leaderboard":)") + board +
           QByteArrayLiteral(R"(,"foodsFull":false,"addedFoods":[]}})");
}

QByteArray HostileReplies::notifications(int n) {
    QByteArray out = "[";
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            out += ',';
        }
        const int id = i % 10 == 9 ? i - 1 : i;
        out += QByteArrayLiteral(R"({"id":"n)") + QByteArray::number(id) +
               QByteArrayLiteral(R"(","titleEn":"Reef news )") + QByteArray::number(i) +
               QByteArrayLiteral(R"(","titleTr":"Resif haberi","messageEn":"Come and swim with )"
                                 R"(us in the coral reef today!","messageTr":"Gel!","roomId":""})");
    }
    return out + ']';
}

QByteArray HostileReplies::profile(int nick_chars, qint64 eaten) {
    return QByteArrayLiteral(R"({"nickname":")") + QByteArray(nick_chars, 'N') +
           QByteArrayLiteral(R"(","authProvider":"guest","experience":300,"level":2,)"
                             R"("totalFishEaten":)") +
           QByteArray::number(eaten) +
           QByteArrayLiteral(R"(,"highestScore":400,"matchesPlayed":3})");
}

QByteArray HostileReplies::fish_list_with_bad_counts() {
    QJsonArray list;
    list.append(QJsonObject{{QStringLiteral("fishId"), QStringLiteral("clownfish")},
                            {QStringLiteral("isFree"), true},
                            {QStringLiteral("unlockLevel"), 1},
                            {QStringLiteral("requiredAds"), 0},
                            {QStringLiteral("adsWatched"), 0}});
    list.append(QJsonObject{{QStringLiteral("fishId"), QStringLiteral("great_white")},
                            {QStringLiteral("rarity"), QStringLiteral("powerful")},
                            {QStringLiteral("isFree"), false},
                            {QStringLiteral("unlockLevel"), 26},
                            {QStringLiteral("requiredAds"), -4},
                            {QStringLiteral("adsWatched"), 0}});
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

const std::vector<HostileReplies::Row>& HostileReplies::rows() {
    static const std::vector<Row> table = {
        {QStringLiteral("rooms_2000"), QStringLiteral("a rooms list of 2,000 valid rooms")},
        {QStringLiteral("rooms_20000"), QStringLiteral("a rooms list of 20,000 (a 3 MB reply)")},
        {QStringLiteral("fish_3000"), QStringLiteral("one tick of 3,000 fish (430 KB)")},
        {QStringLiteral("long_name"), QStringLiteral("a fish name of 200,000 characters")},
        {QStringLiteral("notifications_10000"),
         QStringLiteral("10,000 notifications for a request of 15")},
        {QStringLiteral("leaderboard_7500"), QStringLiteral("7,500 leaderboard entries")},
        {QStringLiteral("counts"), QStringLiteral("negative or huge counts, an empty record")},
        {QStringLiteral("nickname_5mb"), QStringLiteral("a 5 MB nickname in a profile reply")},
    };
    return table;
}

} // namespace gw::hostile
