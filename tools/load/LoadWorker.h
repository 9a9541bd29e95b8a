#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <memory>
#include <vector>

class QWebSocket;

namespace gw::load {

// The realtime clients of one generator thread: each signs in as a guest, joins its room,
// steers at the input rate and counts the game ticks it receives while the run measures.
class LoadWorker : public QObject {
    Q_OBJECT
public:
    // One client per entry of rooms, joining that room. Links open one every open_interval_ms.
    LoadWorker(QUrl url, QStringList rooms, double input_hz, double open_interval_ms,
               int first_number, const std::atomic<bool>& measuring);
    ~LoadWorker() override;

    // Both run on the worker's thread.
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();

    int joined() const { return _joined.load(); }
    int dropped() const { return _dropped.load(); }
    int refused() const { return _refused.load(); }
    // Ticks each joined client counted while measuring; read once the thread has stopped.
    std::vector<qint64> joined_tick_counts() const;

private:
    struct Client;
    void _open_next();
    void _on_text(Client& c, const QString& text);
    void _send_inputs();

    QUrl _url;
    QStringList _rooms;
    double _input_hz;
    double _open_interval_ms;
    int _first_number;
    const std::atomic<bool>& _measuring;
    std::vector<std::unique_ptr<Client>> _clients;
    QTimer* _opener = nullptr;
    QTimer* _inputs = nullptr;
    QElapsedTimer _clock;
    bool _stopping = false;
    std::atomic<int> _joined{0};
    std::atomic<int> _dropped{0};
    std::atomic<int> _refused{0};
};

} // namespace gw::load
