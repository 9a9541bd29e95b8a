// The fallback form that links the guest account to a Google address.
import QtQuick
import QtQuick.Layouts
import Gillwick.Ui
import Gillwick.Lobby
import Gillwick.Scenes

LobbyDim {
    id: root
    objectName: "GoogleLinkForm"
    required property GoogleLinkForm form
    required property real unit

    visible: root.form.visible

    Connections {
        target: root.form
        function onFocus_requested() { googleEmail.forceActiveFocus() }
    }

    LobbyModalCard {
        objectName: "GoogleFormCard"
        unit: root.unit
        ColumnLayout {
            anchors.fill: parent
            spacing: 12 * root.unit
            ToyTitle {
                Layout.fillWidth: true
                text: root.form.texts.auth_google_modal_title || ""
                titleStyle: KidsUITheme.title_style("white", "black", 26 * root.unit)
                horizontalAlignment: Text.AlignHCenter
            }
            LobbyLabel {
                unit: root.unit
                Layout.fillWidth: true
                font.pixelSize: KidsUITheme.text_px(16, root.unit)
                font.bold: false
                text: root.form.texts.auth_google_modal_desc || ""
            }
            ToyInput {
                id: googleEmail
                objectName: "GoogleEmailInput"
                Layout.fillWidth: true
                font.pixelSize: KidsUITheme.text_px(18, root.unit)
                placeholderText: root.form.texts.auth_google_email_ph || ""
                text: root.form.email
                onTextEdited: root.form.email = text
                onAccepted: root.form.press_continue()
            }
            ToyInput {
                objectName: "GoogleNickInput"
                Layout.fillWidth: true
                maximumLength: 24
                font.pixelSize: KidsUITheme.text_px(18, root.unit)
                placeholderText: root.form.texts.auth_google_nick_ph || ""
                text: root.form.nick
                onTextEdited: root.form.nick = text
            }
            LobbyLabel {
                unit: root.unit
                objectName: "GoogleFormMessage"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: KidsUITheme.text_px(16, root.unit)
                color: root.form.message_color
                text: root.form.message
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 14 * root.unit
                ToyButton {
                    objectName: "GoogleCancelBtn"
                    Layout.preferredWidth: 170 * root.unit
                    coloring: KidsUITheme.CANCEL
                    fontSize: KidsUITheme.text_px(18, root.unit)
                    text: root.form.texts.btn_cancel || ""
                    onClicked: root.form.press_cancel()
                }
                ToyButton {
                    objectName: "GoogleContinueBtn"
                    Layout.preferredWidth: 260 * root.unit
                    coloring: KidsUITheme.ACCENT
                    fontSize: KidsUITheme.text_px(18, root.unit)
                    enabled: root.form.continue_enabled
                    text: root.form.texts.auth_google_confirm || ""
                    onClicked: root.form.press_continue()
                }
            }
        }
    }
}
