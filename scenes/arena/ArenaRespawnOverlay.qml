// Shown while the own fish is dead: the countdown, then the button that brings it back.
import QtQuick
import QtQuick.Layouts
import Gillwick.Arena
import Gillwick.Arena as Arena
import Gillwick.Ui
import Gillwick.Scenes

Rectangle {
    id: root
    objectName: "RespawnOverlay"
    required property Arena.ArenaGame game
    required property ArenaHud hud
    required property real unit

    anchors.fill: parent
    visible: root.hud.respawn_visible
    color: Qt.rgba(0.02, 0.06, 0.16, 0.55)
    MouseArea { anchors.fill: parent }

    ToyPanel {
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 520 * root.unit)
        leftPadding: 22 * root.unit
        rightPadding: 22 * root.unit
        topPadding: 16 * root.unit
        bottomPadding: 20 * root.unit
        contentItem: ColumnLayout {
            spacing: 14 * root.unit
            ToyTitle {
                objectName: "Title"
                Layout.alignment: Qt.AlignHCenter
                text: root.hud.respawn_title
                titleStyle: KidsUITheme.title_style(Qt.rgba(1.0, 0.55, 0.45, 1), "black",
                                                    40 * root.unit)
            }
            HudText {
                objectName: "CountdownLabel"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: root.hud.respawn_countdown
                font.pixelSize: 22 * root.unit
            }
            ToyButton {
                objectName: "RespawnBtn"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 300 * root.unit
                Layout.preferredHeight: 64 * root.unit
                coloring: KidsUITheme.GO
                enabled: root.hud.respawn_button_enabled
                text: root.hud.respawn_button_text
                fontSize: 24 * root.unit
                onClicked: root.game._on_respawn_requested()
            }
        }
    }
}
