// One leaderboard row: rank, crown for the leader, name and score, bound to a LeaderboardRow
// controller of the arena HUD (the own row is blue with a cyan edge).
import QtQuick
import QtQuick.Layouts
import Gillwick.Ui

Rectangle {
    id: root
    required property var row
    property real unit: 1

    visible: row.shown
    implicitHeight: 30 * unit
    radius: row.corner_radius
    color: row.panel_color
    border.width: row.border_width
    border.color: row.border_color

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8 * root.unit
        anchors.rightMargin: 10 * root.unit
        spacing: 6 * root.unit

        Text {
            objectName: "CrownIcon"
            visible: root.row.crown_visible
            text: "👑"
            font.pixelSize: 16 * root.unit
        }
        Text {
            objectName: "RankLabel"
            text: root.row.rank_text
            color: root.row.name_color
            font.family: KidsUITheme.FONT_FAMILY
            font.pixelSize: 16 * root.unit
            font.bold: true
        }
        Text {
            objectName: "NameLabel"
            Layout.fillWidth: true
            text: root.row.name_text
            color: root.row.name_color
            elide: Text.ElideRight
            font.family: KidsUITheme.FONT_FAMILY
            font.pixelSize: 16 * root.unit
            font.bold: root.row.is_me
        }
        Text {
            objectName: "ScoreLabel"
            text: root.row.score_text
            color: root.row.score_color
            font.family: KidsUITheme.FONT_FAMILY
            font.pixelSize: 16 * root.unit
            font.bold: true
        }
    }
}
