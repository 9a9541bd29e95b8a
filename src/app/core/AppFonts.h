#pragma once

#include <QStringList>

namespace gw {

// The game's faces: Quicksand for every text (Turkish letters included) with Noto Color Emoji
// behind it for emoji. The font files are bundled at build time when the build machine has them;
// otherwise the system's fontconfig resolves the same families.
class AppFonts {
public:
    static constexpr const char* TEXT_FAMILY = "Quicksand";
    static constexpr const char* EMOJI_FAMILY = "Noto Color Emoji";

    // Loads the bundled faces and makes them the application's default font; returns the
    // families that were loaded from the bundle.
    static QStringList install();
    static QStringList families();
};

} // namespace gw
