// The check before logging out: what a guest loses, and the way to keep it with Google.
import QtQuick
import QtQuick.Layouts
import Gillwick.Ui
import Gillwick.Lobby
import Gillwick.Scenes

LobbyDim {
    id: root
    objectName: "LogoutConfirm"
    required property LogoutConfirm confirm
    required property real unit

    visible: root.confirm.visible
    LobbyModalCard {
        unit: root.unit
        ColumnLayout {
            anchors.fill: parent
            spacing: 14 * root.unit
            ToyTitle {
                objectName: "LogoutTitle"
                Layout.fillWidth: true
                text: root.confirm.title_text
                titleStyle: KidsUITheme.title_style("white", "black", 28 * root.unit)
                horizontalAlignment: Text.AlignHCenter
            }
            LobbyLabel {
                objectName: "LogoutBody"
                unit: root.unit
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                color: Qt.rgba(0.9, 0.96, 1, 1)
                text: root.confirm.body_text
            }
            ToyButton {
                objectName: "LogoutKeepBtn"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: Math.max(300 * root.unit, implicitWidth)
                visible: root.confirm.keep_visible
                coloring: KidsUITheme.ACCENT
                fontSize: KidsUITheme.text_px(19, root.unit)
                text: root.confirm.keep_text
                onClicked: root.confirm.press_keep()
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 14 * root.unit
                ToyButton {
                    objectName: "LogoutCancelBtn"
                    Layout.preferredWidth: 170 * root.unit
                    coloring: KidsUITheme.CANCEL
                    fontSize: KidsUITheme.text_px(18, root.unit)
                    text: root.confirm.cancel_text
                    onClicked: root.confirm.press_cancel()
                }
                ToyButton {
                    objectName: "LogoutConfirmBtn"
                    Layout.preferredWidth: 170 * root.unit
                    coloring: KidsUITheme.DANGER
                    fontSize: KidsUITheme.text_px(18, root.unit)
                    text: "🚪 " + root.confirm.confirm_text
                    onClicked: root.confirm.press_confirm()
                }
            }
        }
    }
}
