// One ocean room: its zone picture, name, players, fish friends, ping, lock and DIVE! button.
// The rooms tab makes the controller (card) and this layout binds to it.
import QtQuick
import QtQuick.Layouts
import Gillwick.Ui
import Gillwick.Scenes

ToyPanel {
    id: root
    objectName: "RoomCard"
    property var card
    property real unit: 1

    implicitHeight: (card.code_visible ? 124 : 104) * unit
    panelStyle: KidsUITheme.card_box(Qt.rgba(0.05, 0.22, 0.46, 0.95), card.border_color, 22, 3, 8)
    leftPadding: 10 * unit
    rightPadding: 10 * unit
    topPadding: 10 * unit
    bottomPadding: 10 * unit

    RowLayout {
        anchors.fill: parent
        spacing: 14 * root.unit

        Rectangle {
            objectName: "IconBadge"
            Layout.preferredWidth: 104 * root.unit
            Layout.preferredHeight: 78 * root.unit
            radius: 16 * root.unit
            color: Qt.rgba(0.02, 0.12, 0.3, 1)
            border.width: 3
            border.color: root.card.border_color
            Image {
                objectName: "RoomImage"
                anchors.fill: parent
                anchors.margins: 4
                source: root.card.image_source
                sourceSize: Qt.size(width * 2, height * 2)
                fillMode: Image.PreserveAspectCrop
                smooth: true
            }
            Image {
                objectName: "LockBadge"
                visible: root.card.lock_visible
                width: 30 * root.unit
                height: 30 * root.unit
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: -8 * root.unit
                source: "qrc:/assets/ui/lock.svg"
                sourceSize: Qt.size(width * 2, height * 2)
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 4 * root.unit
            Text {
                objectName: "RoomNameLabel"
                Layout.fillWidth: true
                text: root.card.name_text
                color: "white"
                font.family: KidsUITheme.FONT_FAMILY
                font.pixelSize: KidsUITheme.text_px(24, root.unit)
                font.bold: true
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: KidsUITheme.MIN_TEXT_PX
            }
            RowLayout {
                visible: root.card.live
                spacing: 16 * root.unit
                Text {
                    objectName: "PlayersLabel"
                    text: root.card.players_text
                    color: Qt.rgba(0.85, 0.96, 1, 1)
                    font.family: KidsUITheme.FONT_FAMILY
                    font.pixelSize: KidsUITheme.text_px(17, root.unit)
                    font.bold: true
                }
                Text {
                    objectName: "BotsLabel"
                    text: root.card.bots_text
                    color: Qt.rgba(0.7, 1.0, 0.82, 1)
                    font.family: KidsUITheme.FONT_FAMILY
                    font.pixelSize: KidsUITheme.text_px(17, root.unit)
                    font.bold: true
                }
                Text {
                    objectName: "PingLabel"
                    text: root.card.ping_text
                    color: Qt.rgba(0.75, 0.9, 1, 0.9)
                    font.family: KidsUITheme.FONT_FAMILY
                    font.pixelSize: KidsUITheme.text_px(15, root.unit)
                }
            }
            // A room the lobby holds itself: its numbers would be made up, so it says so.
            Text {
                objectName: "RoomOfflineLabel"
                visible: !root.card.live
                text: root.card.offline_text
                color: Qt.rgba(1.0, 0.82, 0.4, 1)
                font.family: KidsUITheme.FONT_FAMILY
                font.pixelSize: KidsUITheme.text_px(17, root.unit)
                font.bold: true
            }
            // The creator of a private room sees its code to share.
            RowLayout {
                objectName: "RoomCodeRow"
                visible: root.card.code_visible
                spacing: 10 * root.unit
                Text {
                    objectName: "RoomCodeLabel"
                    text: root.card.code_text
                    color: Qt.rgba(1.0, 0.9, 0.45, 1)
                    font.family: KidsUITheme.FONT_FAMILY
                    font.pixelSize: KidsUITheme.text_px(17, root.unit)
                    font.bold: true
                }
                ToyButton {
                    objectName: "RoomCopyCodeBtn"
                    Layout.preferredHeight: Math.max(30, 36 * root.unit)
                    leftPadding: 10 * root.unit
                    rightPadding: 10 * root.unit
                    topPadding: 2
                    bottomPadding: 2
                    coloring: KidsUITheme.ACCENT
                    radius: 14
                    fontSize: KidsUITheme.text_px(15, root.unit)
                    text: root.card.copy_text
                    onClicked: root.card.press_copy_code()
                }
            }
        }

        ToyButton {
            objectName: "JoinBtn"
            Layout.preferredWidth: 150 * root.unit
            Layout.preferredHeight: 58 * root.unit
            coloring: KidsUITheme.GO
            fontSize: KidsUITheme.text_px(22, root.unit)
            text: root.card.join_text
            enabled: root.card.join_enabled
            onClicked: root.card.press_join()
        }
    }
}
