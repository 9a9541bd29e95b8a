#pragma once

#include <QString>

namespace gw {

// Turns the light markup of the long texts into Qt styled text: [b]...[/b] becomes bold,
// [color=#rrggbb]...[/color] a coloured span, a newline a line break. Everything else is text:
// it is escaped, so "<", "&" or a tag that is not one of these (or not properly nested) shows
// as typed. Spans left open at the end are closed.
class LightMarkup {
public:
    static QString to_rich_text(const QString& markup);
    // Escapes text for styled text (&, <, >, " and newlines as breaks).
    static QString escape(const QString& text);
};

} // namespace gw
