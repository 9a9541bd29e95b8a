// The boost button: round, orange, dimmed while boosting is not possible.
import QtQuick
import Gillwick.Arena
import Gillwick.Arena as Arena
import Gillwick.Scenes

Item {
    id: root
    objectName: "BoostButton"
    required property Arena.ArenaGame game
    required property ArenaHud hud
    required property real unit
    required property bool mobile

    width: 130 * root.unit
    height: 130 * root.unit

    Rectangle {
        anchors.fill: parent
        radius: Math.min(40 * root.unit * 1.6, width / 2)
        color: boostArea.pressed && root.hud.boost_allowed ? root.hud.boost_pressed_color
                                                           : root.hud.boost_color
        border.width: 3 * root.unit
        border.color: root.hud.boost_border_color
    }
    HudText {
        anchors.centerIn: parent
        width: parent.width - 16 * root.unit
        horizontalAlignment: Text.AlignHCenter
        text: "⚡\n" + root.hud.boost_text
        font.pixelSize: 22 * root.unit
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 10
    }
    MultiPointTouchArea {
        id: boostArea
        anchors.fill: parent
        mouseEnabled: !root.mobile
        maximumTouchPoints: 1
        property bool pressed: false
        onPressed: { pressed = true; root.game.set_boost_button(true) }
        onReleased: { pressed = false; root.game.set_boost_button(false) }
        onCanceled: { pressed = false; root.game.set_boost_button(false) }
    }
}
