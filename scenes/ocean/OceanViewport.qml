import QtQuick
import QtQuick3D

// A View3D drawn at a fraction of its size and stretched to fill it: a renderer limited by the
// pixels it shades draws render_scale² of them. What is laid over it in 2D (labels, health
// bars, the HUD) stays at full resolution; View3D.mapFrom3DScene gives the view's own pixels, so
// overlays map them into their item with mapToItem.
Item {
    id: root
    objectName: "OceanView"
    property real render_scale: 1
    readonly property alias view: view
    property alias camera: view.camera
    property alias environment: view.environment
    default property alias content: view.data

    View3D {
        id: view
        width: Math.max(1, Math.round(root.width * root.render_scale))
        height: Math.max(1, Math.round(root.height * root.render_scale))
        transform: Scale {
            xScale: root.width / view.width
            yScale: root.height / view.height
        }
    }
}
