#pragma once

#include "actors/Fish3D.h"
#include "core/Clock.h"

#include <QPointer>
#include <QQuickItem>
#include <QSequentialAnimationGroup>
#include <QVector3D>
#include <QtQml/qqmlregistration.h>

namespace gw {

// A UI widget showing one fish as a live 3D model on a transparent background. Its layout
// (scenes/kit/FishPreview.qml) holds its own View3D world, lights and camera; this class
// owns the preview-mode actor, frames the camera for each species and pops the fish on changes.
class FishPreview3D : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(gw::Fish3D* fish READ fish CONSTANT)
    Q_PROPERTY(QString initial_fish_id READ initial_fish_id WRITE set_initial_fish_id NOTIFY
                   initial_fish_id_changed)
    Q_PROPERTY(QVector3D camera_position READ camera_position NOTIFY camera_changed)
    // The fish service, when there is one: its active_fish_id is the first fish shown.
    Q_PROPERTY(QObject* fish_manager READ fish_manager WRITE set_fish_manager NOTIFY
                   initial_fish_id_changed)

public:
    static constexpr double FOV_DEG = 40.0;
    static constexpr double MIN_DISTANCE = 5.2;

    struct Framing {
        double aspect = 1.15;
        double span = 0;
        double camera_x = 0;
        double distance = MIN_DISTANCE;
        QVector3D camera_position() const;
    };
    // The camera for a species in a viewport of that size.
    static Framing framing_for(const QString& species_id, double width, double height);

    explicit FishPreview3D(QQuickItem* parent = nullptr);
    ~FishPreview3D() override;

    Fish3D* fish() const { return _fish; }
    QString initial_fish_id() const { return _initial_fish_id; }
    void set_initial_fish_id(const QString& id);
    QVector3D camera_position() const { return _framing.camera_position(); }
    QObject* fish_manager() const { return _fish_manager; }
    void set_fish_manager(QObject* manager);
    // The species shown before the widget first appears: the service's active fish, else
    // initial_fish_id ("clownfish" by default).
    QString starting_fish_id() const;
    const Framing& framing() const { return _framing; }
    bool pop_running() const;

    // Shows that species with a pop.
    Q_INVOKABLE void set_fish(const QString& species_id);
    void _update_camera_for_fish(const QString& species_id);
    // Advances the actor by one frame; the widget calls it from its window's frame signal.
    void process(double dt);
    void set_clock(const Clock* clock) { _clock = clock; }
    // How many times the widget asked its window for another frame.
    int redraw_requests() const { return _redraw_requests; }

Q_SIGNALS:
    void camera_changed();
    void initial_fish_id_changed();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& new_geometry, const QRectF& old_geometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void _on_frame();

    Fish3D* _fish = nullptr;
    QString _initial_fish_id = QStringLiteral("clownfish");
    Framing _framing;
    QPointer<QSequentialAnimationGroup> _pop;
    QPointer<QObject> _fish_manager;
    QMetaObject::Connection _frame_hook;
    const Clock* _clock = &Clock::system();
    qint64 _last_frame_ms = -1;
    int _redraw_requests = 0;
};

} // namespace gw
