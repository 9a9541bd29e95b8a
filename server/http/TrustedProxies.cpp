/*
 * Works out which address a request counts under when it came through reverse proxies. parse turns
 * text into a subnet list, trusts tests one address against that list, and both client overloads
 * rely on trusts. The request overload joins the header values and passes them to the address
 * overload, which walks them from the right and falls back to the peer.
 */
#include "server/http/TrustedProxies.h"

#include <QHttpServerRequest>

namespace gw {

namespace {

// An entry as proxies write it: an address, an IPv4 address with a port, or an IPv6 address in
// brackets with or without one.
QHostAddress entry_address(QByteArrayView entry) {
    QByteArray text = entry.trimmed().toByteArray();
    if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"')) {
        text = text.mid(1, text.size() - 2);
    }
    if (text.startsWith('[')) {
        const qsizetype close = text.indexOf(']');
        // An unclosed bracket leaves empty text, so the result is a null address and client()
        // answers with the peer.
        text = close > 0 ? text.mid(1, close - 1) : QByteArray();
    } else if (text.count(':') == 1) {
        text = text.left(text.indexOf(':'));
    }
    return QHostAddress(QString::fromLatin1(text));
}

} // namespace

std::optional<TrustedProxies> TrustedProxies::parse(const QString& list, QString* error) {
    TrustedProxies out;
    for (const QString& raw : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString entry = raw.trimmed();
        QPair<QHostAddress, int> subnet;
        if (entry.contains(QLatin1Char('/'))) {
            subnet = QHostAddress::parseSubnet(entry);
        } else {
            const QHostAddress address(entry);
            // A lone address is stored as a full-width subnet, so trusts() needs only one kind of
            // test.
            subnet = {address, address.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128};
        }
        if (subnet.first.isNull() || subnet.second < 0) {
            *error =
                QStringLiteral("--trusted-proxy: \"%1\" is not an address or subnet").arg(entry);
            return std::nullopt;
        }
        out._subnets.append(subnet);
    }
    return out;
}

bool TrustedProxies::trusts(const QHostAddress& peer) const {
    bool v4 = false;
    const quint32 ipv4 = peer.toIPv4Address(&v4);
    const QHostAddress plain = v4 ? QHostAddress(ipv4) : peer;
    for (const auto& subnet : _subnets) {
        if (plain.isInSubnet(subnet)) {
            return true;
        }
    }
    return false;
}

QHostAddress TrustedProxies::client(const QHostAddress& peer, QByteArrayView forwarded_for) const {
    if (!trusts(peer)) {
        return peer;
    }
    const QList<QByteArrayView> entries = [&] {
        QList<QByteArrayView> out;
        qsizetype from = 0;
        // Runs one step past the end to close the last entry, which has no comma after it.
        for (qsizetype i = 0; i <= forwarded_for.size(); ++i) {
            if (i == forwarded_for.size() || forwarded_for.at(i) == ',') {
                out.append(forwarded_for.sliced(from, i - from));
                from = i + 1;
            }
        }
        return out;
    }();
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        if (it->trimmed().isEmpty()) {
            continue;
        }
        const QHostAddress address = entry_address(*it);
        if (address.isNull()) {
            return peer;
        }
        if (!trusts(address)) {
            return address;
        }
    }
    return peer;
}

QHostAddress TrustedProxies::client(const QHttpServerRequest& request) const {
    if (!trusts(request.remoteAddress())) {
        return request.remoteAddress();
    }
    QByteArray forwarded;
    for (const auto& [name, value] : request.headers()) {
        if (name.compare("x-forwarded-for", Qt::CaseInsensitive) == 0) {
            forwarded += (forwarded.isEmpty() ? "" : ",") + value;
        }
    }
    return client(request.remoteAddress(), forwarded);
}

} // namespace gw
