// The score badge at the top: the score and the eat banner, growth, and health.
import QtQuick
import QtQuick.Layouts
import Gillwick.Arena
import Gillwick.Ui
import Gillwick.Scenes

ToyPanel {
    id: root
    objectName: "ScoreBadge"
    required property ArenaHud hud
    required property real unit

    enabled: false
    scale: root.hud.score_badge_scale
    transformOrigin: Item.Center
    panelStyle: KidsUITheme.card_box(Qt.rgba(0.04, 0.18, 0.4, 0.82),
                                     Qt.rgba(0.45, 0.85, 1.0, 0.95), 22, 3, 6)
    contentItem: ColumnLayout {
        spacing: 4 * root.unit
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 10 * root.unit
            HudText {
                objectName: "ScoreLabel"
                text: root.hud.score_text
                color: root.hud.score_tint
                font.pixelSize: 24 * root.unit
            }
            HudText {
                objectName: "EatBanner"
                visible: root.hud.eat_banner_visible
                text: root.hud.eat_banner_text
                color: root.hud.eat_banner_color
                font.pixelSize: 24 * root.unit
            }
        }
        HudText {
            objectName: "GrowthLabel"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: root.hud.growth_text
            font.pixelSize: 15 * root.unit
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 9
        }
        ToyStatBar {
            objectName: "GrowthBar"
            Layout.fillWidth: true
            fillColor: Qt.rgba(1.0, 0.82, 0.22, 1)
            value: root.hud.growth_value
        }
        RowLayout {
            spacing: 8 * root.unit
            HudText {
                objectName: "HealthLabel"
                text: root.hud.hp_text
                font.pixelSize: 15 * root.unit
            }
            ToyStatBar {
                objectName: "HealthBar"
                Layout.fillWidth: true
                fillColor: root.hud.hp_color
                value: root.hud.hp_value
            }
        }
    }
}
