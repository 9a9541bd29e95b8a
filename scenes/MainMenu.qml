// Stands in for the lobby until the lobby's own layout replaces this file: it says so.
import QtQuick

Item {
    id: root
    objectName: "MainMenu"

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.rgba(0.16, 0.62, 0.95, 1) }
            GradientStop { position: 1.0; color: Qt.rgba(0.02, 0.16, 0.42, 1) }
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: 18
        Text {
            objectName: "LobbyPlaceholderLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "The lobby is not built yet. Signed in as " + NetworkManager.nickname + "."
            color: "white"
            font.pixelSize: 24
            font.bold: true
        }
    }
}
