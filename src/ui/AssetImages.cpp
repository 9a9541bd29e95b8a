#include "ui/AssetImages.h"

#include <QFile>

namespace gw {

namespace {

QString url_for(const QString& resource) {
    return QStringLiteral("qrc") + resource;
}

} // namespace

QString AssetImages::fish_image(const QString& fish_id) {
    // An id is a file name here: anything that could climb out of the folder finds nothing.
    if (fish_id.isEmpty() || fish_id.contains(QLatin1Char('/')) ||
        fish_id.contains(QLatin1Char('\\')) || fish_id.startsWith(QLatin1Char('.'))) {
        return {};
    }
    for (const char* ext : {".png", ".svg"}) {
        const QString resource = QStringLiteral(":/assets/fish/") + fish_id + QLatin1String(ext);
        if (QFile::exists(resource)) {
            return url_for(resource);
        }
    }
    return {};
}

QString AssetImages::room_image(const QString& name) {
    return url_for(QStringLiteral(":/assets/rooms/") + name + QStringLiteral(".svg"));
}

QString AssetImages::ui_image(const QString& file_name) {
    return url_for(QStringLiteral(":/assets/ui/") + file_name);
}

} // namespace gw
