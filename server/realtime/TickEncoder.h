#pragma once

#include <QByteArray>
#include <QString>

namespace gw::sim {
class OceanSim;
}

namespace gw {

// The client drops frames above 512 KiB; every tick stays below this.
constexpr qsizetype MAX_TICK_FRAME_BYTES = 512 * 1024;

// Builds "game_tick" frames as JSON text. The parts every member shares (fishes, events,
// leaderboard) are written once per tick; a member sees one of two bodies, with the full food
// list or with the foods added since the last tick, behind a head of its own: the tick number
// and the last of its inputs the step applied.
class TickEncoder {
public:
    // Writes the shared parts of the sim's current tick.
    void begin(const sim::OceanSim& sim);
    // The body with "addedFoods".
    const QByteArray& added_body();
    // The body with the full food list; built on first request in a tick.
    const QByteArray& full_body();
    // One member's whole frame.
    static QString frame(qint64 tick, qint64 ack_seq, const QString& body);

private:
    const sim::OceanSim* _sim = nullptr;
    QByteArray _shared;
    QByteArray _added;
    QByteArray _full;
    bool _added_ready = false;
    bool _full_ready = false;
};

} // namespace gw
