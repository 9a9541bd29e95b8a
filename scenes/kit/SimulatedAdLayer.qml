// The window's top layer for simulated ads: one overlay per running ad, above every screen.
// The window places it last among its children and hands it the ad service.
import QtQuick

Item {
    id: layer
    objectName: "SimulatedAdLayer"
    // The AdManager.
    property QtObject ads

    anchors.fill: parent
    z: 128

    Repeater {
        model: layer.ads ? layer.ads.simulated_ads : []
        SimulatedAdOverlay {
            required property QtObject modelData
            ad: modelData
        }
    }
}
