#pragma once

#include <QString>

namespace gw {

// Images bundled under qrc:/assets, found by name the way the lobby looks them up.
class AssetImages {
public:
    // The fish's picture in assets/fish: the PNG form when it exists, else the SVG form, else
    // an empty text (the caller keeps the image it had).
    static QString fish_image(const QString& fish_id);
    // A zone picture of assets/rooms ("room_coral" -> its URL).
    static QString room_image(const QString& name);
    // A picture of assets/ui by file name.
    static QString ui_image(const QString& file_name);
};

} // namespace gw
