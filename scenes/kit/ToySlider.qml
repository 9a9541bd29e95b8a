// A chunky toy slider: a deep, rounded track that fills with the chosen colour and a big round
// handle a small finger can find (never under 36 px). Presses anywhere on the track move it.
import QtQuick
import QtQuick.Templates as T
import Gillwick.Ui

T.Slider {
    id: root
    property real unit: 1
    property color fillColor: Qt.rgba(0.32, 0.95, 0.55, 1)
    readonly property real handleSize: Math.max(36, 44 * unit)

    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    implicitWidth: 240
    implicitHeight: handleSize + 8
    leftPadding: handleSize / 2
    rightPadding: handleSize / 2

    background: Item {
        x: root.leftPadding - root.handleSize / 2
        width: root.availableWidth + root.handleSize
        height: root.height
        ToyBox {
            objectName: "SliderTrack"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: Math.max(14, root.handleSize * 0.42)
            panelStyle: KidsUITheme.pill_box(Qt.rgba(0.02, 0.1, 0.24, 0.95),
                                             Qt.rgba(0.3, 0.62, 0.95, 1), height / 2, 2)
            Rectangle {
                objectName: "SliderFill"
                x: 3
                anchors.verticalCenter: parent.verticalCenter
                height: parent.height - 6
                width: Math.max(height, root.visualPosition * (parent.width - root.handleSize)
                                        + root.handleSize / 2 - 3)
                radius: height / 2
                color: root.fillColor
            }
        }
    }

    handle: Rectangle {
        objectName: "SliderHandle"
        x: root.leftPadding + root.visualPosition * root.availableWidth - width / 2
        y: (root.height - height) / 2
        width: root.handleSize
        height: root.handleSize
        radius: width / 2
        color: root.pressed ? Qt.rgba(1.0, 0.9, 0.5, 1)
                            : root.hovered ? Qt.rgba(1.0, 0.96, 0.72, 1) : "white"
        border.width: 4
        border.color: Qt.rgba(1.0, 0.72, 0.16, 1)
        Rectangle {
            anchors.centerIn: parent
            width: parent.width * 0.34
            height: width
            radius: width / 2
            color: Qt.rgba(1.0, 0.72, 0.16, 1)
        }
    }
}
