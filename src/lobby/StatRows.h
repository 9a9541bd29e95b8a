#pragma once

#include <QColor>
#include <QString>
#include <QVariantList>

class QJsonObject;

namespace gw {

class LocalizationManager;

// The stat rows of the fish cards and the hero card: a label and a bar whose value is held to
// 0..maximum. Rows are handed to the layouts as maps {label, value, maximum, color}.
class StatRows {
public:
    static QVariantMap row(const QString& label, double value, double maximum, const QColor& color);
    // Speed, size and growth of a fish entry with the given label keys, read with the stated
    // defaults, in that order.
    static QVariantList for_entry(const LocalizationManager& lang, const QJsonObject& entry,
                                  const char* speed_key, const char* size_key,
                                  const char* growth_key);

    static constexpr double SPEED_FULL = 310.0;
    static constexpr double SIZE_FULL = 2.0;
    static constexpr double GROWTH_FULL = 160.0;
    static QColor speed_color() { return QColor::fromRgbF(0.22f, 0.88f, 1.0f); }
    static QColor size_color() { return QColor::fromRgbF(1.0f, 0.68f, 0.18f); }
    static QColor growth_color() { return QColor::fromRgbF(0.32f, 0.95f, 0.55f); }
};

} // namespace gw
