// The rooms page: the search bar with the active fish, and the list of room cards.
import QtQuick
import QtQuick.Layouts
import Gillwick.Ui
import Gillwick.Lobby as Lobby
import Gillwick.Scenes

ColumnLayout {
    id: root
    objectName: "RoomsTab"
    required property Lobby.MainMenu menu
    required property real unit
    required property var utilityStyle
    // The lobby's one drag scroller moves this list while the page is shown.
    readonly property alias scroll: roomsScroll

    // Fades the list in after the controller has swapped its cards.
    function fadeIn() { roomsFade.restart() }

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
                font.pixelSize: KidsUITheme.text_px(18, root.unit)
                placeholderText: root.menu.texts.rooms_search || ""
                onTextEdited: root.menu.rooms._on_search_text_changed(text)
            }
            Text {
                objectName: "SearchStatsLabel"
                text: root.menu.rooms.stats_text
                color: Qt.rgba(0.8, 0.95, 1, 1)
                font.family: KidsUITheme.FONT_FAMILY
                font.pixelSize: KidsUITheme.text_px(17, root.unit)
                font.bold: true
            }
            ToyButton {
                objectName: "ActiveFishBtn"
                Layout.fillHeight: true
                Layout.preferredWidth: 210 * root.unit
                coloring: KidsUITheme.ACCENT
                fontSize: KidsUITheme.text_px(17, root.unit)
                text: "🐟 " + root.menu.active_fish_name
                onClicked: root.menu.press_active_fish()
            }
            ToyButton {
                objectName: "RefreshBtn"
                Layout.fillHeight: true
                Layout.preferredWidth: 140 * root.unit
                buttonStyle: root.utilityStyle
                fontSize: KidsUITheme.text_px(17, root.unit)
                text: "🔄 " + (root.menu.texts.rooms_refresh || "")
                onClicked: root.menu.rooms.press_refresh()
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
        LobbyListArea {
            id: roomsScroll
            objectName: "RoomsScroll"
            listObjectName: "RoomsVBox"
            anchors.fill: parent
            ownDragScroller: false
            opacity: 1
            NumberAnimation on opacity {
                id: roomsFade
                running: false
                from: 0; to: 1; duration: 220
            }
            spacing: 10 * root.unit
            model: root.menu.rooms.cards
            delegate: RoomCard {
                required property var modelData
                card: modelData
                width: roomsScroll.view.width
                unit: root.unit
            }
        }
        Text {
            objectName: "NoRoomMatchLabel"
            anchors.centerIn: parent
            visible: root.menu.rooms.no_match_visible
            text: root.menu.texts.rooms_no_match || ""
            color: "white"
            font.family: KidsUITheme.FONT_FAMILY
            font.pixelSize: KidsUITheme.text_px(22, root.unit)
            font.bold: true
        }
    }
}
