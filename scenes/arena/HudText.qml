// The HUD's bold white text. Outline-styled text is avoided: in Qt 6.4 it corrupted the glyph
// cache with emoji.
import QtQuick
import Gillwick.Ui

Text {
    font.family: KidsUITheme.FONT_FAMILY
    font.bold: true
    color: "white"
}
