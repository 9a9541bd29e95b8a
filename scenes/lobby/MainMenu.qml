// The lobby: header, the two tabs with their pages, and the modal layers above them. The
// controller (MainMenu) owns every state and text; this file places the pieces, each in a file
// of its own, and hands them the controller's parts.
import QtQuick
import QtQuick.Layouts
import Gillwick.Ui
import Gillwick.Lobby
import Gillwick.Scenes

Item {
    id: root
    objectName: "MainMenu"

    readonly property bool mobile: AppSettings.mobile === true
    readonly property real unit: Math.max(0.7, Math.min(width / 1280, height / 720))
    readonly property color darkBlue: Qt.rgba(0.07, 0.26, 0.52, 1)
    readonly property var utilityStyle: KidsUITheme.toy_button_style(
        Qt.rgba(0.07, 0.26, 0.52, 1), Qt.rgba(0.12, 0.36, 0.66, 1), Qt.rgba(0.32, 0.64, 0.95, 1))
    readonly property var marketTabStyle: KidsUITheme.toy_button_style(
        Qt.rgba(0.98, 0.56, 0.12, 1), Qt.rgba(1.0, 0.66, 0.22, 1), Qt.rgba(1.0, 0.86, 0.32, 1))
    readonly property var goldTabStyle: KidsUITheme.toy_button_style(
        Qt.rgba(0.08, 0.62, 0.96, 1), Qt.rgba(0.18, 0.72, 1.0, 1), Qt.rgba(1.0, 0.86, 0.32, 1))

    MainMenu {
        id: lobby
        objectName: "MainMenuController"
        lang: Lang
        audio: AudioManager
        network: NetworkManager
        fish: FishManager
        mobile: root.mobile
        google_web_client_id: AppSettings.google_web_client_id
        help_modal: helpModal.controller
        shown: root.visible
        onScreen_requested: (path) => Screens.change_screen(path)
        onList_fade_requested: (list) => {
            if (list === "rooms") roomsPage.fadeIn()
            else marketPage.fadeIn()
        }
    }

    Component.onCompleted: lobby.set_screen_size(width, height)
    onWidthChanged: lobby.set_screen_size(width, height)
    onHeightChanged: lobby.set_screen_size(width, height)

    FrameAnimation {
        running: lobby.loading.visible
        onTriggered: lobby.process(frameTime)
    }

    // Background ---------------------------------------------------------------------------
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.rgba(0.16, 0.62, 0.95, 1) }
            GradientStop { position: 0.55; color: Qt.rgba(0.05, 0.36, 0.74, 1) }
            GradientStop { position: 1.0; color: Qt.rgba(0.02, 0.16, 0.42, 1) }
        }
    }

    // The animated ocean behind everything; presses pass through it.
    KidsOceanBackdrop {
        objectName: "OceanBackdrop"
        anchors.fill: parent
        running: root.visible
    }

    // Escape closes the topmost lobby layer, wherever the keyboard focus is.
    Shortcut {
        sequences: [StandardKey.Cancel]
        context: Qt.WindowShortcut
        enabled: root.visible
        onActivated: lobby.press_escape()
    }

    // The page lists move under one lobby drag, the list of the page shown; no list moves under
    // a blocking layer, and while the notification centre is open only its own list moves.
    DragScroller {
        id: lobbyScroller
        anchors.fill: parent
        variant: DragScroller.Lobby
        mouse_enabled: !root.mobile
        blocked: lobby.blocking || notifCentre.visible
        target: lobby.current_tab === 1 ? marketPage.scroll.flickable : roomsPage.scroll.flickable
        scroll_bar: lobby.current_tab === 1 ? marketPage.scroll.scrollBar : roomsPage.scroll.scrollBar
        onDrag_finished: lobby.note_scroll_drag_ended()

        LobbyHeader {
            id: header
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.topMargin: 12 * root.unit
            anchors.leftMargin: lobby.side_margin
            anchors.rightMargin: lobby.side_margin
            menu: lobby
            unit: root.unit
            utilityStyle: root.utilityStyle
        }

        ColumnLayout {
            objectName: "BodyContainer"
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.topMargin: 12 * root.unit
            anchors.bottomMargin: 14 * root.unit
            anchors.leftMargin: lobby.side_margin
            anchors.rightMargin: lobby.side_margin
            spacing: 10 * root.unit

            LobbyTabBar {
                Layout.fillWidth: true
                Layout.preferredHeight: 60 * root.unit
                menu: lobby
                unit: root.unit
                utilityStyle: root.utilityStyle
                goldTabStyle: root.goldTabStyle
                marketTabStyle: root.marketTabStyle
            }

            StackLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                currentIndex: lobby.current_tab

                RoomsPage {
                    id: roomsPage
                    menu: lobby
                    unit: root.unit
                    utilityStyle: root.utilityStyle
                }
                MarketPage {
                    id: marketPage
                    menu: lobby
                    unit: root.unit
                    utilityStyle: root.utilityStyle
                    goldTabStyle: root.goldTabStyle
                }
            }
        }
    }

    // Modal layers, then the run-time layers above them ---------------------------------------
    CreateRoomDialog {
        modal: lobby.create_modal
        unit: root.unit
    }
    CodeDialog {
        modal: lobby.code_modal
        unit: root.unit
    }
    NicknameEditorModal {
        editor: lobby.nick_editor
        unit: root.unit
    }
    HelpLegalModal {
        id: helpModal
        objectName: "HelpLegalModal"
    }
    // While the dropdown is open, any press outside it and the profile card closes it first and
    // then goes on to whatever lies beneath (the card's own tap toggles it).
    MouseArea {
        objectName: "DropdownOutsidePress"
        anchors.fill: parent
        visible: lobby.profile.visible
        acceptedButtons: Qt.AllButtons
        onPressed: (mouse) => {
            const card = header.profileCard
            const q = card.mapFromItem(root, mouse.x, mouse.y)
            const onCard = q.x >= 0 && q.y >= 0 && q.x <= card.width && q.y <= card.height
            if (!onCard) lobby.profile._close_user_dropdown()
            mouse.accepted = false
        }
    }
    ProfileDropdownPanel {
        id: dropdown
        profile: lobby.profile
        anchorItem: header.profileCard
        unit: root.unit
        utilityStyle: root.utilityStyle
    }
    NotificationPanel {
        id: notifCentre
        centre: lobby.notifications
        unit: root.unit
        mobile: root.mobile
        onScrollDragFinished: lobby.note_scroll_drag_ended()
    }
    LogoutConfirmModal {
        confirm: lobby.logout_confirm
        unit: root.unit
    }
    SignInAgainModal {
        card: lobby.sign_in_again
        unit: root.unit
    }
    GoogleLinkModal {
        form: lobby.google_form
        unit: root.unit
    }
    // Before the browser opens for Google, a grown-up answers.
    ParentalGate {
        gate: lobby.gate
        unit: root.unit
    }
    LobbyLoadingOverlay {
        overlay: lobby.loading
        unit: root.unit
    }
    LobbyNotice {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 28 * root.unit
        menu: lobby
        unit: root.unit
    }
}
