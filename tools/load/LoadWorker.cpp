#include "LoadWorker.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebSocket>
#include <cmath>

namespace gw::load {

struct LoadWorker::Client {
    QWebSocket* socket = nullptr;
    QString room;
    bool joined = false;
    qint64 seq = 1;
    qint64 ticks = 0;
    double phase = 0.0;
};

LoadWorker::LoadWorker(QUrl url, QStringList rooms, double input_hz, double open_interval_ms,
                       int first_number, const std::atomic<bool>& measuring)
    : _url(std::move(url))
    , _rooms(std::move(rooms))
    , _input_hz(input_hz)
    , _open_interval_ms(open_interval_ms)
    , _first_number(first_number)
    , _measuring(measuring) {}

LoadWorker::~LoadWorker() = default;

void LoadWorker::start() {
    _clock.start();
    _opener = new QTimer(this);
    _opener->setInterval(std::max(1, int(_open_interval_ms)));
    connect(_opener, &QTimer::timeout, this, &LoadWorker::_open_next);
    _opener->start();
    _open_next();
    if (_input_hz > 0.0) {
        _inputs = new QTimer(this);
        _inputs->setTimerType(Qt::PreciseTimer);
        _inputs->setInterval(std::max(1, int(std::lround(1000.0 / _input_hz))));
        connect(_inputs, &QTimer::timeout, this, &LoadWorker::_send_inputs);
        _inputs->start();
    }
}

void LoadWorker::stop() {
    _stopping = true;
    if (_opener) {
        _opener->stop();
    }
    if (_inputs) {
        _inputs->stop();
    }
    for (const auto& c : _clients) {
        c->socket->abort();
    }
}

std::vector<qint64> LoadWorker::joined_tick_counts() const {
    std::vector<qint64> out;
    for (const auto& c : _clients) {
        if (c->joined) {
            out.push_back(c->ticks);
        }
    }
    return out;
}

void LoadWorker::_open_next() {
    if (_clients.size() >= std::size_t(_rooms.size())) {
        _opener->stop();
        return;
    }
    const int number = _first_number + int(_clients.size());
    auto c = std::make_unique<Client>();
    c->room = _rooms.at(qsizetype(_clients.size()));
    c->phase = double(number) * 0.618;
    // The generator reads ticks only to count them: a full food list is about 0.3 MB.
    c->socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    c->socket->setMaxAllowedIncomingMessageSize(4 * 1024 * 1024);
    Client* raw = c.get();
    connect(c->socket, &QWebSocket::connected, this, [raw, number] {
        raw->socket->sendTextMessage(
            QStringLiteral(
                R"({"action":"auth","playerId":"","nickname":"Load %1","fishId":"clownfish"})")
                .arg(number));
    });
    connect(c->socket, &QWebSocket::textMessageReceived, this,
            [this, raw](const QString& text) { _on_text(*raw, text); });
    connect(c->socket, &QWebSocket::disconnected, this, [this, raw] {
        if (!_stopping) {
            ++_dropped;
            if (raw->joined) {
                raw->joined = false;
                --_joined;
            }
        }
    });
    c->socket->open(_url);
    _clients.push_back(std::move(c));
}

void LoadWorker::_on_text(Client& c, const QString& text) {
    static const QString tick = QStringLiteral(R"({"action":"game_tick")");
    if (text.startsWith(tick)) {
        if (_measuring.load(std::memory_order_relaxed)) {
            ++c.ticks;
        }
        return;
    }
    const QString action = QJsonDocument::fromJson(text.toUtf8())
                               .object()
                               .value(QLatin1StringView("action"))
                               .toString();
    if (action == QLatin1StringView("auth_ok")) {
        c.socket->sendTextMessage(QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("action"), QStringLiteral("join")},
                                      {QStringLiteral("roomId"), c.room},
                                      {QStringLiteral("fishId"), QStringLiteral("clownfish")},
                                      {QStringLiteral("inviteCode"), QString()}})
                .toJson(QJsonDocument::Compact)));
    } else if (action == QLatin1StringView("room_joined") && !c.joined) {
        c.joined = true;
        ++_joined;
    } else if (action == QLatin1StringView("join_error")) {
        ++_refused;
    }
}

void LoadWorker::_send_inputs() {
    const double t = double(_clock.elapsed()) / 1000.0;
    for (const auto& c : _clients) {
        if (!c->joined) {
            continue;
        }
        // Each fish swims a slow circle of its own, so the room's fish spread and meet.
        const double a = c->phase + t * 0.4;
        c->socket->sendTextMessage(
            QStringLiteral(
                R"({"action":"input","seq":%1,"mx":%2,"my":%3,"mz":0,"angle":%4,"boost":false,"ts":%5})")
                .arg(++c->seq)
                .arg(0.8 * std::cos(a), 0, 'f', 3)
                .arg(0.8 * std::sin(a), 0, 'f', 3)
                .arg(a, 0, 'f', 3)
                .arg(_clock.elapsed()));
    }
}

} // namespace gw::load
