#pragma once

#include "audio/AudioManager.h"
#include "localization/LocalizationManager.h"
#include "ocean/GraphicsQuality.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace gw {

// The graphics button of the pause card and the profile menu: its text in the current language
// ("🎨 Graphics: Auto (Low)" names the level the automatic setting has picked) and its press,
// which clicks and moves the setting on (automatic, high, medium, low).
class GraphicsChoice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(gw::GraphicsQuality* quality READ quality WRITE set_quality NOTIFY changed)
    Q_PROPERTY(gw::LocalizationManager* lang READ lang WRITE set_lang NOTIFY changed)
    Q_PROPERTY(gw::AudioManager* audio READ audio WRITE set_audio NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)

public:
    explicit GraphicsChoice(QObject* parent = nullptr);

    GraphicsQuality* quality() const { return _quality; }
    void set_quality(GraphicsQuality* quality);
    LocalizationManager* lang() const { return _lang; }
    void set_lang(LocalizationManager* lang);
    AudioManager* audio() const { return _audio; }
    void set_audio(AudioManager* audio) {
        _audio = audio;
        Q_EMIT changed();
    }

    QString text() const;
    Q_INVOKABLE void press();

Q_SIGNALS:
    void changed();

private:
    QPointer<GraphicsQuality> _quality;
    QPointer<LocalizationManager> _lang;
    QPointer<AudioManager> _audio;
    QMetaObject::Connection _quality_link;
    QMetaObject::Connection _lang_link;
};

} // namespace gw
