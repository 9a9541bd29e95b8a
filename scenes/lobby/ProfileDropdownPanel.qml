// The profile dropdown under the profile card: level and stats, then the menu's items.
import QtQuick
import QtQuick.Layouts
import Gillwick.Ui
import Gillwick.Lobby
import Gillwick.Scenes

ToyPanel {
    id: root
    objectName: "ProfileDropdown"
    required property ProfileMenu profile
    required property real unit
    required property var utilityStyle
    // The profile card the dropdown hangs under.
    required property Item anchorItem

    visible: root.profile.visible
    // Never narrower than 270 px, whatever the screen; wider with the card on larger screens.
    width: Math.max(270, 300 * root.unit, root.anchorItem.width)
    x: root.anchorItem.mapToItem(parent, root.anchorItem.width, 0).x - width
    y: root.anchorItem.mapToItem(parent, 0, root.anchorItem.height).y + 8
    leftPadding: 12 * root.unit
    rightPadding: 12 * root.unit
    topPadding: 12 * root.unit
    bottomPadding: 12 * root.unit
    panelStyle: KidsUITheme.card_box(Qt.rgba(0.05, 0.2, 0.44, 0.98),
                                     Qt.rgba(1.0, 0.84, 0.3, 1), 22, 3, 10)

    component MenuItemBtn: ToyButton {
        Layout.fillWidth: true
        Layout.preferredHeight: Math.max(36, 42 * root.unit)
        topPadding: 2
        bottomPadding: 2
        leftPadding: 10 * root.unit
        rightPadding: 10 * root.unit
        fontSize: KidsUITheme.text_px(16, root.unit)
        buttonStyle: root.utilityStyle
    }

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
                    LobbyLabel { unit: root.unit; text: root.profile.level_line; font.pixelSize: KidsUITheme.text_px(16, root.unit) }
                    Item { Layout.fillWidth: true }
                    LobbyLabel { unit: root.unit; text: root.profile.provider_line; font.pixelSize: KidsUITheme.text_px(15, root.unit) }
                }
                LobbyLabel {
                    unit: root.unit
                    Layout.fillWidth: true
                    text: root.profile.stats_line
                    font.pixelSize: KidsUITheme.text_px(14, root.unit)
                    color: Qt.rgba(0.85, 0.95, 1, 1)
                }
                ToyStatBar {
                    objectName: "DropdownLevelBar"
                    Layout.fillWidth: true
                    fillColor: Qt.rgba(0.32, 0.95, 0.55, 1)
                    value: root.profile.bar_value
                    maximum: root.profile.bar_maximum
                }
                LobbyLabel {
                    unit: root.unit
                    text: root.profile.next_line
                    font.pixelSize: KidsUITheme.text_px(13, root.unit)
                    color: Qt.rgba(0.75, 0.95, 0.8, 1)
                }
            }
        }
        MenuItemBtn { objectName: "DropdownEditBtn"; text: "🎭 " + root.profile.edit_text; onClicked: root.profile.press_edit() }
        MenuItemBtn { objectName: "DropdownStatusBtn"; text: root.profile.status_text; onClicked: root.profile.press_status() }
        RowLayout {
            Layout.fillWidth: true
            spacing: 6 * root.unit
            MenuItemBtn { objectName: "DropdownLangBtn"; text: root.profile.lang_text; onClicked: root.profile.press_language() }
            MenuItemBtn {
                objectName: "DropdownSoundBtn"
                text: root.profile.sound_text
                buttonStyle: root.profile.sound_muted ? KidsUITheme.coloring_style(KidsUITheme.DANGER)
                                                      : KidsUITheme.coloring_style(KidsUITheme.ACCENT)
                onClicked: root.profile.press_sound()
            }
        }
        // The graphics setting (automatic, high, medium, low).
        GraphicsChoice {
            id: graphics
            quality: GraphicsQuality
            lang: Lang
            audio: AudioManager
        }
        MenuItemBtn { objectName: "DropdownGraphicsBtn"; text: graphics.text; onClicked: graphics.press() }
        MenuItemBtn { objectName: "DropdownFaqBtn"; text: "❓ " + root.profile.faq_text; onClicked: root.profile.press_faq() }
        MenuItemBtn { objectName: "DropdownTermsBtn"; text: "📜 " + root.profile.terms_text; onClicked: root.profile.press_terms() }
        MenuItemBtn {
            objectName: "DropdownGoogleBtn"
            visible: root.profile.google_visible
            text: root.profile.google_text
            enabled: root.profile.google_enabled
            buttonStyle: KidsUITheme.coloring_style(KidsUITheme.ACCENT)
            onClicked: root.profile.press_google()
        }
        Rectangle { Layout.fillWidth: true; height: 2; color: Qt.rgba(0.4, 0.7, 1.0, 0.5) }
        MenuItemBtn {
            objectName: "DropdownLogoutBtn"
            text: "🚪 " + root.profile.logout_text
            buttonStyle: KidsUITheme.coloring_style(KidsUITheme.DANGER)
            onClicked: root.profile.press_logout()
        }
    }
}
