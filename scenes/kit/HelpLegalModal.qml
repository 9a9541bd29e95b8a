// The help and legal modal: a card over a dimming veil with four tabs of long texts, the support
// line, the close buttons and the deletion request. Hosts place one hidden instance filling the
// screen and call open(tab). Presses anywhere inside stop a running fling; the text scrolls by
// touch (and, off phones, the left mouse button) through one DragScroller.
import QtQuick
import QtQuick.Layouts
import Gillwick.Ui

Item {
    id: root
    objectName: "HelpLegalModal"

    // The services and settings; by default the ones the window exposes.
    property var lang: typeof Lang !== "undefined" ? Lang : null
    property var audio: typeof AudioManager !== "undefined" ? AudioManager : null
    property var network: typeof NetworkManager !== "undefined" ? NetworkManager : null
    property string supportEmail: typeof AppSettings !== "undefined" ? AppSettings.support_email : ""
    property bool mobile: typeof AppSettings !== "undefined" && AppSettings.mobile === true
    readonly property alias controller: ctl
    readonly property alias contentArea: area
    // Sizes grow with the screen beyond 1280x720.
    readonly property real uiScale: Math.max(1, Math.min(width / 1280, height / 720))

    signal closed()
    function open(tab) { ctl.open(tab === undefined ? 0 : tab) }
    function close() { ctl.close() }

    visible: ctl.visible
    anchors.fill: parent

    component TabButton: ToyButton {
        required property int tab
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.preferredHeight: 48 * root.uiScale
        text: ctl.tab_texts[tab]
        buttonStyle: KidsUITheme.coloring_style(ctl.tab_colorings[tab], 14)
        fontSize: Math.round(17 * root.uiScale)
        leftPadding: 10
        rightPadding: 10
        onClicked: ctl.press_tab(tab)
    }

    HelpLegalModalController {
        id: ctl
        lang: root.lang
        audio: root.audio
        network: root.network
        support_email: root.supportEmail
        onClosed: root.closed()
        onScroll_to_top_requested: area.scrollToTop()
    }

    DragScroller {
        id: scroller
        anchors.fill: parent
        target: area.flickable
        scroll_bar: area.scrollBar
        variant: DragScroller.HelpModal
        mouse_enabled: !root.mobile

        // The veil keeps presses, the wheel and hover away from the screen beneath.
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0.01, 0.05, 0.14, 0.66)
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                onWheel: (wheel) => wheel.accepted = true
            }
        }

        ToyPanel {
            id: card
            objectName: "Card"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 1020 * root.uiScale)
            height: Math.min(parent.height - 40, 820 * root.uiScale)
            panelStyle: KidsUITheme.card_box(Qt.rgba(0.04, 0.17, 0.36, 0.97),
                                             Qt.rgba(0.36, 0.78, 1.0, 1.0))

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 14 * root.uiScale
                spacing: 12 * root.uiScale

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    ToyTitle {
                        objectName: "Title"
                        Layout.fillWidth: true
                        text: ctl.title_text
                        titleStyle: KidsUITheme.title_style(Qt.rgba(1.0, 0.88, 0.3, 1.0), "black",
                                                            Math.round(23 * root.uiScale))
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 12
                    }
                    ToyButton {
                        objectName: "CloseHeaderBtn"
                        text: "✕"
                        coloring: KidsUITheme.DANGER
                        radius: 14
                        fontSize: Math.round(20 * root.uiScale)
                        leftPadding: 0
                        rightPadding: 0
                        topPadding: 0
                        bottomPadding: 0
                        Layout.preferredWidth: 46 * root.uiScale
                        Layout.preferredHeight: 46 * root.uiScale
                        onClicked: ctl.close()
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10 * root.uiScale
                    TabButton { objectName: "TabFaqBtn"; tab: 0 }
                    TabButton { objectName: "TabPrivacyBtn"; tab: 1 }
                    TabButton { objectName: "TabTermsBtn"; tab: 2 }
                    TabButton { objectName: "TabDataBtn"; tab: 3 }
                }

                ToyPanel {
                    objectName: "ContentPanel"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    panelStyle: KidsUITheme.pill_box(Qt.rgba(0.02, 0.1, 0.24, 0.92),
                                                     Qt.rgba(0.2, 0.52, 0.82, 1.0), 18, 2)
                    topPadding: 12
                    bottomPadding: 12

                    ToyScrollArea {
                        id: area
                        objectName: "ContentScroll"
                        anchors.fill: parent
                        ownDragScroller: false
                        contentHeight: body.implicitHeight + 8

                        Text {
                            id: body
                            objectName: "ContentLabel"
                            width: area.flickable.width
                            text: ctl.content
                            textFormat: Text.StyledText
                            wrapMode: Text.Wrap
                            color: Qt.rgba(0.9, 0.96, 1.0, 1.0)
                            font.family: KidsUITheme.FONT_FAMILY
                            font.pixelSize: Math.round(18 * root.uiScale)
                            font.weight: Font.DemiBold
                            lineHeight: 1.12
                        }
                    }
                }

                RowLayout {
                    objectName: "BottomBar"
                    Layout.fillWidth: true
                    spacing: 12 * root.uiScale
                    Text {
                        objectName: "SupportLabel"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 44 * root.uiScale
                        text: ctl.support_text
                        color: Qt.rgba(0.75, 0.9, 1.0, 1.0)
                        font.family: KidsUITheme.FONT_FAMILY
                        font.pixelSize: Math.round(16 * root.uiScale)
                        font.bold: true
                        verticalAlignment: Text.AlignVCenter
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 10
                    }
                    ToyButton {
                        objectName: "DeleteRequestBtn"
                        visible: ctl.delete_visible
                        text: ctl.delete_text
                        coloring: KidsUITheme.DANGER
                        fontSize: Math.round(17 * root.uiScale)
                        onClicked: ctl.request_deletion()
                    }
                    ToyButton {
                        objectName: "CloseBtn"
                        text: ctl.close_text
                        coloring: KidsUITheme.PRIMARY
                        fontSize: Math.round(17 * root.uiScale)
                        Layout.minimumWidth: 120 * root.uiScale
                        onClicked: ctl.close()
                    }
                }
            }
        }
    }

    // Before the deletion mail leaves the game, a grown-up answers.
    ParentalGate {
        gate: ctl.gate
        unit: Math.max(0.75, Math.min(root.width / 1280, root.height / 720))
    }
}
