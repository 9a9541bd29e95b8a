#pragma once

#include "ui/OceanBackdropScene.h"

#include <QMetaObject>
#include <QQuickItem>
#include <vector>

namespace gw {

class Clock;

// The animated cartoon ocean placed behind the splash, the sign-in screen and the lobby. It
// draws its scene as one batch of coloured triangles of its own in the scene graph, advances
// it every frame of its window while `running`, and takes no pointer input, so presses reach
// whatever lies under it.
class KidsOceanBackdrop : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running WRITE set_running NOTIFY running_changed)

public:
    explicit KidsOceanBackdrop(QQuickItem* parent = nullptr);

    bool running() const { return _running; }
    void set_running(bool on);
    void set_clock(const Clock* clock);

    const OceanBackdropScene& scene() const { return _scene; }
    OceanBackdropScene& scene() { return _scene; }
    // One frame of the scene with the given frame time, and a repaint.
    Q_INVOKABLE void process(double dt);
    // How many triangles the last paint drew.
    int triangle_count() const { return _triangles; }

Q_SIGNALS:
    void running_changed();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void _on_frame();
    qint64 _now() const;

    OceanBackdropScene _scene;
    std::vector<OceanBackdropScene::Vertex> _vertices;
    const Clock* _clock = nullptr;
    QMetaObject::Connection _frame_link;
    bool _running = true;
    qint64 _last_ms = -1;
    int _triangles = 0;
};

} // namespace gw
