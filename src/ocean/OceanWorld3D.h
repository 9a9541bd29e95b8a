#pragma once

#include "core/Rng.h"
#include "ocean/FollowCamera.h"
#include "ocean/Hoops.h"
#include "ocean/MinnowSchools.h"
#include "ocean/Scenery.h"
#include "ocean/SeaCreatures.h"
#include "ocean/Terrain.h"

#include "ocean/OceanRenderData.h"
#include "render/InstanceTable.h"
#include "render/ProceduralGeometry.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuaternion>
#include <QVariantList>
#include <QVector3D>
#include <QtQml/qqmlregistration.h>

namespace gw {

// The 3D ocean behind the arena: generated once from fixed seeds, animated every frame, with the
// follow camera and the terrain height query the arena shares. State and transforms live here;
// the scene binds them.
class OceanWorld3D : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QObject* fish_container READ fish_container WRITE set_fish_container NOTIFY
                   containers_changed)
    Q_PROPERTY(QObject* food_container READ food_container WRITE set_food_container NOTIFY
                   containers_changed)
    // Mobile keeps glow and sun shadows off.
    Q_PROPERTY(bool mobile READ mobile WRITE set_mobile NOTIFY mobile_changed)
    Q_PROPERTY(double time READ time NOTIFY frame_updated)
    Q_PROPERTY(double fov READ fov NOTIFY camera_changed)
    Q_PROPERTY(QVector3D rig_position READ rig_position NOTIFY camera_changed)
    Q_PROPERTY(QQuaternion rig_rotation READ rig_rotation NOTIFY camera_changed)
    Q_PROPERTY(QVector3D pitch_position READ pitch_position NOTIFY camera_changed)
    Q_PROPERTY(QQuaternion pitch_rotation READ pitch_rotation NOTIFY camera_changed)
    Q_PROPERTY(QVector3D camera_position READ camera_position NOTIFY camera_changed)
    Q_PROPERTY(QQuaternion camera_rotation READ camera_rotation NOTIFY camera_changed)
    Q_PROPERTY(QVector3D follow_position READ follow_position NOTIFY camera_changed)
    Q_PROPERTY(QVariantList vent_positions READ vent_positions NOTIFY built_changed)
    Q_PROPERTY(QVariantList point_lights READ point_lights NOTIFY built_changed)
    Q_PROPERTY(double kelp_ripple_cycles READ kelp_ripple_cycles CONSTANT)
    // Bit i is set while school i is far from the camera and drawn with the far minnow mesh.
    Q_PROPERTY(int far_schools READ far_schools NOTIFY far_schools_changed)

public:
    static constexpr std::uint64_t WORLD_SEED = 7;
    static constexpr double PASSIVE_STEP_S = 0.066;

    // Android and iOS; a desktop run can ask for the phone look with the mobile property.
    static constexpr bool platform_is_mobile() {
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
        return true;
#else
        return false;
#endif
    }

    explicit OceanWorld3D(QObject* parent = nullptr);

    void classBegin() override {}
    // The world generates itself when it enters the scene.
    void componentComplete() override;

    Q_INVOKABLE gw::InstanceTable* table(const QString& name);
    Q_INVOKABLE gw::ProceduralGeometry* geometry(const QString& key);

    // Runs the build steps in their fixed order; the world generator is reseeded first.
    void build();
    bool built() const {
        return _built;
    }

    // The per-frame update, with the unclamped frame time.
    Q_INVOKABLE void process(double dt);

    Q_INVOKABLE void update_tps_camera(const QVector3D& target, double heading, double pitch,
                                       double size_factor = 1.0, double dt = 0.016,
                                       bool boost = false);
    Q_INVOKABLE void pulse_eat_fov(double amount = 1.2);
    Q_INVOKABLE double terrain_h(double x, double z) const;
    Q_INVOKABLE int update_schools_and_eat(const QVector3D& player, const QVector3D& mouth,
                                           double size_factor, double dt);
    Q_INVOKABLE bool check_ring_pass(const QVector3D& pos);
    void _step_schools_passive(double dt);

    QObject* fish_container() const {
        return _fish_container;
    }
    QObject* food_container() const {
        return _food_container;
    }
    void set_fish_container(QObject* node);
    void set_food_container(QObject* node);

    double time() const {
        return _t;
    }
    bool mobile() const {
        return _mobile;
    }
    void set_mobile(bool on);
    double fov() const {
        return _camera.fov();
    }
    QVector3D rig_position() const {
        return _camera.pose().rig_position;
    }
    QQuaternion rig_rotation() const {
        return _camera.pose().rig_rotation;
    }
    QVector3D pitch_position() const {
        return _camera.pose().pitch_position;
    }
    QQuaternion pitch_rotation() const {
        return _camera.pose().pitch_rotation;
    }
    QVector3D camera_position() const {
        return _camera.pose().camera_position;
    }
    QQuaternion camera_rotation() const {
        return _camera.pose().camera_rotation;
    }
    QVector3D follow_position() const {
        return _camera.pose().follow_position;
    }
    QVariantList vent_positions() const;
    // Each entry: {position, color, brightness, range}.
    QVariantList point_lights() const;
    // Ripples along the kelp edge, matched to the blade's rows (the kelp shader's parameter).
    static double kelp_ripple_cycles();
    OceanRenderData& render_data() {
        return _render;
    }
    bool schools_stepped_this_frame() const {
        return _schools_stepped;
    }
    double school_accumulator() const {
        return _school_accum;
    }

    const Terrain& terrain() const {
        return _terrain;
    }
    FollowCamera& camera() {
        return _camera;
    }
    const FollowCamera& camera() const {
        return _camera;
    }
    MinnowSchools& schools() {
        return _schools;
    }
    Hoops& hoops() {
        return _hoops;
    }
    const SeaCreatures& creatures() const {
        return _creatures;
    }
    const Scenery& scenery() const {
        return _scenery;
    }

    // A school turns far beyond SCHOOL_FAR_DISTANCE + SCHOOL_FAR_MARGIN units from the camera
    // and near again within SCHOOL_FAR_DISTANCE - SCHOOL_FAR_MARGIN, so it does not flicker
    // between meshes at the edge.
    static constexpr double SCHOOL_FAR_DISTANCE = 34.0;
    static constexpr double SCHOOL_FAR_MARGIN = 3.0;
    int far_schools() const {
        return _far_schools;
    }

    // SHA-256 over every generated transform and colour, for reproducibility checks.
    QByteArray layout_digest() const;

Q_SIGNALS:
    void containers_changed();
    void mobile_changed();
    void camera_changed();
    void built_changed();
    // Emitted after each per-frame update, so views refresh what moved.
    void frame_updated();
    void far_schools_changed();

private:
    Rng _rng;
    Terrain _terrain;
    FollowCamera _camera;
    MinnowSchools _schools;
    Hoops _hoops;
    SeaCreatures _creatures;
    Scenery _scenery;
    OceanRenderData _render;
    bool _mobile = platform_is_mobile();
    QPointer<QObject> _fish_container;
    QPointer<QObject> _food_container;
    bool _built = false;
    double _t = 0.0;
    double _school_accum = 0.0;
    bool _schools_stepped = false;
    int _far_schools = 0;

    void _update_far_schools();
};

} // namespace gw
