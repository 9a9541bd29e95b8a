#pragma once

#include <QString>

namespace gw {

// The four long texts of the help and legal modal, in English and Turkish, in the light markup
// ([b]...[/b], [color=#rrggbb]...[/color], newlines, "•" bullets). "{support}" stands for the
// support address, put in after the markup has become rich text.
class HelpLegalTexts {
public:
    static constexpr int TAB_COUNT = 4;
    // tab 0 FAQ, 1 privacy, 2 terms, 3 data deletion; lang "tr" or anything else for English.
    static QString markup(int tab, const QString& lang);
};

} // namespace gw
