#pragma once

#include "audio/AudioManager.h"
#include "fish/FishManager.h"
#include "localization/LocalizationManager.h"
#include "network/NetworkManager.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>

namespace gw {

// The common part of a screen's controller. Its layout creates it and hands it the services
// (`lang: Lang`, `audio: AudioManager`, ...); when the layout is complete the screen opens. The
// screen asks for the next one with `screen_requested`, which the layout passes to the screen
// manager. `shown` (bound to the layout's visibility) tells a late timer or reply that the screen
// has already left the window.
class ScreenController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
    Q_PROPERTY(gw::LocalizationManager* lang READ lang WRITE set_lang NOTIFY services_changed)
    Q_PROPERTY(gw::AudioManager* audio READ audio WRITE set_audio NOTIFY services_changed)
    Q_PROPERTY(gw::NetworkManager* network READ network WRITE set_network NOTIFY services_changed)
    Q_PROPERTY(gw::FishManager* fish READ fish WRITE set_fish NOTIFY services_changed)
    Q_PROPERTY(bool shown READ shown WRITE set_shown NOTIFY shown_changed)
    Q_PROPERTY(bool opened READ opened NOTIFY opened_changed)
    // A held screen stays where it is and asks for no next screen (still pictures of the tour).
    Q_PROPERTY(bool held READ held WRITE set_held NOTIFY held_changed)

public:
    explicit ScreenController(QObject* parent = nullptr);
    ~ScreenController() override;

    LocalizationManager* lang() const { return _lang; }
    AudioManager* audio() const { return _audio; }
    NetworkManager* network() const { return _network; }
    FishManager* fish() const { return _fish; }
    void set_lang(LocalizationManager* lang);
    void set_audio(AudioManager* audio);
    void set_network(NetworkManager* network);
    void set_fish(FishManager* fish);

    bool shown() const { return _shown; }
    void set_shown(bool shown);
    bool opened() const { return _opened; }
    bool held() const { return _held; }
    void set_held(bool held);

    // Runs the screen's opening once; the layout does it when it completes, tests call it.
    Q_INVOKABLE void open();
    // Stops listening to the services; also done on destruction and when the screen is hidden.
    Q_INVOKABLE void close();

    void classBegin() override {}
    void componentComplete() override { open(); }

Q_SIGNALS:
    void services_changed();
    void shown_changed();
    void opened_changed();
    void held_changed();
    // The next screen, by layout path ("scenes/AuthScreen").
    void screen_requested(const QString& path);

protected:
    virtual void _on_open() = 0;
    virtual void _on_close() {}
    // Asks for the next screen unless this one has already left; true when asked.
    bool _request_screen(const QString& path);
    // Connections made here are dropped when the screen closes.
    void _track(const QMetaObject::Connection& connection) { _connections.push_back(connection); }

private:
    QPointer<LocalizationManager> _lang;
    QPointer<AudioManager> _audio;
    QPointer<NetworkManager> _network;
    QPointer<FishManager> _fish;
    std::vector<QMetaObject::Connection> _connections;
    bool _shown = true;
    bool _opened = false;
    bool _closed = false;
    bool _held = false;
};

} // namespace gw
