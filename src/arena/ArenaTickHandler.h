#pragma once

#include "arena/TickTimeline.h"
#include "network/GameTick.h"

#include <QString>
#include <QVector3D>
#include <functional>

namespace gw {

class ArenaHud;
class ArenaServices;
class Fish3D;
class FishActorList;
class FoodBatch3D;
class OceanWorld3D;
struct MatchState;

// Applies each coalesced game tick to the arena: one actor per fish, the own fish found by id (or
// by nickname before the first match gives an id), the reconciliation of the prediction with the
// server, the tick's events with their effects, the food field, the resume state, progress
// reports and the HUD. Other fish get their snapshots stamped with the time they hold, so they
// are drawn between them.
class ArenaTickHandler {
public:
    static constexpr double NEAR_FOOD_SQ = 1024.0;
    static constexpr double NEAR_BITE_SQ = 1225.0;
    static constexpr double NEAR_KILL_SQ = 1600.0;
    static constexpr qint64 PROGRESS_STEP = 100;

    struct Parts {
        ArenaServices& services;
        ArenaHud& hud;
        MatchState& match;
        FishActorList& actors;
        FoodBatch3D& food;
        // May be null (no world yet); the field-of-view kicks then go nowhere.
        std::function<OceanWorld3D*()> world;
        // Captures or releases the pointer.
        std::function<void(bool)> set_pointer_captured;
    };

    explicit ArenaTickHandler(Parts parts);

    void on_game_tick(const GameTick& tick);
    void flush_progress(bool match_completed);
    // The growth, score and health of the own fish, as the HUD shows them.
    void refresh_own_hud();

    Fish3D* my_fish() const { return _my_fish; }

private:
    void _apply_own(Fish3D& actor, const FishSnapshot& s, const GameTick& tick, double stamp);
    void _play_events(const std::vector<TickEvent>& events);
    void _pulse_fov(double amount);
    bool _is_me(const QString& id) const;

    Parts _p;
    Fish3D* _my_fish = nullptr;
    TickTimeline _timeline;
};

} // namespace gw
