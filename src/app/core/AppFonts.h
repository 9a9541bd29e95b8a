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
    // The two halves of install(): loading may run on any thread (it also fills the font
    // database, the slow part) and loads only once; making the default font is for the GUI
    // thread.
    static QStringList load();
    static void make_default();
    static QStringList families();

private:
    static QStringList load_bundle();
};

} // namespace gw
