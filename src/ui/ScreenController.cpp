/*
 * Takes a screen through one opening and one closing, in that order, with the subclass's work in
 * _on_open() and _on_close(). Hiding an open screen closes it, and a closed one can't open again.
 */
#include "ui/ScreenController.h"

#include "audio/AudioManager.h"
#include "fish/FishManager.h"
#include "localization/LocalizationManager.h"
#include "network/NetworkManager.h"

namespace gw {

ScreenController::ScreenController(QObject* parent)
    : QObject(parent) {}

// Disconnects directly: a virtual call from here would no longer reach the subclass's _on_close().
ScreenController::~ScreenController() {
    for (const auto& c : _connections) {
        disconnect(c);
    }
}

void ScreenController::set_lang(LocalizationManager* lang) {
    _lang = lang;
    Q_EMIT services_changed();
}

void ScreenController::set_audio(AudioManager* audio) {
    _audio = audio;
    Q_EMIT services_changed();
}

void ScreenController::set_network(NetworkManager* network) {
    _network = network;
    Q_EMIT services_changed();
}

void ScreenController::set_fish(FishManager* fish) {
    _fish = fish;
    Q_EMIT services_changed();
}

void ScreenController::set_shown(bool shown) {
    if (_shown == shown) {
        return;
    }
    _shown = shown;
    Q_EMIT shown_changed();
    // A screen hidden before it has opened isn't closed, so open() still works later.
    if (!shown && _opened) {
        close();
    }
}

void ScreenController::open() {
    if (_opened || _closed) {
        return;
    }
    // Set before the hook so a nested open() returns at once; the signal follows when the hook is
    // done.
    _opened = true;
    _on_open();
    Q_EMIT opened_changed();
}

void ScreenController::close() {
    if (_closed) {
        return;
    }
    _closed = true;
    for (const auto& c : _connections) {
        disconnect(c);
    }
    // Tracked connections are gone before _on_close() runs, so its work can't trigger them.
    _connections.clear();
    _on_close();
}

void ScreenController::set_held(bool held) {
    if (_held != held) {
        _held = held;
        Q_EMIT held_changed();
    }
}

bool ScreenController::_request_screen(const QString& path) {
    if (!_shown || _closed || _held) {
        return false;
    }
    Q_EMIT screen_requested(path);
    return true;
}

} // namespace gw
