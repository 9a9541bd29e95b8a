#include "app/core/Services.h"

#include "ads/AdManager.h"
#include "app/core/FrameDriver.h"
#include "app/core/ScreenManager.h"
#include "audio/AudioManager.h"
#include "fish/FishManager.h"
#include "localization/LocalizationManager.h"
#include "network/NetworkManager.h"
#include "platform/CredentialStore.h"
#include "platform/NativePlugin.h"

#include <QQmlContext>
#include <QQmlEngine>

namespace gw {

Services::Services(Settings settings, CredentialStore& credentials, NativePluginHost& plugins,
                   Clock& clock, QObject* parent)
    : QObject(parent)
    , _settings(std::move(settings)) {
    _lang = std::make_unique<LocalizationManager>();
    _audio = std::make_unique<AudioManager>();

    _network = std::make_unique<NetworkManager>(credentials, clock);
    _settings.apply_to(*_network);
    _network->set_plugin_host(plugins);
    _returning = _network->load_session();
    // Needs the loaded session: the token goes to the account the session names.
    _network->setup_push_notifications();

    _ads = std::make_unique<AdManager>(plugins, *_lang, _settings.ads);
    // Takes the session's active fish and level and applies the unlock rules to them.
    _fish = std::make_unique<FishManager>(*_network, *_ads, *_lang, clock);
    _ads->start();
}

Services::~Services() {
    disconnect(_screen_route);
    // In reverse order of creation: the catalogue unhooks itself from the network service
    // while that still exists.
    _fish.reset();
    _ads.reset();
    _network.reset();
    _audio.reset();
    _lang.reset();
}

void Services::expose_to(QQmlEngine& engine) const {
    QQmlContext* root = engine.rootContext();
    root->setContextProperty(QStringLiteral("Lang"), _lang.get());
    root->setContextProperty(QStringLiteral("AudioManager"), _audio.get());
    root->setContextProperty(QStringLiteral("NetworkManager"), _network.get());
    root->setContextProperty(QStringLiteral("FishManager"), _fish.get());
    root->setContextProperty(QStringLiteral("AdManager"), _ads.get());
    root->setContextProperty(QStringLiteral("AppSettings"), _settings.to_qml());
}

void Services::drive_with(FrameDriver& driver) const {
    NetworkManager* network = _network.get();
    driver.add_service(network, [network](double dt) { network->process(dt); });
}

void Services::route_screens_to(ScreenManager& screens) {
    disconnect(_screen_route);
    _screen_route = connect(_network.get(), &NetworkManager::screen_change_requested, &screens,
                            [&screens](const QString& path) { screens.change_screen(path); });
}

} // namespace gw
