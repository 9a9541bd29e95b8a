#pragma once

#include "network/GameTick.h"
#include "render/Mesh.h"

#include <QObject>
#include <QPointer>
#include <QQuaternion>
#include <QVector3D>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace gw {

class FoodBatch3D;

// One food creature drawn on its own: a resting pellet (single-food mode) or the short flight of
// an eaten pellet into its eater's mouth. The class level holds what every food shares: the
// creature kinds, their baked meshes and the count of flyers in flight.
class Food3D : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the food field")
    Q_PROPERTY(int kind READ kind NOTIFY appearance_changed)
    Q_PROPERTY(QString mesh_name READ mesh_name NOTIFY appearance_changed)
    // 1.0 for a resting food (the field's idle animation), 0.0 while flying.
    Q_PROPERTY(double animate READ animate NOTIFY appearance_changed)
    Q_PROPERTY(QVector3D position READ position NOTIFY frame_changed)
    Q_PROPERTY(QQuaternion rotation READ rotation NOTIFY frame_changed)
    Q_PROPERTY(double uniform_scale READ uniform_scale NOTIFY frame_changed)
    Q_PROPERTY(bool flying READ flying NOTIFY frame_changed)

public:
    static constexpr double WORLD_S = 0.04;
    static constexpr int MAX_ACTIVE_FLYERS = 6;
    static constexpr double FLIGHT_SECONDS = 0.18;
    static constexpr double FLYER_SPIN = 14.0; // rad/s about the vertical

    // The field draws far creatures with fewer segments; flyers and near food are full.
    enum class Detail { Full, Far };

    explicit Food3D(QObject* parent = nullptr);
    ~Food3D() override;

    // Kind 0 shrimp (type 1), 3 mussel (type 2), else 1 snail for an even id, 2 crab for odd.
    static int get_food_kind(qint64 type, qint64 id);
    // Twelve fixed headings spread by id: (id mod 12) * 2 pi / 12, for negative ids too.
    static double heading_for(qint64 id);
    // Game (x, y, z) to render (0.04 x, 0.04 z, 0.04 y): game z is height.
    static QVector3D render_position(double px, double py, double pz);
    // The baked creature mesh of a kind (all four of the detail are built on first use); kinds
    // outside 0-3 get the snail.
    static std::shared_ptr<const Mesh> get_baked_mesh(int kind, Detail detail = Detail::Full);
    // The mesh's name in MeshCache, for ProceduralGeometry.mesh_name.
    static QString mesh_name_for(int kind, Detail detail = Detail::Full);
    // Registers the creature meshes of both details with MeshCache so QML can name them.
    static void register_meshes();
    // Flyers in flight over the whole program.
    static int active_flyers();

    // Launches one flyer under the batch, or does nothing when six are in flight or the batch or
    // the eater is gone. Returns the flyer or null.
    static Food3D* spawn_eaten_flyer(FoodBatch3D* parent, int kind, const QVector3D& start,
                                     double heading, QObject* eater);

    // Single-food mode: place the creature by the item, heading by id, resting.
    void setup(const FoodItem& item);
    // Starts the flight toward the eater; does nothing while a flight runs.
    void play_eaten_effect(QObject* eater);
    // One frame with the unclamped frame time. Returns false once a flight has ended (the flyer
    // has then left the scene and counts no more).
    bool process(double dt);
    // The flyer leaves the scene: it stops counting as in flight.
    void leave();

    int kind() const { return _kind; }
    QString mesh_name() const { return mesh_name_for(_kind); }
    double animate() const { return _flying || _flight_done ? 0.0 : 1.0; }
    QVector3D position() const { return _position; }
    QQuaternion rotation() const;
    double uniform_scale() const { return _scale; }
    bool flying() const { return _flying; }
    double yaw() const { return _yaw; }
    double progress() const { return _progress; }
    qint64 food_id() const { return _food_id; }
    qint64 food_value() const { return _food_value; }

Q_SIGNALS:
    void appearance_changed();
    void frame_changed();

private:
    QVector3D _target() const;

    int _kind = 1;
    qint64 _food_id = 0;
    qint64 _food_value = 1;
    QVector3D _position;
    QVector3D _start;
    double _yaw = 0;
    double _scale = 1;
    double _progress = 0;
    bool _flying = false;
    bool _flight_done = false;
    bool _counted = false;
    QPointer<QObject> _eater;
};

} // namespace gw
