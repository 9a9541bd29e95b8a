// A score text that rises 2.6 units over 0.85 s and fades after 0.2 s, then removes itself.
// It is anchored to a world point, not to the fish that earned it.
import QtQuick
import QtQuick3D
import Gillwick.Scenes

Item {
    id: root
    required property View3D view
    required property vector3d origin
    property alias text: face.text
    property alias tint: face.color
    property int fontSize: 52
    property real rise: 0

    z: 12
    width: face.implicitWidth
    height: face.implicitHeight

    function onParent(at) {
        const p = view.mapFrom3DScene(at)
        const q = view.mapToItem(root.parent, p.x, p.y)
        return Qt.vector3d(q.x, q.y, p.z)
    }

    function place() {
        const at = origin.plus(Qt.vector3d(0, rise, 0))
        // In the parent's pixels: the view may be drawn smaller and stretched.
        const p = onParent(at)
        const q = onParent(at.plus(view.camera ? view.camera.right : Qt.vector3d(1, 0, 0)))
        scale = Math.hypot(q.x - p.x, q.y - p.y) * 0.016
        x = p.x - width / 2
        y = p.y - height / 2
        visible = p.z > 0
    }

    OutlinedText {
        id: face
        pixelSize: root.fontSize
        outlineSize: 14
        outlineColor: Qt.rgba(0.05, 0.05, 0.1, 0.95)
    }

    FrameAnimation {
        running: true
        onTriggered: root.place()
    }
    NumberAnimation on rise {
        from: 0; to: 2.6; duration: 850; easing.type: Easing.OutQuad
    }
    SequentialAnimation on opacity {
        PauseAnimation { duration: 200 }
        NumberAnimation { from: 1; to: 0; duration: 850 }
        ScriptAction { script: root.destroy() }
    }
}
