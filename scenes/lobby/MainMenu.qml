// The lobby: header, the two tabs with their pages, and the modal layers above them. The
// controller (MainMenu) owns every state and text; this file places and styles them.
import QtQuick
import QtQuick.Controls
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
        id: menu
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
            if (list === "rooms") roomsFade.restart()
            else fishFade.restart()
        }
    }

    Component.onCompleted: menu.set_screen_size(width, height)
    onWidthChanged: menu.set_screen_size(width, height)
    onHeightChanged: menu.set_screen_size(width, height)

    FrameAnimation {
        running: menu.loading.visible
        onTriggered: menu.process(frameTime)
    }

    Connections {
        target: menu.market
        function onHero_fish_requested(fishId) { heroPreview.set_fish(fishId) }
    }
    Connections {
        target: menu.nick_editor
        function onFocus_requested() {
            newNickInput.forceActiveFocus()
            newNickInput.cursorPosition = newNickInput.length
        }
    }
    Connections {
        target: menu.google_form
        function onFocus_requested() { googleEmail.forceActiveFocus() }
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

    // Closes the dropdown on a press outside it and the profile card, and lets the press on.
    PointHandler {
        id: outsidePress
        target: null
        acceptedButtons: Qt.LeftButton
        onActiveChanged: {
            if (!active || !menu.profile.visible) return
            const p = point.scenePosition
            const inside = (item) => {
                const q = item.mapFromItem(null, p.x, p.y)
                return q.x >= 0 && q.y >= 0 && q.x <= item.width && q.y <= item.height
            }
            if (!inside(dropdown) && !inside(profileCard)) menu.profile._close_user_dropdown()
        }
    }

    // The page lists move under one lobby drag, the list of the page shown; no list moves under
    // a blocking layer, and while the notification centre is open only its own list moves.
    DragScroller {
        id: lobbyScroller
        anchors.fill: parent
        variant: DragScroller.Lobby
        mouse_enabled: !root.mobile
        blocked: menu.blocking || notifCentre.visible
        target: menu.current_tab === 1 ? fishScroll.flickable : roomsScroll.flickable
        scroll_bar: menu.current_tab === 1 ? fishScroll.scrollBar : roomsScroll.scrollBar
        onDrag_finished: menu.note_scroll_drag_ended()

        // Header -----------------------------------------------------------------------------
        RowLayout {
            id: header
            objectName: "Header"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.topMargin: 12 * root.unit
            anchors.leftMargin: menu.side_margin
            anchors.rightMargin: menu.side_margin
            height: 76 * root.unit
            spacing: 10 * root.unit

            ToyPanel {
                objectName: "LogoFrame"
                Layout.preferredHeight: 70 * root.unit
                Layout.preferredWidth: 230 * root.unit
                leftPadding: 6 * root.unit
                rightPadding: 6 * root.unit
                topPadding: 6 * root.unit
                bottomPadding: 6 * root.unit
                panelStyle: KidsUITheme.card_box(Qt.rgba(0.04, 0.18, 0.4, 0.9),
                                                 Qt.rgba(0.4, 0.85, 1.0, 1), 20, 3, 6)
                Image {
                    anchors.fill: parent
                    source: "qrc:/assets/ui/gillwick_logo.svg"
                    sourceSize: Qt.size(460, 140)
                    fillMode: Image.PreserveAspectFit
                }
            }
            Item { Layout.fillWidth: true }
            ToyButton {
                objectName: "SoundBtn"
                Layout.preferredWidth: 64 * root.unit
                Layout.preferredHeight: 56 * root.unit
                minimumFontSize: 20
                buttonStyle: menu.muted ? KidsUITheme.coloring_style(KidsUITheme.DANGER) : root.utilityStyle
                fontSize: 24 * root.unit
                text: menu.sound_text
                onClicked: menu.press_sound()
            }
            ToyButton {
                objectName: "NotifBellBtn"
                Layout.preferredWidth: 86 * root.unit
                Layout.preferredHeight: 56 * root.unit
                buttonStyle: root.utilityStyle
                fontSize: 22 * root.unit
                text: menu.notifications.bell_text
                ToolTip.visible: hovered
                ToolTip.text: menu.texts.header_notif_tooltip || ""
                onClicked: menu.press_bell()
            }
            ToyPanel {
                objectName: "OnlineUsersBadge"
                Layout.preferredHeight: 50 * root.unit
                topPadding: 6 * root.unit
                bottomPadding: 6 * root.unit
                leftPadding: 14 * root.unit
                rightPadding: 14 * root.unit
                panelStyle: KidsUITheme.pill_box(Qt.rgba(0.03, 0.16, 0.36, 0.92),
                                                 Qt.rgba(0.35, 0.9, 0.6, 1), 25, 2)
                RowLayout {
                    anchors.fill: parent
                    spacing: 8 * root.unit
                    Text {
                        objectName: "OnlineCountLbl"
                        text: menu.online_text
                        color: "white"
                        font.family: KidsUITheme.FONT_FAMILY
                        font.pixelSize: 18 * root.unit
                        font.bold: true
                    }
                    Text {
                        objectName: "ServerStatusIcon"
                        text: menu.status_icon
                        color: menu.server_connected ? Qt.rgba(0.4, 1.0, 0.55, 1) : Qt.rgba(1.0, 0.78, 0.25, 1)
                        font.pixelSize: 18 * root.unit
                    }
                }
            }
            ToyButton {
                objectName: "FaqBtn"
                Layout.preferredHeight: 56 * root.unit
                Layout.preferredWidth: 80 * root.unit
                buttonStyle: root.utilityStyle
                fontSize: 18 * root.unit
                text: menu.texts.header_faq_btn || ""
                onClicked: menu.press_faq()
            }
            ToyPanel {
                id: profileCard
                objectName: "UserProfileCard"
                Layout.preferredHeight: 68 * root.unit
                Layout.preferredWidth: 300 * root.unit
                leftPadding: 6 * root.unit
                rightPadding: 6 * root.unit
                topPadding: 6 * root.unit
                bottomPadding: 6 * root.unit
                panelStyle: KidsUITheme.card_box(Qt.rgba(0.05, 0.24, 0.5, 0.96),
                                                 Qt.rgba(1.0, 0.84, 0.3, 1), 22, 3, 6)
                RowLayout {
                    anchors.fill: parent
                    spacing: 8 * root.unit
                    Rectangle {
                        objectName: "AvatarCircle"
                        Layout.preferredWidth: 54 * root.unit
                        Layout.preferredHeight: 54 * root.unit
                        radius: width / 2
                        color: Qt.rgba(0.55, 0.88, 1.0, 1)
                        border.width: 3
                        border.color: "white"
                        Image {
                            objectName: "FishAvatar"
                            anchors.fill: parent
                            anchors.margins: 7 * root.unit
                            source: menu.avatar_source
                            sourceSize: Qt.size(width * 2, height * 2)
                            fillMode: Image.PreserveAspectFit
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            objectName: "NicknameLabel"
                            Layout.fillWidth: true
                            text: menu.nickname_text
                            color: "white"
                            font.family: KidsUITheme.FONT_FAMILY
                            font.pixelSize: 18 * root.unit
                            font.bold: true
                            elide: Text.ElideRight
                        }
                        ToyPanel {
                            objectName: "UserLevelBadge"
                            topPadding: 2 * root.unit
                            bottomPadding: 2 * root.unit
                            leftPadding: 10 * root.unit
                            rightPadding: 10 * root.unit
                            panelStyle: KidsUITheme.pill_box(Qt.rgba(0.95, 0.6, 0.1, 1),
                                                             Qt.rgba(1, 0.9, 0.5, 1), 10, 2)
                            Text {
                                objectName: "LevelLabel"
                                text: menu.level_text
                                color: "white"
                                font.family: KidsUITheme.FONT_FAMILY
                                font.pixelSize: 14 * root.unit
                                font.bold: true
                            }
                        }
                    }
                    Text {
                        objectName: "DropdownArrow"
                        text: menu.profile.arrow
                        color: Qt.rgba(1, 0.9, 0.5, 1)
                        font.pixelSize: 18 * root.unit
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: menu.profile._toggle_user_dropdown()
                }
            }
        }

        // Body -------------------------------------------------------------------------------
        ColumnLayout {
            id: body
            objectName: "BodyContainer"
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.topMargin: 12 * root.unit
            anchors.bottomMargin: 14 * root.unit
            anchors.leftMargin: menu.side_margin
            anchors.rightMargin: menu.side_margin
            spacing: 10 * root.unit

            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: 60 * root.unit
                spacing: 10 * root.unit
                ToyButton {
                    objectName: "RoomsTabBtn"
                    Layout.preferredWidth: 230 * root.unit
                    Layout.preferredHeight: 56 * root.unit
                    fontSize: 20 * root.unit
                    buttonStyle: menu.current_tab === 0 ? root.goldTabStyle
                                                        : KidsUITheme.coloring_style(KidsUITheme.INACTIVE_TAB)
                    text: "🌊 " + (menu.texts.tab_rooms || "")
                    onClicked: menu.press_tab(0)
                }
                ToyButton {
                    id: fishTabBtn
                    objectName: "FishTabBtn"
                    Layout.preferredWidth: 230 * root.unit
                    Layout.preferredHeight: 56 * root.unit
                    fontSize: 20 * root.unit
                    buttonStyle: menu.current_tab === 1 ? root.marketTabStyle
                                                        : KidsUITheme.coloring_style(KidsUITheme.INACTIVE_TAB)
                    text: "🐠 " + (menu.texts.tab_market || "")
                    onClicked: menu.press_tab(1)
                    ToyPanel {
                        id: hotBadge
                        objectName: "StoreHotBadge"
                        x: parent.width - width * 0.7
                        y: -height * 0.45
                        topPadding: 2 * root.unit
                        bottomPadding: 2 * root.unit
                        leftPadding: 8 * root.unit
                        rightPadding: 8 * root.unit
                        panelStyle: KidsUITheme.pill_box(Qt.rgba(0.95, 0.2, 0.35, 1),
                                                         Qt.rgba(1, 0.9, 0.5, 1), 10, 2)
                        Text {
                            text: menu.texts.market_badge_new || ""
                            color: "white"
                            font.family: KidsUITheme.FONT_FAMILY
                            font.pixelSize: 13 * root.unit
                            font.bold: true
                        }
                        SequentialAnimation on scale {
                            loops: Animation.Infinite
                            NumberAnimation { from: 1; to: 1.16; duration: 650; easing.type: Easing.InOutSine }
                            NumberAnimation { from: 1.16; to: 1; duration: 650; easing.type: Easing.InOutSine }
                        }
                    }
                }
                Item { Layout.fillWidth: true }
                RowLayout {
                    objectName: "ActionButtons"
                    visible: menu.current_tab === 0
                    spacing: 10 * root.unit
                    ToyButton {
                        objectName: "EnterCodeBtn"
                        Layout.preferredHeight: 54 * root.unit
                        Layout.preferredWidth: 160 * root.unit
                        coloring: KidsUITheme.ACCENT
                        fontSize: 18 * root.unit
                        text: "🔑 " + (menu.texts.rooms_code || "")
                        onClicked: menu.code_modal.press_open()
                    }
                    ToyButton {
                        objectName: "CreateRoomBtn"
                        Layout.preferredHeight: 54 * root.unit
                        Layout.preferredWidth: 170 * root.unit
                        coloring: KidsUITheme.PRIMARY
                        fontSize: 18 * root.unit
                        text: "🏝️ " + (menu.texts.rooms_create || "")
                        onClicked: menu.create_modal.press_open()
                    }
                    ToyButton {
                        id: quickPlayBtn
                        objectName: "QuickPlayBtn"
                        Layout.preferredHeight: 58 * root.unit
                        Layout.preferredWidth: 200 * root.unit
                        coloring: KidsUITheme.GO
                        fontSize: 22 * root.unit
                        text: menu.rooms.play_text
                        enabled: menu.rooms.play_enabled
                        onClicked: menu.rooms._on_quick_play()
                        transformOrigin: Item.Center
                        SequentialAnimation on scale {
                            loops: Animation.Infinite
                            NumberAnimation { from: 1; to: 1.025; duration: 950; easing.type: Easing.InOutSine }
                            NumberAnimation { from: 1.025; to: 1; duration: 950; easing.type: Easing.InOutSine }
                        }
                    }
                }
                ToyButton {
                    objectName: "RefreshMarketBtn"
                    visible: menu.current_tab === 1
                    Layout.preferredHeight: 54 * root.unit
                    Layout.preferredWidth: 170 * root.unit
                    buttonStyle: root.utilityStyle
                    fontSize: 18 * root.unit
                    text: "🔄 " + (menu.texts.rooms_refresh || "")
                    onClicked: menu.market._refresh_market()
                }
            }

            StackLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                currentIndex: menu.current_tab

                // Rooms page ---------------------------------------------------------------
                ColumnLayout {
                    objectName: "RoomsTab"
                    spacing: 10 * root.unit

                    ToyPanel {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 66 * root.unit
                        leftPadding: 8 * root.unit
                        rightPadding: 8 * root.unit
                        topPadding: 8 * root.unit
                        bottomPadding: 8 * root.unit
                        panelStyle: KidsUITheme.card_box(Qt.rgba(0.04, 0.2, 0.44, 0.92),
                                                         Qt.rgba(0.4, 0.8, 1.0, 1), 20, 3, 6)
                        RowLayout {
                            anchors.fill: parent
                            spacing: 10 * root.unit
                            ToyInput {
                                id: searchInput
                                objectName: "SearchInput"
                                Layout.fillWidth: true
                                Layout.fillHeight: true
                                font.pixelSize: 18 * root.unit
                                placeholderText: menu.texts.rooms_search || ""
                                onTextEdited: menu.rooms._on_search_text_changed(text)
                            }
                            Text {
                                objectName: "SearchStatsLabel"
                                text: menu.rooms.stats_text
                                color: Qt.rgba(0.8, 0.95, 1, 1)
                                font.family: KidsUITheme.FONT_FAMILY
                                font.pixelSize: 17 * root.unit
                                font.bold: true
                            }
                            ToyButton {
                                objectName: "ActiveFishBtn"
                                Layout.fillHeight: true
                                Layout.preferredWidth: 210 * root.unit
                                coloring: KidsUITheme.ACCENT
                                fontSize: 17 * root.unit
                                text: "🐟 " + menu.active_fish_name
                                onClicked: menu.press_active_fish()
                            }
                            ToyButton {
                                objectName: "RefreshBtn"
                                Layout.fillHeight: true
                                Layout.preferredWidth: 140 * root.unit
                                buttonStyle: root.utilityStyle
                                fontSize: 17 * root.unit
                                text: "🔄 " + (menu.texts.rooms_refresh || "")
                                onClicked: menu.rooms.press_refresh()
                            }
                        }
                    }

                    ToyPanel {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        leftPadding: 10 * root.unit
                        rightPadding: 10 * root.unit
                        topPadding: 10 * root.unit
                        bottomPadding: 10 * root.unit
                        panelStyle: KidsUITheme.card_box(Qt.rgba(0.03, 0.14, 0.34, 0.82),
                                                         Qt.rgba(0.3, 0.7, 1.0, 1), 24, 3, 8)
                        ToyScrollArea {
                            id: roomsScroll
                            objectName: "RoomsScroll"
                            anchors.fill: parent
                            ownDragScroller: false
                            contentHeight: roomsBox.height
                            opacity: 1
                            NumberAnimation on opacity {
                                id: roomsFade
                                running: false
                                from: 0; to: 1; duration: 220
                            }
                            Column {
                                id: roomsBox
                                objectName: "RoomsVBox"
                                width: roomsScroll.flickable.width
                                spacing: 10 * root.unit
                                Repeater {
                                    model: menu.rooms.cards
                                    delegate: RoomCard {
                                        required property var modelData
                                        card: modelData
                                        width: roomsBox.width
                                        unit: root.unit
                                    }
                                }
                            }
                        }
                        Text {
                            objectName: "NoRoomMatchLabel"
                            anchors.centerIn: parent
                            visible: menu.rooms.no_match_visible
                            text: menu.texts.rooms_no_match || ""
                            color: "white"
                            font.family: KidsUITheme.FONT_FAMILY
                            font.pixelSize: 22 * root.unit
                            font.bold: true
                        }
                    }
                }

                // Market page --------------------------------------------------------------
                RowLayout {
                    objectName: "FishTab"
                    spacing: 12 * root.unit

                    ToyPanel {
                        objectName: "HeroCard"
                        Layout.preferredWidth: Math.max(300 * root.unit, parent.width * 0.32)
                        Layout.fillHeight: true
                        leftPadding: 12 * root.unit
                        rightPadding: 12 * root.unit
                        topPadding: 12 * root.unit
                        bottomPadding: 12 * root.unit
                        panelStyle: KidsUITheme.card_box(Qt.rgba(0.05, 0.22, 0.48, 0.95),
                                                         Qt.rgba(1.0, 0.84, 0.3, 1), 26, 3, 10)
                        ColumnLayout {
                            anchors.fill: parent
                            spacing: 6 * root.unit
                            Text {
                                objectName: "HeroRibbon"
                                visible: false
                                text: menu.market.texts.hero_ribbon || ""
                            }
                            Rectangle {
                                objectName: "AquariumFrame"
                                Layout.fillWidth: true
                                Layout.fillHeight: true
                                Layout.minimumHeight: 120 * root.unit
                                radius: 20 * root.unit
                                border.width: 3
                                border.color: Qt.rgba(0.55, 0.92, 1.0, 1)
                                gradient: Gradient {
                                    GradientStop { position: 0; color: Qt.rgba(0.3, 0.78, 1.0, 1) }
                                    GradientStop { position: 1; color: Qt.rgba(0.06, 0.36, 0.7, 1) }
                                }
                                FishPreview {
                                    id: heroPreview
                                    objectName: "HeroFishPreview"
                                    anchors.fill: parent
                                    anchors.margins: 6
                                    visible: menu.current_tab === 1
                                    fish_manager: FishManager
                                }
                            }
                            Text {
                                objectName: "HeroFishName"
                                Layout.fillWidth: true
                                text: menu.market.hero_name
                                color: "white"
                                horizontalAlignment: Text.AlignHCenter
                                font.family: KidsUITheme.FONT_FAMILY
                                font.pixelSize: 26 * root.unit
                                font.bold: true
                                elide: Text.ElideRight
                            }
                            Text {
                                objectName: "HeroAbilityLabel"
                                Layout.fillWidth: true
                                text: menu.market.hero_ability
                                color: Qt.rgba(1, 0.9, 0.45, 1)
                                horizontalAlignment: Text.AlignHCenter
                                font.family: KidsUITheme.FONT_FAMILY
                                font.pixelSize: 16 * root.unit
                                font.bold: true
                                wrapMode: Text.WordWrap
                            }
                            GridLayout {
                                objectName: "HeroStatsBox"
                                Layout.fillWidth: true
                                columns: 2
                                rowSpacing: 4 * root.unit
                                columnSpacing: 8 * root.unit
                                Repeater {
                                    model: menu.market.hero_stats
                                    delegate: Text {
                                        required property var modelData
                                        required property int index
                                        Layout.row: index
                                        Layout.column: 0
                                        text: modelData.label
                                        color: "white"
                                        font.family: KidsUITheme.FONT_FAMILY
                                        font.pixelSize: 15 * root.unit
                                        font.bold: true
                                    }
                                }
                                Repeater {
                                    model: menu.market.hero_stats
                                    delegate: ToyStatBar {
                                        required property var modelData
                                        required property int index
                                        Layout.row: index
                                        Layout.column: 1
                                        fillColor: modelData.color
                                        value: modelData.value
                                        maximum: modelData.maximum
                                    }
                                }
                            }
                            ToyButton {
                                objectName: "MarketPlayBtn"
                                Layout.fillWidth: true
                                Layout.preferredHeight: 58 * root.unit
                                coloring: KidsUITheme.GO
                                fontSize: 22 * root.unit
                                text: menu.rooms.market_play_text
                                enabled: menu.rooms.play_enabled
                                onClicked: menu.market.press_play()
                            }
                        }
                    }

                    ColumnLayout {
                        objectName: "MarketRightVBox"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        spacing: 8 * root.unit

                        ToyPanel {
                            objectName: "MarketNoticeBanner"
                            visible: menu.market.notice_visible
                            Layout.fillWidth: true
                            leftPadding: 8 * root.unit
                            rightPadding: 8 * root.unit
                            topPadding: 8 * root.unit
                            bottomPadding: 8 * root.unit
                            panelStyle: KidsUITheme.card_box(Qt.rgba(0.04, 0.2, 0.36, 0.95),
                                                             menu.market.notice_color, 18, 3, 6)
                            Text {
                                objectName: "MarketNoticeLabel"
                                width: parent.width
                                text: menu.market.notice_text
                                color: menu.market.notice_color
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.WordWrap
                                font.family: KidsUITheme.FONT_FAMILY
                                font.pixelSize: 17 * root.unit
                                font.bold: true
                            }
                        }
                        RowLayout {
                            objectName: "CategoryBar"
                            Layout.fillWidth: true
                            spacing: 8 * root.unit
                            Repeater {
                                model: [["CatAllBtn", "all", "market_cat_all"],
                                        ["CatReefBtn", "ordinary", "market_cat_reef"],
                                        ["CatPredatorBtn", "powerful", "market_cat_predator"]]
                                delegate: ToyButton {
                                    required property var modelData
                                    objectName: modelData[0]
                                    Layout.fillWidth: true
                                    Layout.preferredHeight: 48 * root.unit
                                    fontSize: 17 * root.unit
                                    buttonStyle: menu.market.selected_category === modelData[1]
                                                 ? root.goldTabStyle : root.utilityStyle
                                    text: menu.market.texts[modelData[2]] || ""
                                    onClicked: menu.market.press_category(modelData[1])
                                }
                            }
                        }
                        ToyScrollArea {
                            id: fishScroll
                            objectName: "FishScroll"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            ownDragScroller: false
                            contentHeight: fishGrid.height
                            NumberAnimation on opacity {
                                id: fishFade
                                running: false
                                from: 0; to: 1; duration: 220
                            }
                            Grid {
                                id: fishGrid
                                objectName: "FishGrid"
                                width: fishScroll.flickable.width
                                columns: width > 900 * root.unit ? 3 : 2
                                spacing: 10 * root.unit
                                Repeater {
                                    model: menu.market.cards
                                    delegate: FishCard {
                                        required property var modelData
                                        card: modelData
                                        width: (fishGrid.width - (fishGrid.columns - 1) * fishGrid.spacing) / fishGrid.columns
                                        height: 330 * root.unit
                                        unit: root.unit
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // Modal layers of the layout --------------------------------------------------------------
    component Dim: Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0.01, 0.06, 0.18, 0.7)
        // Takes every press beneath the card.
        MouseArea { anchors.fill: parent; hoverEnabled: true; onWheel: (w) => w.accepted = true }
    }
    component ModalCard: ToyPanel {
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 620 * root.unit)
        leftPadding: 22 * root.unit
        rightPadding: 22 * root.unit
        topPadding: 22 * root.unit
        bottomPadding: 22 * root.unit
        panelStyle: KidsUITheme.card_box(Qt.rgba(0.05, 0.22, 0.48, 0.98),
                                         Qt.rgba(0.45, 0.88, 1.0, 1), 28, 4, 12)
    }
    component MenuItemBtn: ToyButton {
        Layout.fillWidth: true
        Layout.preferredHeight: 42 * root.unit
        fontSize: 16 * root.unit
        buttonStyle: root.utilityStyle
    }
    component Label: Text {
        color: "white"
        font.family: KidsUITheme.FONT_FAMILY
        font.pixelSize: 18 * root.unit
        font.bold: true
        wrapMode: Text.WordWrap
    }

    Dim {
        objectName: "CreateModal"
        visible: menu.create_modal.visible
        ModalCard {
            ColumnLayout {
                anchors.fill: parent
                spacing: 14 * root.unit
                ToyTitle {
                    Layout.fillWidth: true
                    text: menu.create_modal.texts.create_title || ""
                    titleStyle: KidsUITheme.title_style("white", "black", 28 * root.unit)
                    horizontalAlignment: Text.AlignHCenter
                }
                RowLayout {
                    spacing: 10 * root.unit
                    ToyInput {
                        objectName: "RoomNameInput"
                        Layout.fillWidth: true
                        maximumLength: 32
                        font.pixelSize: 18 * root.unit
                        placeholderText: menu.create_modal.texts.create_name_placeholder || ""
                        text: menu.create_modal.room_name
                        onTextEdited: menu.create_modal.room_name = text
                    }
                    ToyButton {
                        objectName: "RandomRoomBtn"
                        coloring: KidsUITheme.ACCENT
                        fontSize: 17 * root.unit
                        text: "🎲 " + (menu.create_modal.texts.create_random_btn || "")
                        onClicked: menu.create_modal.press_random()
                    }
                }
                RowLayout {
                    spacing: 10 * root.unit
                    Label { objectName: "BotPrompt"; text: menu.create_modal.texts.create_bot_prompt || "" }
                    Slider {
                        objectName: "BotSlider"
                        Layout.fillWidth: true
                        from: 0; to: 24; stepSize: 1
                        value: menu.create_modal.bot_value
                        onMoved: menu.create_modal.bot_value = value
                    }
                    Label { objectName: "BotCountLabel"; text: menu.create_modal.bot_count_text }
                }
                RowLayout {
                    objectName: "PrivateCheck"
                    spacing: 10 * root.unit
                    Rectangle {
                        Layout.preferredWidth: 32 * root.unit
                        Layout.preferredHeight: 32 * root.unit
                        radius: 9 * root.unit
                        color: menu.create_modal.private_checked ? Qt.rgba(0.11, 0.78, 0.42, 1)
                                                                 : Qt.rgba(0.03, 0.14, 0.32, 1)
                        border.width: 3
                        border.color: Qt.rgba(0.52, 0.98, 0.72, 1)
                        Text {
                            anchors.centerIn: parent
                            visible: menu.create_modal.private_checked
                            text: "✔"
                            color: "white"
                            font.pixelSize: 20 * root.unit
                            font.bold: true
                        }
                    }
                    Label { text: menu.create_modal.texts.create_private || "" }
                    TapHandler {
                        onTapped: menu.create_modal.private_checked = !menu.create_modal.private_checked
                    }
                }
                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 14 * root.unit
                    ToyButton {
                        objectName: "CancelBtn"
                        Layout.preferredWidth: 170 * root.unit
                        coloring: KidsUITheme.CANCEL
                        fontSize: 18 * root.unit
                        text: menu.create_modal.texts.btn_cancel || ""
                        onClicked: menu.create_modal.press_cancel()
                    }
                    ToyButton {
                        objectName: "ConfirmBtn"
                        Layout.preferredWidth: 200 * root.unit
                        coloring: KidsUITheme.GO
                        fontSize: 18 * root.unit
                        text: menu.create_modal.texts.create_confirm || ""
                        onClicked: menu.create_modal._on_confirm_create_room()
                    }
                }
            }
        }
    }

    Dim {
        objectName: "CodeModal"
        visible: menu.code_modal.visible
        ModalCard {
            ColumnLayout {
                anchors.fill: parent
                spacing: 14 * root.unit
                ToyTitle {
                    Layout.fillWidth: true
                    text: menu.code_modal.texts.code_title || ""
                    titleStyle: KidsUITheme.title_style("white", "black", 28 * root.unit)
                    horizontalAlignment: Text.AlignHCenter
                }
                RowLayout {
                    spacing: 10 * root.unit
                    ToyInput {
                        objectName: "CodeInput"
                        Layout.fillWidth: true
                        maximumLength: 12
                        font.pixelSize: 22 * root.unit
                        font.capitalization: Font.AllUppercase
                        placeholderText: menu.code_modal.texts.code_placeholder || ""
                        text: menu.code_modal.code
                        onTextEdited: menu.code_modal.code = text
                        onAccepted: menu.code_modal._on_confirm_code()
                    }
                    ToyButton {
                        objectName: "PasteCodeBtn"
                        coloring: KidsUITheme.ACCENT
                        fontSize: 17 * root.unit
                        text: "📋 " + (menu.code_modal.texts.code_paste || "")
                        onClicked: menu.code_modal.press_paste()
                    }
                }
                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 14 * root.unit
                    ToyButton {
                        objectName: "CancelBtn"
                        Layout.preferredWidth: 170 * root.unit
                        coloring: KidsUITheme.CANCEL
                        fontSize: 18 * root.unit
                        text: menu.code_modal.texts.btn_cancel || ""
                        onClicked: menu.code_modal.press_cancel()
                    }
                    ToyButton {
                        objectName: "ConfirmBtn"
                        Layout.preferredWidth: 200 * root.unit
                        coloring: KidsUITheme.GO
                        fontSize: 18 * root.unit
                        text: menu.code_modal.texts.code_confirm || ""
                        onClicked: menu.code_modal._on_confirm_code()
                    }
                }
            }
        }
    }

    Dim {
        objectName: "EditNickModal"
        visible: menu.nick_editor.visible
        ModalCard {
            ColumnLayout {
                anchors.fill: parent
                spacing: 12 * root.unit
                ToyTitle {
                    Layout.fillWidth: true
                    text: menu.nick_editor.texts.edit_nick_title || ""
                    titleStyle: KidsUITheme.title_style("white", "black", 28 * root.unit)
                    horizontalAlignment: Text.AlignHCenter
                }
                Label {
                    objectName: "Prompt"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: menu.nick_editor.texts.edit_nick_prompt || ""
                }
                RowLayout {
                    spacing: 10 * root.unit
                    ToyInput {
                        id: newNickInput
                        objectName: "NewNickInput"
                        Layout.fillWidth: true
                        maximumLength: 24
                        font.pixelSize: 20 * root.unit
                        placeholderText: menu.nick_editor.texts.edit_nick_placeholder || ""
                        text: menu.nick_editor.text
                        onTextEdited: menu.nick_editor.text = text
                        onAccepted: menu.nick_editor._on_confirm_edit_nick()
                    }
                    ToyButton {
                        objectName: "ClearNickBtn"
                        coloring: KidsUITheme.DANGER
                        fontSize: 16 * root.unit
                        text: menu.nick_editor.texts.edit_nick_clear || ""
                        onClicked: menu.nick_editor.press_clear()
                    }
                    ToyButton {
                        objectName: "RandomNickBtn"
                        coloring: KidsUITheme.ACCENT
                        fontSize: 16 * root.unit
                        text: "🎲 " + (menu.nick_editor.texts.edit_nick_random || "")
                        onClicked: menu.nick_editor.press_random()
                    }
                }
                Label {
                    objectName: "NickStatusLabel"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    color: Qt.rgba(1, 0.5, 0.5, 1)
                    text: menu.nick_editor.status_text
                }
                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 14 * root.unit
                    ToyButton {
                        objectName: "CancelNickBtn"
                        Layout.preferredWidth: 170 * root.unit
                        coloring: KidsUITheme.CANCEL
                        fontSize: 18 * root.unit
                        text: menu.nick_editor.texts.btn_cancel || ""
                        onClicked: menu.nick_editor.press_cancel()
                    }
                    ToyButton {
                        objectName: "SaveNickBtn"
                        Layout.preferredWidth: 200 * root.unit
                        coloring: KidsUITheme.GO
                        fontSize: 18 * root.unit
                        enabled: menu.nick_editor.save_enabled
                        text: menu.nick_editor.texts.edit_nick_save || ""
                        onClicked: menu.nick_editor._on_confirm_edit_nick()
                    }
                }
            }
        }
    }

    HelpLegalModal {
        id: helpModal
        objectName: "HelpLegalModal"
    }

    // Run-time layers: the dropdown, the notification centre, the Google form, the overlay ---
    ToyPanel {
        id: dropdown
        objectName: "ProfileDropdown"
        visible: menu.profile.visible
        width: Math.max(270 * root.unit, profileCard.width)
        x: profileCard.mapToItem(root, profileCard.width, 0).x - width
        y: profileCard.mapToItem(root, 0, profileCard.height).y + 8
        leftPadding: 12 * root.unit
        rightPadding: 12 * root.unit
        topPadding: 12 * root.unit
        bottomPadding: 12 * root.unit
        panelStyle: KidsUITheme.card_box(Qt.rgba(0.05, 0.2, 0.44, 0.98),
                                         Qt.rgba(1.0, 0.84, 0.3, 1), 22, 3, 10)
        ColumnLayout {
            width: parent.width
            spacing: 6 * root.unit
            ToyPanel {
                objectName: "DropdownStatsCard"
                Layout.fillWidth: true
                leftPadding: 8 * root.unit
                rightPadding: 8 * root.unit
                topPadding: 8 * root.unit
                bottomPadding: 8 * root.unit
                panelStyle: KidsUITheme.card_box(Qt.rgba(0.03, 0.14, 0.32, 0.95),
                                                 Qt.rgba(0.4, 0.8, 1.0, 1), 16, 2, 0)
                ColumnLayout {
                    width: parent.width
                    spacing: 4 * root.unit
                    RowLayout {
                        Layout.fillWidth: true
                        Label { text: menu.profile.level_line; font.pixelSize: 16 * root.unit }
                        Item { Layout.fillWidth: true }
                        Label { text: menu.profile.provider_line; font.pixelSize: 15 * root.unit }
                    }
                    Label {
                        Layout.fillWidth: true
                        text: menu.profile.stats_line
                        font.pixelSize: 14 * root.unit
                        color: Qt.rgba(0.85, 0.95, 1, 1)
                    }
                    ToyStatBar {
                        objectName: "DropdownLevelBar"
                        Layout.fillWidth: true
                        fillColor: Qt.rgba(0.32, 0.95, 0.55, 1)
                        value: menu.profile.bar_value
                        maximum: menu.profile.bar_maximum
                    }
                    Label {
                        text: menu.profile.next_line
                        font.pixelSize: 13 * root.unit
                        color: Qt.rgba(0.75, 0.95, 0.8, 1)
                    }
                }
            }
            MenuItemBtn { objectName: "DropdownEditBtn"; text: "🎭 " + menu.profile.edit_text; onClicked: menu.profile.press_edit() }
            MenuItemBtn { objectName: "DropdownStatusBtn"; text: menu.profile.status_text; onClicked: menu.profile.press_status() }
            RowLayout {
                Layout.fillWidth: true
                spacing: 6 * root.unit
                MenuItemBtn { objectName: "DropdownLangBtn"; text: menu.profile.lang_text; onClicked: menu.profile.press_language() }
                MenuItemBtn {
                    objectName: "DropdownSoundBtn"
                    text: menu.profile.sound_text
                    buttonStyle: menu.profile.sound_muted ? KidsUITheme.coloring_style(KidsUITheme.DANGER)
                                                          : KidsUITheme.coloring_style(KidsUITheme.ACCENT)
                    onClicked: menu.profile.press_sound()
                }
            }
            MenuItemBtn { objectName: "DropdownFaqBtn"; text: "❓ " + menu.profile.faq_text; onClicked: menu.profile.press_faq() }
            MenuItemBtn { objectName: "DropdownTermsBtn"; text: "📜 " + menu.profile.terms_text; onClicked: menu.profile.press_terms() }
            MenuItemBtn {
                objectName: "DropdownGoogleBtn"
                text: menu.profile.google_text
                enabled: menu.profile.google_enabled
                buttonStyle: KidsUITheme.coloring_style(KidsUITheme.ACCENT)
                onClicked: menu.profile.press_google()
            }
            Rectangle { Layout.fillWidth: true; height: 2; color: Qt.rgba(0.4, 0.7, 1.0, 0.5) }
            MenuItemBtn {
                objectName: "DropdownLogoutBtn"
                text: "🚪 " + menu.profile.logout_text
                buttonStyle: KidsUITheme.coloring_style(KidsUITheme.DANGER)
                onClicked: menu.profile.press_logout()
            }
        }
    }

    Dim {
        id: notifCentre
        objectName: "NotificationCentre"
        visible: menu.notifications.visible
        ModalCard {
            width: Math.min(parent.width - 40, 760 * root.unit)
            height: Math.min(parent.height - 60, 600 * root.unit)
            ColumnLayout {
                anchors.fill: parent
                spacing: 10 * root.unit
                ToyTitle {
                    Layout.fillWidth: true
                    text: menu.notifications.texts.notif_title || ""
                    titleStyle: KidsUITheme.title_style("white", "black", 28 * root.unit)
                    horizontalAlignment: Text.AlignHCenter
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 16 * root.unit
                    color: Qt.rgba(0.8, 0.94, 1, 1)
                    text: menu.notifications.texts.notif_subtitle || ""
                }
                ToyScrollArea {
                    id: notifList
                    objectName: "NotificationList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    contentHeight: notifRows.height
                    Component.onCompleted: {
                        scroller.variant = DragScroller.Lobby
                        scroller.mouse_enabled = Qt.binding(() => !root.mobile)
                    }
                    Connections {
                        target: notifList.scroller
                        function onDrag_finished() { menu.note_scroll_drag_ended() }
                    }
                    Column {
                        id: notifRows
                        width: notifList.flickable.width
                        spacing: 8 * root.unit
                        Repeater {
                            model: menu.notifications.rows
                            delegate: ToyPanel {
                                required property var modelData
                                objectName: "NotificationRow"
                                width: notifRows.width
                                leftPadding: 10 * root.unit
                                rightPadding: 10 * root.unit
                                topPadding: 10 * root.unit
                                bottomPadding: 10 * root.unit
                                panelStyle: KidsUITheme.card_box(Qt.rgba(0.04, 0.18, 0.4, 0.95),
                                                                 Qt.rgba(0.35, 0.75, 1.0, 1), 16, 2, 0)
                                RowLayout {
                                    width: parent.width
                                    spacing: 10 * root.unit
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 2
                                        Label {
                                            Layout.fillWidth: true
                                            text: modelData.title
                                            color: Qt.rgba(1, 0.9, 0.35, 1)
                                            font.pixelSize: 17 * root.unit
                                        }
                                        Label {
                                            Layout.fillWidth: true
                                            text: modelData.message
                                            font.bold: false
                                            font.pixelSize: 15 * root.unit
                                        }
                                    }
                                    ToyButton {
                                        objectName: "NotificationJoinBtn"
                                        visible: modelData.room_id !== ""
                                        coloring: KidsUITheme.GO
                                        fontSize: 16 * root.unit
                                        text: menu.notifications.texts.room_join || ""
                                        onClicked: menu.notifications.press_join(modelData.room_id)
                                    }
                                }
                            }
                        }
                    }
                }
                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 14 * root.unit
                    ToyButton {
                        objectName: "NotifMarkReadBtn"
                        Layout.preferredWidth: 200 * root.unit
                        coloring: KidsUITheme.ACCENT
                        fontSize: 18 * root.unit
                        text: menu.notifications.texts.notif_mark_read || ""
                        onClicked: menu.notifications.press_mark_read()
                    }
                    ToyButton {
                        objectName: "NotifCloseBtn"
                        Layout.preferredWidth: 170 * root.unit
                        coloring: KidsUITheme.PRIMARY
                        fontSize: 18 * root.unit
                        text: menu.notifications.texts.close || ""
                        onClicked: menu.notifications.press_close()
                    }
                }
            }
        }
    }

    Dim {
        objectName: "GoogleLinkForm"
        visible: menu.google_form.visible
        ModalCard {
            objectName: "GoogleFormCard"
            ColumnLayout {
                anchors.fill: parent
                spacing: 12 * root.unit
                ToyTitle {
                    Layout.fillWidth: true
                    text: menu.google_form.texts.auth_google_modal_title || ""
                    titleStyle: KidsUITheme.title_style("white", "black", 26 * root.unit)
                    horizontalAlignment: Text.AlignHCenter
                }
                Label {
                    Layout.fillWidth: true
                    font.pixelSize: 16 * root.unit
                    font.bold: false
                    text: menu.google_form.texts.auth_google_modal_desc || ""
                }
                ToyInput {
                    id: googleEmail
                    objectName: "GoogleEmailInput"
                    Layout.fillWidth: true
                    font.pixelSize: 18 * root.unit
                    placeholderText: menu.google_form.texts.auth_google_email_ph || ""
                    text: menu.google_form.email
                    onTextEdited: menu.google_form.email = text
                    onAccepted: menu.google_form.press_continue()
                }
                ToyInput {
                    objectName: "GoogleNickInput"
                    Layout.fillWidth: true
                    maximumLength: 24
                    font.pixelSize: 18 * root.unit
                    placeholderText: menu.google_form.texts.auth_google_nick_ph || ""
                    text: menu.google_form.nick
                    onTextEdited: menu.google_form.nick = text
                }
                Label {
                    objectName: "GoogleFormMessage"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 16 * root.unit
                    color: menu.google_form.message_color
                    text: menu.google_form.message
                }
                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 14 * root.unit
                    ToyButton {
                        objectName: "GoogleCancelBtn"
                        Layout.preferredWidth: 170 * root.unit
                        coloring: KidsUITheme.CANCEL
                        fontSize: 18 * root.unit
                        text: menu.google_form.texts.btn_cancel || ""
                        onClicked: menu.google_form.press_cancel()
                    }
                    ToyButton {
                        objectName: "GoogleContinueBtn"
                        Layout.preferredWidth: 260 * root.unit
                        coloring: KidsUITheme.ACCENT
                        fontSize: 18 * root.unit
                        enabled: menu.google_form.continue_enabled
                        text: menu.google_form.texts.auth_google_confirm || ""
                        onClicked: menu.google_form.press_continue()
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "RefreshLoadingOverlay"
        anchors.fill: parent
        visible: menu.loading.visible
        opacity: menu.loading.opacity
        color: Qt.rgba(0.02, 0.1, 0.3, 0.74)
        MouseArea { anchors.fill: parent; hoverEnabled: true; onWheel: (w) => w.accepted = true }
        ToyPanel {
            anchors.centerIn: parent
            width: Math.min(parent.width - 40, 520 * root.unit)
            leftPadding: 22 * root.unit
            rightPadding: 22 * root.unit
            topPadding: 22 * root.unit
            bottomPadding: 22 * root.unit
            panelStyle: KidsUITheme.card_box(Qt.rgba(0.05, 0.22, 0.48, 0.98),
                                             Qt.rgba(0.45, 0.88, 1.0, 1), 28, 4, 12)
            ColumnLayout {
                width: parent.width
                spacing: 12 * root.unit
                LoadingSpinner {
                    objectName: "LoadingSpinner"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 78
                    Layout.preferredHeight: 78
                    angle: menu.loading.angle
                }
                Label {
                    objectName: "LoadingTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 24 * root.unit
                    text: menu.loading.title
                }
                Label {
                    objectName: "LoadingSubtitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 16 * root.unit
                    font.bold: false
                    text: menu.loading.subtitle
                }
                ToyStatBar {
                    objectName: "LoadingProgress"
                    Layout.fillWidth: true
                    fillColor: Qt.rgba(0.25, 0.9, 1.0, 1)
                    value: menu.loading.progress
                    maximum: 100
                }
            }
        }
    }
}
