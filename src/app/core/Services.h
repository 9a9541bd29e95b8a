#pragma once

#include "app/core/Settings.h"

#include <QObject>
#include <memory>

class QQmlEngine;

namespace gw {

class AdManager;
class AudioManager;
class Clock;
class CredentialStore;
class FishManager;
class FrameDriver;
class LocalizationManager;
class NativePluginHost;
class NetworkManager;
class ScreenManager;

// The five global services, created before the first screen and kept for the whole run.
//
// Their order matters once: the network service loads the session (which holds the active fish
// and the level) before the fish catalogue starts and applies its unlock rules to them. The ad
// service object exists before the catalogue, which keeps a reference to it, but it binds the
// plugin again and runs its start-up last.
class Services : public QObject {
    Q_OBJECT

public:
    Services(Settings settings, CredentialStore& credentials, NativePluginHost& plugins,
             Clock& clock, QObject* parent = nullptr);
    ~Services() override;

    LocalizationManager& lang() const { return *_lang; }
    AudioManager& audio() const { return *_audio; }
    NetworkManager& network() const { return *_network; }
    FishManager& fish() const { return *_fish; }
    AdManager& ads() const { return *_ads; }
    const Settings& settings() const { return _settings; }
    // Whether the session file held a returning player.
    bool returning_player() const { return _returning; }

    // Makes the services visible to every layout of the engine as `Lang`, `AudioManager`,
    // `NetworkManager`, `FishManager`, `AdManager`, and the settings as `AppSettings`.
    void expose_to(QQmlEngine& engine) const;
    // The network service polls its link on every frame, before any screen.
    void drive_with(FrameDriver& driver) const;
    // Screen requests of the services (logout asks for the sign-in screen) go to this manager.
    void route_screens_to(ScreenManager& screens);

private:
    Settings _settings;
    std::unique_ptr<LocalizationManager> _lang;
    std::unique_ptr<AudioManager> _audio;
    std::unique_ptr<NetworkManager> _network;
    std::unique_ptr<AdManager> _ads;
    std::unique_ptr<FishManager> _fish;
    QMetaObject::Connection _screen_route;
    bool _returning = false;
};

} // namespace gw
