// The ranking at the top right, one row per fish.
import QtQuick
import QtQuick.Layouts
import Gillwick.Arena
import Gillwick.Ui
import Gillwick.Scenes

ToyPanel {
    id: root
    objectName: "LeaderboardPanel"
    required property ArenaHud hud
    required property real unit

    width: 240 * root.unit
    enabled: false
    panelStyle: KidsUITheme.card_box(Qt.rgba(0.06, 0.12, 0.32, 0.72),
                                     Qt.rgba(0.45, 0.6, 1.0, 0.8), 16, 2, 4)
    contentItem: ColumnLayout {
        spacing: 4 * root.unit
        HudText {
            objectName: "Title"
            Layout.alignment: Qt.AlignHCenter
            text: root.hud.leaderboard_title
            color: Qt.rgba(1.0, 0.88, 0.35, 1)
            font.pixelSize: 17 * root.unit
        }
        ColumnLayout {
            objectName: "RowsVBox"
            Layout.fillWidth: true
            spacing: 3 * root.unit
            Repeater {
                model: root.hud.rows
                delegate: LeaderboardRow {
                    required property var modelData
                    row: modelData
                    unit: root.unit
                    Layout.fillWidth: true
                }
            }
        }
    }
}
