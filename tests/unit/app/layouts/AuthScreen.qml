import QtQuick

// Stands in for a screen layout: it counts its frames and can register a child.
Item {
    id: screen
    objectName: "TestAuthScreen"
    property int frames: 0
    property real last_dt: -1
    function process(dt) {
        frames += 1
        last_dt = dt
    }
}
