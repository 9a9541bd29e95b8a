// One fish of the market: name, rarity pill, picture, description, stat bars, ability, how it
// unlocks and its action button. The market tab makes the controller (card).
import QtQuick
import QtQuick.Layouts
import Gillwick.Ui
import Gillwick.Scenes

ToyPanel {
    id: root
    objectName: "FishCard"
    property var card
    property real unit: 1

    panelStyle: KidsUITheme.card_box(card.equipped ? Qt.rgba(0.1, 0.32, 0.58, 0.97)
                                                   : Qt.rgba(0.05, 0.2, 0.42, 0.95),
                                     card.frame_border, 22, card.frame_border_width, 8)
    leftPadding: 12 * unit
    rightPadding: 12 * unit
    topPadding: 12 * unit
    bottomPadding: 12 * unit

    ColumnLayout {
        anchors.fill: parent
        spacing: 6 * root.unit

        RowLayout {
            Layout.fillWidth: true
            Text {
                objectName: "NameLabel"
                Layout.fillWidth: true
                text: root.card.name_text
                color: "white"
                font.family: KidsUITheme.FONT_FAMILY
                font.pixelSize: KidsUITheme.text_px(21, root.unit)
                font.bold: true
                // Long names shrink to fit rather than lose letters.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: KidsUITheme.MIN_TEXT_PX
            }
            ToyPanel {
                objectName: "RarityPill"
                panelStyle: KidsUITheme.pill_box(root.card.pill_background, root.card.pill_border, 12, 2)
                topPadding: 4 * root.unit
                bottomPadding: 4 * root.unit
                leftPadding: 10 * root.unit
                rightPadding: 10 * root.unit
                Text {
                    objectName: "RarityBadge"
                    text: root.card.badge_text
                    color: "white"
                    font.family: KidsUITheme.FONT_FAMILY
                    font.pixelSize: KidsUITheme.text_px(13, root.unit)
                    font.bold: true
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10 * root.unit
            Rectangle {
                objectName: "IconFrame"
                Layout.preferredWidth: 92 * root.unit
                Layout.preferredHeight: 70 * root.unit
                radius: 16 * root.unit
                color: Qt.rgba(0.02, 0.14, 0.32, 1)
                border.width: 3
                border.color: root.card.icon_frame_border
                Image {
                    objectName: "FishIcon"
                    anchors.fill: parent
                    anchors.margins: 6 * root.unit
                    source: root.card.icon_source
                    sourceSize: Qt.size(width * 2, height * 2)
                    fillMode: Image.PreserveAspectFit
                }
            }
            Text {
                objectName: "DescLabel"
                Layout.fillWidth: true
                // Four lines at the smallest readable size fit, however small the window.
                Layout.preferredHeight: Math.max(76, 70 * root.unit)
                text: root.card.desc_text
                color: Qt.rgba(0.85, 0.94, 1, 0.95)
                font.family: KidsUITheme.FONT_FAMILY
                font.pixelSize: KidsUITheme.text_px(14, root.unit)
                wrapMode: Text.WordWrap
                fontSizeMode: Text.Fit
                minimumPixelSize: KidsUITheme.MIN_TEXT_PX
                maximumLineCount: 4
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
            }
        }

        GridLayout {
            objectName: "StatsBox"
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 8 * root.unit
            rowSpacing: 3 * root.unit
            Repeater {
                model: root.card.stats
                delegate: Text {
                    required property var modelData
                    Layout.row: index
                    Layout.column: 0
                    required property int index
                    text: modelData.label
                    color: "white"
                    font.family: KidsUITheme.FONT_FAMILY
                    font.pixelSize: KidsUITheme.text_px(13, root.unit)
                    font.bold: true
                }
            }
            Repeater {
                model: root.card.stats
                delegate: ToyStatBar {
                    required property var modelData
                    required property int index
                    Layout.row: index
                    Layout.column: 1
                    fillColor: modelData.color
                    value: modelData.value
                    maximum: modelData.maximum
                }
            }
        }

        Text {
            objectName: "AbilityLabel"
            Layout.fillWidth: true
            text: root.card.ability_text
            color: Qt.rgba(1, 0.9, 0.45, 1)
            font.family: KidsUITheme.FONT_FAMILY
            font.pixelSize: KidsUITheme.text_px(14, root.unit)
            font.bold: true
            elide: Text.ElideRight
        }
        Text {
            objectName: "ExpiryLabel"
            Layout.fillWidth: true
            text: root.card.expiry_text
            color: root.card.expiry_color
            font.family: KidsUITheme.FONT_FAMILY
            font.pixelSize: KidsUITheme.text_px(13, root.unit)
            font.bold: true
            wrapMode: Text.WordWrap
            maximumLineCount: 2
        }
        Item { Layout.fillHeight: true }
        ToyButton {
            objectName: "ActionButton"
            Layout.fillWidth: true
            Layout.preferredHeight: 48 * root.unit
            fontSize: KidsUITheme.text_px(17, root.unit)
            coloring: root.card.action_role === "green" ? KidsUITheme.GO
                    : root.card.action_role === "blue" ? KidsUITheme.ACCENT : KidsUITheme.PRIMARY
            text: root.card.action_text
            // EQUIPPED cannot be pressed but keeps its colours.
            inert: !root.card.action_enabled
            onClicked: if (!inert) root.card.press_action()
        }
    }
}
