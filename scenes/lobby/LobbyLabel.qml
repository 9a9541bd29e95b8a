// The lobby's bold white wrapping text.
import QtQuick
import Gillwick.Ui

Text {
    required property real unit

    color: "white"
    font.family: KidsUITheme.FONT_FAMILY
    font.pixelSize: KidsUITheme.text_px(18, unit)
    font.bold: true
    wrapMode: Text.WordWrap
}
