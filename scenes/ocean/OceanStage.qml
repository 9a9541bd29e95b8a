import QtQuick
import QtQuick3D

// A full-window view of the ocean on its own, for the look-around and tour modes.
Item {
    id: stage
    property bool mobile: Qt.platform.os === "android" || Qt.platform.os === "ios"
    readonly property alias world: ocean.world

    View3D {
        id: view
        objectName: "OceanView"
        anchors.fill: parent
        camera: ocean.camera
        environment: OceanEnvironment { mobile: stage.mobile }
        OceanWorld { id: ocean; mobile: stage.mobile }
    }
}
