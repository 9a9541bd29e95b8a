#pragma once

namespace gw::sim {

class OceanSim;
struct SimFish;

// Sets a bot's steering: flee bigger fish, chase smaller ones, seek food, else wander.
void steer_bot(SimFish& bot, OceanSim& sim, double dt);

} // namespace gw::sim
