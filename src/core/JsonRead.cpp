/*
 * Reads typed values out of JSON and answers a wrong type or a failed parse with a fallback, not
 * an error. The parse functions turn bytes into a top-level object or array, and the read
 * functions then pick fields from it by key. JSON types are not converted into each other, so a
 * string holding digits is not taken as a number. Integers pass through whole(), which keeps the
 * cast from double within range.
 */
#include "core/JsonRead.h"

#include <QJsonDocument>
#include <cmath>
#include <limits>

namespace gw::json {

std::optional<qint64> whole(double value) {
    const double d = std::trunc(value);
    // Truncation leaves NaN and infinities as they are, so one check here covers them.
    if (!std::isfinite(d)) {
        return std::nullopt;
    }
    constexpr double lo = static_cast<double>(std::numeric_limits<qint64>::min());
    // The qint64 maximum itself has no exact double and would round up to 2^63, which does not
    // fit. Larger inputs therefore end 1023 below that maximum.
    constexpr double hi = 9223372036854774784.0; // largest double below 2^63
    // Casting an out-of-range double is undefined behaviour, so both ends are settled before the
    // cast.
    if (d <= lo) {
        return std::numeric_limits<qint64>::min();
    }
    if (d >= hi) {
        return static_cast<qint64>(hi);
    }
    return static_cast<qint64>(d);
}

std::optional<qint64> whole(const QJsonValue& v) {
    return v.isDouble() ? whole(v.toDouble()) : std::nullopt;
}

qint64 read_int(const QJsonObject& o, QLatin1StringView key, qint64 def) {
    // A missing key yields an undefined value, which is not a number and so gives the default. A
    // number that is too large is held to the range instead.
    return whole(o.value(key)).value_or(def);
}

double read_real(const QJsonObject& o, QLatin1StringView key, double def) {
    const QJsonValue v = o.value(key);
    return v.isDouble() ? v.toDouble() : def;
}

bool read_bool(const QJsonObject& o, QLatin1StringView key, bool def) {
    const QJsonValue v = o.value(key);
    return v.isBool() ? v.toBool() : def;
}

QString read_string(const QJsonObject& o, QLatin1StringView key, const QString& def) {
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString() : def;
}

QJsonArray read_array(const QJsonObject& o, QLatin1StringView key) {
    const QJsonValue v = o.value(key);
    return v.isArray() ? v.toArray() : QJsonArray{};
}

QJsonObject read_object(const QJsonObject& o, QLatin1StringView key) {
    const QJsonValue v = o.value(key);
    return v.isObject() ? v.toObject() : QJsonObject{};
}

QString cut_text(const QString& text, qsizetype max_chars) {
    // size() counts UTF-16 units, never fewer than the characters, so text this short needs no
    // walk.
    if (text.size() <= max_chars) {
        return text;
    }
    qsizetype units = 0;
    for (qsizetype chars = 0; units < text.size() && chars < max_chars; ++chars) {
        // A lone surrogate counts as one character. For "a", an emoji and "b" with max_chars 2,
        // the units advance by 1 and then 2, so three are kept.
        const bool pair = text[units].isHighSurrogate() && units + 1 < text.size() &&
                          text[units + 1].isLowSurrogate();
        units += pair ? 2 : 1;
    }
    return text.left(units);
}

std::optional<QJsonObject> parse_object(const QByteArray& text) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &err);
    // Valid JSON is not enough: an array parses without error and is still refused.
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        return std::nullopt;
    }
    return doc.object();
}

std::optional<QJsonArray> parse_array(const QByteArray& text) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray()) {
        return std::nullopt;
    }
    return doc.array();
}

} // namespace gw::json
