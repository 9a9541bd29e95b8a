// Text with a thick, even outline: copies of the text in a ring of offsets under the face.
import QtQuick

Item {
    id: root
    property alias text: face.text
    property alias color: face.color
    property int pixelSize: 56
    property real outlineSize: 14
    property color outlineColor: "black"

    implicitWidth: face.implicitWidth + outlineSize
    implicitHeight: face.implicitHeight + outlineSize

    Repeater {
        model: 12
        Text {
            required property int index
            readonly property real angle: index * Math.PI / 6
            x: root.outlineSize / 2 + Math.cos(angle) * root.outlineSize / 2
            y: root.outlineSize / 2 + Math.sin(angle) * root.outlineSize / 2
            text: face.text
            font: face.font
            color: root.outlineColor
        }
    }
    Text {
        id: face
        x: root.outlineSize / 2
        y: root.outlineSize / 2
        font.pixelSize: root.pixelSize
        font.family: "Quicksand"
        font.bold: true
    }
}
