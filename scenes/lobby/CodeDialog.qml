// The code modal: joins a private room by its invite code.
import QtQuick
import QtQuick.Layouts
import Gillwick.Ui
import Gillwick.Lobby
import Gillwick.Scenes

LobbyDim {
    id: root
    objectName: "CodeModal"
    required property CodeModal modal
    required property real unit

    visible: root.modal.visible
    LobbyModalCard {
        unit: root.unit
        ColumnLayout {
            anchors.fill: parent
            spacing: 14 * root.unit
            ToyTitle {
                Layout.fillWidth: true
                text: root.modal.texts.code_title || ""
                titleStyle: KidsUITheme.title_style("white", "black", 28 * root.unit)
                horizontalAlignment: Text.AlignHCenter
            }
            LobbyLabel {
                objectName: "CodeRoomLabel"
                unit: root.unit
                Layout.fillWidth: true
                visible: text !== ""
                horizontalAlignment: Text.AlignHCenter
                color: Qt.rgba(0.8, 0.94, 1, 1)
                text: root.modal.room_line
            }
            RowLayout {
                spacing: 10 * root.unit
                ToyInput {
                    objectName: "CodeInput"
                    Layout.fillWidth: true
                    maximumLength: 12
                    font.pixelSize: KidsUITheme.text_px(22, root.unit)
                    font.capitalization: Font.AllUppercase
                    placeholderText: root.modal.texts.code_placeholder || ""
                    text: root.modal.code
                    onTextEdited: root.modal.code = text
                    onAccepted: root.modal._on_confirm_code()
                    enabled: !root.modal.waiting
                }
                ToyButton {
                    objectName: "PasteCodeBtn"
                    coloring: KidsUITheme.ACCENT
                    fontSize: KidsUITheme.text_px(17, root.unit)
                    text: "📋 " + (root.modal.texts.code_paste || "")
                    onClicked: root.modal.press_paste()
                }
            }
            // Why the code did not open a room; the modal stays for another try.
            LobbyLabel {
                objectName: "CodeMessageLabel"
                unit: root.unit
                Layout.fillWidth: true
                visible: text !== ""
                horizontalAlignment: Text.AlignHCenter
                color: Qt.rgba(1.0, 0.72, 0.45, 1)
                text: root.modal.message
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
                    text: root.modal.confirm_text
                    enabled: !root.modal.waiting
                    onClicked: root.modal._on_confirm_code()
                }
            }
        }
    }
}
