#pragma once

#include "render/Mesh.h"

namespace gw::primitives {

// Every shape is centred on its local origin unless noted, white, with outward faces.

// Horizontal radius r, vertical extent h: r 0.5, h 1 is a unit-diameter sphere.
Mesh sphere(float r, float h, int segments, int rings);
// The upper dome from a closed flat base at y = 0 up to y = h.
Mesh hemisphere(float r, float h, int segments, int rings);
// The same dome with no base, skinned on both sides (outer faces out, inner faces toward the
// axis), so it reads as a bowl from inside and out under back-face culling.
Mesh open_dome(float r, float h, int segments, int rings);
// Along y from -h/2 to +h/2; a radius of 0 makes a point and no cap at that end.
Mesh truncated_cone(float top_radius, float bottom_radius, float h, int segments);
// Along y, total height including both caps; rings are the latitude bands of each cap.
Mesh capsule(float radius, float height, int segments, int rings);
Mesh box(float sx, float sy, float sz);
// Base corners (+-w/2, -h/2), apex (0, +h/2), extruded from z = -d/2 to +d/2.
Mesh prism(float w, float h, float d);
// In the x-y plane facing +z.
Mesh quad(float width, float height);

enum class PlaneFacing { UpY, FrontZ };
// In the x-z plane facing +y (sizes along x and z), or in the x-y plane facing +z (sizes along
// x and y). Subdivisions are the cuts inside each side: n subdivisions give n + 1 cells.
Mesh plane(float size_a, float size_b, int subdivisions_a, int subdivisions_b,
           PlaneFacing facing = PlaneFacing::UpY);
// In the x-z plane around the y axis; the tube spans the radii from inner to outer.
Mesh torus(float inner_radius, float outer_radius, int rings, int ring_segments);

} // namespace gw::primitives
