// The name label and health bar of one Fish3D actor, drawn over a View3D as 2D items so that
// scenery never hides them. They are placed from the camera projection every frame and keep
// the world size the actor gives (units per pixel), so they shrink with distance.
// Floating score texts go to `popupLayer` and finish on their own.
import QtQuick
import QtQuick3D
import Gillwick.Actors
import Gillwick.Scenes

Item {
    id: root
    required property Fish3D actor
    required property View3D view
    property Item popupLayer: parent

    anchors.fill: parent

    // A render point in this item's pixels, z > 0 in front of the camera. The view may be drawn
    // smaller and stretched (its render scale); the labels stay at full resolution.
    function toOverlay(at) {
        const p = view.mapFrom3DScene(at)
        const q = view.mapToItem(root, p.x, p.y)
        return Qt.vector3d(q.x, q.y, p.z)
    }

    // Screen pixels per world unit at a render point.
    function pixelsPerUnit(at) {
        const cam = view.camera
        const right = cam ? cam.right : Qt.vector3d(1, 0, 0)
        const a = toOverlay(at)
        const b = toOverlay(at.plus(right))
        return Math.hypot(b.x - a.x, b.y - a.y)
    }

    function place() {
        if (!view) {
            return
        }
        if (!shown.visible) {
            return
        }
        label.visible = actor.label_visible
        bar.visible = actor.health_bar_visible
        if (label.visible) {
            const p = toOverlay(actor.label_world_position)
            const k = pixelsPerUnit(actor.label_world_position) * actor.label_pixel_size
            label.visible = p.z > 0
            label.scale = k
            label.x = p.x - label.width / 2
            label.y = p.y - label.height / 2
        }
        if (bar.visible) {
            const p = toOverlay(actor.health_bar_world_position)
            const ppu = pixelsPerUnit(actor.health_bar_world_position)
            bar.visible = p.z > 0
            bar.width = 1.9 * ppu
            bar.height = 0.24 * ppu
            bar.x = p.x - bar.width / 2
            bar.y = p.y - bar.height / 2
            fill.width = 1.78 * actor.health_fill_width * ppu
            fill.height = 0.15 * ppu
        }
    }

    Connections {
        target: root.actor
        function onFrame_changed() { root.place() }
        function onPopup_spawned(text, tint, fontSize, at) {
            floatingScore.createObject(root.popupLayer, {
                view: root.view, text: text, tint: tint, fontSize: fontSize, origin: at
            })
        }
    }
    Connections {
        target: root.view.camera
        function onScenePositionChanged() { root.place() }
    }

    Component {
        id: floatingScore
        FloatingScore {}
    }

    // Bound rather than placed: a dead fish sends no frames, yet its label and bar must go.
    Item {
        id: shown
        objectName: "Fish3DOverlayShown"
        anchors.fill: parent
        visible: root.actor.is_alive && !root.actor.is_preview
        onVisibleChanged: root.place()

        Item {
            id: label
            objectName: "NameLabel"
            width: text.implicitWidth
            height: text.implicitHeight
            transformOrigin: Item.Center
            OutlinedText {
                id: text
                text: root.actor.label_text
                color: root.actor.label_tint
                pixelSize: 56
                // About a nickname's width; a longer name ends in an ellipsis.
                maximumWidth: 56 * 12
                outlineSize: 14
                outlineColor: Qt.rgba(0.0, 0.1, 0.2, 0.9)
            }
        }

        Rectangle {
            id: bar
            objectName: "HealthBar"
            color: Qt.rgba(0.05, 0.08, 0.14, 0.85)
            radius: height / 2
            Rectangle {
                id: fill
                objectName: "HealthFill"
                anchors.centerIn: parent
                radius: height / 2
                color: root.actor.health_fill_color
            }
        }
    }
}
