// The create-room modal: the room's name, its bots and the friends-only switch.
import QtQuick
import QtQuick.Layouts
import Gillwick.Ui
import Gillwick.Lobby
import Gillwick.Scenes

LobbyDim {
    id: root
    objectName: "CreateModal"
    required property CreateRoomModal modal
    required property real unit

    visible: root.modal.visible
    LobbyModalCard {
        unit: root.unit
        ColumnLayout {
            anchors.fill: parent
            spacing: 14 * root.unit
            ToyTitle {
                Layout.fillWidth: true
                text: root.modal.texts.create_title || ""
                titleStyle: KidsUITheme.title_style("white", "black", 28 * root.unit)
                horizontalAlignment: Text.AlignHCenter
            }
            RowLayout {
                spacing: 10 * root.unit
                ToyInput {
                    objectName: "RoomNameInput"
                    Layout.fillWidth: true
                    maximumLength: 32
                    font.pixelSize: KidsUITheme.text_px(18, root.unit)
                    placeholderText: root.modal.texts.create_name_placeholder || ""
                    text: root.modal.room_name
                    onTextEdited: root.modal.room_name = text
                }
                ToyButton {
                    objectName: "RandomRoomBtn"
                    coloring: KidsUITheme.ACCENT
                    fontSize: KidsUITheme.text_px(17, root.unit)
                    text: "🎲 " + (root.modal.texts.create_random_btn || "")
                    onClicked: root.modal.press_random()
                }
            }
            RowLayout {
                spacing: 10 * root.unit
                LobbyLabel { unit: root.unit; objectName: "BotPrompt"; text: root.modal.texts.create_bot_prompt || "" }
                ToySlider {
                    objectName: "BotSlider"
                    Layout.fillWidth: true
                    unit: root.unit
                    from: 0; to: 24; stepSize: 1
                    value: root.modal.bot_value
                    onMoved: root.modal.bot_value = value
                }
                LobbyLabel { unit: root.unit; objectName: "BotCountLabel"; text: root.modal.bot_count_text }
            }
            Item {
                objectName: "PrivateCheck"
                implicitWidth: checkRow.implicitWidth
                implicitHeight: checkRow.implicitHeight
                RowLayout {
                    id: checkRow
                    anchors.fill: parent
                    spacing: 10 * root.unit
                    Rectangle {
                        Layout.preferredWidth: 32 * root.unit
                        Layout.preferredHeight: 32 * root.unit
                        radius: 9 * root.unit
                        color: root.modal.private_checked ? Qt.rgba(0.11, 0.78, 0.42, 1)
                                                          : Qt.rgba(0.03, 0.14, 0.32, 1)
                        border.width: 3
                        border.color: Qt.rgba(0.52, 0.98, 0.72, 1)
                        Text {
                            anchors.centerIn: parent
                            visible: root.modal.private_checked
                            text: "✔"
                            color: "white"
                            font.pixelSize: KidsUITheme.text_px(20, root.unit)
                            font.bold: true
                        }
                    }
                    LobbyLabel { unit: root.unit; text: root.modal.texts.create_private || "" }
                }
                // A press held as long as a child likes still toggles it on release.
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.modal.private_checked = !root.modal.private_checked
                }
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 14 * root.unit
                ToyButton {
                    objectName: "CancelBtn"
                    Layout.preferredWidth: 170 * root.unit
                    coloring: KidsUITheme.CANCEL
                    fontSize: KidsUITheme.text_px(18, root.unit)
                    text: root.modal.texts.btn_cancel || ""
                    onClicked: root.modal.press_cancel()
                }
                ToyButton {
                    objectName: "ConfirmBtn"
                    Layout.preferredWidth: 200 * root.unit
                    coloring: KidsUITheme.GO
                    fontSize: KidsUITheme.text_px(18, root.unit)
                    text: root.modal.texts.create_confirm || ""
                    onClicked: root.modal._on_confirm_create_room()
                }
            }
        }
    }
}
