// The veil with the spinner and progress shown while the lobby refreshes.
import QtQuick
import QtQuick.Layouts
import Gillwick.Ui
import Gillwick.Scenes

Rectangle {
    id: root
    objectName: "RefreshLoadingOverlay"
    // The lobby's LoadingOverlay controller.
    required property QtObject overlay
    required property real unit

    anchors.fill: parent
    visible: root.overlay.visible
    opacity: root.overlay.opacity
    color: Qt.rgba(0.02, 0.1, 0.3, 0.74)
    MouseArea { anchors.fill: parent; hoverEnabled: true; onWheel: (w) => w.accepted = true }
    ToyPanel {
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 520 * root.unit)
        leftPadding: 22 * root.unit
        rightPadding: 22 * root.unit
        topPadding: 22 * root.unit
        bottomPadding: 22 * root.unit
        panelStyle: KidsUITheme.card_box(Qt.rgba(0.05, 0.22, 0.48, 0.98),
                                         Qt.rgba(0.45, 0.88, 1.0, 1), 28, 4, 12)
        ColumnLayout {
            width: parent.width
            spacing: 12 * root.unit
            LoadingSpinner {
                objectName: "LoadingSpinner"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 78
                Layout.preferredHeight: 78
                angle: root.overlay.angle
            }
            LobbyLabel {
                unit: root.unit
                objectName: "LoadingTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: KidsUITheme.text_px(24, root.unit)
                text: root.overlay.title
            }
            LobbyLabel {
                unit: root.unit
                objectName: "LoadingSubtitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: KidsUITheme.text_px(16, root.unit)
                font.bold: false
                text: root.overlay.subtitle
            }
            ToyStatBar {
                objectName: "LoadingProgress"
                Layout.fillWidth: true
                fillColor: Qt.rgba(0.25, 0.9, 1.0, 1)
                value: root.overlay.progress
                maximum: 100
            }
        }
    }
}
