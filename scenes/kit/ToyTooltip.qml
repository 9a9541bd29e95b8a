// A toy tooltip: the hint in a small rounded pill that fits the toy look, not the desktop box.
// Give it a parent control and bind `visible` to the control's hover.
import QtQuick
import QtQuick.Templates as T
import Gillwick.Ui

T.ToolTip {
    id: root
    property real unit: 1

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    delay: 450
    x: (parent ? (parent.width - width) / 2 : 0)
    y: parent ? parent.height + 6 : 0
    margins: 6
    padding: 0
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent

    contentItem: Text {
        objectName: "ToyTooltipText"
        text: root.text
        color: "white"
        leftPadding: 14
        rightPadding: 14
        topPadding: 6
        bottomPadding: 6
        font.family: KidsUITheme.FONT_FAMILY
        font.pixelSize: KidsUITheme.text_px(17, root.unit)
        font.bold: true
    }
    background: ToyBox {
        panelStyle: KidsUITheme.pill_box(Qt.rgba(0.05, 0.24, 0.5, 0.97),
                                         Qt.rgba(1.0, 0.84, 0.3, 1), 14, 2)
    }
}
