// A title label: bold rounded text with a soft shadow below it and never an outline. Hand it a
// style with KidsUITheme.style_title_label or set titleStyle; the newest wins.
import QtQuick
import Gillwick.Ui

Item {
    id: root
    property alias text: face.text
    property var titleStyle: KidsUITheme.title_style("white", "black", 28)
    property alias horizontalAlignment: face.horizontalAlignment
    property alias wrapMode: face.wrapMode
    property alias elide: face.elide
    property alias fontSizeMode: face.fontSizeMode
    property alias minimumPixelSize: face.minimumPixelSize
    readonly property alias label: face

    implicitWidth: face.implicitWidth + titleStyle.shadow_thickness
    implicitHeight: face.implicitHeight + titleStyle.shadow_offset_y + titleStyle.shadow_thickness

    // The shadow is the text drawn a few times around its offset, so it has some thickness;
    // the copies are flattened into one layer first, so where they overlap the shadow keeps
    // its own alpha.
    Item {
        anchors.fill: parent
        opacity: root.titleStyle.shadow_color.a
        layer.enabled: face.text.length > 0 && opacity > 0
        Repeater {
            model: [Qt.point(0, 0), Qt.point(-root.titleStyle.shadow_thickness / 2, 0),
                    Qt.point(root.titleStyle.shadow_thickness / 2, 0),
                    Qt.point(0, root.titleStyle.shadow_thickness / 2)]
            Text {
                required property point modelData
                x: face.x + root.titleStyle.shadow_offset_x + modelData.x
                y: face.y + root.titleStyle.shadow_offset_y + modelData.y
                width: face.width
                height: face.height
                text: face.text
                font: face.font
                color: Qt.rgba(root.titleStyle.shadow_color.r, root.titleStyle.shadow_color.g,
                               root.titleStyle.shadow_color.b, 1)
                horizontalAlignment: face.horizontalAlignment
                verticalAlignment: face.verticalAlignment
                wrapMode: face.wrapMode
                elide: face.elide
                fontSizeMode: face.fontSizeMode
                minimumPixelSize: face.minimumPixelSize
            }
        }
    }
    Text {
        id: face
        width: root.width > 0 ? root.width - root.titleStyle.shadow_thickness : implicitWidth
        height: root.height > 0 ? root.height - root.titleStyle.shadow_offset_y
                                  - root.titleStyle.shadow_thickness : implicitHeight
        color: root.titleStyle.text_color
        font.family: KidsUITheme.FONT_FAMILY
        font.pixelSize: root.titleStyle.font_size
        font.bold: true
        verticalAlignment: Text.AlignVCenter
        style: Text.Normal
    }
}
