#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace gw {

// Reading JSON records the same way everywhere: a missing key or a value of the wrong JSON type
// gives the caller's default, and whole-number fields cut any fraction toward zero.
namespace json {

// A real cut toward zero and held to the 64-bit range; NaN and infinities give nothing.
std::optional<qint64> whole(double d);
// A JSON number read the same way; anything else gives nothing.
std::optional<qint64> whole(const QJsonValue& v);

qint64 read_int(const QJsonObject& o, QLatin1StringView key, qint64 def = 0);
double read_real(const QJsonObject& o, QLatin1StringView key, double def = 0.0);
bool read_bool(const QJsonObject& o, QLatin1StringView key, bool def = false);
QString read_string(const QJsonObject& o, QLatin1StringView key, const QString& def = {});
QJsonArray read_array(const QJsonObject& o, QLatin1StringView key);
QJsonObject read_object(const QJsonObject& o, QLatin1StringView key);

// The text cut to at most max_chars characters; a character outside the Basic Multilingual
// Plane counts once and is never split in half.
QString cut_text(const QString& text, qsizetype max_chars);

// Parses text that must hold one JSON object; anything else gives nothing.
std::optional<QJsonObject> parse_object(const QByteArray& text);
// Parses text that must hold one JSON array; anything else gives nothing.
std::optional<QJsonArray> parse_array(const QByteArray& text);

} // namespace json
} // namespace gw
