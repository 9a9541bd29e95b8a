/*
 * Turns away a new connection when the tally is full, and otherwise puts a RequestWatch on it
 * before queueing it for the HTTP server. The tally is shared with the watches, which add and
 * remove their own connections, so this class only reads it. Sockets stay children of the server
 * until take_socket() releases one to its caller.
 */
#include "server/http/GuardedTcpServer.h"

#include "server/http/ConnectionTally.h"

#include <QTcpSocket>
#include <QTimer>

namespace gw {

namespace {

// A peer refused at the door is given this long to read the answer before the socket is cut.
constexpr int LINGER_MS = 5000;

} // namespace

GuardedTcpServer::GuardedTcpServer(const ConnectionLimits& limits, const TrustedProxies& proxies,
                                   QObject* parent)
    : QTcpServer(parent)
    , _limits(limits)
    , _proxies(proxies)
    , _tally(std::make_shared<ConnectionTally>(limits)) {}

GuardedTcpServer::~GuardedTcpServer() = default;

int GuardedTcpServer::connection_count() const {
    return _tally->total();
}

QTcpSocket* GuardedTcpServer::take_socket(const QHostAddress& peer, quint16 port,
                                          QString* client_key) {
    for (QTcpSocket* socket : findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly)) {
        if (socket->peerPort() == port && socket->peerAddress() == peer) {
            if (const auto* watch =
                    socket->findChild<RequestWatch*>(QString(), Qt::FindDirectChildrenOnly)) {
                *client_key = watch->client_key();
            }
            socket->setParent(nullptr);
            return socket;
        }
    }
    return nullptr;
}

void GuardedTcpServer::incomingConnection(qintptr handle) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    socket->setReadBufferSize(RequestWatch::READ_BUFFER_BYTES);
    // The key is empty for a trusted proxy, whose clients are known only from their requests. A
    // refused socket gets no watch, so it is never counted.
    if (_tally->full(RequestWatch::first_key(socket->peerAddress(), _proxies))) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->write(RequestWatch::refusal(RequestWatch::SERVER_FULL));
        socket->disconnectFromHost();
        QTimer::singleShot(LINGER_MS, socket, [socket] { socket->abort(); });
        return;
    }
    // The socket owns the watch. It must exist before addPendingConnection(), so that its
    // readyRead slot is connected ahead of the HTTP server's.
    new RequestWatch(socket, _limits, _proxies, _tally);
    addPendingConnection(socket);
}

} // namespace gw
