import QtQuick
import QtQuick3D

// A full-window view of the ocean on its own, for the look-around and tour modes.
Item {
    id: stage
    property bool mobile: Qt.platform.os === "android" || Qt.platform.os === "ios"
    // The run's GraphicsQuality, given by the mode that shows the stage.
    property QtObject quality: null
    readonly property alias world: ocean.world

    OceanViewport {
        anchors.fill: parent
        render_scale: stage.quality ? stage.quality.render_scale : 1
        camera: ocean.camera
        environment: OceanEnvironment { quality: stage.quality }
        OceanWorld { id: ocean; mobile: stage.mobile; quality: stage.quality }
    }
}
