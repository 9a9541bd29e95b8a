// The nickname editor: the new name, clear and random, and why a name is refused.
import QtQuick
import QtQuick.Layouts
import Gillwick.Ui
import Gillwick.Lobby
import Gillwick.Scenes

LobbyDim {
    id: root
    objectName: "EditNickModal"
    required property NicknameEditor editor
    required property real unit

    visible: root.editor.visible

    Connections {
        target: root.editor
        function onFocus_requested() {
            newNickInput.forceActiveFocus()
            newNickInput.cursorPosition = newNickInput.length
        }
    }

    LobbyModalCard {
        unit: root.unit
        ColumnLayout {
            anchors.fill: parent
            spacing: 12 * root.unit
            ToyTitle {
                Layout.fillWidth: true
                text: root.editor.texts.edit_nick_title || ""
                titleStyle: KidsUITheme.title_style("white", "black", 28 * root.unit)
                horizontalAlignment: Text.AlignHCenter
            }
            LobbyLabel {
                unit: root.unit
                objectName: "Prompt"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: root.editor.texts.edit_nick_prompt || ""
            }
            RowLayout {
                spacing: 10 * root.unit
                ToyInput {
                    id: newNickInput
                    objectName: "NewNickInput"
                    Layout.fillWidth: true
                    maximumLength: 24
                    font.pixelSize: KidsUITheme.text_px(20, root.unit)
                    placeholderText: root.editor.texts.edit_nick_placeholder || ""
                    text: root.editor.text
                    onTextEdited: root.editor.text = text
                    onAccepted: root.editor._on_confirm_edit_nick()
                }
                ToyButton {
                    objectName: "ClearNickBtn"
                    coloring: KidsUITheme.DANGER
                    fontSize: KidsUITheme.text_px(16, root.unit)
                    text: root.editor.texts.edit_nick_clear || ""
                    onClicked: root.editor.press_clear()
                }
                ToyButton {
                    objectName: "RandomNickBtn"
                    coloring: KidsUITheme.ACCENT
                    fontSize: KidsUITheme.text_px(16, root.unit)
                    text: "🎲 " + (root.editor.texts.edit_nick_random || "")
                    onClicked: root.editor.press_random()
                }
            }
            LobbyLabel {
                unit: root.unit
                objectName: "NickStatusLabel"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                color: Qt.rgba(1, 0.5, 0.5, 1)
                text: root.editor.status_text
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 14 * root.unit
                ToyButton {
                    objectName: "CancelNickBtn"
                    Layout.preferredWidth: 170 * root.unit
                    coloring: KidsUITheme.CANCEL
                    fontSize: KidsUITheme.text_px(18, root.unit)
                    text: root.editor.texts.btn_cancel || ""
                    onClicked: root.editor.press_cancel()
                }
                ToyButton {
                    objectName: "SaveNickBtn"
                    Layout.preferredWidth: 200 * root.unit
                    coloring: KidsUITheme.GO
                    fontSize: KidsUITheme.text_px(18, root.unit)
                    enabled: root.editor.save_enabled
                    text: root.editor.texts.edit_nick_save || ""
                    onClicked: root.editor._on_confirm_edit_nick()
                }
            }
        }
    }
}
