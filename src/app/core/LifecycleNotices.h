#pragma once

#include <QObject>
#include <QPointer>
#include <Qt>

class QGuiApplication;
class QWindow;

namespace gw {

class NetworkManager;

// Forwards the operating system's notices to the network service: a close request (the window
// closes, or the application is about to quit) once per run; going to the background
// (Suspended or Hidden) and coming back (Active). Inactive — a desktop window losing focus, or
// a phone showing a system dialog — is neither.
class LifecycleNotices : public QObject {
    Q_OBJECT

public:
    explicit LifecycleNotices(NetworkManager& network, QObject* parent = nullptr);

    // Listens to the application's state changes and its quit.
    void watch(QGuiApplication& app);
    // Listens to the window's close request.
    void watch_window(QWindow& window);
    bool eventFilter(QObject* watched, QEvent* event) override;

    void on_application_state(Qt::ApplicationState state);
    void on_close_request();

    bool in_background() const { return _in_background; }

private:
    QPointer<NetworkManager> _network;
    bool _in_background = false;
    bool _closed = false;
};

} // namespace gw
