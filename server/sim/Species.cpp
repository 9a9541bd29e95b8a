/*
 * Holds the fixed table of fish and answers lookups by scanning it from the top; a missing id is
 * not an error but resolves to the first row.
 */
#include "server/sim/Species.h"

#include <array>

namespace gw::sim {

namespace {

// Row 0 is the fallback of species(), and playable_species_or_default() names the clownfish
// outright, so moving another fish to the top makes the two disagree.
constexpr std::array<SpeciesInfo, 12> SPECIES{{
    {"clownfish", 230, 1.0, true},
    {"blue_tang", 255, 1.1, true},
    {"goldfish", 220, 1.35, true},
    {"tiger_shark", 250, 1.25, true},
    {"great_white", 265, 1.32, true},
    {"anglerfish", 270, 1.2, true},
    {"megalodon", 240, 1.5, true},
    {"butterfly_fish", 240, 1.05, false},
    {"coral_chromis", 240, 1.0, false},
    {"royal_gramma", 240, 1.05, false},
    {"crimson_snapper", 240, 1.1, false},
    {"green_wrasse", 240, 1.1, false},
}};

} // namespace

std::span<const SpeciesInfo> all_species() {
    return SPECIES;
}

const SpeciesInfo& species(const QString& id) {
    for (const SpeciesInfo& s : SPECIES) {
        if (id == QLatin1StringView(s.id)) {
            return s;
        }
    }
    return SPECIES[0];
}

QString playable_species_or_default(const QString& id) {
    const SpeciesInfo& s = species(id);
    return s.playable ? QString::fromLatin1(s.id) : QStringLiteral("clownfish");
}

} // namespace gw::sim
