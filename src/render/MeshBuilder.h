#pragma once

#include "render/Mesh.h"

#include <array>
#include <optional>
#include <vector>

namespace gw {

// One primitive baked into a merged mesh: its vertices become rotation * (scale * v) + offset.
struct MeshPart {
    const Mesh* shape = nullptr;
    QVector4D colour{1, 1, 1, 1};
    QVector3D offset;
    QVector3D rotation; // Euler radians, R = R_y * R_x * R_z
    QVector3D scale{1, 1, 1};
    std::optional<QVector2D> tag; // written to UV0 of every vertex of the part
};

// One cross-section of a loft along x: an oval whose upper and lower halves have their own radius.
struct LoftStation {
    float x = 0;
    float centre_y = 0;
    float upper_radius = 0;
    float lower_radius = 0;
    float half_width = 0;
};

namespace mesh_builder {

// Bakes the parts, in order, into one mesh with each part's colour in its vertices.
Mesh merged(const std::vector<MeshPart>& parts);

// Replaces every normal with the area-weighted mean of the normals of all faces that touch a
// vertex at the same position, so seams and poles shade smoothly.
void smooth_normals(Mesh& mesh);

// Loft along x: two rings per pair of stations (at u = 0 and 0.5, the cross-section values eased
// by (1 - cos(u pi)) / 2) plus the last station; points_per_ring points per ring starting on the
// ridge of the back; fan caps at both ends, the front cap's centre pushed forward by
// nose_offset. Smooth normals.
Mesh loft(const std::vector<LoftStation>& stations, int points_per_ring, float nose_offset);

// The shark body: 17 rings of 18 points from the tail at x -1.05 to the snout at 1.2.
const std::vector<LoftStation>& shark_body_stations();
Mesh shark_body();

// Triangles of a simple polygon by ear clipping, each counter-clockwise in the plane. Either
// winding of the input is accepted; a polygon with fewer than 3 points gives none.
std::vector<std::array<int, 3>> triangulate(const std::vector<QVector2D>& outline);

// A fin extruded from a simple polygon (counter-clockwise, y up). Thickness runs from
// base_half_t along y = 0 to tip_half_t at the largest |y|. A vertical fin is thick along z; a
// horizontal one lies in the x-z plane (outline y becomes z) and is thick along y. Vertex 2i is
// point i on the + side, 2i + 1 on the - side. Faces point outward in both variants.
Mesh extruded_fin(const std::vector<QVector2D>& outline, float base_half_t, float tip_half_t,
                  bool horizontal = false);

} // namespace mesh_builder
} // namespace gw
