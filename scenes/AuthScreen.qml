// The sign-in screen: a starter fish in its aquarium, the nickname, guest play and Google
// sign-in; a welcome card instead for a returning player.
import QtQuick
import QtQuick.Controls
import Gillwick.Ui
import Gillwick.Scenes

Item {
    id: root
    objectName: "AuthScreen"

    readonly property bool mobile: AppSettings.mobile === true
    readonly property real unit: Math.max(0.75, Math.min(width / 1280, height / 720))

    AuthScreen {
        id: auth
        objectName: "AuthController"
        lang: Lang
        audio: AudioManager
        network: NetworkManager
        fish: FishManager
        web_client_id: AppSettings.google_web_client_id
        shown: root.visible
        onScreen_requested: (path) => Screens.change_screen(path)
        onPreview_fish_idChanged: fishPreview.set_fish(auth.preview_fish_id)
        onGoogle_form_opened: googleEmail.forceActiveFocus()
    }

    component Btn: Button {
        id: btn
        property color tint: Qt.rgba(0.08, 0.62, 0.96, 1)
        property color edge: Qt.rgba(0.62, 0.94, 1.0, 1)
        property color ink: "white"
        focusPolicy: Qt.NoFocus
        font.pixelSize: 18 * root.unit
        font.bold: true
        contentItem: Text {
            text: btn.text
            font: btn.font
            color: btn.ink
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10
        }
        background: Rectangle {
            radius: 18
            color: btn.down ? Qt.darker(btn.tint, 1.12) : btn.hovered ? Qt.lighter(btn.tint, 1.08) : btn.tint
            border.width: 2
            border.color: btn.edge
        }
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.rgba(0.16, 0.62, 0.95, 1) }
            GradientStop { position: 0.55; color: Qt.rgba(0.05, 0.36, 0.74, 1) }
            GradientStop { position: 1.0; color: Qt.rgba(0.02, 0.16, 0.42, 1) }
        }
    }

    Rectangle {
        id: mainPanel
        objectName: "MainPanel"
        visible: !auth.welcome_visible
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -12 * root.unit
        width: Math.min(root.width - 40, 1100 * root.unit)
        height: Math.min(root.height - 120 * root.unit, 540 * root.unit)
        radius: 24
        color: Qt.rgba(0.05, 0.2, 0.42, 0.94)
        border.width: 3
        border.color: Qt.rgba(0.4, 0.8, 1.0, 1)

        Row {
            anchors.fill: parent
            anchors.margins: 24 * root.unit
            spacing: 24 * root.unit

            Column {
                id: leftColumn
                width: (parent.width - parent.spacing) * 0.48
                spacing: 12 * root.unit

                Rectangle {
                    id: aquarium
                    objectName: "AquariumFrame"
                    width: parent.width
                    height: mainPanel.height * 0.56
                    radius: 24
                    color: Qt.rgba(0.1, 0.5, 0.86, 0.85)
                    border.width: 3
                    border.color: Qt.rgba(0.55, 0.92, 1.0, 1)
                    FishPreview {
                        id: fishPreview
                        objectName: "FishPreview"
                        anchors.fill: parent
                        anchors.margins: 8
                        initial_fish_id: auth.preview_fish_id
                    }
                }
                Text {
                    objectName: "PickHint"
                    width: parent.width
                    text: auth.pick_hint
                    color: Qt.rgba(1.0, 0.95, 0.7, 1)
                    font.pixelSize: 15 * root.unit
                    font.bold: true
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                }
                Row {
                    spacing: 10 * root.unit
                    anchors.horizontalCenter: parent.horizontalCenter
                    Repeater {
                        model: auth.starters
                        Btn {
                            required property var modelData
                            required property int index
                            objectName: ["StarterClownBtn", "StarterTangBtn", "StarterGoldBtn"][index]
                            width: (leftColumn.width - 20 * root.unit) / 3
                            height: 48 * root.unit
                            text: modelData.text
                            tint: modelData.background
                            edge: modelData.border
                            ink: modelData.text_color
                            onClicked: auth.pick_starter(modelData.fish_id)
                        }
                    }
                }
            }

            Column {
                width: (parent.width - parent.spacing) * 0.52
                spacing: 10 * root.unit

                Text {
                    objectName: "Title"
                    width: parent.width
                    text: auth.texts.auth_title || ""
                    color: Qt.rgba(1.0, 0.84, 0.2, 1)
                    font.pixelSize: 34 * root.unit
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                }
                Rectangle {
                    objectName: "SubtitlePill"
                    width: parent.width
                    height: subtitle.implicitHeight + 10
                    radius: 16
                    color: Qt.rgba(0.04, 0.3, 0.6, 0.9)
                    border.width: 2
                    border.color: Qt.rgba(0.4, 0.85, 1.0, 1)
                    Text {
                        id: subtitle
                        objectName: "Subtitle"
                        anchors.centerIn: parent
                        width: parent.width - 28
                        text: auth.texts.auth_subtitle || ""
                        color: "white"
                        font.pixelSize: 16 * root.unit
                        font.bold: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                    }
                }
                Btn {
                    objectName: "GoogleLoginButton"
                    width: parent.width
                    height: 50 * root.unit
                    text: auth.texts.auth_google_btn || ""
                    tint: "white"
                    edge: Qt.rgba(0.55, 0.8, 1.0, 1)
                    ink: Qt.rgba(0.1, 0.16, 0.3, 1)
                    onClicked: auth.google_sign_in()
                }
                Text {
                    objectName: "OrLabel"
                    width: parent.width
                    text: auth.texts.auth_or_guest || ""
                    color: Qt.rgba(0.8, 0.93, 1.0, 1)
                    font.pixelSize: 14 * root.unit
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                }
                Text {
                    objectName: "NickLabel"
                    text: auth.texts.auth_nick_label || ""
                    color: "white"
                    font.pixelSize: 16 * root.unit
                    font.bold: true
                }
                Row {
                    width: parent.width
                    spacing: 8 * root.unit
                    TextField {
                        id: nicknameInput
                        objectName: "NicknameInput"
                        width: parent.width - randomize.width - parent.spacing
                        height: 48 * root.unit
                        text: auth.nickname
                        placeholderText: auth.texts.auth_nick_placeholder || ""
                        font.pixelSize: 18 * root.unit
                        font.bold: true
                        color: "white"
                        maximumLength: 24
                        onTextEdited: auth.nickname = text
                        onAccepted: auth.guest_play()
                        background: Rectangle {
                            radius: 18
                            color: Qt.rgba(0.04, 0.16, 0.34, 0.92)
                            border.width: 3
                            border.color: nicknameInput.activeFocus ? Qt.rgba(1.0, 0.84, 0.3, 1)
                                                                    : Qt.rgba(0.3, 0.86, 1.0, 1)
                        }
                    }
                    Btn {
                        id: randomize
                        objectName: "RandomizeBtn"
                        width: 56 * root.unit
                        height: 48 * root.unit
                        text: "🎲"
                        tint: Qt.rgba(0.98, 0.56, 0.12, 1)
                        edge: Qt.rgba(1.0, 0.88, 0.48, 1)
                        onClicked: auth.roll_nickname()
                    }
                }
                Btn {
                    id: guestButton
                    objectName: "GuestPlayBtn"
                    width: parent.width
                    height: 58 * root.unit
                    text: auth.guest_button_text
                    enabled: auth.guest_enabled
                    font.pixelSize: 22 * root.unit
                    tint: Qt.rgba(0.14, 0.78, 0.38, 1)
                    edge: Qt.rgba(0.05, 0.48, 0.2, 1)
                    onClicked: auth.guest_play()
                    transformOrigin: Item.Center
                    SequentialAnimation on scale {
                        loops: Animation.Infinite
                        NumberAnimation { from: 1.0; to: 1.03; duration: 900; easing.type: Easing.InOutSine }
                        NumberAnimation { from: 1.03; to: 1.0; duration: 900; easing.type: Easing.InOutSine }
                    }
                }
                Rectangle {
                    objectName: "StatusPill"
                    width: parent.width
                    height: status.implicitHeight + 10
                    radius: 16
                    color: Qt.rgba(0.03, 0.14, 0.32, 0.85)
                    border.width: 2
                    border.color: Qt.rgba(0.3, 0.7, 0.95, 1)
                    Text {
                        id: status
                        objectName: "StatusLabel"
                        anchors.centerIn: parent
                        width: parent.width - 28
                        text: auth.status_text
                        color: auth.status_color
                        font.pixelSize: 15 * root.unit
                        font.bold: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                    }
                }
            }
        }
    }

    Row {
        visible: !auth.welcome_visible
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 16 * root.unit
        spacing: 10 * root.unit
        Btn {
            objectName: "SoundBtn"
            width: 56 * root.unit
            height: 48 * root.unit
            text: auth.sound_icon
            onClicked: auth.toggle_sound()
        }
        Btn {
            objectName: "LangBtn"
            height: 48 * root.unit
            width: 170 * root.unit
            text: auth.texts.lang_btn_auth || ""
            onClicked: auth.toggle_language()
        }
    }

    Row {
        visible: !auth.welcome_visible
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottomMargin: 14 * root.unit
        spacing: 14 * root.unit
        Text {
            objectName: "ServerStatusBadge"
            anchors.verticalCenter: parent.verticalCenter
            text: auth.texts.auth_server_online || ""
            color: "white"
            font.pixelSize: 14 * root.unit
            font.bold: true
        }
        Btn {
            objectName: "AuthFaqBtn"
            height: 40 * root.unit
            width: 150 * root.unit
            text: auth.texts.auth_faq_btn || ""
            onClicked: auth.open_faq()
        }
        Btn {
            objectName: "AuthLegalBtn"
            height: 40 * root.unit
            width: 180 * root.unit
            text: auth.texts.auth_legal_btn || ""
            onClicked: auth.open_legal()
        }
    }

    // The welcome card of a returning player.
    Rectangle {
        objectName: "WelcomeCard"
        visible: auth.welcome_visible
        anchors.centerIn: parent
        width: 460 * root.unit
        height: 230 * root.unit
        radius: 24
        color: Qt.rgba(0.05, 0.2, 0.42, 0.94)
        border.width: 3
        border.color: Qt.rgba(0.4, 0.8, 1.0, 1)
        Column {
            anchors.centerIn: parent
            spacing: 12 * root.unit
            Text {
                id: welcomeFish
                objectName: "WelcomeFish"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "🐠"
                font.pixelSize: 56 * root.unit
                transform: Translate { id: bob }
                SequentialAnimation {
                    running: auth.welcome_visible
                    loops: Animation.Infinite
                    NumberAnimation { target: bob; property: "y"; from: 0; to: -6; duration: 350 }
                    NumberAnimation { target: bob; property: "y"; from: -6; to: 0; duration: 350 }
                }
            }
            Text {
                objectName: "WelcomeLabel"
                anchors.horizontalCenter: parent.horizontalCenter
                text: auth.welcome_text
                color: "white"
                font.pixelSize: 19 * root.unit
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }

    // The Google form: a veil over everything with a card on it.
    Rectangle {
        id: googleVeil
        objectName: "GoogleFormVeil"
        visible: auth.google_form_visible
        anchors.fill: parent
        color: Qt.rgba(0.01, 0.05, 0.14, 0.78)
        z: 50
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; hoverEnabled: true }
        Rectangle {
            objectName: "GoogleFormCard"
            anchors.centerIn: parent
            width: Math.min(parent.width - 40, 560 * root.unit)
            height: formColumn.implicitHeight + 48 * root.unit
            radius: 24
            color: Qt.rgba(0.05, 0.2, 0.42, 0.97)
            border.width: 3
            border.color: Qt.rgba(0.4, 0.8, 1.0, 1)
            Column {
                id: formColumn
                anchors.centerIn: parent
                width: parent.width - 48 * root.unit
                spacing: 12 * root.unit
                Text {
                    objectName: "GoogleFormTitle"
                    width: parent.width
                    text: auth.texts.auth_google_modal_title || ""
                    color: "white"
                    font.pixelSize: 24 * root.unit
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                }
                Text {
                    objectName: "GoogleFormDesc"
                    width: parent.width
                    text: auth.texts.auth_google_modal_desc || ""
                    color: Qt.rgba(0.85, 0.94, 1.0, 1)
                    font.pixelSize: 15 * root.unit
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                }
                TextField {
                    id: googleEmail
                    objectName: "GoogleEmailInput"
                    width: parent.width
                    height: 46 * root.unit
                    text: auth.google_email
                    placeholderText: auth.texts.auth_google_email_ph || ""
                    font.pixelSize: 17 * root.unit
                    onTextEdited: auth.google_email = text
                    onAccepted: auth.google_continue()
                }
                TextField {
                    objectName: "GoogleNickInput"
                    width: parent.width
                    height: 46 * root.unit
                    text: auth.google_nick
                    maximumLength: 24
                    placeholderText: auth.texts.auth_google_nick_ph || ""
                    font.pixelSize: 17 * root.unit
                    onTextEdited: auth.google_nick = text
                }
                Text {
                    objectName: "GoogleFormMessage"
                    width: parent.width
                    text: auth.google_message
                    color: auth.google_message_color
                    font.pixelSize: 15 * root.unit
                    font.bold: true
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 12 * root.unit
                    Btn {
                        objectName: "GoogleCancelBtn"
                        width: 150 * root.unit
                        height: 48 * root.unit
                        text: auth.texts.btn_cancel || ""
                        tint: Qt.rgba(0.24, 0.36, 0.54, 1)
                        edge: Qt.rgba(0.52, 0.68, 0.86, 1)
                        onClicked: auth.google_cancel()
                    }
                    Btn {
                        objectName: "GoogleContinueBtn"
                        width: 260 * root.unit
                        height: 48 * root.unit
                        text: auth.texts.auth_google_confirm || ""
                        enabled: auth.google_continue_enabled
                        tint: Qt.rgba(0.14, 0.78, 0.38, 1)
                        edge: Qt.rgba(0.05, 0.48, 0.2, 1)
                        onClicked: auth.google_continue()
                    }
                }
            }
        }
    }
}
