#pragma once

#include "render/Mesh.h"

#include <QQuick3DGeometry>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace gw {

// Hands a plain Mesh to Qt Quick 3D: position, normal, texcoord0 and colour attributes with
// 32-bit indices. Each change re-creates the GPU buffers, so set a mesh once and animate in
// shaders.
class ProceduralGeometry : public QQuick3DGeometry {
    Q_OBJECT
    QML_ELEMENT
    // A mesh from MeshCache by name (built by its registered builder on first use).
    Q_PROPERTY(QString mesh_name READ mesh_name WRITE set_mesh_name NOTIFY mesh_name_changed)
    // When set, the bounds are bounds_min..bounds_max instead of the mesh's own box, so that a
    // model spread out by instancing is never culled as a whole.
    Q_PROPERTY(bool fixed_bounds READ fixed_bounds WRITE set_fixed_bounds NOTIFY bounds_changed)
    Q_PROPERTY(QVector3D bounds_min READ bounds_min WRITE set_bounds_min NOTIFY bounds_changed)
    Q_PROPERTY(QVector3D bounds_max READ bounds_max WRITE set_bounds_max NOTIFY bounds_changed)
    Q_PROPERTY(int vertex_count READ vertex_count NOTIFY mesh_changed)

public:
    explicit ProceduralGeometry(QQuick3DObject* parent = nullptr);

    static constexpr int STRIDE = 12 * sizeof(float); // position 3, normal 3, uv 2, colour 4
    // A mesh with extra data carries it after the colour, as the tangent attribute.
    static constexpr int EXTRA_STRIDE = STRIDE + 3 * sizeof(float);
    static int stride_for(const Mesh& mesh) { return mesh.extra.empty() ? STRIDE : EXTRA_STRIDE; }

    void set_mesh(std::shared_ptr<const Mesh> mesh);
    void set_mesh(const Mesh& mesh);
    const Mesh* mesh() const { return _mesh.get(); }

    QString mesh_name() const { return _mesh_name; }
    void set_mesh_name(const QString& name);
    bool fixed_bounds() const { return _fixed_bounds; }
    void set_fixed_bounds(bool on);
    QVector3D bounds_min() const { return _bounds_min; }
    void set_bounds_min(const QVector3D& v);
    QVector3D bounds_max() const { return _bounds_max; }
    void set_bounds_max(const QVector3D& v);
    int vertex_count() const { return _mesh ? _mesh->vertex_count() : 0; }

    // The interleaved vertex bytes for a mesh, in the attribute layout above.
    static QByteArray vertex_bytes(const Mesh& mesh);

Q_SIGNALS:
    void mesh_name_changed();
    void bounds_changed();
    void mesh_changed();

private:
    void _rebuild();
    void _apply_bounds();

    std::shared_ptr<const Mesh> _mesh;
    QString _mesh_name;
    bool _fixed_bounds = false;
    QVector3D _bounds_min;
    QVector3D _bounds_max;
};

} // namespace gw
