#pragma once

#include <QByteArrayView>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

class QHttpServerRequest;

namespace gw {

// The reverse proxies whose word on a client's address is taken. From one of them, the client
// is the rightmost X-Forwarded-For entry that is not itself a trusted proxy: the entries to its
// left come from the client and prove nothing. From any other peer the header is ignored.
class TrustedProxies {
public:
    // Trusts nobody.
    TrustedProxies() = default;
    // "ADDR[,ADDR...]", each an address or a subnet ("10.0.0.0/8"); nothing, with error set,
    // when an entry is neither.
    static std::optional<TrustedProxies> parse(const QString& list, QString* error);

    bool empty() const { return _subnets.isEmpty(); }
    bool trusts(const QHostAddress& peer) const;
    // The client's address behind the peer. forwarded_for holds every X-Forwarded-For value of
    // the request, in order, joined by commas. The peer's own address when it is not trusted,
    // or the header names no one else, or the entry that counts does not read as an address.
    QHostAddress client(const QHostAddress& peer, QByteArrayView forwarded_for) const;
    // The same for a request the HTTP server has read.
    QHostAddress client(const QHttpServerRequest& request) const;

private:
    QList<QPair<QHostAddress, int>> _subnets;
};

} // namespace gw
