/*
 * Turns Qt's application states and close events into at most one close notice and paired
 * background and resume notices for the network service. Two flags hold the state: one remembers
 * that a background notice went out, the other ends all notices after the close.
 */
#include "app/core/LifecycleNotices.h"

#include "network/NetworkManager.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

namespace gw {

LifecycleNotices::LifecycleNotices(NetworkManager& network, QObject* parent)
    : QObject(parent)
    , _network(&network) {}

void LifecycleNotices::watch(QGuiApplication& app) {
    connect(&app, &QGuiApplication::applicationStateChanged, this,
            &LifecycleNotices::on_application_state);
    connect(&app, &QCoreApplication::aboutToQuit, this, &LifecycleNotices::on_close_request);
}

void LifecycleNotices::watch_window(QWindow& window) {
    window.installEventFilter(this);
}

bool LifecycleNotices::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close) {
        on_close_request();
    }
    // The close event is only observed, so the window still handles it as usual.
    return QObject::eventFilter(watched, event);
}

void LifecycleNotices::on_application_state(Qt::ApplicationState state) {
    if (!_network || _closed) {
        return;
    }
    switch (state) {
    case Qt::ApplicationSuspended:
    case Qt::ApplicationHidden:
        // The two may follow each other; one leave is enough.
        if (!_in_background) {
            _in_background = true;
            _network->notify_background();
        }
        break;
    case Qt::ApplicationActive:
        // Becoming active counts as a resume only after a background notice, so the first
        // activation at startup sends nothing.
        if (_in_background) {
            _in_background = false;
            _network->notify_resume();
        }
        break;
    case Qt::ApplicationInactive:
        break;
    }
}

void LifecycleNotices::on_close_request() {
    if (!_network || _closed) {
        return;
    }
    // Closing the window usually leads to aboutToQuit as well; the flag, set before the notice
    // goes out, makes the second call return early.
    _closed = true;
    _network->notify_close_request();
}

} // namespace gw
