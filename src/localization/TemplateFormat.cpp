/*
 * Fills templates in one pass from left to right: format() copies characters until
 * placeholder_at() recognises a placeholder, then fill() converts the next argument according to
 * its kind. placeholders() walks the template by the same rule, so its list matches what format()
 * would fill. No state is kept between calls.
 */
#include "localization/TemplateFormat.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace gw {
namespace {

// The placeholder starting at tmpl[at] (which holds '%'), or an empty view when there is none.
QStringView placeholder_at(const QString& tmpl, qsizetype at) {
    // The result is a view into tmpl and must not outlive it. None of the four is the start of
    // another, so their order does not matter.
    const QStringView rest = QStringView(tmpl).mid(at);
    for (const char* p : {"%d", "%s", "%.1f", "%.2f"}) {
        if (rest.startsWith(QLatin1String(p))) {
            return rest.left(qsizetype(std::strlen(p)));
        }
    }
    return {};
}

bool is_integer_type(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Non-numbers read as 0 so a wrong argument gives a plain figure instead of garbage.
double as_real(const QVariant& v) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

QString as_whole(const QVariant& v) {
    // Unsigned 64-bit values go their own way, since those above 2^63-1 do not fit toLongLong().
    // Integers skip double, which loses digits past 2^53.
    if (v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong) {
        return QString::number(v.toULongLong());
    }
    if (is_integer_type(v)) {
        return QString::number(v.toLongLong());
    }
    const double d = std::trunc(as_real(v));
    if (!std::isfinite(d)) {
        return QStringLiteral("0");
    }
    // Held to the 64-bit range; the cast of anything beyond it is undefined.
    constexpr double LIMIT = 9223372036854775807.0;
    // LIMIT rounds up to 2^63 as a double, so >= also stops the first value that does not fit.
    if (d >= LIMIT) {
        return QString::number(std::numeric_limits<qint64>::max());
    }
    if (d <= -LIMIT) {
        return QString::number(std::numeric_limits<qint64>::min());
    }
    return QString::number(static_cast<qint64>(d));
}

QString fill(QStringView placeholder, const QVariant& v) {
    if (placeholder == QLatin1String("%d")) {
        return as_whole(v);
    }
    if (placeholder == QLatin1String("%s")) {
        return v.toString();
    }
    // Only %.1f and %.2f get this far, so whatever is not the first takes two decimals.
    const int decimals = placeholder == QLatin1String("%.1f") ? 1 : 2;
    return QString::number(as_real(v), 'f', decimals);
}

} // namespace

QString TemplateFormat::format(const QString& tmpl, const QVariantList& args) {
    QString out;
    out.reserve(tmpl.size() + 16);
    qsizetype next_arg = 0;
    qsizetype i = 0;
    while (i < tmpl.size()) {
        const QChar c = tmpl.at(i);
        if (c != QLatin1Char('%')) {
            out.append(c);
            ++i;
            continue;
        }
        const QStringView ph = placeholder_at(tmpl, i);
        // A '%' that starts no placeholder is copied and only it is skipped: "%%d" with 5 gives
        // "%5", and "%35 %d" with 7 gives "%35 7".
        if (ph.isEmpty()) {
            out.append(c);
            ++i;
            continue;
        }
        if (next_arg < args.size()) {
            out.append(fill(ph, args.at(next_arg)));
            ++next_arg;
        } else {
            out.append(ph);
        }
        i += ph.size();
    }
    return out;
}

QStringList TemplateFormat::placeholders(const QString& tmpl) {
    QStringList found;
    qsizetype i = 0;
    while (i < tmpl.size()) {
        const QStringView ph =
            tmpl.at(i) == QLatin1Char('%') ? placeholder_at(tmpl, i) : QStringView();
        if (ph.isEmpty()) {
            ++i;
        } else {
            found.append(ph.toString());
            i += ph.size();
        }
    }
    return found;
}

} // namespace gw
