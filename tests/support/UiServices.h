/*
 * Bundles real service objects for tests that load QML. The constructor points the global Storage
 * at the temporary folder before it makes any service, and the destructor clears that path again,
 * so two of these should not be alive at once. expose_to() then publishes the services on an
 * engine's root context.
 */
#pragma once

// The services a menu layout reads (Lang, AudioManager, NetworkManager, GraphicsQuality,
// AppSettings), made in a temporary data folder and exposed to a QML engine the way the game
// window does.

#include "audio/AudioManager.h"
#include "core/Storage.h"
#include "localization/LocalizationManager.h"
#include "network/NetworkManager.h"
#include "ocean/GraphicsQuality.h"
#include "platform/CredentialStore.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>

namespace gw::test {

struct UiServices {
    QTemporaryDir dir;
    // Declared before network, which is built from it, so it is destroyed after it.
    MemoryCredentialStore store;
    std::unique_ptr<LocalizationManager> lang;
    std::unique_ptr<AudioManager> audio;
    std::unique_ptr<NetworkManager> network;
    std::unique_ptr<GraphicsQuality> graphics;

    UiServices() {
        Storage::set_data_dir(dir.path());
        lang = std::make_unique<LocalizationManager>();
        audio = std::make_unique<AudioManager>();
        network = std::make_unique<NetworkManager>(store);
        graphics = std::make_unique<GraphicsQuality>(false);
    }
    ~UiServices() { Storage::set_data_dir({}); }

    // Call this before creating any QML that reads these names. The context does not own the
    // objects, so this struct must outlive their use by the engine. AppSettings is a map of values
    // fixed at this call.
    void expose_to(QQmlEngine& engine, const QString& support_email, bool mobile = false) const {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlContext* ctx = engine.rootContext();
        ctx->setContextProperty(QStringLiteral("Lang"), lang.get());
        ctx->setContextProperty(QStringLiteral("AudioManager"), audio.get());
        ctx->setContextProperty(QStringLiteral("NetworkManager"), network.get());
        ctx->setContextProperty(QStringLiteral("GraphicsQuality"), graphics.get());
        ctx->setContextProperty(QStringLiteral("AppSettings"),
                                QVariantMap{{QStringLiteral("support_email"), support_email},
                                            {QStringLiteral("mobile"), mobile}});
    }
};

} // namespace gw::test
