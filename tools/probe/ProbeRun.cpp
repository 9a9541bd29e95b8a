#include "ProbeRun.h"

#include "network/NetworkManager.h"

#include "core/MathUtil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>

namespace gw {

ProbeRun::ProbeRun(NetworkManager& network, Options options, QObject* parent)
    : QObject(parent)
    , _nm(network)
    , _options(std::move(options)) {
    connect(&_nm, &NetworkManager::room_joined, this,
            [this](const QString& room, const QString&, const QString&) {
                _joined = true;
                _room_id = room;
            });
    connect(&_nm, &NetworkManager::game_tick_received, this, &ProbeRun::_on_tick);
}

void ProbeRun::start() {
    _nm.load_session();
    _nm.make_local_guest_identity(_options.nickname);
    _nm.connect_websocket();
    if (_options.quick_match) {
        _nm.quick_match();
    } else {
        _nm.join_room(_options.room_id, _options.invite_code);
    }
}

void ProbeRun::step(double dt) {
    if (_finished) {
        return;
    }
    _nm.process(dt);
    if (_nm.current_room_id.isEmpty() || !_nm.is_connected_to_server()) {
        return;
    }
    _heading = wrap_angle(_heading + TURN_RATE * dt);
    _since_input += dt;
    if (_since_input < INPUT_INTERVAL_S) {
        return;
    }
    _since_input = std::fmod(_since_input, INPUT_INTERVAL_S);
    const double mx = MOVE_LENGTH * std::cos(_heading);
    const double my = MOVE_LENGTH * std::sin(_heading);
    _nm.send_input(_next_seq++, mx, my, _heading, false, 0.0);
    ++_inputs_sent;
}

void ProbeRun::_on_tick(const GameTick& tick) {
    if (tick.events) {
        _events_delivered += static_cast<qint64>(tick.events->size());
    }
    for (const FishSnapshot& f : tick.fishes) {
        // A dead fish's place and health are not a state to come back with.
        if (f.id == _nm.player_id && f.alive) {
            _nm.update_resume_state(QVector3D(static_cast<float>(f.px.value_or(0.0)),
                                              static_cast<float>(f.py.value_or(0.0)),
                                              static_cast<float>(f.pz.value_or(0.0))),
                                    f.score.value_or(15), f.hp.value_or(100.0));
            break;
        }
    }
}

void ProbeRun::finish() {
    if (_finished) {
        return;
    }
    _finished = true;
    if (!_nm.current_room_id.isEmpty()) {
        _nm.leave_room();
    }
    _nm.disconnect_websocket();
}

namespace {
QByteArray json_string(const QString& s) {
    // A one-element array gives the escaped text; the brackets are cut off.
    const QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return a.mid(1, a.size() - 2);
}
} // namespace

QByteArray ProbeRun::summary() const {
    const LinkStats& s = _nm.link_stats();
    // Written by hand to keep the documented key order.
    QByteArray out = "{\"roomId\":" + json_string(_room_id);
    out += ",\"playerId\":" + json_string(_nm.player_id);
    out += ",\"ticksReceived\":" + QByteArray::number(_nm.ticks_received());
    out += ",\"ticksDelivered\":" + QByteArray::number(_nm.ticks_delivered());
    out += ",\"eventsDelivered\":" + QByteArray::number(_events_delivered);
    out += ",\"reconnects\":" + QByteArray::number(std::max<qint64>(0, s.connections - 1));
    out += ",\"inputsSent\":" + QByteArray::number(_inputs_sent);
    out += '}';
    return out;
}

} // namespace gw
