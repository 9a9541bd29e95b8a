/*
 * Builds the graphics button's label from the quality setting and the language, and passes presses
 * on to GraphicsQuality. Changes in either service arrive as changed(), on which QML reads text()
 * again, so no label is stored here.
 */
#include "ui/GraphicsChoice.h"

namespace gw {

GraphicsChoice::GraphicsChoice(QObject* parent)
    : QObject(parent) {}

void GraphicsChoice::set_quality(GraphicsQuality* quality) {
    // The old link goes first, or a replaced service would still trigger changed().
    disconnect(_quality_link);
    _quality = quality;
    if (quality) {
        _quality_link = connect(quality, &GraphicsQuality::changed, this, &GraphicsChoice::changed);
    }
    Q_EMIT changed();
}

void GraphicsChoice::set_lang(LocalizationManager* lang) {
    disconnect(_lang_link);
    _lang = lang;
    if (lang) {
        _lang_link =
            connect(lang, &LocalizationManager::language_changed, this, &GraphicsChoice::changed);
    }
    Q_EMIT changed();
}

QString GraphicsChoice::text() const {
    if (!_quality || !_lang) {
        return {};
    }
    const QString level =
        _lang->t(QStringLiteral("graphics_") + graphics_level_name(_quality->current_level()));
    // With the automatic setting at low, "Low" becomes "Auto (Low)" before it goes into the
    // button's text.
    const QString shown = _quality->setting() == GraphicsQuality::Setting::Auto
                              ? _lang->t(QStringLiteral("graphics_auto"), {level})
                              : level;
    return _lang->t(QStringLiteral("graphics_btn"), {shown});
}

void GraphicsChoice::press() {
    if (_audio) {
        _audio->play_sound(QStringLiteral("click"));
    }
    if (_quality) {
        _quality->cycle_setting();
    }
}

} // namespace gw
