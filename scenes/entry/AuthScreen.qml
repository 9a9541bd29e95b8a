// The sign-in screen: a starter fish turning in its aquarium, the nickname, guest play and
// Google sign-in; a welcome card instead for a returning player.
import QtQuick
import Gillwick.Ui
import Gillwick.Entry
import Gillwick.Scenes

Item {
    id: root
    objectName: "AuthScreen"

    readonly property bool mobile: AppSettings.mobile === true
    // Sizes are laid out for 1280x720 and grow with the window; phones get a little more.
    readonly property real unit: Math.max(0.75, Math.min(width / 1280, height / 720)) * (mobile ? 1.08 : 1)
    function px(v) { return Math.round(v * unit) }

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
        onHelp_requested: (tab) => helpModal.open(tab)
    }

    // The animated ocean behind everything; presses pass through it.
    KidsOceanBackdrop {
        objectName: "OceanBackdrop"
        anchors.fill: parent
        running: root.visible
    }

    // Header: sound and language.
    Row {
        visible: !auth.welcome_visible
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: root.px(16)
        spacing: root.px(10)
        ToyButton {
            objectName: "SoundBtn"
            width: root.px(62)
            height: root.px(50)
            text: auth.sound_icon
            fontSize: root.px(22)
            leftPadding: 4
            rightPadding: 4
            coloring: KidsUITheme.ACCENT
            onClicked: auth.toggle_sound()
        }
        ToyButton {
            objectName: "LangBtn"
            width: root.px(176)
            height: root.px(50)
            text: auth.texts.lang_btn_auth || ""
            fontSize: root.px(18)
            coloring: KidsUITheme.ACCENT
            onClicked: auth.toggle_language()
        }
    }

    ToyPanel {
        id: mainPanel
        objectName: "MainPanel"
        visible: !auth.welcome_visible
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: root.px(4)
        width: Math.min(root.width - root.px(40), root.px(1120))
        panelStyle: KidsUITheme.card_box(Qt.rgba(0.04, 0.19, 0.42, 0.93), Qt.rgba(0.42, 0.84, 1.0, 1))
        leftPadding: root.px(22)
        rightPadding: root.px(22)
        topPadding: root.px(22)
        bottomPadding: root.px(22)

        contentItem: Row {
            spacing: root.px(26)

            Column {
                id: leftColumn
                width: (mainPanel.availableWidth - parent.spacing) * 0.47
                spacing: root.px(12)

                ToyPanel {
                    id: aquarium
                    objectName: "AquariumFrame"
                    width: parent.width
                    height: root.px(300)
                    leftPadding: root.px(6)
                    rightPadding: root.px(6)
                    topPadding: root.px(6)
                    bottomPadding: root.px(6)
                    panelStyle: KidsUITheme.card_box(Qt.rgba(0.12, 0.56, 0.9, 1), Qt.rgba(0.62, 0.94, 1.0, 1), 26, 4)
                    contentItem: Item {
                        clip: true
                        Rectangle {
                            anchors.fill: parent
                            radius: root.px(20)
                            gradient: Gradient {
                                GradientStop { position: 0.0; color: Qt.rgba(0.45, 0.86, 1.0, 1) }
                                GradientStop { position: 0.72; color: Qt.rgba(0.12, 0.55, 0.9, 1) }
                                GradientStop { position: 1.0; color: Qt.rgba(0.95, 0.84, 0.52, 1) }
                            }
                        }
                        // Sand and weed along the aquarium's floor.
                        Repeater {
                            model: 7
                            Rectangle {
                                required property int index
                                x: parent.width * (0.06 + index * 0.14)
                                y: parent.height - height + radius
                                width: root.px(10 + (index % 3) * 3)
                                height: root.px(36 + (index * 17) % 34)
                                radius: width / 2
                                color: index % 2 ? Qt.rgba(0.2, 0.8, 0.5, 0.85) : Qt.rgba(0.3, 0.9, 0.55, 0.85)
                            }
                        }
                        FishPreview {
                            id: fishPreview
                            objectName: "FishPreview"
                            anchors.fill: parent
                            initial_fish_id: auth.preview_fish_id
                        }
                    }
                }
                ToyTitle {
                    objectName: "PickHint"
                    width: parent.width
                    text: auth.pick_hint
                    titleStyle: KidsUITheme.title_style(Qt.rgba(1.0, 0.95, 0.72, 1), "black", root.px(15))
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                }
                Row {
                    spacing: root.px(10)
                    Repeater {
                        model: auth.starters
                        ToyButton {
                            required property var modelData
                            required property int index
                            objectName: ["StarterClownBtn", "StarterTangBtn", "StarterGoldBtn"][index]
                            width: (leftColumn.width - root.px(20)) / 3
                            height: root.px(52)
                            text: (modelData.locked ? "🔒 " : "") + modelData.text
                            buttonStyle: modelData.style
                            fontSize: root.px(17)
                            leftPadding: root.px(8)
                            rightPadding: root.px(8)
                            onClicked: auth.pick_starter(modelData.fish_id)
                        }
                    }
                }
            }

            Column {
                id: rightColumn
                width: (mainPanel.availableWidth - parent.spacing) * 0.53
                spacing: root.px(10)

                ToyTitle {
                    objectName: "Title"
                    width: parent.width
                    text: auth.texts.auth_title || ""
                    titleStyle: KidsUITheme.title_style(Qt.rgba(1.0, 0.84, 0.2, 1), "black", root.px(34))
                    horizontalAlignment: Text.AlignHCenter
                }
                ToyPanel {
                    objectName: "SubtitlePill"
                    width: parent.width
                    panelStyle: KidsUITheme.pill_box(Qt.rgba(0.05, 0.34, 0.66, 0.92), Qt.rgba(0.45, 0.88, 1.0, 1))
                    contentItem: Text {
                        objectName: "Subtitle"
                        text: auth.texts.auth_subtitle || ""
                        color: "white"
                        font.family: KidsUITheme.FONT_FAMILY
                        font.pixelSize: root.px(16)
                        font.bold: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                    }
                }
                Item { width: 1; height: root.px(2) }
                ToyButton {
                    objectName: "GoogleLoginButton"
                    width: parent.width
                    height: root.px(54)
                    text: "🔵  " + (auth.texts.auth_google_btn || "")
                    buttonStyle: auth.google_button_style
                    fontSize: root.px(19)
                    onClicked: auth.google_sign_in()
                }
                Text {
                    objectName: "OrLabel"
                    width: parent.width
                    text: auth.texts.auth_or_guest || ""
                    color: Qt.rgba(0.78, 0.92, 1.0, 1)
                    font.family: KidsUITheme.FONT_FAMILY
                    font.pixelSize: root.px(14)
                    font.bold: true
                    font.letterSpacing: 1
                    horizontalAlignment: Text.AlignHCenter
                }
                Text {
                    objectName: "NickLabel"
                    width: parent.width
                    text: auth.texts.auth_nick_label || ""
                    color: "white"
                    font.family: KidsUITheme.FONT_FAMILY
                    font.pixelSize: root.px(16)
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
                        text: auth.nickname
                        placeholderText: auth.texts.auth_nick_placeholder || ""
                        font.pixelSize: root.px(19)
                        maximumLength: 24
                        normalStyle: KidsUITheme.input_box(Qt.rgba(0.03, 0.15, 0.34, 0.95), Qt.rgba(0.3, 0.88, 1.0, 1))
                        focusStyle: KidsUITheme.input_box(Qt.rgba(0.04, 0.19, 0.4, 0.97), Qt.rgba(1.0, 0.84, 0.28, 1))
                        onTextEdited: auth.nickname = text
                        onAccepted: auth.guest_play()
                    }
                    ToyButton {
                        id: randomize
                        objectName: "RandomizeBtn"
                        width: root.px(60)
                        height: root.px(52)
                        text: "🎲"
                        fontSize: root.px(22)
                        leftPadding: 4
                        rightPadding: 4
                        coloring: KidsUITheme.PRIMARY
                        onClicked: auth.roll_nickname()
                    }
                }
                ToyButton {
                    id: guestButton
                    objectName: "GuestPlayBtn"
                    width: parent.width
                    height: root.px(62)
                    text: auth.guest_button_text
                    enabled: auth.guest_enabled
                    fontSize: root.px(23)
                    coloring: KidsUITheme.SIGN_IN_GO
                    transformOrigin: Item.Center
                    SequentialAnimation on scale {
                        loops: Animation.Infinite
                        NumberAnimation { from: 1.0; to: 1.03; duration: 900; easing.type: Easing.InOutSine }
                        NumberAnimation { from: 1.03; to: 1.0; duration: 900; easing.type: Easing.InOutSine }
                    }
                    onClicked: auth.guest_play()
                }
                ToyPanel {
                    objectName: "StatusPill"
                    width: parent.width
                    panelStyle: KidsUITheme.pill_box(Qt.rgba(0.02, 0.12, 0.3, 0.88), Qt.rgba(0.32, 0.72, 0.98, 1))
                    contentItem: Text {
                        objectName: "StatusLabel"
                        text: auth.status_text
                        color: auth.status_color
                        font.family: KidsUITheme.FONT_FAMILY
                        font.pixelSize: root.px(15)
                        font.bold: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                    }
                }
            }
        }
    }

    // Footer: the server badge and the help entrances.
    Row {
        visible: !auth.welcome_visible
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottomMargin: root.px(12)
        spacing: root.px(12)
        ToyPanel {
            anchors.verticalCenter: parent.verticalCenter
            panelStyle: KidsUITheme.pill_box(Qt.rgba(0.02, 0.12, 0.3, 0.8), Qt.rgba(0.3, 0.9, 0.55, 1))
            contentItem: Text {
                objectName: "ServerStatusBadge"
                text: auth.texts.auth_server_online || ""
                color: "white"
                font.family: KidsUITheme.FONT_FAMILY
                font.pixelSize: root.px(14)
                font.bold: true
            }
        }
        ToyButton {
            objectName: "AuthFaqBtn"
            height: root.px(44)
            text: "❓ " + (auth.texts.auth_faq_btn || "")
            fontSize: root.px(16)
            coloring: KidsUITheme.ACCENT
            onClicked: auth.open_faq()
        }
        ToyButton {
            objectName: "AuthLegalBtn"
            height: root.px(44)
            text: "📜 " + (auth.texts.auth_legal_btn || "")
            fontSize: root.px(16)
            coloring: KidsUITheme.ACCENT
            onClicked: auth.open_legal()
        }
    }

    // The welcome card of a returning player.
    ToyPanel {
        objectName: "WelcomeCard"
        visible: auth.welcome_visible
        anchors.centerIn: parent
        width: Math.min(root.width - root.px(40), root.px(520))
        leftPadding: root.px(28)
        rightPadding: root.px(28)
        topPadding: root.px(28)
        bottomPadding: root.px(28)
        panelStyle: KidsUITheme.card_box(Qt.rgba(0.04, 0.19, 0.42, 0.94), Qt.rgba(0.42, 0.84, 1.0, 1))
        contentItem: Column {
            spacing: root.px(14)
            Text {
                objectName: "WelcomeFish"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "🐠"
                font.pixelSize: root.px(64)
                transform: Translate { id: bob }
                SequentialAnimation {
                    running: auth.welcome_visible
                    loops: Animation.Infinite
                    NumberAnimation { target: bob; property: "y"; from: 0; to: -6; duration: 350; easing.type: Easing.InOutSine }
                    NumberAnimation { target: bob; property: "y"; from: -6; to: 0; duration: 350; easing.type: Easing.InOutSine }
                }
            }
            ToyTitle {
                objectName: "WelcomeLabel"
                width: parent.width
                text: auth.welcome_text
                titleStyle: KidsUITheme.title_style("white", "black", root.px(19))
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
        }
    }

    // The Google form: a veil over everything that takes every press, with a card on it. It is
    // built the first time it opens and then only hidden and shown.
    Loader {
        id: googleForm
        anchors.fill: parent
        z: 50
        active: auth.google_form_built
        sourceComponent: Component {
            Rectangle {
                id: googleVeil
                objectName: "GoogleFormVeil"
                visible: auth.google_form_visible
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
                            text: auth.texts.auth_google_modal_title || ""
                            titleStyle: KidsUITheme.title_style("white", "black", root.px(24))
                            horizontalAlignment: Text.AlignHCenter
                        }
                        Text {
                            objectName: "GoogleFormDesc"
                            width: parent.width
                            text: auth.texts.auth_google_modal_desc || ""
                            color: Qt.rgba(0.85, 0.94, 1.0, 1)
                            font.family: KidsUITheme.FONT_FAMILY
                            font.pixelSize: root.px(15)
                            font.bold: true
                            wrapMode: Text.WordWrap
                            horizontalAlignment: Text.AlignHCenter
                        }
                        ToyInput {
                            id: googleEmail
                    Connections {
                        target: auth
                        function onGoogle_form_opened() { googleEmail.forceActiveFocus() }
                    }
                    Component.onCompleted: if (auth.google_form_visible) forceActiveFocus()
                            objectName: "GoogleEmailInput"
                            width: parent.width
                            height: root.px(50)
                            text: auth.google_email
                            placeholderText: auth.texts.auth_google_email_ph || ""
                            font.pixelSize: root.px(18)
                            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                            normalStyle: KidsUITheme.input_box(Qt.rgba(0.03, 0.15, 0.34, 0.95), Qt.rgba(0.3, 0.88, 1.0, 1))
                            focusStyle: KidsUITheme.input_box(Qt.rgba(0.04, 0.19, 0.4, 0.97), Qt.rgba(1.0, 0.84, 0.28, 1))
                            onTextEdited: auth.google_email = text
                            onAccepted: auth.google_continue()
                        }
                        ToyInput {
                            objectName: "GoogleNickInput"
                            width: parent.width
                            height: root.px(50)
                            text: auth.google_nick
                            maximumLength: 24
                            placeholderText: auth.texts.auth_google_nick_ph || ""
                            font.pixelSize: root.px(18)
                            normalStyle: KidsUITheme.input_box(Qt.rgba(0.03, 0.15, 0.34, 0.95), Qt.rgba(0.3, 0.88, 1.0, 1))
                            focusStyle: KidsUITheme.input_box(Qt.rgba(0.04, 0.19, 0.4, 0.97), Qt.rgba(1.0, 0.84, 0.28, 1))
                            onTextEdited: auth.google_nick = text
                        }
                        Text {
                            objectName: "GoogleFormMessage"
                            width: parent.width
                            text: auth.google_message
                            color: auth.google_message_color
                            font.family: KidsUITheme.FONT_FAMILY
                            font.pixelSize: root.px(15)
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
                                text: auth.texts.btn_cancel || ""
                                fontSize: root.px(18)
                                coloring: KidsUITheme.CANCEL
                                onClicked: auth.google_cancel()
                            }
                            ToyButton {
                                objectName: "GoogleContinueBtn"
                                height: root.px(52)
                                width: root.px(290)
                                text: auth.texts.auth_google_confirm || ""
                                fontSize: root.px(18)
                                enabled: auth.google_continue_enabled
                                coloring: KidsUITheme.SIGN_IN_GO
                                onClicked: auth.google_continue()
                            }
                        }
                    }
                }
            }
        }
    }

    HelpLegalModal {
        id: helpModal
        z: 60
    }
}
