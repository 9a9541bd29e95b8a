// One toy box drawn from a panel style: a soft drop shadow under a rounded, bordered fill.
import QtQuick

Item {
    id: root
    // A panel style from KidsUITheme (card_box, pill_box, input_box or a button state).
    property var panelStyle

    readonly property real _shadowSize: panelStyle && panelStyle.shadow ? panelStyle.shadow_size : 0

    // The shadow is a few stacked, growing rounded rectangles whose alphas add up to the
    // shadow colour's alpha in the middle and fade out toward the rim.
    Repeater {
        model: root._shadowSize > 0 ? 4 : 0
        Rectangle {
            required property int index
            readonly property real spread: root._shadowSize * (index + 1) / 4
            x: root.panelStyle.shadow_offset_x - spread / 2
            y: root.panelStyle.shadow_offset_y - spread / 2
            width: root.width + spread
            height: root.height + spread
            radius: root.panelStyle.radius + spread / 2
            color: Qt.rgba(root.panelStyle.shadow_color.r, root.panelStyle.shadow_color.g,
                           root.panelStyle.shadow_color.b, root.panelStyle.shadow_color.a / 4)
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: root.panelStyle ? root.panelStyle.radius : 0
        color: root.panelStyle ? root.panelStyle.background : "transparent"
        border.color: root.panelStyle ? root.panelStyle.border : "transparent"
        border.width: root.panelStyle ? root.panelStyle.border_width : 0
    }
}
