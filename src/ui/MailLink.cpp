/*
 * Builds mail links by encoding each value before joining them, and normalises typed addresses.
 */
#include "ui/MailLink.h"

namespace gw {

QByteArray MailLink::encoded(const QString& address, const QString& subject, const QString& body) {
    // QUrl::toPercentEncoding leaves exactly the unreserved set of RFC 3986 unencoded.
    QByteArray out = "mailto:" + QUrl::toPercentEncoding(address, "@");
    out += "?subject=" + QUrl::toPercentEncoding(subject);
    // A subject "a&b" has become "a%26b", so this is the only raw "&" in the link.
    out += "&body=" + QUrl::toPercentEncoding(body);
    return out;
}

QUrl MailLink::url(const QString& address, const QString& subject, const QString& body) {
    return QUrl::fromEncoded(encoded(address, subject, body), QUrl::StrictMode);
}

QString MailLink::clean_email(const QString& typed) {
    // Trimming first makes blank input count as empty.
    const QString address = typed.trimmed().toLower();
    if (address.isEmpty() || !address.contains(QLatin1Char('@')) ||
        !address.contains(QLatin1Char('.'))) {
        return {};
    }
    return address;
}

} // namespace gw
