#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QVector3D>
#include <vector>

namespace gw {

class InstanceTable;
class ProceduralGeometry;
class OceanWorld3D;
struct InstanceBatch;

// The world's instance tables and geometries, named for the scene to bind. Static batches are
// written once after the build; moving ones once per frame, so each table uploads at most once.
// Once the camera is known, the static tables hold only the props within STATIC_DRAW_DISTANCE of
// a view point: everything farther is past the fog's end (165 units) and would be drawn in the
// fog's colour. The tables are written again when the camera has moved STATIC_SLACK from the
// view point, and the distance counts that slack and the largest prop's reach, so nothing that
// could show is ever left out.
class OceanRenderData {
public:
    explicit OceanRenderData(QObject* owner)
        : _owner(owner) {}

    InstanceTable* table(const QString& name);
    ProceduralGeometry* geometry(const QString& key);

    static constexpr double STATIC_DRAW_DISTANCE = 165.0 + 24.0 + 8.0;
    static constexpr double STATIC_SLACK = 8.0;

    void fill_static(OceanWorld3D& world);
    void fill_moving(OceanWorld3D& world);
    // Every frame with the camera's world position; writes the static tables again when it has
    // moved STATIC_SLACK from the view point (or on the first call).
    void follow_camera(OceanWorld3D& world, const QVector3D& eye);
    int static_cuts() const { return _static_cuts; }

    // Tables in the order the scene draws them; for counting draws.
    QStringList table_names() const { return _tables.keys(); }

private:
    // Writes the batch into the table; with a view point, only the instances near enough to it.
    void _fill(const QString& name, const InstanceBatch& batch, const QVector3D* view = nullptr);
    void _fill_scenery(OceanWorld3D& world, const QVector3D* view);

    bool _has_view = false;
    QVector3D _view;
    int _static_cuts = 0;

    QObject* _owner;
    QHash<QString, InstanceTable*> _tables;
    QHash<QString, ProceduralGeometry*> _geometries;
    // Looked up once: the moving fill runs every frame.
    std::vector<InstanceTable*> _school_tables;
};

} // namespace gw
