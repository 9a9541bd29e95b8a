#include "app/core/AppFonts.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <mutex>

namespace gw {

QStringList AppFonts::families() {
    return {QString::fromLatin1(TEXT_FAMILY), QString::fromLatin1(EMOJI_FAMILY)};
}

QStringList AppFonts::install() {
    QStringList loaded = load();
    make_default();
    return loaded;
}

QStringList AppFonts::load() {
    static std::once_flag once;
    static QStringList loaded;
    std::call_once(once, [] { loaded = load_bundle(); });
    return loaded;
}

QStringList AppFonts::load_bundle() {
    QStringList loaded;
    const QDir bundle(QStringLiteral(":/fonts"));
    for (const QString& file : bundle.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")},
                                                QDir::Files, QDir::Name)) {
        const int id = QFontDatabase::addApplicationFont(bundle.filePath(file));
        if (id >= 0) {
            for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
                if (!loaded.contains(family)) {
                    loaded << family;
                }
            }
        }
    }
    // Asking for the families fills the database, so the first text laid out does not wait.
    QFontDatabase::families();
    return loaded;
}

void AppFonts::make_default() {
    QFont font(QString::fromLatin1(TEXT_FAMILY));
    // The emoji face answers for every glyph the text face lacks.
    font.setFamilies(families());
    font.setPixelSize(16);
    font.setHintingPreference(QFont::PreferNoHinting);
    QGuiApplication::setFont(font);
}

} // namespace gw
