// The sign-in screen: a starter fish turning in its aquarium, the nickname, guest play and
// Google sign-in; a welcome card instead for a returning player. The panel's two sides, the
// welcome card and the Google form have files of their own and get the controller and the unit
// from here.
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
        id: controller
        objectName: "AuthController"
        lang: Lang
        audio: AudioManager
        network: NetworkManager
        fish: FishManager
        web_client_id: AppSettings.google_web_client_id
        shown: root.visible
        onScreen_requested: (path) => Screens.change_screen(path)
        onPreview_fish_idChanged: starterPicker.preview.set_fish(controller.preview_fish_id)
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
        visible: !controller.welcome_visible
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: root.px(16)
        spacing: root.px(10)
        ToyButton {
            objectName: "SoundBtn"
            width: root.px(62)
            height: root.px(50)
            text: controller.sound_icon
            fontSize: KidsUITheme.text_px(22, root.unit)
            leftPadding: 4
            rightPadding: 4
            coloring: KidsUITheme.ACCENT
            onClicked: controller.toggle_sound()
        }
        ToyButton {
            objectName: "LangBtn"
            width: root.px(176)
            height: root.px(50)
            text: controller.texts.lang_btn_auth || ""
            fontSize: KidsUITheme.text_px(18, root.unit)
            coloring: KidsUITheme.ACCENT
            onClicked: controller.toggle_language()
        }
    }

    ToyPanel {
        id: mainPanel
        objectName: "MainPanel"
        visible: !controller.welcome_visible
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

            StarterFishPicker {
                id: starterPicker
                width: (mainPanel.availableWidth - parent.spacing) * 0.47
                auth: controller
                unit: root.unit
            }

            SignInColumn {
                width: (mainPanel.availableWidth - parent.spacing) * 0.53
                auth: controller
                unit: root.unit
            }
        }
    }

    // Footer: the server badge and the help entrances.
    Row {
        visible: !controller.welcome_visible
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottomMargin: root.px(12)
        spacing: root.px(12)
        ToyPanel {
            anchors.verticalCenter: parent.verticalCenter
            // The pill's rim tells the state at a glance: green online, red offline, blue asking.
            panelStyle: KidsUITheme.pill_box(Qt.rgba(0.02, 0.12, 0.3, 0.8),
                                             controller.server_state === AuthScreen.SERVER_ONLINE
                                                 ? Qt.rgba(0.3, 0.9, 0.55, 1)
                                                 : controller.server_state === AuthScreen.SERVER_OFFLINE
                                                     ? Qt.rgba(1.0, 0.45, 0.45, 1)
                                                     : Qt.rgba(0.45, 0.8, 1.0, 1))
            contentItem: Text {
                objectName: "ServerStatusBadge"
                text: controller.server_text
                color: "white"
                font.family: KidsUITheme.FONT_FAMILY
                font.pixelSize: KidsUITheme.text_px(14, root.unit)
                font.bold: true
            }
        }
        ToyButton {
            objectName: "AuthFaqBtn"
            height: root.px(44)
            text: "❓ " + (controller.texts.auth_faq_btn || "")
            fontSize: KidsUITheme.text_px(16, root.unit)
            coloring: KidsUITheme.ACCENT
            onClicked: controller.open_faq()
        }
        ToyButton {
            objectName: "AuthLegalBtn"
            height: root.px(44)
            text: "📜 " + (controller.texts.auth_legal_btn || "")
            fontSize: KidsUITheme.text_px(16, root.unit)
            coloring: KidsUITheme.ACCENT
            onClicked: controller.open_legal()
        }
    }

    WelcomeBackCard {
        anchors.centerIn: parent
        width: Math.min(root.width - root.px(40), root.px(520))
        auth: controller
        unit: root.unit
    }

    // The Google form: a veil over everything that takes every press, with a card on it. It is
    // built the first time it opens and then only hidden and shown.
    Loader {
        id: googleForm
        anchors.fill: parent
        z: 50
        active: controller.google_form_built
        sourceComponent: Component {
            GoogleSignInForm {
                auth: controller
                unit: root.unit
            }
        }
    }

    HelpLegalModal {
        id: helpModal
        z: 60
    }

    // Before the browser opens for Google, a grown-up answers.
    ParentalGate {
        gate: controller.gate
        unit: root.unit
        z: 70
    }

    // Escape closes the grown-up check, the Google form or the help modal, topmost first.
    Shortcut {
        sequences: [StandardKey.Cancel]
        context: Qt.WindowShortcut
        enabled: root.visible
        onActivated: {
            if (controller.press_escape() || !helpModal.visible) return
            if (helpModal.controller.gate.visible) helpModal.controller.gate.press_cancel()
            else helpModal.close()
        }
    }
}
