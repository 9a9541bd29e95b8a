#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <vector>

namespace gw {

class InstanceTable;
class ProceduralGeometry;
class OceanWorld3D;
struct InstanceBatch;

// The world's instance tables and geometries, named for the scene to bind. Static batches are
// written once after the build; moving ones once per frame, so each table uploads at most once.
class OceanRenderData {
public:
    explicit OceanRenderData(QObject* owner)
        : _owner(owner) {}

    InstanceTable* table(const QString& name);
    ProceduralGeometry* geometry(const QString& key);

    void fill_static(OceanWorld3D& world);
    void fill_moving(OceanWorld3D& world);

    // Tables in the order the scene draws them; for counting draws.
    QStringList table_names() const { return _tables.keys(); }

private:
    void _fill(const QString& name, const InstanceBatch& batch);

    QObject* _owner;
    QHash<QString, InstanceTable*> _tables;
    QHash<QString, ProceduralGeometry*> _geometries;
    // Looked up once: the moving fill runs every frame.
    std::vector<InstanceTable*> _school_tables;
};

} // namespace gw
