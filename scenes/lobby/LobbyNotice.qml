// A short line over the lobby that goes by itself (why a join did not work); a press on it
// sends it away at once. Presses elsewhere pass through.
import QtQuick
import Gillwick.Ui
import Gillwick.Lobby as Lobby
import Gillwick.Scenes

ToyPanel {
    id: root
    objectName: "LobbyNotice"
    required property Lobby.MainMenu menu
    required property real unit

    visible: opacity > 0
    opacity: root.menu.notice_visible ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 180 } }
    width: Math.min(parent.width - 40, Math.max(360 * root.unit, label.implicitWidth + 40))
    leftPadding: 18 * root.unit
    rightPadding: 18 * root.unit
    topPadding: 12 * root.unit
    bottomPadding: 12 * root.unit
    panelStyle: KidsUITheme.card_box(Qt.rgba(0.05, 0.2, 0.44, 0.97),
                                     Qt.rgba(1.0, 0.72, 0.3, 1), 20, 3, 10)
    Text {
        id: label
        objectName: "LobbyNoticeLabel"
        width: parent.width
        text: root.menu.notice_text
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        font.family: KidsUITheme.FONT_FAMILY
        font.pixelSize: KidsUITheme.text_px(20, root.unit)
        font.bold: true
        MouseArea { anchors.fill: parent; onClicked: root.menu.hide_notice() }
    }
}
