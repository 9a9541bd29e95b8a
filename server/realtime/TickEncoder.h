#pragma once

#include <QByteArray>

namespace gw::sim {
class OceanSim;
}

namespace gw {

// The client drops frames above 512 KiB; every tick stays below this.
constexpr qsizetype MAX_TICK_FRAME_BYTES = 512 * 1024;

// Builds "game_tick" frames as JSON text. The parts every member shares (fishes, events,
// leaderboard) are written once per tick; a member sees one of two variants, with the full food
// list or with the foods added since the last tick.
class TickEncoder {
public:
    // Writes the shared parts of the sim's current tick.
    void begin(const sim::OceanSim& sim);
    // The frame with "addedFoods".
    const QByteArray& added_frame();
    // The frame with the full food list; built on first request in a tick.
    const QByteArray& full_frame();

private:
    const sim::OceanSim* _sim = nullptr;
    QByteArray _shared;
    QByteArray _added;
    QByteArray _full;
    bool _added_ready = false;
    bool _full_ready = false;
};

} // namespace gw
