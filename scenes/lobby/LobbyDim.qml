// The veil under a lobby modal card: it darkens the lobby and takes every press beneath the card.
import QtQuick

Rectangle {
    anchors.fill: parent
    color: Qt.rgba(0.01, 0.06, 0.18, 0.7)
    MouseArea { anchors.fill: parent; hoverEnabled: true; onWheel: (w) => w.accepted = true }
}
