/*
 * Builds the ocean's meshes from primitives and hands out the reusable ones by key. shared looks
 * the key up in a fixed table of builder functions and passes the builder to the mesh cache, while
 * the minnow and the star are assembled here from several shapes joined into one mesh. The terrain
 * goes its own way: its mesh is made from a grid that the caller passes in, and it never enters
 * the cache.
 */
#include "ocean/OceanMeshes.h"

#include "render/MeshBuilder.h"
#include "render/MeshCache.h"
#include "render/Primitives.h"

#include <map>

namespace gw::ocean_meshes {

namespace {
QVector4D grey(float s) {
    return {s, s, s, 1};
}
} // namespace

Mesh build_minnow_mesh(bool far) {
    // The parts keep a pointer to this one ball, so it must stay alive until merged has run at the
    // end.
    const Mesh ball =
        far ? primitives::sphere(0.5f, 1.0f, 6, 4) : primitives::sphere(0.5f, 1.0f, 10, 6);
    // Each part is the same ball, stretched, turned and moved. tag lands in the x of the part's
    // tag pair: 0 for the body and fins, 1 or 2 for the small spheres near x = 0.4.
    auto part = [&](float shade, float tag, QVector3D off, QVector3D rot, QVector3D scale) {
        MeshPart p;
        p.shape = &ball;
        p.colour = grey(shade);
        p.offset = off;
        p.rotation = rot;
        p.scale = scale;
        p.tag = QVector2D(tag, 0);
        return p;
    };
    std::vector<MeshPart> parts = {
        part(1.0f, 0, {0, 0, 0}, {}, {1.28f, 0.58f, 0.44f}),
        part(0.92f, 0, {-0.74f, 0.16f, 0}, {0, 0, -0.45f}, {0.46f, 0.2f, 0.06f}),
        part(0.92f, 0, {-0.74f, -0.16f, 0}, {0, 0, 0.45f}, {0.46f, 0.2f, 0.06f}),
        part(0.88f, 0, {-0.08f, 0.3f, 0}, {0, 0, 0.35f}, {0.38f, 0.2f, 0.05f}),
    };
    // Each side adds three parts, which with the four above makes ten. s flips both the z offset
    // and the turn about y, so the two sides mirror each other across z = 0.
    for (float s : {-1.0f, 1.0f}) {
        parts.push_back(part(0.9f, 0, {0.08f, -0.06f, 0.23f * s}, {0, 0.55f * s, 0.15f},
                             {0.32f, 0.05f, 0.18f}));
        parts.push_back(part(1.0f, 1, {0.4f, 0.1f, 0.17f * s}, {}, {0.14f, 0.14f, 0.1f}));
        parts.push_back(part(1.0f, 2, {0.44f, 0.11f, 0.21f * s}, {}, {0.08f, 0.08f, 0.07f}));
    }
    return mesh_builder::merged(parts);
}

// Five capsules a fifth of a turn apart (0, 72, 144, 216 and 288 degrees) form a star that lies
// flat in the xz plane.
Mesh build_star_mesh() {
    Mesh star;
    for (int k = 0; k < 5; ++k) {
        const float a = static_cast<float>(TAU * k / 5.0);
        Mesh arm = primitives::capsule(0.28f, 1.25f, 6, 3);
        // Each matrix call multiplies on the right, so a vertex meets them in reverse: moved 0.42
        // along y, flattened in z, tipped 90 degrees about x, then turned by a about y. The tip
        // makes the flattened axis the vertical one, so scaling at another point in the chain can
        // squash the wrong direction.
        QMatrix4x4 b = euler_matrix({0, a, 0}) * euler_matrix({static_cast<float>(PI / 2), 0, 0});
        b.scale(1, 1, 0.45f);
        // The offset is less than half the 1.25 length, so the inner ends overlap in the middle
        // and leave no hole.
        b.translate(0, 0.42f, 0);
        transform_mesh(arm, b);
        star.append(arm);
    }
    star.set_colour({1, 1, 1, 1});
    return star;
}

Mesh build_terrain_mesh(const Scenery::Grid& grid) {
    Mesh m;
    m.positions = grid.positions;
    m.uv0 = grid.uv;
    m.colours.reserve(grid.colours.size());
    for (const Rgba& c : grid.colours) {
        m.colours.emplace_back(c.r, c.g, c.b, 1.0f);
    }
    // Upward placeholders give every vertex a normal; smooth_normals needs the triangles, so it
    // comes after the loop.
    m.normals.assign(m.positions.size(), QVector3D(0, 1, 0));
    // The grid lists (p00, p10, p11) and (p00, p11, p01) with fronts clockwise from above.
    for (std::size_t i = 0; i + 2 < grid.indices.size(); i += 3) {
        // The bound i + 2 < size skips an incomplete last triple and copes with an empty list,
        // where size() - 2 would wrap around.
        m.add_listed_triangle(grid.indices[i], grid.indices[i + 1], grid.indices[i + 2]);
    }
    mesh_builder::smooth_normals(m);
    return m;
}

std::shared_ptr<const Mesh> shared(const QString& key) {
    using Builder = Mesh (*)();
    // Lambdas without captures convert to the plain Builder pointer. The map holds only such
    // pointers, so setting it up builds no mesh.
    static const std::map<QString, Builder> builders = {
        {QStringLiteral("surface"),
         [] {
             return primitives::plane(660, 480, 22, 16, primitives::PlaneFacing::UpY);
         }},
        {QStringLiteral("shaft"),
         [] {
             return primitives::quad(1, 1);
         }},
        {QStringLiteral("kelp_blade"),
         [] {
             // The cuts use the constant declared beside the ripple count; fewer cuts would leave
             // fewer rows to shape each ripple.
             return primitives::plane(1.6f, 1.0f, 1, KELP_SUBDIVISIONS,
                                      primitives::PlaneFacing::FrontZ);
         }},
        {QStringLiteral("coral_spire"),
         [] {
             return primitives::truncated_cone(0.15f, 0.45f, 1, 7);
         }},
        {QStringLiteral("coral_dome"),
         [] {
             return primitives::hemisphere(1, 1, 12, 6);
         }},
        {QStringLiteral("coral_tip"),
         [] {
             return primitives::truncated_cone(0, 0.2f, 1, 6);
         }},
        {QStringLiteral("rock"),
         [] {
             return primitives::sphere(1, 2, 10, 6);
         }},
        {QStringLiteral("reef_spire"),
         [] {
             return primitives::truncated_cone(0.14f, 0.45f, 1, 7);
         }},
        {QStringLiteral("box"),
         [] {
             return primitives::box(1, 1, 1);
         }},
        {QStringLiteral("sphere"),
         [] {
             return primitives::sphere(1, 2, 16, 10);
         }},
        {QStringLiteral("mast"),
         [] {
             return primitives::truncated_cone(0.3f, 0.45f, 1, 8);
         }},
        {QStringLiteral("column"),
         [] {
             return primitives::truncated_cone(1.0f, 1.2f, 1, 10);
         }},
        {QStringLiteral("fallen_column"),
         [] {
             return primitives::truncated_cone(1.0f, 1.1f, 1, 10);
         }},
        {QStringLiteral("bowl"),
         [] {
             return primitives::open_dome(1, 1, 20, 8);
         }},
        {QStringLiteral("sail"),
         [] {
             return primitives::quad(1, 1);
         }},
        {QStringLiteral("star"),
         [] {
             return build_star_mesh();
         }},
        {QStringLiteral("turtle_shell"),
         [] {
             return primitives::hemisphere(1, 1, 12, 5);
         }},
        {QStringLiteral("turtle_part"),
         [] {
             return primitives::sphere(0.5f, 1, 10, 5);
         }},
        {QStringLiteral("jelly_bell"),
         [] {
             return primitives::hemisphere(1.8f, 1.8f, 16, 8);
         }},
        {QStringLiteral("jelly_tentacle"),
         [] {
             return primitives::truncated_cone(0.05f, 0.02f, 3.5f, 4);
         }},
        {QStringLiteral("hoop"),
         [] {
             return primitives::torus(2.95f, 3.4f, 24, 10);
         }},
        {QStringLiteral("minnow"),
         [] {
             // A default argument is not part of a function's type, so build_minnow_mesh cannot
             // serve as a Builder itself; the lambda makes the call with far left false.
             return build_minnow_mesh();
         }},
        {QStringLiteral("minnow_far"),
         [] {
             return build_minnow_mesh(true);
         }},
        {QStringLiteral("snow"),
         [] {
             return primitives::sphere(0.07f, 0.14f, 4, 2);
         }},
        {QStringLiteral("bubble"),
         [] {
             return primitives::sphere(0.25f, 0.5f, 8, 4);
         }},
    };
    // An unknown key ends here with null before the cache is touched, so it leaves no entry
    // behind.
    const auto it = builders.find(key);
    if (it == builders.end()) {
        return nullptr;
    }
    const Builder build = it->second;
    // The cache gets a function instead of a finished mesh, so a mesh that is already there need
    // not be built again.
    return MeshCache::get(QStringLiteral("ocean_") + key, [build] { return build(); });
}

} // namespace gw::ocean_meshes
