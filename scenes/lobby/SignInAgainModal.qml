// Said once when the server no longer takes the stored sign-in: sign in again, or later.
import QtQuick
import QtQuick.Layouts
import Gillwick.Ui
import Gillwick.Lobby
import Gillwick.Scenes

LobbyDim {
    id: root
    objectName: "SignInAgain"
    required property SignInAgainCard card
    required property real unit

    visible: root.card.visible
    LobbyModalCard {
        unit: root.unit
        ColumnLayout {
            anchors.fill: parent
            spacing: 14 * root.unit
            ToyTitle {
                objectName: "SignInAgainTitle"
                Layout.fillWidth: true
                text: root.card.title_text
                titleStyle: KidsUITheme.title_style(Qt.rgba(1.0, 0.88, 0.3, 1), "black", 28 * root.unit)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
            LobbyLabel {
                objectName: "SignInAgainBody"
                unit: root.unit
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                color: Qt.rgba(0.9, 0.96, 1, 1)
                text: root.card.body_text
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 14 * root.unit
                ToyButton {
                    objectName: "SignInAgainLaterBtn"
                    Layout.preferredWidth: 170 * root.unit
                    coloring: KidsUITheme.CANCEL
                    fontSize: KidsUITheme.text_px(18, root.unit)
                    text: root.card.later_text
                    onClicked: root.card.press_later()
                }
                ToyButton {
                    objectName: "SignInAgainBtn"
                    Layout.preferredWidth: Math.max(220 * root.unit, implicitWidth)
                    visible: root.card.sign_in_visible
                    coloring: KidsUITheme.GO
                    fontSize: KidsUITheme.text_px(18, root.unit)
                    text: root.card.sign_in_text
                    onClicked: root.card.press_sign_in()
                }
            }
        }
    }
}
