// The market page: the hero card of the chosen fish, the notice banner, the categories and the
// grid of fish cards.
import QtQuick
import QtQuick.Layouts
import Gillwick.Ui
import Gillwick.Lobby as Lobby
import Gillwick.Scenes

RowLayout {
    id: root
    objectName: "FishTab"
    required property Lobby.MainMenu menu
    required property real unit
    required property var utilityStyle
    required property var goldTabStyle
    // The lobby's one drag scroller moves this list while the page is shown.
    readonly property alias scroll: fishScroll

    // Fades the list in after the controller has swapped its cards.
    function fadeIn() { fishFade.restart() }

    spacing: 12 * root.unit

    Connections {
        target: root.menu.market
        function onHero_fish_requested(fishId) { heroPreview.set_fish(fishId) }
        function onScroll_to_top_requested() { fishScroll.scrollToTop() }
    }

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
                text: root.menu.market.texts.hero_ribbon || ""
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
                    visible: root.menu.current_tab === 1
                    fish_manager: FishManager
                }
            }
            Text {
                objectName: "HeroFishName"
                Layout.fillWidth: true
                text: root.menu.market.hero_name
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                font.family: KidsUITheme.FONT_FAMILY
                font.pixelSize: KidsUITheme.text_px(26, root.unit)
                font.bold: true
                elide: Text.ElideRight
            }
            Text {
                objectName: "HeroAbilityLabel"
                Layout.fillWidth: true
                text: root.menu.market.hero_ability
                color: Qt.rgba(1, 0.9, 0.45, 1)
                horizontalAlignment: Text.AlignHCenter
                font.family: KidsUITheme.FONT_FAMILY
                font.pixelSize: KidsUITheme.text_px(16, root.unit)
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
                    model: root.menu.market.hero_stats
                    delegate: Text {
                        required property var modelData
                        required property int index
                        Layout.row: index
                        Layout.column: 0
                        text: modelData.label
                        color: "white"
                        font.family: KidsUITheme.FONT_FAMILY
                        font.pixelSize: KidsUITheme.text_px(15, root.unit)
                        font.bold: true
                    }
                }
                Repeater {
                    model: root.menu.market.hero_stats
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
                fontSize: KidsUITheme.text_px(22, root.unit)
                text: root.menu.rooms.market_play_text
                enabled: root.menu.rooms.play_enabled
                onClicked: root.menu.market.press_play()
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
            visible: root.menu.market.notice_visible
            Layout.fillWidth: true
            leftPadding: 8 * root.unit
            rightPadding: 8 * root.unit
            topPadding: 8 * root.unit
            bottomPadding: 8 * root.unit
            panelStyle: KidsUITheme.card_box(Qt.rgba(0.04, 0.2, 0.36, 0.95),
                                             root.menu.market.notice_color, 18, 3, 6)
            Text {
                objectName: "MarketNoticeLabel"
                width: parent.width
                text: root.menu.market.notice_text
                color: root.menu.market.notice_color
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                font.family: KidsUITheme.FONT_FAMILY
                font.pixelSize: KidsUITheme.text_px(17, root.unit)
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
                    fontSize: KidsUITheme.text_px(17, root.unit)
                    buttonStyle: root.menu.market.selected_category === modelData[1]
                                      ? root.goldTabStyle : root.utilityStyle
                    text: root.menu.market.texts[modelData[2]] || ""
                    onClicked: root.menu.market.press_category(modelData[1])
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
                    model: root.menu.market.cards
                    delegate: FishCard {
                        required property var modelData
                        card: modelData
                        width: (fishGrid.width - (fishGrid.columns - 1) * fishGrid.spacing) / fishGrid.columns
                        height: Math.max(300, 330 * root.unit)
                        unit: root.unit
                    }
                }
            }
        }
    }
}
