// A chunky toy button drawn from a button style. Give it a colouring (KidsUITheme.GO, ...) or
// hand it a style with KidsUITheme.apply_toy_button; the newest style wins. It takes no
// keyboard focus and draws no focus ring. A text wider than the button shrinks to fit.
import QtQuick
import QtQuick.Templates as T
import Gillwick.Ui

T.Button {
    id: root
    property var coloring: KidsUITheme.ACCENT
    property int radius: 20
    property var buttonStyle: KidsUITheme.coloring_style(coloring, radius)
    property int fontSize: 20
    property int minimumFontSize: 14
    // Drawn like an enabled button but answers nothing: no hover light, no pressed look, no
    // click (the market's EQUIPPED).
    property bool inert: false

    readonly property var currentStyle: !enabled ? buttonStyle.disabled
                                      : inert ? buttonStyle.normal
                                      : down ? buttonStyle.pressed
                                      : hovered ? buttonStyle.hover : buttonStyle.normal
    readonly property color textColor: !enabled ? buttonStyle.text_disabled
                                     : inert ? buttonStyle.text_normal
                                     : down ? buttonStyle.text_pressed
                                     : hovered ? buttonStyle.text_hover : buttonStyle.text_normal

    focusPolicy: Qt.NoFocus
    hoverEnabled: !inert
    leftPadding: currentStyle.border_width + currentStyle.margin_left
    rightPadding: currentStyle.border_width + currentStyle.margin_right
    topPadding: currentStyle.border_width + currentStyle.margin_top
    bottomPadding: currentStyle.border_width + currentStyle.margin_bottom
    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight,
                             implicitContentHeight + topPadding + bottomPadding)
    font.family: KidsUITheme.FONT_FAMILY
    font.pixelSize: fontSize
    font.bold: true

    contentItem: Text {
        text: root.text
        font: root.font
        color: root.textColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: root.minimumFontSize
        elide: Text.ElideNone
        wrapMode: Text.NoWrap
    }
    background: ToyBox {
        implicitWidth: 64
        implicitHeight: 44
        panelStyle: root.currentStyle
    }
}
