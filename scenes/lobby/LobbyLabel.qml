// The lobby's bold white wrapping text.
import QtQuick
import Gillwick.Ui

Text {
    required property real unit

    color: "white"
    font.family: KidsUITheme.FONT_FAMILY
    // Half sizes go up, so 18 at three quarters is 14.
    font.pixelSize: Math.round(18 * unit)
    font.bold: true
    wrapMode: Text.WordWrap
}
