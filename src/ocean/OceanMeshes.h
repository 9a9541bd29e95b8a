#pragma once

#include "ocean/Scenery.h"
#include "render/Mesh.h"

#include <QString>
#include <memory>

namespace gw {

// Every mesh of the ocean, built in code from its constants. Shared meshes are built once per
// run through the mesh cache under the name "ocean_" + key.
namespace ocean_meshes {

Mesh build_minnow_mesh();
Mesh build_star_mesh();
Mesh build_terrain_mesh(const Scenery::Grid& grid);

// A shared mesh by key ("kelp_blade", "coral_spire", "rock", "hoop", "minnow", ...); null for
// an unknown key. The terrain is not shared: it belongs to one world.
std::shared_ptr<const Mesh> shared(const QString& key);

} // namespace ocean_meshes
} // namespace gw
