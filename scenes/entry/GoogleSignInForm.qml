// The Google form: a veil over everything that takes every press, with a card on it.
import QtQuick
import Gillwick.Ui
import Gillwick.Entry as Entry
import Gillwick.Scenes

Rectangle {
    id: root
    objectName: "GoogleFormVeil"
    required property Entry.AuthScreen auth
    required property real unit
    function px(v) { return Math.round(v * unit) }

    visible: root.auth.google_form_visible
    anchors.fill: parent
    color: Qt.rgba(0.01, 0.05, 0.14, 0.78)
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: (wheel) => wheel.accepted = true
    }
    ToyPanel {
        objectName: "GoogleFormCard"
        anchors.centerIn: parent
        width: Math.min(parent.width - root.px(40), root.px(600))
        leftPadding: root.px(24)
        rightPadding: root.px(24)
        topPadding: root.px(24)
        bottomPadding: root.px(24)
        panelStyle: KidsUITheme.card_box(Qt.rgba(0.04, 0.19, 0.42, 0.97), Qt.rgba(0.42, 0.84, 1.0, 1))
        contentItem: Column {
            spacing: root.px(12)
            ToyTitle {
                objectName: "GoogleFormTitle"
                width: parent.width
                text: root.auth.texts.auth_google_modal_title || ""
                titleStyle: KidsUITheme.title_style("white", "black", root.px(24))
                horizontalAlignment: Text.AlignHCenter
            }
            Text {
                objectName: "GoogleFormDesc"
                width: parent.width
                text: root.auth.texts.auth_google_modal_desc || ""
                color: Qt.rgba(0.85, 0.94, 1.0, 1)
                font.family: KidsUITheme.FONT_FAMILY
                font.pixelSize: KidsUITheme.text_px(15, root.unit)
                font.bold: true
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
            }
            ToyInput {
                id: googleEmail
                objectName: "GoogleEmailInput"
                width: parent.width
                height: root.px(50)
                text: root.auth.google_email
                placeholderText: root.auth.texts.auth_google_email_ph || ""
                font.pixelSize: KidsUITheme.text_px(18, root.unit)
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                normalStyle: KidsUITheme.input_box(Qt.rgba(0.03, 0.15, 0.34, 0.95), Qt.rgba(0.3, 0.88, 1.0, 1))
                focusStyle: KidsUITheme.input_box(Qt.rgba(0.04, 0.19, 0.4, 0.97), Qt.rgba(1.0, 0.84, 0.28, 1))
                onTextEdited: root.auth.google_email = text
                onAccepted: root.auth.google_continue()
                // The first opening builds the form already shown, so it takes the focus itself.
                Component.onCompleted: if (root.auth.google_form_visible) forceActiveFocus()
                Connections {
                    target: root.auth
                    function onGoogle_form_opened() { googleEmail.forceActiveFocus() }
                }
            }
            ToyInput {
                objectName: "GoogleNickInput"
                width: parent.width
                height: root.px(50)
                text: root.auth.google_nick
                maximumLength: 24
                placeholderText: root.auth.texts.auth_google_nick_ph || ""
                font.pixelSize: KidsUITheme.text_px(18, root.unit)
                normalStyle: KidsUITheme.input_box(Qt.rgba(0.03, 0.15, 0.34, 0.95), Qt.rgba(0.3, 0.88, 1.0, 1))
                focusStyle: KidsUITheme.input_box(Qt.rgba(0.04, 0.19, 0.4, 0.97), Qt.rgba(1.0, 0.84, 0.28, 1))
                onTextEdited: root.auth.google_nick = text
            }
            Text {
                objectName: "GoogleFormMessage"
                width: parent.width
                text: root.auth.google_message
                color: root.auth.google_message_color
                font.family: KidsUITheme.FONT_FAMILY
                font.pixelSize: KidsUITheme.text_px(15, root.unit)
                font.bold: true
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: root.px(12)
                ToyButton {
                    objectName: "GoogleCancelBtn"
                    height: root.px(52)
                    width: root.px(170)
                    text: root.auth.texts.btn_cancel || ""
                    fontSize: KidsUITheme.text_px(18, root.unit)
                    coloring: KidsUITheme.CANCEL
                    onClicked: root.auth.google_cancel()
                }
                ToyButton {
                    objectName: "GoogleContinueBtn"
                    height: root.px(52)
                    width: root.px(290)
                    text: root.auth.texts.auth_google_confirm || ""
                    fontSize: KidsUITheme.text_px(18, root.unit)
                    enabled: root.auth.google_continue_enabled
                    coloring: KidsUITheme.SIGN_IN_GO
                    onClicked: root.auth.google_continue()
                }
            }
        }
    }
}
