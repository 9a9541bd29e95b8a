#pragma once

#include "ocean/Scenery.h"
#include "render/Mesh.h"

#include <QString>
#include <memory>

namespace gw {

// Every mesh of the ocean, built in code from its constants. Shared meshes are built once per
// run through the mesh cache under the name "ocean_" + key.
namespace ocean_meshes {

// The kelp blade's cuts along its height, and how many ripples its edge shows over that
// height: each ripple spans more than four of the blade's rows, so the edge stays smooth.
constexpr int KELP_SUBDIVISIONS = 10;
constexpr double KELP_RIPPLE_CYCLES = 2.5;

// The minnow from ten spheres; schools far from the camera use the far detail (fewer segments
// and rings, the same parts).
Mesh build_minnow_mesh(bool far = false);
Mesh build_star_mesh();
Mesh build_terrain_mesh(const Scenery::Grid& grid);

// A shared mesh by key ("kelp_blade", "coral_spire", "rock", "hoop", "minnow", ...); null for
// an unknown key. The terrain is not shared: it belongs to one world.
std::shared_ptr<const Mesh> shared(const QString& key);

} // namespace ocean_meshes
} // namespace gw
