/*
 * Hands a Mesh to Qt Quick 3D as interleaved vertex bytes and 32-bit indices. The mesh arrives
 * directly or by name through MeshCache, and both ways end in _rebuild, which declares the layout,
 * fills the buffers and sets the bounds. The bounds setters skip that work and only reapply the
 * box. vertex_bytes and the attribute offsets in _rebuild describe the same layout and have to
 * change together.
 */
#include "render/ProceduralGeometry.h"

#include "render/ColourSpace.h"
#include "render/MeshCache.h"

#include <QDebug>
#include <QHash>
#include <cstring>

namespace gw {

ProceduralGeometry::ProceduralGeometry(QQuick3DObject* parent)
    : QQuick3DGeometry(parent) {
    // Gives the geometry its placeholder triangle, so it can be rendered before a mesh is set.
    _rebuild();
}

void ProceduralGeometry::set_mesh(std::shared_ptr<const Mesh> mesh) {
    _mesh = std::move(mesh);
    _rebuild();
    Q_EMIT mesh_changed();
}

void ProceduralGeometry::set_mesh(const Mesh& mesh) {
    set_mesh(std::make_shared<const Mesh>(mesh));
}

void ProceduralGeometry::set_mesh_name(const QString& name) {
    if (name == _mesh_name)
        return;
    // Stored before set_mesh, because _rebuild reads the name to decide whether the bytes can be
    // shared.
    _mesh_name = name;
    auto mesh = MeshCache::get(name);
    if (!mesh && !name.isEmpty())
        qWarning().noquote() << "[ProceduralGeometry] Unknown mesh:" << name;
    // An unknown or cleared name passes null on, which replaces the previous mesh with the
    // placeholder.
    set_mesh(std::move(mesh));
    Q_EMIT mesh_name_changed();
}

void ProceduralGeometry::set_fixed_bounds(bool on) {
    if (on == _fixed_bounds)
        return;
    _fixed_bounds = on;
    _apply_bounds();
    Q_EMIT bounds_changed();
}

// The corner is kept even while fixed bounds are off; it takes effect once they are switched on.
void ProceduralGeometry::set_bounds_min(const QVector3D& v) {
    if (v == _bounds_min)
        return;
    _bounds_min = v;
    _apply_bounds();
    Q_EMIT bounds_changed();
}

void ProceduralGeometry::set_bounds_max(const QVector3D& v) {
    if (v == _bounds_max)
        return;
    _bounds_max = v;
    _apply_bounds();
    Q_EMIT bounds_changed();
}

QByteArray ProceduralGeometry::vertex_bytes(const Mesh& mesh) {
    const auto n = mesh.positions.size();
    const bool extra = !mesh.extra.empty();
    // Left uninitialised since the loop writes every byte. That holds only if stride_for gives 12
    // floats (48 bytes), or 15 (60 bytes) when the mesh has extra data.
    QByteArray bytes(static_cast<qsizetype>(n * static_cast<std::size_t>(stride_for(mesh))),
                     Qt::Uninitialized);
    auto* out = reinterpret_cast<float*>(bytes.data());
    for (std::size_t i = 0; i < n; ++i) {
        const QVector3D& p = mesh.positions[i];
        // Attribute lists shorter than the positions are filled up: normal up, texture coordinate
        // zero, colour white, extra zero.
        const QVector3D nrm = i < mesh.normals.size() ? mesh.normals[i] : QVector3D(0, 1, 0);
        const QVector2D uv = i < mesh.uv0.size() ? mesh.uv0[i] : QVector2D();
        // Meshes hold table colours; the shaders light in linear space.
        const QVector4D c = colour_space::to_linear(
            i < mesh.colours.size() ? mesh.colours[i] : QVector4D(1, 1, 1, 1));
        const float v[12] = {p.x(),  p.y(),  p.z(), nrm.x(), nrm.y(), nrm.z(),
                             uv.x(), uv.y(), c.x(), c.y(),   c.z(),   c.w()};
        std::memcpy(out, v, sizeof v);
        out += 12;
        if (extra) {
            const QVector3D e = i < mesh.extra.size() ? mesh.extra[i] : QVector3D();
            const float x[3] = {e.x(), e.y(), e.z()};
            std::memcpy(out, x, sizeof x);
            out += 3;
        }
    }
    return bytes;
}

void ProceduralGeometry::_rebuild() {
    // Drops the old attributes first, as the calls below add to the list.
    clear();
    // Without a mesh the geometry still holds one zero-area triangle: the renderer cannot take
    // an empty geometry (it divides by the vertex stride it never got) and brings the whole
    // window down.
    static const Mesh nothing = [] {
        Mesh m;
        for (int i = 0; i < 3; ++i)
            m.add_vertex({}, {0, 1, 0}, {}, {0, 0, 0, 0});
        m.add_triangle(0, 1, 2);
        return m;
    }();
    const Mesh& mesh = _mesh && !_mesh->empty() ? *_mesh : nothing;
    setStride(stride_for(mesh));
    setPrimitiveType(PrimitiveType::Triangles);
    addAttribute(Attribute::PositionSemantic, 0, Attribute::F32Type);
    addAttribute(Attribute::NormalSemantic, 3 * sizeof(float), Attribute::F32Type);
    addAttribute(Attribute::TexCoord0Semantic, 6 * sizeof(float), Attribute::F32Type);
    addAttribute(Attribute::ColorSemantic, 8 * sizeof(float), Attribute::F32Type);
    // The extra vector travels in the tangent slot, right after the 12 common floats.
    if (!mesh.extra.empty())
        addAttribute(Attribute::TangentSemantic, 12 * sizeof(float), Attribute::F32Type);
    addAttribute(Attribute::IndexSemantic, 0, Attribute::U32Type);
    // Meshes of the cache live for the whole run, and so do their bytes: the thousandth
    // geometry of a shared mesh converts nothing.
    struct Bytes {
        QByteArray vertices, indices;
    };
    static QHash<const Mesh*, Bytes> shared;
    // The name alone is not enough: set_mesh can install another mesh while the old name remains,
    // so the pointer must also match the cache's own. An empty mesh fails the second test, because
    // the placeholder is used in its place.
    const bool cached = !_mesh_name.isEmpty() && _mesh && _mesh.get() == &mesh &&
                        MeshCache::get(_mesh_name).get() == _mesh.get();
    // Keyed by address, which works because the cache never releases a mesh and its address is not
    // reused. Other meshes may be freed, so their bytes stay out of the table.
    auto it = cached ? shared.constFind(&mesh) : shared.constEnd();
    Bytes b;
    if (it != shared.constEnd()) {
        b = *it;
    } else {
        b.vertices = vertex_bytes(mesh);
        b.indices = QByteArray(static_cast<qsizetype>(mesh.indices.size() * sizeof(std::uint32_t)),
                               Qt::Uninitialized);
        std::memcpy(b.indices.data(), mesh.indices.data(),
                    static_cast<std::size_t>(b.indices.size()));
        if (cached) {
            // QByteArray is implicitly shared, so the table and the geometries refer to one buffer
            // instead of copying it.
            shared.insert(&mesh, b);
        }
    }
    setVertexData(b.vertices);
    setIndexData(b.indices);
    _apply_bounds();
    update();
}

// Fixed bounds take precedence over the mesh's own box, also after a rebuild.
void ProceduralGeometry::_apply_bounds() {
    if (_fixed_bounds)
        setBounds(_bounds_min, _bounds_max);
    else if (_mesh)
        setBounds(_mesh->bounds_min(), _mesh->bounds_max());
    update();
}

} // namespace gw
