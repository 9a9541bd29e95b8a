/*
 * Draws the animated ocean scene behind other items and keeps its own frame loop going. Each
 * window frame calls _on_frame(), which steps the scene by the time passed and calls update(), and
 * that asks for the next frame. updatePaintNode() then turns the scene into triangles on the
 * render thread; Qt blocks the GUI thread meanwhile, so _scene and _vertices need no lock.
 */
#include "ui/KidsOceanBackdrop.h"

#include "core/Clock.h"

#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>
#include <cstring>

namespace gw {

static_assert(sizeof(OceanBackdropScene::Vertex) == sizeof(QSGGeometry::ColoredPoint2D),
              "the scene's vertices are copied into the geometry as they are");

KidsOceanBackdrop::KidsOceanBackdrop(QQuickItem* parent)
    : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
    // Decoration only: no buttons, no touches, no hover.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptTouchEvents(false);
    setAcceptHoverEvents(false);
}

void KidsOceanBackdrop::set_running(bool on) {
    if (on == _running) {
        return;
    }
    _running = on;
    // Forgets the last frame's time, so a pause is not played back as one big step.
    _last_ms = -1;
    Q_EMIT running_changed();
    if (on) {
        update();
    }
}

void KidsOceanBackdrop::set_clock(const Clock* clock) {
    _clock = clock;
    _last_ms = -1;
}

qint64 KidsOceanBackdrop::_now() const {
    return (_clock != nullptr ? *_clock : Clock::system()).monotonic_ms();
}

void KidsOceanBackdrop::process(double dt) {
    _scene.process(dt);
    update();
}

void KidsOceanBackdrop::_on_frame() {
    if (!_running || !isVisible()) {
        _last_ms = -1;
        return;
    }
    const qint64 now = _now();
    // Times of 1000 and 1016 ms give a step of 0.016 s; the first frame after a reset gives 0.
    const double dt = _last_ms < 0 ? 0.0 : static_cast<double>(now - _last_ms) / 1000.0;
    _last_ms = now;
    process(dt);
}

void KidsOceanBackdrop::itemChange(ItemChange change, const ItemChangeData& value) {
    if (change == ItemSceneChange) {
        disconnect(_frame_link);
        _last_ms = -1;
        if (value.window != nullptr) {
            // Every frame of the window, on the GUI thread, after its animations ran.
            _frame_link = connect(value.window, &QQuickWindow::afterAnimating, this,
                                  &KidsOceanBackdrop::_on_frame);
        }
    } else if (change == ItemVisibleHasChanged && value.boolValue) {
        // Hidden items stop asking for frames, so showing the item has to restart the loop.
        update();
    }
    QQuickItem::itemChange(change, value);
}

QSGNode* KidsOceanBackdrop::updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) {
    Q_UNUSED(data)
    const OceanBackdropScene::Layers layers = _scene.build(width(), height(), _vertices);
    _triangles = static_cast<int>(_vertices.size() / 3);
    if (_vertices.empty()) {
        // Returning null means dropping the old node ourselves; its child nodes go with it.
        delete old;
        return nullptr;
    }
    // One node per layer; the opaque ones draw without blending, in the renderer's cheaper
    // opaque pass.
    QSGNode* root = old;
    if (root == nullptr) {
        root = new QSGNode;
        for (int i = 0; i < OceanBackdropScene::LAYER_COUNT; ++i) {
            auto* node = new QSGGeometryNode;
            auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0);
            geometry->setDrawingMode(QSGGeometry::DrawTriangles);
            node->setGeometry(geometry);
            // With this flag and OwnsMaterial, the node deletes both objects itself.
            node->setFlag(QSGNode::OwnsGeometry);
            auto* material = new QSGVertexColorMaterial;
            material->setFlag(QSGMaterial::Blending, !OceanBackdropScene::LAYER_OPAQUE[i]);
            node->setMaterial(material);
            node->setFlag(QSGNode::OwnsMaterial);
            root->appendChildNode(node);
        }
    }
    std::size_t begin = 0;
    QSGNode* child = root->firstChild();
    // The ends are running totals over one shared vertex list: ends of 30 and 90 give layers of 30
    // and 60 vertices. Children were added in layer order, so the two walks match.
    for (std::size_t end : layers.end) {
        auto* node = static_cast<QSGGeometryNode*>(child);
        QSGGeometry* geometry = node->geometry();
        const int count = static_cast<int>(end - begin);
        if (geometry->vertexCount() != count) {
            geometry->allocate(count);
        }
        std::memcpy(geometry->vertexData(), _vertices.data() + begin,
                    static_cast<std::size_t>(count) * sizeof(OceanBackdropScene::Vertex));
        node->markDirty(QSGNode::DirtyGeometry);
        begin = end;
        child = child->nextSibling();
    }
    return root;
}

} // namespace gw
