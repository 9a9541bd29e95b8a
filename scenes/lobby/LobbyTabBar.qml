// The row under the lobby's header: the two tab buttons and the shown page's actions.
import QtQuick
import QtQuick.Layouts
import Gillwick.Ui
import Gillwick.Lobby as Lobby
import Gillwick.Scenes

RowLayout {
    id: root
    required property Lobby.MainMenu menu
    required property real unit
    required property var utilityStyle
    required property var goldTabStyle
    required property var marketTabStyle

    spacing: 10 * root.unit
    // Both tabs are as wide as the wider label needs, so neither text shrinks below the other.
    readonly property real tabWidth: Math.max(230 * root.unit,
                                              roomsTab.implicitContentWidth + 2 * tabPadding + 8,
                                              fishTabBtn.implicitContentWidth + 2 * tabPadding + 8)
    readonly property real tabPadding: 12 * root.unit
    readonly property real actionPadding: 12 * root.unit

    ToyButton {
        id: roomsTab
        objectName: "RoomsTabBtn"
        leftPadding: root.tabPadding
        rightPadding: root.tabPadding
        Layout.preferredWidth: root.tabWidth
        Layout.preferredHeight: 56 * root.unit
        fontSize: KidsUITheme.text_px(20, root.unit)
        buttonStyle: root.menu.current_tab === 0 ? root.goldTabStyle
                                                 : KidsUITheme.coloring_style(KidsUITheme.INACTIVE_TAB)
        text: "🌊 " + (root.menu.texts.tab_rooms || "")
        onClicked: root.menu.press_tab(0)
    }
    ToyButton {
        id: fishTabBtn
        objectName: "FishTabBtn"
        leftPadding: root.tabPadding
        rightPadding: root.tabPadding
        Layout.preferredWidth: root.tabWidth
        Layout.preferredHeight: 56 * root.unit
        fontSize: KidsUITheme.text_px(20, root.unit)
        buttonStyle: root.menu.current_tab === 1 ? root.marketTabStyle
                                                 : KidsUITheme.coloring_style(KidsUITheme.INACTIVE_TAB)
        text: "🐠 " + (root.menu.texts.tab_market || "")
        onClicked: root.menu.press_tab(1)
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
                text: root.menu.texts.market_badge_new || ""
                color: "white"
                font.family: KidsUITheme.FONT_FAMILY
                font.pixelSize: KidsUITheme.text_px(13, root.unit)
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
        visible: root.menu.current_tab === 0
        spacing: 10 * root.unit
        ToyButton {
            objectName: "EnterCodeBtn"
            Layout.preferredHeight: 54 * root.unit
            leftPadding: root.actionPadding
            rightPadding: root.actionPadding
            Layout.preferredWidth: Math.max(140 * root.unit, implicitWidth)
            coloring: KidsUITheme.ACCENT
            fontSize: KidsUITheme.text_px(18, root.unit)
            text: "🔑 " + (root.menu.texts.rooms_code || "")
            onClicked: root.menu.code_modal.press_open()
        }
        ToyButton {
            objectName: "CreateRoomBtn"
            Layout.preferredHeight: 54 * root.unit
            leftPadding: root.actionPadding
            rightPadding: root.actionPadding
            Layout.preferredWidth: Math.max(150 * root.unit, implicitWidth)
            coloring: KidsUITheme.PRIMARY
            fontSize: KidsUITheme.text_px(18, root.unit)
            text: "🏝️ " + (root.menu.texts.rooms_create || "")
            onClicked: root.menu.create_modal.press_open()
        }
        ToyButton {
            id: quickPlayBtn
            objectName: "QuickPlayBtn"
            Layout.preferredHeight: 58 * root.unit
            leftPadding: root.actionPadding
            rightPadding: root.actionPadding
            Layout.preferredWidth: Math.max(190 * root.unit, implicitWidth)
            coloring: KidsUITheme.GO
            fontSize: KidsUITheme.text_px(22, root.unit)
            text: root.menu.rooms.play_text
            enabled: root.menu.rooms.play_enabled
            onClicked: root.menu.rooms._on_quick_play()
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
        visible: root.menu.current_tab === 1
        Layout.preferredHeight: 54 * root.unit
        leftPadding: root.actionPadding
        rightPadding: root.actionPadding
        Layout.preferredWidth: Math.max(150 * root.unit, implicitWidth)
        buttonStyle: root.utilityStyle
        fontSize: KidsUITheme.text_px(18, root.unit)
        text: "🔄 " + (root.menu.texts.rooms_refresh || "")
        onClicked: root.menu.market._refresh_market()
    }
}
