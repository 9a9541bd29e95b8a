#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace gw {

// printf-style filling of the display templates: %d (whole number, reals cut toward zero),
// %s (any value as text), %.1f and %.2f (reals with one or two decimals). Any other '%' is
// copied as it stands.
class TemplateFormat {
public:
    // Fills the placeholders from args in order. Placeholders left without an argument stay as
    // written and extra arguments are ignored, so a caller's miscount shows rather than crashes.
    // Inserted values are never scanned for placeholders themselves.
    static QString format(const QString& tmpl, const QVariantList& args);
    // The placeholders of a template in order, e.g. {"%.2f", "%d", "%d", "%s"}.
    static QStringList placeholders(const QString& tmpl);
};

} // namespace gw
