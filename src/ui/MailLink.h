#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace gw {

// A mail link (RFC 6068) to one address with a subject and a body. Every character of the
// three values outside the unreserved set (letters, digits, "-", "_", ".", "~"; "@" too in
// the address) is percent-encoded as UTF-8, so no value can add a header or a recipient.
class MailLink {
public:
    static QByteArray encoded(const QString& address, const QString& subject, const QString& body);
    static QUrl url(const QString& address, const QString& subject, const QString& body);
    // The address rule of the sign-in forms: trimmed, lower case; empty when it lacks "@" or ".".
    static QString clean_email(const QString& typed);
};

} // namespace gw
