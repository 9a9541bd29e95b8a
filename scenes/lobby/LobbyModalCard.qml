// The card of a lobby modal, centred on its veil.
import QtQuick
import Gillwick.Ui
import Gillwick.Scenes

ToyPanel {
    required property real unit

    anchors.centerIn: parent
    width: Math.min(parent.width - 40, 620 * unit)
    leftPadding: 22 * unit
    rightPadding: 22 * unit
    topPadding: 22 * unit
    bottomPadding: 22 * unit
    panelStyle: KidsUITheme.card_box(Qt.rgba(0.05, 0.22, 0.48, 0.98),
                                     Qt.rgba(0.45, 0.88, 1.0, 1), 28, 4, 12)
}
