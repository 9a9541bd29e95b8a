// Text with a thick, even outline: copies of the text in a ring of offsets under the face.
import QtQuick

Item {
    id: root
    property alias text: face.text
    property alias color: face.color
    property int pixelSize: 56
    property real outlineSize: 14
    property color outlineColor: "black"
    // Text wider than this ends in an ellipsis; 0 lets it run its whole width.
    property real maximumWidth: 0
    readonly property real shownWidth: maximumWidth > 0 ? Math.min(face.implicitWidth, maximumWidth)
                                                        : face.implicitWidth

    implicitWidth: shownWidth + outlineSize
    implicitHeight: face.implicitHeight + outlineSize

    Repeater {
        model: 12
        Text {
            required property int index
            readonly property real angle: index * Math.PI / 6
            x: root.outlineSize / 2 + Math.cos(angle) * root.outlineSize / 2
            y: root.outlineSize / 2 + Math.sin(angle) * root.outlineSize / 2
            width: root.shownWidth
            elide: face.elide
            text: face.text
            font: face.font
            color: root.outlineColor
        }
    }
    Text {
        id: face
        x: root.outlineSize / 2
        y: root.outlineSize / 2
        width: root.shownWidth
        elide: Text.ElideRight
        font.pixelSize: root.pixelSize
        font.family: "Quicksand"
        font.bold: true
    }
}
