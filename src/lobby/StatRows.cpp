/*
 * Builds label-and-bar maps for a fish's speed, size and growth. for_entry() reads the numbers
 * with fallbacks and passes them to row(), which limits them to the bar's range.
 */
#include "lobby/StatRows.h"

#include "core/JsonRead.h"
#include "localization/LocalizationManager.h"

#include <QJsonObject>
#include <algorithm>

namespace gw {

// The maximum must not be negative, as std::clamp needs its lower bound to be no greater than its
// upper one.
QVariantMap StatRows::row(const QString& label, double value, double maximum, const QColor& color) {
    // NaN fails both comparisons of clamp; treat it as an empty bar.
    const double held = value == value ? std::clamp(value, 0.0, maximum) : 0.0;
    return {{QStringLiteral("label"), label},
            {QStringLiteral("value"), held},
            {QStringLiteral("maximum"), maximum},
            {QStringLiteral("color"), color}};
}

QVariantList StatRows::for_entry(const LocalizationManager& lang, const QJsonObject& entry,
                                 const char* speed_key, const char* size_key,
                                 const char* growth_key) {
    const double speed = json::read_real(entry, QLatin1StringView("baseSpeed"), 240.0);
    const double size = json::read_real(entry, QLatin1StringView("baseSize"), 1.0);
    const double growth = json::read_real(entry, QLatin1StringView("growthMultiplier"), 1.0);
    // Growth is a factor shown as a percentage: 1.25 becomes 125 on a bar of 160, and 1.7 becomes
    // 170 and is held at 160.
    return {
        row(lang.t(QString::fromLatin1(speed_key)), speed, SPEED_FULL, speed_color()),
        row(lang.t(QString::fromLatin1(size_key)), size, SIZE_FULL, size_color()),
        row(lang.t(QString::fromLatin1(growth_key)), growth * 100.0, GROWTH_FULL, growth_color())};
}

} // namespace gw
