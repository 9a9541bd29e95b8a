#pragma once

#include <QString>
#include <span>

namespace gw::sim {

struct SpeciesInfo {
    const char* id;
    // Game units per second at size factor 1 without boost; the client predicts with the same.
    double speed;
    // How fast the size factor grows with score.
    double growth;
    // Catalogue fish a player may choose; the others swim only as bots.
    bool playable;
};

// The twelve model ids, playable ones first.
std::span<const SpeciesInfo> all_species();
// The record of an id; unknown ids swim as the clownfish.
const SpeciesInfo& species(const QString& id);
// A player's choice if it is a catalogue fish, else "clownfish".
QString playable_species_or_default(const QString& id);

} // namespace gw::sim
