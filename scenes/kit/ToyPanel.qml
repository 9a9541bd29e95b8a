// A toy card or pill holding one content item, inset by its style's border and margins.
import QtQuick
import QtQuick.Templates as T
import Gillwick.Ui

T.Pane {
    id: root
    // card_box by default; hand pill_box or any panel style to restyle it (the newest wins).
    property var panelStyle: KidsUITheme.card_box(Qt.rgba(0.05, 0.2, 0.42, 0.94),
                                                  Qt.rgba(0.4, 0.8, 1.0, 1.0))

    // Extra room around the content on every side (card_box itself has no margins).
    property real contentInset: 0

    leftPadding: panelStyle.border_width + panelStyle.margin_left + contentInset
    rightPadding: panelStyle.border_width + panelStyle.margin_right + contentInset
    topPadding: panelStyle.border_width + panelStyle.margin_top + contentInset
    bottomPadding: panelStyle.border_width + panelStyle.margin_bottom + contentInset
    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight,
                             implicitContentHeight + topPadding + bottomPadding)
    font.family: KidsUITheme.FONT_FAMILY

    background: ToyBox {
        panelStyle: root.panelStyle
    }
}
