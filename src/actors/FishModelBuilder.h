#pragma once

#include "core/MathUtil.h"
#include "render/Mesh.h"

#include <QMap>
#include <QString>
#include <QVector2D>
#include <QVector3D>
#include <memory>
#include <vector>

namespace gw {

// One row of the species table.
struct FishSpecies {
    Rgba base, accent, belly, fin;
    int pattern = 0;
    double len = 1.0, h = 1.0, wid = 0.72, tail = 1.0;
    bool shark = false;
    bool lure = false;
};

// The species table, keyed by species id.
extern const QMap<QString, FishSpecies> SPECIES;
// An id that is not in the table is drawn as a clownfish.
const QString& resolved_species_id(const QString& fish_id);
const FishSpecies& species_record(const QString& fish_id);

// The nodes of a model that the actor moves every frame.
enum class FishHandle { Root, Tail, Dorsal, FinLeft, FinRight, EyeLeft, EyeRight, Mouth, Jaw };

// Meshes of the shark family, built once per run and shared.
enum class SharkMesh { Body, Dorsal, SecondDorsal, Tail, Pectoral, Pelvic, Jaw, Tooth };

enum class FishShape { Sphere, Prism, Box, TruncatedCone, Capsule, Shark };

struct FishShapeSpec {
    FishShape shape = FishShape::Sphere;
    // Sphere (r, h); prism and box (x, y, z sizes); truncated cone (top r, bottom r, height);
    // capsule (radius, total height).
    double p0 = 0, p1 = 0, p2 = 0;
    int segments = 0, rings = 0;
    SharkMesh shark_mesh = SharkMesh::Body;

    bool operator==(const FishShapeSpec&) const = default;
    // A stable text naming the mesh, for sharing built meshes between parts and fish.
    QString key() const;
};

enum class FishMaterialKind { Body, Lit, Unshaded };

struct FishMaterialSpec {
    FishMaterialKind kind = FishMaterialKind::Lit;
    Rgba albedo{1, 1, 1, 1};
    double roughness = 0.5;
    Rgba emission{0, 0, 0, 1}; // already multiplied by its energy
    bool double_sided = false;

    bool operator==(const FishMaterialSpec&) const = default;
};

// albedo c, roughness 0.5, double-sided, emission c x 0.18.
FishMaterialSpec fin_material(const Rgba& c);

enum class FishPartRole { Plain, Body, Mouth };

// One mesh of the model, placed in the frame of its handle node.
struct FishPart {
    QString name;
    FishHandle handle = FishHandle::Root;
    FishPartRole role = FishPartRole::Plain;
    FishShapeSpec shape;
    FishMaterialSpec material;
    QVector3D position;
    QVector3D rotation; // Euler radians, R = Ry * Rx * Rz
    QVector3D scale{1, 1, 1};
};

// A handle node under the model root, with its resting transform.
struct FishHandleNode {
    FishHandle handle = FishHandle::Root;
    QVector3D position;
    QVector3D rotation;
    QVector3D scale{1, 1, 1};
};

struct FishBodyMaterial {
    QVector3D base_color, accent_color, belly_color;
    int pattern = 0;
    double is_shark = 0.0;
};

struct FishOutlineMaterial {
    QVector3D outline_color{0.03f, 0.05f, 0.1f};
    double is_shark = 0.0;
    double thickness = 0.068;
};

// Everything the view needs to instantiate one fish, and the numbers tests check.
struct FishModel {
    QString species_id; // after the clownfish fallback
    bool shark = false;
    bool lure = false;
    QVector3D dims; // (a, b, c): half-length, half-height, half-width
    FishBodyMaterial body;
    FishOutlineMaterial outline;
    std::vector<FishHandleNode> handles; // every handle but the root
    std::vector<FishPart> parts;
    double shield_scale = 1.0; // max(a, b) x 1.35

    bool has_handle(FishHandle h) const;
    const FishHandleNode* handle(FishHandle h) const;
    std::vector<const FishPart*> parts_named(const QString& name) const;
    const FishPart* part(const QString& name) const;
    std::vector<const FishPart*> parts_on(FishHandle h) const;
};

class FishModelBuilder {
public:
    // Model dimensions before any build.
    static constexpr QVector3D DEFAULT_DIMS{1.55f, 0.95f, 0.6f};

    static FishModel build(const QString& fish_id);
    // The model of a species, built on its first request of the run and shared by every actor.
    static std::shared_ptr<const FishModel> shared(const QString& fish_id);
    // How many models `shared` has built in this run.
    static int shared_builds();

    // Every part but the body baked into one mesh per species, drawn in one call by the parts
    // shader (shaders/fish_parts): UV0 holds the handle index (FishHandle) and the roughness,
    // negative for an unshaded part; the colour holds the albedo (a table colour); the extra
    // data holds the emission, linear. Parts stay in their handle's frame; the shader moves
    // them with the handles. Named "fish/parts/<species>" in the mesh cache.
    static QString parts_mesh_name(const QString& fish_id);
    static Mesh build_parts_mesh(const FishModel& model);

    // Outline points (x, y) of each extruded shark fin and its base / tip half-thickness.
    struct FinOutline {
        std::vector<QVector2D> points;
        double base_half_t = 0;
        double tip_half_t = 0;
        bool horizontal = false;
    };
    static const FinOutline& fin_outline(SharkMesh which);

    // The plain mesh of a part's shape, built once per run and shared (MeshCache, under the
    // shape's key, which is also the name QML asks ProceduralGeometry for).
    static std::shared_ptr<const Mesh> part_mesh(const FishShapeSpec& shape);
    // Builds the shared shark meshes on the first call of the run.
    static void _ensure_shark_meshes();
    // How many times the shark meshes have been built in this run (0 or 1).
    static int shark_mesh_builds();
    static Mesh _build_shark_body_mesh();
    static Mesh _build_extruded_fin_mesh(const std::vector<QVector2D>& outline, double base_half_t,
                                         double tip_half_t, bool horizontal = false);
    // Names of the meshes every actor shares: the shield and the three particle spheres.
    static const QString SHIELD_MESH, BUBBLE_MESH, BITE_MESH, CELEBRATION_MESH;
    static void register_shared_meshes();

private:
    static void _build_reef_parts(FishModel& m, const FishSpecies& sp, const FishMaterialSpec& fin);
    static void _build_shark_parts(FishModel& m, double a, double b, double c, double len, double h,
                                   const FishSpecies& sp, const FishMaterialSpec& fin);
};

} // namespace gw
