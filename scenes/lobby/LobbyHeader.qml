// The lobby's header: the logo, sound, the bell, who is online, help and the profile card.
import QtQuick
import QtQuick.Layouts
import Gillwick.Ui
import Gillwick.Lobby as Lobby
import Gillwick.Scenes

RowLayout {
    id: root
    objectName: "Header"
    required property Lobby.MainMenu menu
    required property real unit
    required property var utilityStyle
    // The dropdown opens under this card and closes on presses outside both.
    readonly property alias profileCard: profileCard

    height: 76 * root.unit
    spacing: 10 * root.unit

    ToyPanel {
        objectName: "LogoFrame"
        Layout.preferredHeight: 70 * root.unit
        Layout.preferredWidth: 230 * root.unit
        leftPadding: 5 * root.unit
        rightPadding: 5 * root.unit
        topPadding: 4 * root.unit
        bottomPadding: 4 * root.unit
        panelStyle: KidsUITheme.card_box(Qt.rgba(0.04, 0.18, 0.4, 0.9),
                                         Qt.rgba(0.4, 0.85, 1.0, 1), 20, 3, 6)
        // The wide lockup (fish and name side by side) fills the low frame.
        Image {
            objectName: "LogoImage"
            anchors.fill: parent
            source: "qrc:/assets/ui/gillwick_logo_wide.svg"
            // Drawn once at twice the largest frame it gets, so it stays sharp when scaled.
            sourceSize: Qt.size(1320, 400)
            fillMode: Image.PreserveAspectFit
            smooth: true
        }
    }
    Item { Layout.fillWidth: true }
    // Icon buttons keep only a little padding, so the icon and the count keep their size.
    component HeaderIconButton: ToyButton {
        Layout.preferredHeight: 56 * root.unit
        leftPadding: 6 * root.unit
        rightPadding: 6 * root.unit
        topPadding: 2
        bottomPadding: 2
    }
    HeaderIconButton {
        objectName: "SoundBtn"
        Layout.preferredWidth: 64 * root.unit
        buttonStyle: root.menu.muted ? KidsUITheme.coloring_style(KidsUITheme.DANGER) : root.utilityStyle
        fontSize: Math.max(22, 26 * root.unit)
        text: root.menu.sound_text
        onClicked: root.menu.press_sound()
    }
    HeaderIconButton {
        id: bellBtn
        objectName: "NotifBellBtn"
        Layout.preferredWidth: Math.max(86 * root.unit, implicitContentWidth + leftPadding + rightPadding)
        buttonStyle: root.utilityStyle
        fontSize: Math.max(20, 24 * root.unit)
        text: root.menu.notifications.bell_text
        onClicked: root.menu.press_bell()
        ToyTooltip {
            objectName: "NotifBellTooltip"
            unit: root.unit
            visible: bellBtn.hovered
            text: root.menu.texts.header_notif_tooltip || ""
        }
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
                text: root.menu.online_text
                color: "white"
                font.family: KidsUITheme.FONT_FAMILY
                font.pixelSize: KidsUITheme.text_px(18, root.unit)
                font.bold: true
            }
            LinkStatusIcon {
                objectName: "ServerStatusIcon"
                Layout.alignment: Qt.AlignVCenter
                connected: root.menu.server_connected
                unit: root.unit
            }
        }
    }
    ToyButton {
        objectName: "FaqBtn"
        Layout.preferredHeight: 56 * root.unit
        Layout.preferredWidth: 80 * root.unit
        leftPadding: 8 * root.unit
        rightPadding: 8 * root.unit
        buttonStyle: root.utilityStyle
        fontSize: KidsUITheme.text_px(18, root.unit)
        text: root.menu.texts.header_faq_btn || ""
        onClicked: root.menu.press_faq()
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
                    source: root.menu.avatar_source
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
                    text: root.menu.nickname_text
                    color: "white"
                    font.family: KidsUITheme.FONT_FAMILY
                    font.pixelSize: KidsUITheme.text_px(18, root.unit)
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
                        text: root.menu.level_text
                        color: "white"
                        font.family: KidsUITheme.FONT_FAMILY
                        font.pixelSize: KidsUITheme.text_px(14, root.unit)
                        font.bold: true
                    }
                }
            }
            Text {
                objectName: "DropdownArrow"
                text: root.menu.profile.arrow
                color: Qt.rgba(1, 0.9, 0.5, 1)
                font.pixelSize: KidsUITheme.text_px(18, root.unit)
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.menu.profile._toggle_user_dropdown()
        }
    }
}
