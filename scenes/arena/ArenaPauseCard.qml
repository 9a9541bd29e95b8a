// The pause card: resume, leave, sound, language, graphics, the invite code of a private room,
// and the link readout.
import QtQuick
import QtQuick.Layouts
import Gillwick.Arena
import Gillwick.Arena as Arena
import Gillwick.Ui
import Gillwick.Scenes

Rectangle {
    id: root
    objectName: "PauseModal"
    required property Arena.ArenaGame game
    required property ArenaHud hud
    required property real unit

    anchors.fill: parent
    visible: root.hud.pause_visible
    color: Qt.rgba(0.02, 0.06, 0.16, 0.6)
    MouseArea { anchors.fill: parent }

    GraphicsChoice {
        id: graphics
        quality: GraphicsQuality
        lang: Lang
        audio: AudioManager
    }

    ToyPanel {
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 480 * root.unit)
        leftPadding: 22 * root.unit
        rightPadding: 22 * root.unit
        topPadding: 16 * root.unit
        bottomPadding: 18 * root.unit
        contentItem: ColumnLayout {
            id: pauseList
            spacing: 12 * root.unit
            readonly property real buttonHeight: 56 * root.unit

            ToyTitle {
                objectName: "Title"
                Layout.alignment: Qt.AlignHCenter
                text: root.hud.pause_title
                titleStyle: KidsUITheme.title_style("white", "black", 36 * root.unit)
            }
            ToyButton {
                objectName: "ResumeBtn"
                Layout.fillWidth: true
                Layout.preferredHeight: pauseList.buttonHeight
                coloring: KidsUITheme.GO
                text: root.hud.resume_text
                fontSize: 22 * root.unit
                onClicked: root.game.resume_pressed()
            }
            ToyButton {
                objectName: "LeaveBtn"
                Layout.fillWidth: true
                Layout.preferredHeight: pauseList.buttonHeight
                coloring: KidsUITheme.CANCEL
                text: root.hud.leave_text
                fontSize: 22 * root.unit
                onClicked: root.game._on_leave_match()
            }
            ToyButton {
                objectName: "SoundBtn"
                Layout.fillWidth: true
                Layout.preferredHeight: pauseList.buttonHeight
                coloring: root.hud.sound_muted ? KidsUITheme.DANGER : KidsUITheme.PRIMARY
                text: root.hud.sound_text
                fontSize: 20 * root.unit
                onClicked: root.game.sound_pressed()
            }
            ToyButton {
                objectName: "LangBtn"
                Layout.fillWidth: true
                Layout.preferredHeight: pauseList.buttonHeight
                coloring: KidsUITheme.PRIMARY
                text: root.hud.lang_text
                fontSize: 20 * root.unit
                onClicked: root.game.language_pressed()
            }
            ToyButton {
                objectName: "GraphicsBtn"
                Layout.fillWidth: true
                Layout.preferredHeight: pauseList.buttonHeight
                coloring: KidsUITheme.PRIMARY
                text: graphics.text
                fontSize: 20 * root.unit
                onClicked: graphics.press()
            }
            RowLayout {
                objectName: "InviteRow"
                visible: root.hud.invite_code !== ""
                Layout.fillWidth: true
                spacing: 10 * root.unit
                HudText {
                    text: root.hud.invite_text
                    font.pixelSize: 18 * root.unit
                }
                HudText {
                    objectName: "InviteCode"
                    Layout.fillWidth: true
                    text: root.hud.invite_code
                    color: Qt.rgba(1.0, 0.9, 0.35, 1)
                    font.pixelSize: 22 * root.unit
                    font.letterSpacing: 2
                }
                ToyButton {
                    objectName: "CopyInviteBtn"
                    Layout.preferredHeight: 44 * root.unit
                    coloring: KidsUITheme.ACCENT
                    text: root.hud.copy_text
                    fontSize: 17 * root.unit
                    onClicked: root.game.copy_invite_pressed()
                }
            }
            HudText {
                objectName: "ReadoutLabel"
                Layout.alignment: Qt.AlignHCenter
                text: root.hud.readout_text
                color: Qt.rgba(0.8, 0.92, 1.0, 1)
                font.pixelSize: 15 * root.unit
            }
        }
    }
}
