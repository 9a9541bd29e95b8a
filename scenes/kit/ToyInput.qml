// A toy text input: one input style while idle and a second, brighter one while focused.
import QtQuick
import QtQuick.Templates as T
import Gillwick.Ui

T.TextField {
    id: root
    property var normalStyle: KidsUITheme.input_box(Qt.rgba(0.04, 0.16, 0.34, 0.92),
                                                    Qt.rgba(0.28, 0.62, 0.9, 1.0))
    property var focusStyle: KidsUITheme.input_box(Qt.rgba(0.05, 0.2, 0.42, 0.96),
                                                   Qt.rgba(0.45, 0.92, 1.0, 1.0))
    property color placeholderColor: Qt.rgba(0.7, 0.85, 1.0, 0.6)
    readonly property var currentStyle: activeFocus ? focusStyle : normalStyle

    leftPadding: currentStyle.border_width + currentStyle.margin_left
    rightPadding: currentStyle.border_width + currentStyle.margin_right
    topPadding: currentStyle.border_width + currentStyle.margin_top
    bottomPadding: currentStyle.border_width + currentStyle.margin_bottom
    implicitWidth: Math.max(200, contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(44, contentHeight + topPadding + bottomPadding)
    font.family: KidsUITheme.FONT_FAMILY
    font.pixelSize: 20
    font.bold: true
    color: "white"
    selectionColor: Qt.rgba(0.28, 0.82, 1.0, 0.6)
    selectedTextColor: "white"
    verticalAlignment: TextInput.AlignVCenter

    Text {
        x: root.leftPadding
        y: root.topPadding
        width: root.width - root.leftPadding - root.rightPadding
        height: root.height - root.topPadding - root.bottomPadding
        text: root.placeholderText
        // The hint reads as written, even where the field shows what is typed in capitals.
        font.family: root.font.family
        font.pixelSize: root.font.pixelSize
        font.bold: root.font.bold
        font.capitalization: Font.MixedCase
        color: root.placeholderColor
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        visible: root.length === 0 && root.preeditText.length === 0
    }
    background: ToyBox {
        panelStyle: root.currentStyle
    }
}
