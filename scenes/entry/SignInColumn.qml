// The sign-in side of the panel: the title, Google sign-in, the nickname and guest play, and the
// status line.
import QtQuick
import Gillwick.Ui
import Gillwick.Entry as Entry
import Gillwick.Scenes

Column {
    id: root
    required property Entry.AuthScreen auth
    required property real unit
    function px(v) { return Math.round(v * unit) }

    spacing: root.px(10)

    ToyTitle {
        objectName: "Title"
        width: parent.width
        text: root.auth.texts.auth_title || ""
        titleStyle: KidsUITheme.title_style(Qt.rgba(1.0, 0.84, 0.2, 1), "black", root.px(34))
        horizontalAlignment: Text.AlignHCenter
    }
    ToyPanel {
        objectName: "SubtitlePill"
        width: parent.width
        panelStyle: KidsUITheme.pill_box(Qt.rgba(0.05, 0.34, 0.66, 0.92), Qt.rgba(0.45, 0.88, 1.0, 1))
        contentItem: Text {
            objectName: "Subtitle"
            text: root.auth.texts.auth_subtitle || ""
            color: "white"
            font.family: KidsUITheme.FONT_FAMILY
            font.pixelSize: KidsUITheme.text_px(16, root.unit)
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
    }
    Item { width: 1; height: root.px(2) }
    // Left out where this build cannot sign in with Google; the guest side then stands alone.
    ToyButton {
        objectName: "GoogleLoginButton"
        visible: root.auth.google_available
        width: parent.width
        height: root.px(54)
        text: "🔵  " + (root.auth.texts.auth_google_btn || "")
        buttonStyle: root.auth.google_button_style
        fontSize: KidsUITheme.text_px(19, root.unit)
        onClicked: root.auth.google_sign_in()
    }
    Text {
        objectName: "OrLabel"
        visible: root.auth.google_available
        width: parent.width
        text: root.auth.texts.auth_or_guest || ""
        color: Qt.rgba(0.78, 0.92, 1.0, 1)
        font.family: KidsUITheme.FONT_FAMILY
        font.pixelSize: KidsUITheme.text_px(14, root.unit)
        font.bold: true
        font.letterSpacing: 1
        horizontalAlignment: Text.AlignHCenter
    }
    Text {
        objectName: "NickLabel"
        width: parent.width
        text: root.auth.texts.auth_nick_label || ""
        color: "white"
        font.family: KidsUITheme.FONT_FAMILY
        font.pixelSize: KidsUITheme.text_px(16, root.unit)
        font.bold: true
        elide: Text.ElideRight
    }
    Row {
        width: parent.width
        spacing: root.px(8)
        ToyInput {
            id: nicknameInput
            objectName: "NicknameInput"
            width: parent.width - randomize.width - parent.spacing
            height: root.px(52)
            text: root.auth.nickname
            placeholderText: root.auth.texts.auth_nick_placeholder || ""
            font.pixelSize: KidsUITheme.text_px(19, root.unit)
            maximumLength: 24
            normalStyle: KidsUITheme.input_box(Qt.rgba(0.03, 0.15, 0.34, 0.95), Qt.rgba(0.3, 0.88, 1.0, 1))
            focusStyle: KidsUITheme.input_box(Qt.rgba(0.04, 0.19, 0.4, 0.97), Qt.rgba(1.0, 0.84, 0.28, 1))
            onTextEdited: root.auth.nickname = text
            onAccepted: root.auth.guest_play()
        }
        ToyButton {
            id: randomize
            objectName: "RandomizeBtn"
            width: root.px(60)
            height: root.px(52)
            text: "🎲"
            fontSize: KidsUITheme.text_px(22, root.unit)
            leftPadding: 4
            rightPadding: 4
            coloring: KidsUITheme.PRIMARY
            onClicked: root.auth.roll_nickname()
        }
    }
    ToyButton {
        id: guestButton
        objectName: "GuestPlayBtn"
        width: parent.width
        height: root.px(62)
        text: root.auth.guest_button_text
        enabled: root.auth.guest_enabled
        fontSize: KidsUITheme.text_px(23, root.unit)
        coloring: KidsUITheme.SIGN_IN_GO
        transformOrigin: Item.Center
        SequentialAnimation on scale {
            loops: Animation.Infinite
            NumberAnimation { from: 1.0; to: 1.03; duration: 900; easing.type: Easing.InOutSine }
            NumberAnimation { from: 1.03; to: 1.0; duration: 900; easing.type: Easing.InOutSine }
        }
        onClicked: root.auth.guest_play()
    }
    ToyPanel {
        objectName: "StatusPill"
        width: parent.width
        panelStyle: KidsUITheme.pill_box(Qt.rgba(0.02, 0.12, 0.3, 0.88), Qt.rgba(0.32, 0.72, 0.98, 1))
        contentItem: Text {
            objectName: "StatusLabel"
            text: root.auth.status_text
            color: root.auth.status_color
            font.family: KidsUITheme.FONT_FAMILY
            font.pixelSize: KidsUITheme.text_px(15, root.unit)
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
    }
}
