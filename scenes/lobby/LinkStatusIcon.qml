// The state of the realtime link as one single-colour glyph that takes the tint: rising signal
// bars, all lit green while connected; amber with only the first bar lit and a small gap while
// the link is down or reconnecting.
import QtQuick

Item {
    id: root
    property bool connected: false
    property real unit: 1
    readonly property color tint: connected ? Qt.rgba(0.4, 1.0, 0.55, 1) : Qt.rgba(1.0, 0.78, 0.25, 1)

    implicitWidth: Math.max(18, 24 * unit)
    implicitHeight: Math.max(16, 20 * unit)

    Row {
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: Math.max(2, root.width * 0.09)
        Repeater {
            model: 4
            Rectangle {
                required property int index
                readonly property bool lit: root.connected || index === 0
                width: (root.width - 3 * parent.spacing) / 4
                height: root.height * (0.34 + 0.22 * index)
                anchors.bottom: parent.bottom
                radius: width / 3
                color: lit ? root.tint : "transparent"
                border.width: lit ? 0 : Math.max(1.5, width * 0.28)
                border.color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.75)
            }
        }
    }
}
