/*
 * Turns a species id into a FishModel, a plain description of handles, parts and materials, and
 * supplies the meshes that the description names. The id first passes through the species table,
 * whose row gives the proportions and colours; build then lets either the reef or the shark
 * routine append handles and parts, and fetches a mesh for each part. Meshes live in MeshCache
 * under a text key, so equal shapes share one mesh across parts and species. The shared entry
 * point adds a per-species model map and a single baked mesh of the parts other than the body.
 * Throughout, +x points to the nose, +y up, and the side sign -1 means left.
 */
#include "actors/FishModelBuilder.h"

#include "render/ColourSpace.h"
#include "render/MeshBuilder.h"
#include "render/MeshCache.h"
#include "render/Primitives.h"

#include <QHash>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace gw {

namespace {

// Raised only by FishModelBuilder::shared; a direct call to build leaves it alone.
int shared_model_builds = 0;

constexpr Rgba rgb(float r, float g, float b) {
    return Rgba{r, g, b, 1.0f};
}

// Both row helpers fill FishSpecies by position, so their argument order has to follow the field
// order of the struct, which ends with tail, shark, lure.
FishSpecies reef(Rgba base, Rgba accent, Rgba belly, Rgba fin, int pattern, double len, double h,
                 double wid, double tail, bool lure = false) {
    return FishSpecies{base, accent, belly, fin, pattern, len, h, wid, tail, false, lure};
}

FishSpecies shark(Rgba base, Rgba accent, Rgba belly, Rgba fin, int pattern, double len, double h,
                  double wid, double tail) {
    return FishSpecies{base, accent, belly, fin, pattern, len, h, wid, tail, true, false};
}

// Kept as a named object because resolved_species_id returns a reference to it. The same text must
// stay a key of SPECIES, since species_record looks it up without checking for a miss.
const QString CLOWNFISH = QStringLiteral("clownfish");

QVector3D v3(double x, double y, double z) {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

// The second number is the total height, not a second radius, so a round ball needs h = 2r, as in
// sphere(e, 2 * e). Any other ratio gives a squashed or stretched one.
FishShapeSpec sphere(double r, double h, int segments, int rings) {
    return FishShapeSpec{FishShape::Sphere, r, h, 0, segments, rings, SharkMesh::Body};
}

// The sizes stay zero: a shark shape is identified by its SharkMesh value alone, and the size
// comes from the scale of the part.
FishShapeSpec shark_mesh(SharkMesh which) {
    FishShapeSpec s;
    s.shape = FishShape::Shark;
    s.shark_mesh = which;
    return s;
}

FishMaterialSpec lit(const Rgba& albedo, double roughness, const Rgba& emission = rgb(0, 0, 0),
                     bool double_sided = false) {
    return FishMaterialSpec{FishMaterialKind::Lit, albedo, roughness, emission, double_sided};
}

FishMaterialSpec unshaded(const Rgba& colour) {
    FishMaterialSpec m;
    m.kind = FishMaterialKind::Unshaded;
    m.albedo = colour;
    return m;
}

// Alpha is reset to 1 rather than scaled. Results are not clamped, so an emission may exceed 1:
// the lure glow (1.0, 0.92, 0.35) times 3.5 gives (3.5, 3.22, 1.225).
Rgba scaled(const Rgba& c, double k) {
    return rgb(static_cast<float>(c.r * k), static_cast<float>(c.g * k),
               static_cast<float>(c.b * k));
}

// Role comes last here although it is third in FishPart, because few parts need one. Parts keep
// the order of these calls, and FishModel::part depends on that order when several parts share a
// name.
void add_part(FishModel& m, const QString& name, FishHandle handle, const FishShapeSpec& shape,
              const FishMaterialSpec& material, QVector3D position, QVector3D rotation = {},
              QVector3D scale = {1, 1, 1}, FishPartRole role = FishPartRole::Plain) {
    m.parts.push_back(FishPart{name, handle, role, shape, material, position, rotation, scale});
}

} // namespace

const QMap<QString, FishSpecies> SPECIES = {
    {QStringLiteral("clownfish"),
     reef(rgb(1.0f, 0.3f, 0.02f), rgb(1, 1, 1), rgb(1.0f, 0.62f, 0.14f), rgb(1.0f, 0.42f, 0.04f), 0,
          1.0, 1.0, 0.72, 1.0)},
    {QStringLiteral("blue_tang"),
     reef(rgb(0.05f, 0.44f, 1.0f), rgb(0.03f, 0.05f, 0.3f), rgb(0.1f, 0.74f, 1.0f),
          rgb(1.0f, 0.9f, 0.06f), 1, 0.95, 1.2, 0.62, 1.1)},
    {QStringLiteral("goldfish"),
     reef(rgb(1.0f, 0.48f, 0.04f), rgb(0.95f, 0.12f, 0.18f), rgb(1.0f, 0.92f, 0.72f),
          rgb(1.0f, 0.64f, 0.08f), 2, 0.9, 1.1, 0.78, 1.5)},
    {QStringLiteral("butterfly_fish"),
     reef(rgb(1.0f, 0.86f, 0.06f), rgb(0.06f, 0.07f, 0.12f), rgb(1.0f, 0.96f, 0.7f),
          rgb(1.0f, 0.72f, 0.08f), 7, 0.88, 1.24, 0.56, 1.05)},
    {QStringLiteral("coral_chromis"),
     reef(rgb(0.04f, 0.76f, 0.82f), rgb(0.32f, 1.0f, 0.86f), rgb(0.62f, 0.98f, 1.0f),
          rgb(0.12f, 0.92f, 0.88f), 8, 0.86, 0.98, 0.64, 1.18)},
    {QStringLiteral("royal_gramma"),
     reef(rgb(0.56f, 0.1f, 0.86f), rgb(1.0f, 0.78f, 0.06f), rgb(0.88f, 0.52f, 0.96f),
          rgb(1.0f, 0.68f, 0.1f), 9, 0.92, 0.96, 0.66, 1.08)},
    {QStringLiteral("crimson_snapper"),
     reef(rgb(0.96f, 0.16f, 0.34f), rgb(1.0f, 0.88f, 0.62f), rgb(1.0f, 0.72f, 0.58f),
          rgb(1.0f, 0.36f, 0.42f), 10, 1.04, 1.02, 0.7, 1.1)},
    {QStringLiteral("green_wrasse"),
     reef(rgb(0.18f, 0.82f, 0.28f), rgb(0.1f, 0.76f, 0.96f), rgb(0.7f, 0.98f, 0.64f),
          rgb(0.24f, 0.94f, 0.58f), 11, 1.02, 0.94, 0.66, 1.12)},
    {QStringLiteral("tiger_shark"),
     shark(rgb(0.2f, 0.42f, 0.5f), rgb(0.06f, 0.11f, 0.18f), rgb(0.95f, 0.97f, 0.99f),
           rgb(0.16f, 0.36f, 0.44f), 6, 1.62, 0.78, 0.72, 1.0)},
    {QStringLiteral("great_white"),
     shark(rgb(0.28f, 0.38f, 0.48f), rgb(0.07f, 0.11f, 0.16f), rgb(0.97f, 0.98f, 1.0f),
           rgb(0.24f, 0.33f, 0.43f), 5, 1.72, 0.86, 0.8, 1.15)},
    {QStringLiteral("anglerfish"),
     reef(rgb(0.36f, 0.12f, 0.58f), rgb(0.12f, 0.96f, 0.92f), rgb(0.56f, 0.24f, 0.74f),
          rgb(0.78f, 0.16f, 0.68f), 4, 0.9, 1.2, 0.88, 1.0, true)},
    {QStringLiteral("megalodon"),
     shark(rgb(0.22f, 0.22f, 0.34f), rgb(0.86f, 0.18f, 0.22f), rgb(0.9f, 0.93f, 0.96f),
           rgb(0.32f, 0.16f, 0.24f), 3, 1.85, 0.94, 0.88, 1.1)},
};

// The result refers to a key of the constant table or to CLOWNFISH, never to the argument, so it
// stays valid after a temporary fish_id is gone.
const QString& resolved_species_id(const QString& fish_id) {
    const auto it = SPECIES.constFind(fish_id);
    return it == SPECIES.constEnd() ? CLOWNFISH : it.key();
}

const FishSpecies& species_record(const QString& fish_id) {
    // No end check is needed, because the resolved id is either a key just found in the table or
    // the clownfish row.
    return SPECIES.find(resolved_species_id(fish_id)).value();
}

// Two specs with the same key share one cached mesh, so every field that affects the geometry has
// to be in the text. The cheek, sphere(0.14, 0.28, 8, 4), becomes "fish/sphere/0.14,0.28,0,8,4",
// and the shark body becomes "fish/shark/0".
QString FishShapeSpec::key() const {
    // Indexed by the FishShape value, so the entries must keep the order of that enum.
    static const char* const names[] = {"sphere", "prism", "box", "cone", "capsule", "shark"};
    switch (shape) {
    case FishShape::Shark:
        return QStringLiteral("fish/shark/%1").arg(static_cast<int>(shark_mesh));
    default:
        // Nine significant digits are enough to tell any two float values apart, and the sizes are
        // narrowed to float when the mesh is built.
        return QStringLiteral("fish/%1/%2,%3,%4,%5,%6")
            .arg(QLatin1String(names[static_cast<int>(shape)]))
            .arg(p0, 0, 'g', 9)
            .arg(p1, 0, 'g', 9)
            .arg(p2, 0, 'g', 9)
            .arg(segments)
            .arg(rings);
    }
}

// The weak glow keeps the fin's own hue: the clownfish fin (1.0, 0.42, 0.04) emits (0.18, 0.0756,
// 0.0072).
FishMaterialSpec fin_material(const Rgba& c) {
    return lit(c, 0.5, scaled(c, 0.18), true);
}

bool FishModel::has_handle(FishHandle h) const {
    return handle(h) != nullptr;
}

// Root is never stored in the list, so asking for it gives null, and has_handle reports false for
// it. The pointer refers into the vector and is good only while the model lives and its handles
// are not changed.
const FishHandleNode* FishModel::handle(FishHandle h) const {
    for (const auto& n : handles) {
        if (n.handle == h) {
            return &n;
        }
    }
    return nullptr;
}

// Matches come back in build order, so for paired parts the left one precedes the right. The
// pointers refer into the parts vector and do not outlive it.
std::vector<const FishPart*> FishModel::parts_named(const QString& name) const {
    std::vector<const FishPart*> out;
    for (const auto& p : parts) {
        if (p.name == name) {
            out.push_back(&p);
        }
    }
    return out;
}

// With a repeated name this is the first part added: "eyeball" gives the left eye. Null means that
// the species has no such part, as with "jaw" on a reef fish.
const FishPart* FishModel::part(const QString& name) const {
    const auto all = parts_named(name);
    return all.empty() ? nullptr : all.front();
}

// Unlike handle(), this accepts Root and then returns the parts that are fixed to the model
// itself.
std::vector<const FishPart*> FishModel::parts_on(FishHandle h) const {
    std::vector<const FishPart*> out;
    for (const auto& p : parts) {
        if (p.handle == h) {
            out.push_back(&p);
        }
    }
    return out;
}

FishModel FishModelBuilder::build(const QString& fish_id) {
    FishModel m;
    m.species_id = resolved_species_id(fish_id);
    const FishSpecies& sp = species_record(fish_id);
    // Half-extents of the body. The great white has len 1.72, h 0.86 and wid 0.8, which gives a =
    // 2.666, b = 0.817 and c = 0.8.
    const double a = 1.55 * sp.len;
    const double b = 0.95 * sp.h;
    const double c = sp.wid;
    // Must be set before the parts are built, because _build_reef_parts reads its a, b and c back
    // from here.
    m.dims = v3(a, b, c);
    m.shark = sp.shark;
    m.lure = sp.lure;

    const double is_shark = sp.shark ? 1.0 : 0.0;
    m.body = FishBodyMaterial{sp.base.rgb(), sp.accent.rgb(), sp.belly.rgb(), sp.pattern, is_shark};
    m.outline.is_shark = is_shark;
    m.outline.thickness = sp.shark ? 0.042 : 0.068;

    const FishMaterialSpec fin = fin_material(sp.fin);
    if (sp.shark) {
        _build_shark_parts(m, a, b, c, sp.len, sp.h, sp, fin);
    } else {
        _build_reef_parts(m, sp, fin);
    }
    // Follows the longer half-extent so that the shield encloses the fish lengthwise. For the
    // megalodon a = 2.8675 is larger than b = 0.893, giving about 3.87.
    m.shield_scale = std::max(a, b) * 1.35;
    // The returned meshes are dropped on purpose: the call is made so that MeshCache knows each
    // shape's key before a view asks for it by name.
    for (const FishPart& p : m.parts) {
        part_mesh(p.shape);
    }
    return m;
}

std::shared_ptr<const FishModel> FishModelBuilder::shared(const QString& fish_id) {
    static QHash<QString, std::shared_ptr<const FishModel>> models;
    // Resolving first makes all unknown ids share the clownfish entry instead of adding a model
    // for each misspelling.
    const QString& id = resolved_species_id(fish_id);
    auto it = models.constFind(id);
    if (it == models.constEnd()) {
        ++shared_model_builds;
        auto model = std::make_shared<const FishModel>(build(id));
        // The parts mesh is requested before the model is handed out, so its name is already in
        // the cache when an actor uses it. The lambda holds its own shared pointer, which keeps
        // the model alive for as long as the lambda exists.
        MeshCache::get(parts_mesh_name(id), [model] { return build_parts_mesh(*model); });
        it = models.insert(id, model);
    }
    return *it;
}

int FishModelBuilder::shared_builds() {
    return shared_model_builds;
}

// The name uses the resolved id, so an unknown fish asks for "fish/parts/clownfish", the same name
// under which shared requests the mesh.
QString FishModelBuilder::parts_mesh_name(const QString& fish_id) {
    return QStringLiteral("fish/parts/") + resolved_species_id(fish_id);
}

Mesh FishModelBuilder::build_parts_mesh(const FishModel& model) {
    Mesh out;
    for (const FishPart& p : model.parts) {
        // The body has a material kind of its own with pattern colours, which the per-vertex
        // values below cannot carry, so it is left to be drawn separately.
        if (p.role == FishPartRole::Body) {
            continue;
        }
        const auto shape = part_mesh(p.shape);
        if (!shape) {
            continue;
        }
        // The cached mesh is shared and constant, so the transform and the vertex data go into a
        // copy.
        Mesh piece = *shape;
        QMatrix4x4 m;
        // The matrix is position times rotation times scale, so a vertex is scaled first, then
        // turned, then moved. The handle's own resting transform is left out on purpose; baking it
        // in would apply it twice once the handle moves the part.
        m.translate(p.position);
        m *= euler_matrix(p.rotation);
        m.scale(p.scale);
        transform_mesh(piece, m);
        const Rgba& a = p.material.albedo;
        piece.set_colour({a.r, a.g, a.b, 1.0f});
        const bool unshaded = p.material.kind == FishMaterialKind::Unshaded;
        // Real roughness is never negative, which leaves -1 free to mark an unshaded part.
        const float rough = unshaded ? -1.0f : static_cast<float>(p.material.roughness);
        // Every vertex of a piece gets the same pair: the left eyeball, handle 5 with roughness
        // 0.15, stores (5, 0.15). Reordering FishHandle therefore changes the baked data, and its
        // reader has to follow. Sizing by positions keeps one entry per vertex.
        piece.uv0.assign(piece.positions.size(),
                         QVector2D(static_cast<float>(static_cast<int>(p.handle)), rough));
        piece.extra.assign(piece.positions.size(),
                           colour_space::to_linear(p.material.emission.rgb()));
        out.append(piece);
    }
    return out;
}

void FishModelBuilder::_build_reef_parts(FishModel& m, const FishSpecies& sp,
                                         const FishMaterialSpec& fin) {
    const double a = m.dims.x(), b = m.dims.y(), c = m.dims.z();
    FishMaterialSpec body_mat;
    body_mat.kind = FishMaterialKind::Body;

    // A ball of radius 1 scaled by the half-extents becomes an ellipsoid reaching exactly a, b and
    // c from the centre. The handle positions below are fractions of these same numbers, so they
    // keep their place on the body in every species.
    add_part(m, QStringLiteral("body"), FishHandle::Root, sphere(1, 2, 28, 16), body_mat, {}, {},
             v3(a, b, c), FishPartRole::Body);

    m.handles.push_back({FishHandle::Tail, v3(-0.85 * a, 0, 0), {}, {1, 1, 1}});
    m.handles.push_back({FishHandle::Dorsal, v3(-0.1 * a, 0.85 * b, 0), {}, {1, 1, 1}});
    // The prism is 0.75 h tall and is lifted by half of that, 0.375 h, less 0.1. The two factors
    // belong together: changing the height alone would lift the fin off the back or sink it.
    add_part(
        m, QStringLiteral("dorsal_fin"), FishHandle::Dorsal,
        FishShapeSpec{FishShape::Prism, 1.3 * sp.len, 0.75 * sp.h, 0.16, 0, 0, SharkMesh::Body},
        fin, v3(0, 0.375 * sp.h - 0.1, 0), v3(0, 0, 0.3));

    // The mouth part sits exactly on its handle, so moving or scaling the handle acts about the
    // centre of the mouth. Its size is in the shape here, and the handle rests at scale 1.
    m.handles.push_back({FishHandle::Mouth, v3(0.97 * a, -0.18 * b, 0), {}, {1, 1, 1}});
    add_part(m, QStringLiteral("mouth"), FishHandle::Mouth,
             FishShapeSpec{FishShape::Box, 0.28, 0.05, 0.5 * c, 0, 0, SharkMesh::Body},
             lit(rgb(0.25f, 0.04f, 0.05f), 0.5), {}, {}, {1, 1, 1}, FishPartRole::Mouth);

    // Tail lobes: each lobe pivot turns about z, so the lobe's place in the tail node is the
    // pivot's rotation applied to its offset.
    const double tl = 0.95 * sp.len * sp.tail;
    // Lobe length and height both grow with the tail factor. The goldfish, with len 0.9, h 1.1 and
    // tail 1.5, gets tl = 1.2825 and tw = 0.594.
    const double tw = 0.36 * sp.h * sp.tail;
    const FishMaterialSpec rim = fin_material(darken(sp.fin, 0.22));
    for (int s : {-1, 1}) {
        const double angle = 0.42 * s;
        // Since x is negative, a positive angle puts the lobe below the axis. For the clownfish, x
        // = -0.5225 and angle 0.42 give about (-0.477, -0.213, 0), so s = 1 is the lower lobe.
        const auto about_z = [angle](double x) {
            return v3(x * std::cos(angle), x * std::sin(angle), 0);
        };
        add_part(m, QStringLiteral("tail_lobe"), FishHandle::Tail, sphere(0.5, 1, 14, 8), fin,
                 about_z(-0.55 * tl), v3(0, 0, angle), v3(1.1 * tl, 1.35 * tw, 0.08));
        // The rim is thinner than the lobe and lies mostly inside it. It shows at the tip because
        // it sits further back: the lobe ends at 0.55 + 0.55 = 1.10 tl and the rim at 0.62 + 0.51
        // = 1.13 tl.
        add_part(m, QStringLiteral("tail_rim"), FishHandle::Tail, sphere(0.5, 1, 14, 8), rim,
                 about_z(-0.62 * tl), v3(0, 0, angle), v3(1.02 * tl, 1.1 * tw, 0.05));
    }

    for (int s : {-1, 1}) {
        const FishHandle h = s < 0 ? FishHandle::FinLeft : FishHandle::FinRight;
        // Side position and yaw both change sign with s, which makes the two handles mirror
        // images. The fin itself is a flattened ball with the same offset on both sides and needs
        // no sign.
        m.handles.push_back(
            {h, v3(0.25 * a, -0.12 * b, 0.78 * c * s), v3(0, 0.95 * s, 0), {1, 1, 1}});
        add_part(m, QStringLiteral("pectoral_fin"), h, sphere(0.5, 1, 14, 8), fin,
                 v3(-0.35 * sp.len, 0, 0), {}, v3(0.95 * sp.len, 0.07, 0.48 * sp.h));
    }

    // A fixed radius, not scaled by the species, so every reef fish has eyes of the same size and
    // they all share the same three meshes.
    const double e = 0.28;
    for (int s : {-1, 1}) {
        const FishHandle h = s < 0 ? FishHandle::EyeLeft : FishHandle::EyeRight;
        m.handles.push_back({h, v3(0.62 * a, 0.28 * b, 0.78 * c * s), {}, {1, 1, 1}});
        add_part(m, QStringLiteral("eyeball"), h, sphere(e, 2 * e, 14, 8), lit(rgb(1, 1, 1), 0.15),
                 {});
        // The pupil's centre lies about 0.58 e from the eye's centre and its radius is 0.58 e, so
        // it reaches 1.16 e and stands out of the eyeball. Only the sideways offset changes sign,
        // so both eyes look forward.
        add_part(m, QStringLiteral("pupil"), h, sphere(0.58 * e, 2 * 0.58 * e, 12, 6),
                 lit(rgb(0.02f, 0.02f, 0.05f), 0.1), v3(0.35 * e, 0.12 * e, 0.45 * e * s));
        // The highlight only just breaks the surface of the pupil: its centre is about 0.385 e
        // from the pupil's, and with radius 0.2 e it reaches 0.585 e against 0.58 e. A slightly
        // smaller one would vanish inside.
        add_part(m, QStringLiteral("highlight"), h, sphere(0.2 * e, 2 * 0.2 * e, 8, 4),
                 unshaded(rgb(1, 1, 1)), v3(0.5 * e, 0.35 * e, 0.72 * e * s));
    }

    for (int s : {-1, 1}) {
        // Cheeks hang on the root, so they stay still while the eyes and mouth move.
        add_part(m, QStringLiteral("cheek"), FishHandle::Root, sphere(0.14, 0.28, 8, 4),
                 lit(rgb(1.0f, 0.48f, 0.62f), 0.55, scaled(rgb(1.0f, 0.45f, 0.6f), 0.2)),
                 v3(0.56 * a, -0.08 * b, 0.86 * c * s), {}, v3(1.2, 0.7, 0.45));
    }

    if (sp.lure) {
        // Turning by -1.15 radians about z leans the stalk forward, towards the bulb beyond the
        // nose. Both are root parts, so the two positions have to be adjusted together.
        add_part(m, QStringLiteral("lure_stalk"), FishHandle::Root,
                 FishShapeSpec{FishShape::TruncatedCone, 0.04, 0.06, 1.5, 6, 0, SharkMesh::Body},
                 lit(rgb(0.18f, 0.12f, 0.09f), 0.5), v3(0.88 * a, 0.55 * b, 0), v3(0, 0, -1.15));
        const Rgba glow = rgb(1.0f, 0.92f, 0.35f);
        // An emission of 3.5 times the colour makes the bulb far brighter than its lit surface,
        // unlike the 0.18 used for fins.
        add_part(m, QStringLiteral("lure_bulb"), FishHandle::Root, sphere(0.28, 0.56, 14, 8),
                 lit(glow, 0.5, scaled(glow, 3.5)), v3(1.25 * a, 0.72 * b, 0));
    }
}

void FishModelBuilder::_build_shark_parts(FishModel& m, double a, double b, double c, double len,
                                          double h, const FishSpecies& sp,
                                          const FishMaterialSpec& fin) {
    _ensure_shark_meshes();
    FishMaterialSpec body_mat;
    body_mat.kind = FishMaterialKind::Body;
    add_part(m, QStringLiteral("body"), FishHandle::Root, shark_mesh(SharkMesh::Body), body_mat, {},
             {}, v3(a, b, c), FishPartRole::Body);

    const FishMaterialSpec dark = fin_material(darken(sp.fin, 0.24));

    m.handles.push_back({FishHandle::Tail, v3(-0.98 * a, 0.03 * b, 0), {}, {1, 1, 1}});
    // Upright fins scale with length in x and height in y but keep 1 in z, the thickness
    // direction, so a larger shark does not get thicker fins.
    add_part(m, QStringLiteral("tail_fin"), FishHandle::Tail, shark_mesh(SharkMesh::Tail), fin, {},
             {}, v3(1.18 * len, 1.08 * h, 1));

    m.handles.push_back({FishHandle::Dorsal, v3(0.06 * a, 0.72 * b, 0), {}, {1, 1, 1}});
    add_part(m, QStringLiteral("dorsal_fin"), FishHandle::Dorsal, shark_mesh(SharkMesh::Dorsal),
             fin, {}, {}, v3(1.05 * len, 1.15 * h, 1));

    add_part(m, QStringLiteral("second_dorsal"), FishHandle::Root,
             shark_mesh(SharkMesh::SecondDorsal), dark, v3(-0.58 * a, 0.34 * b, 0), {},
             v3(len, h, 1));
    // Half a turn about x points the second dorsal mesh downwards, so the anal fin needs no mesh
    // of its own.
    add_part(m, QStringLiteral("anal_fin"), FishHandle::Root, shark_mesh(SharkMesh::SecondDorsal),
             dark, v3(-0.62 * a, -0.22 * b, 0), v3(M_PI, 0, 0), v3(0.75 * len, 0.75 * h, 1));

    for (int s : {-1, 1}) {
        const FishHandle hd = s < 0 ? FishHandle::FinLeft : FishHandle::FinRight;
        m.handles.push_back(
            {hd, v3(0.24 * a, -0.34 * b, 0.62 * c * s), v3(0.22 * s, 0, 0), {1, 1, 1}});
        // A negative z scale mirrors the right fin into the left one.
        add_part(m, QStringLiteral("pectoral_fin"), hd, shark_mesh(SharkMesh::Pectoral), fin, {},
                 {}, v3(1.02 * len, 1, 0.85 * c * s));
        add_part(m, QStringLiteral("pelvic_fin"), FishHandle::Root, shark_mesh(SharkMesh::Pelvic),
                 dark, v3(-0.3 * a, -0.44 * b, 0.3 * c * s), v3(0.35 * s, 0, 0),
                 v3(len, 1, 0.78 * c * s));
    }

    FishMaterialSpec eyeball, iris;
    // Eye colours are chosen by resolved species id, not by a table column. A shark added to the
    // table gets the dark eyes of the last branch unless it is named here; only the megalodon's
    // eyes glow.
    if (m.species_id == QLatin1String("megalodon")) {
        eyeball = lit(rgb(0.98f, 0.32f, 0.08f), 0.5, scaled(rgb(1.0f, 0.25f, 0.05f), 1.4));
        iris = lit(rgb(0.02f, 0.02f, 0.04f), 0.5);
    } else if (m.species_id == QLatin1String("tiger_shark")) {
        eyeball = lit(rgb(0.88f, 0.74f, 0.24f), 0.2);
        iris = lit(rgb(0.02f, 0.02f, 0.05f), 0.5);
    } else {
        eyeball = lit(rgb(0.04f, 0.05f, 0.08f), 0.08);
        iris = lit(rgb(0.01f, 0.01f, 0.02f), 0.5);
    }
    // Shark eyes follow the height factor, unlike the fixed reef eyes: the great white's radius is
    // 0.135 * 0.86, about 0.116.
    const double e = 0.135 * h;
    for (int s : {-1, 1}) {
        const FishHandle hd = s < 0 ? FishHandle::EyeLeft : FishHandle::EyeRight;
        m.handles.push_back({hd, v3(0.68 * a, 0.24 * b, 0.58 * c * s), {}, {1, 1, 1}});
        add_part(m, QStringLiteral("eyeball"), hd, sphere(e, 2 * e, 12, 8), eyeball, {});
        add_part(m, QStringLiteral("iris"), hd, sphere(0.56 * e, 2 * 0.56 * e, 10, 6), iris,
                 v3(0.28 * e, 0, 0.46 * e * s));
        add_part(m, QStringLiteral("highlight"), hd, sphere(0.22 * e, 2 * 0.22 * e, 8, 4),
                 unshaded(rgb(1, 1, 1)), v3(0.42 * e, 0.34 * e, 0.78 * e * s));
    }

    for (int s : {-1, 1}) {
        // The brow shares the eye's x and z and sits 0.06 b higher. Hanging on the root, it stays
        // put when the eye handle moves.
        add_part(m, QStringLiteral("brow"), FishHandle::Root,
                 FishShapeSpec{FishShape::Capsule, 0.045, 0.42, 0, 8, 0, SharkMesh::Body}, dark,
                 v3(0.68 * a, 0.3 * b, 0.58 * c * s), v3(0, 0.18 * s, M_PI / 2 - 0.25));
        add_part(m, QStringLiteral("nostril"), FishHandle::Root, sphere(0.032, 0.064, 6, 4),
                 lit(rgb(0.05f, 0.07f, 0.1f), 0.5), v3(0.96 * a, 0.07 * b, 0.19 * c * s), {},
                 v3(1.5, 0.7, 0.9));
    }

    // Here the size of the mouth is the resting scale of the handle, while the part is a plain
    // ball of diameter 1. Code that animates this handle must multiply the resting scale, not
    // replace it, or the mouth loses its shape.
    m.handles.push_back(
        {FishHandle::Mouth, v3(0.66 * a, -0.15 * b, 0), {}, v3(0.46 * len, 0.16 * h, 0.66 * c)});
    add_part(m, QStringLiteral("mouth"), FishHandle::Mouth, sphere(0.5, 1, 12, 6),
             lit(rgb(0.28f, 0.04f, 0.06f), 0.4), {}, {}, {1, 1, 1}, FishPartRole::Mouth);

    const FishMaterialSpec tooth = lit(rgb(0.98f, 0.99f, 1.0f), 0.2, rgb(0, 0, 0), true);
    // Seven teeth follow an arc round the snout. The middle one, t = 0, sits at x = 0.84 a and y =
    // -0.12 b; the outer ones, t = 1.02 either way, fall back to about 0.716 a and 0.29 c
    // sideways. The turn by M_PI points them down.
    for (int k = -3; k <= 3; ++k) {
        const double t = 0.34 * k;
        add_part(m, QStringLiteral("upper_tooth"), FishHandle::Root, shark_mesh(SharkMesh::Tooth),
                 tooth,
                 v3(a * (0.58 + 0.26 * std::cos(t)), -b * (0.16 - 0.04 * std::cos(t)),
                    0.34 * c * std::sin(t)),
                 v3(0, -0.6 * t, M_PI + 0.12));
    }

    // The jaw and the lower teeth share this handle, so they open together, while the upper teeth
    // stay with the head on the root.
    m.handles.push_back({FishHandle::Jaw, v3(0.48 * a, -0.26 * b, 0), {}, {1, 1, 1}});
    add_part(m, QStringLiteral("jaw"), FishHandle::Jaw, shark_mesh(SharkMesh::Jaw),
             fin_material(darken(sp.belly, 0.06)), {}, {}, v3(0.95 * len, 0.85 * h, 0.92 * c));
    // These positions are in the jaw's frame, not the model's. The middle tooth at 0.36 len stays
    // inside the jaw's front edge, which is 0.42 * 0.95, about 0.40 len.
    for (int k = -2; k <= 2; ++k) {
        const double t = 0.42 * k;
        add_part(m, QStringLiteral("lower_tooth"), FishHandle::Jaw, shark_mesh(SharkMesh::Tooth),
                 tooth, v3(0.36 * len * std::cos(t), 0.095, 0.28 * c * std::sin(t)),
                 v3(0, -0.6 * t, -0.15), v3(0.85, 0.85, 0.85));
    }
}

// The outlines are function statics, so the returned reference stays valid for the rest of the
// run. Each list walks round its shape counter-clockwise with +x towards the nose; keep the points
// in order, since neighbours form the edges.
const FishModelBuilder::FinOutline& FishModelBuilder::fin_outline(SharkMesh which) {
    using P = QVector2D;
    static const FinOutline dorsal{
        {P(0.5f, -0.08f), P(0.32f, 0.28f), P(0.06f, 0.72f), P(-0.22f, 1.08f), P(-0.42f, 1.2f),
         P(-0.49f, 1.16f), P(-0.34f, 0.72f), P(-0.28f, 0.34f), P(-0.44f, 0.06f), P(-0.26f, -0.08f)},
        0.1,
        0.015,
        false};
    static const FinOutline second{{P(0.2f, -0.04f), P(0.04f, 0.18f), P(-0.18f, 0.38f),
                                    P(-0.23f, 0.35f), P(-0.14f, 0.14f), P(-0.22f, 0.02f),
                                    P(-0.1f, -0.04f)},
                                   0.055,
                                   0.01,
                                   false};
    // The lobes differ: the upper one reaches y = 1.44 and the lower one only -0.99.
    static const FinOutline tail{
        {P(0.1f, 0.14f), P(-0.22f, 0.56f), P(-0.62f, 1.06f), P(-1.02f, 1.44f), P(-1.06f, 1.36f),
         P(-0.9f, 1.14f), P(-0.95f, 1.04f), P(-0.68f, 0.62f), P(-0.42f, 0.16f), P(-0.38f, 0.0f),
         P(-0.45f, -0.18f), P(-0.68f, -0.58f), P(-0.86f, -0.94f), P(-0.78f, -0.99f),
         P(-0.46f, -0.56f), P(-0.14f, -0.22f), P(0.1f, -0.14f)},
        0.09,
        0.014,
        false};
    // The points stay on one side, y from 0 outwards, because the part's z scale decides by its
    // sign which side of the body the fin is on.
    static const FinOutline pectoral{{P(0.26f, 0.0f), P(0.06f, 0.44f), P(-0.34f, 0.94f),
                                      P(-0.88f, 1.34f), P(-1.04f, 1.38f), P(-0.74f, 0.86f),
                                      P(-0.46f, 0.4f), P(-0.44f, 0.1f), P(-0.18f, 0.0f)},
                                     0.065,
                                     0.012,
                                     true};
    static const FinOutline pelvic{{P(0.16f, 0.0f), P(-0.04f, 0.24f), P(-0.34f, 0.42f),
                                    P(-0.4f, 0.39f), P(-0.24f, 0.18f), P(-0.2f, 0.0f)},
                                   0.04,
                                   0.008,
                                   true};
    // The edge keeps half the base thickness, 0.045 of 0.09, where the fins taper to a fifth or
    // less, so the jaw stays blunt.
    static const FinOutline jaw{{P(0.0f, -0.34f), P(0.22f, -0.3f), P(0.38f, -0.18f), P(0.42f, 0.0f),
                                 P(0.38f, 0.18f), P(0.22f, 0.3f), P(0.0f, 0.34f)},
                                0.09,
                                0.045,
                                true};
    switch (which) {
    case SharkMesh::Dorsal:
        return dorsal;
    case SharkMesh::SecondDorsal:
        return second;
    case SharkMesh::Tail:
        return tail;
    case SharkMesh::Pectoral:
        return pectoral;
    case SharkMesh::Pelvic:
        return pelvic;
    case SharkMesh::Jaw:
        return jaw;
    // Body and Tooth have no outline of their own. _ensure_shark_meshes builds those two by other
    // means and never asks for them here.
    default:
        return dorsal;
    }
}

namespace {
int shark_builds = 0;

float f(double v) {
    return static_cast<float>(v);
}
} // namespace

// These names must be defined above the registration further down: objects in one source file are
// initialised in order, and that initialiser already uses them.
const QString FishModelBuilder::SHIELD_MESH = QStringLiteral("fish/shield");
const QString FishModelBuilder::BUBBLE_MESH = QStringLiteral("fish/bubble");
const QString FishModelBuilder::BITE_MESH = QStringLiteral("fish/bite_spark");
const QString FishModelBuilder::CELEBRATION_MESH = QStringLiteral("fish/celebration_spark");

void FishModelBuilder::register_shared_meshes() {
    // The call is made during static initialisation and is also public, so the flag turns repeated
    // calls into no-ops.
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    // Radius 1 lets a model's shield_scale act directly as the shield's radius when it is applied
    // evenly.
    MeshCache::register_builder(SHIELD_MESH, [] { return primitives::sphere(1, 2, 16, 8); });
    MeshCache::register_builder(BUBBLE_MESH, [] { return primitives::sphere(0.12f, 0.24f, 6, 3); });
    MeshCache::register_builder(BITE_MESH, [] { return primitives::sphere(0.14f, 0.28f, 6, 3); });
    MeshCache::register_builder(CELEBRATION_MESH,
                                [] { return primitives::sphere(0.16f, 0.32f, 6, 3); });
}

namespace {
// The ocean world's shared particle kinds name these meshes before its first fish exists.
[[maybe_unused]] const bool shared_meshes_registered =
    (FishModelBuilder::register_shared_meshes(), true);
} // namespace

Mesh FishModelBuilder::_build_shark_body_mesh() {
    return mesh_builder::shark_body();
}

Mesh FishModelBuilder::_build_extruded_fin_mesh(const std::vector<QVector2D>& outline,
                                                double base_half_t, double tip_half_t,
                                                bool horizontal) {
    return mesh_builder::extruded_fin(outline, f(base_half_t), f(tip_half_t), horizontal);
}

void FishModelBuilder::_ensure_shark_meshes() {
    const QString body_key = shark_mesh(SharkMesh::Body).key();
    // The body's key stands for the whole family. Nothing else may put the body into the cache
    // first, or the fins and the teeth would never be built.
    if (MeshCache::contains(body_key)) {
        return;
    }
    ++shark_builds;
    MeshCache::get(body_key, [] { return _build_shark_body_mesh(); });
    // This lists exactly the SharkMesh values that have an outline. A new fin has to be added here
    // and in fin_outline.
    for (SharkMesh which : {SharkMesh::Dorsal, SharkMesh::SecondDorsal, SharkMesh::Tail,
                            SharkMesh::Pectoral, SharkMesh::Pelvic, SharkMesh::Jaw}) {
        MeshCache::get(shark_mesh(which).key(), [which] {
            const FinOutline& o = fin_outline(which);
            return _build_extruded_fin_mesh(o.points, o.base_half_t, o.tip_half_t, o.horizontal);
        });
    }
    MeshCache::get(shark_mesh(SharkMesh::Tooth).key(),
                   [] { return primitives::prism(0.11f, 0.16f, 0.065f); });
}

int FishModelBuilder::shark_mesh_builds() {
    return shark_builds;
}

std::shared_ptr<const Mesh> FishModelBuilder::part_mesh(const FishShapeSpec& s) {
    if (s.shape == FishShape::Shark) {
        _ensure_shark_meshes();
        // No builder is passed, so the call relies on the line above having stored the mesh.
        return MeshCache::get(s.key());
    }
    // The spec is captured by value, so the lambda does not depend on the caller's reference.
    return MeshCache::get(s.key(), [s]() -> Mesh {
        switch (s.shape) {
        case FishShape::Sphere:
            return primitives::sphere(f(s.p0), f(s.p1), s.segments, s.rings);
        case FishShape::Prism:
            return primitives::prism(f(s.p0), f(s.p1), f(s.p2));
        case FishShape::Box:
            return primitives::box(f(s.p0), f(s.p1), f(s.p2));
        case FishShape::TruncatedCone:
            return primitives::truncated_cone(f(s.p0), f(s.p1), f(s.p2), s.segments);
        case FishShape::Capsule:
            // Capsules always use 4 here. The spec's rings value changes the key but not the mesh.
            return primitives::capsule(f(s.p0), f(s.p1), s.segments, 4);
        // Shark shapes have already returned above; the case only keeps the switch complete.
        case FishShape::Shark:
            break;
        }
        return Mesh{};
    });
}

} // namespace gw
