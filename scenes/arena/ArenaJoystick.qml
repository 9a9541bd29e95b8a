// The on-screen stick of touch play: a round base and the knob the thumb drags.
import QtQuick
import Gillwick.Arena
import Gillwick.Arena as Arena

VirtualJoystick {
    id: root
    objectName: "VirtualJoystick"
    required property Arena.ArenaGame game
    required property real unit
    required property bool mobile

    visible: root.mobile
    enabled: root.mobile
    width: 180 * root.unit
    height: 180 * root.unit
    base_width: base.width
    base_centre: Qt.point(base.x + base.width / 2, base.y + base.height / 2)
    knob_size: Qt.size(knob.width, knob.height)
    ignore_mouse: root.mobile
    onInput_vector_changed: (v) => root.game.set_joystick_vector(v)

    Rectangle {
        id: base
        objectName: "Base"
        anchors.centerIn: parent
        width: 150 * root.unit
        height: width
        radius: width / 2
        color: Qt.rgba(0.1, 0.3, 0.6, 0.35)
        border.width: 4 * root.unit
        border.color: Qt.rgba(0.6, 0.9, 1.0, 0.7)

        Rectangle {
            id: knob
            objectName: "Knob"
            width: 64 * root.unit
            height: width
            radius: width / 2
            x: root.knob_position.x - base.x
            y: root.knob_position.y - base.y
            color: root.is_active ? Qt.rgba(1.0, 0.85, 0.3, 0.95)
                                 : Qt.rgba(0.85, 0.95, 1.0, 0.9)
            border.width: 3 * root.unit
            border.color: "white"
        }
    }
}
