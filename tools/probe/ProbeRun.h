#pragma once

#include "network/GameTick.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace gw {

class NetworkManager;

// One headless probe session: a local guest joins a room over the realtime link, keeps its resume
// state from its own fish, steers with a slowly turning move vector and counts what it saw.
class ProbeRun : public QObject {
    Q_OBJECT

public:
    struct Options {
        QString nickname;
        bool quick_match = true;
        QString room_id;
        QString invite_code;
    };

    static constexpr double INPUT_INTERVAL_S = 1.0 / 30.0;
    static constexpr double TURN_RATE = 0.6; // radians per second of the move vector
    static constexpr double MOVE_LENGTH = 0.8;
    static constexpr qint64 FIRST_INPUT_SEQ = 2;

    ProbeRun(NetworkManager& network, Options options, QObject* parent = nullptr);

    // Makes the guest identity, opens the link and asks to join.
    void start();
    // One frame: the link's step, then input while in the room.
    void step(double dt);
    // Sends leave when in a room; afterwards the run does nothing more.
    void finish();

    bool joined() const { return _joined; }
    qint64 inputs_sent() const { return _inputs_sent; }
    qint64 events_delivered() const { return _events_delivered; }
    // The one-line JSON summary.
    QByteArray summary() const;

private:
    void _on_tick(const GameTick& tick);

    NetworkManager& _nm;
    Options _options;
    bool _joined = false;
    bool _finished = false;
    QString _room_id;
    double _since_input = 0.0;
    double _heading = 0.0;
    qint64 _next_seq = FIRST_INPUT_SEQ;
    qint64 _inputs_sent = 0;
    qint64 _events_delivered = 0;
};

} // namespace gw
