#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace gw {

class AudioManager;
class LocalizationManager;

// One ocean room in the lobby's list: its texts, zone theme and join button. The layout
// scenes/lobby/RoomCard.qml binds to it; the rooms tab creates, sets up and drops cards.
class RoomCard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Cards are made by the rooms tab")
    Q_PROPERTY(QString room_id READ room_id NOTIFY changed)
    Q_PROPERTY(QString invite_code READ invite_code NOTIFY changed)
    Q_PROPERTY(QString name_text READ name_text NOTIFY changed)
    Q_PROPERTY(QString players_text READ players_text NOTIFY changed)
    Q_PROPERTY(QString bots_text READ bots_text NOTIFY changed)
    Q_PROPERTY(QString ping_text READ ping_text NOTIFY changed)
    Q_PROPERTY(bool lock_visible READ lock_visible NOTIFY changed)
    Q_PROPERTY(QString image_source READ image_source NOTIFY changed)
    Q_PROPERTY(QColor border_color READ border_color NOTIFY changed)
    Q_PROPERTY(bool join_enabled READ join_enabled NOTIFY changed)
    Q_PROPERTY(QString join_text READ join_text NOTIFY changed)

public:
    struct ZoneTheme {
        QString image; // file name in assets/rooms, without extension
        QColor border;
    };
    // The first zone whose keyword occurs in the lower-cased raw name + " " + room id.
    static ZoneTheme zone_theme(const QString& raw_name, const QString& room_id);
    // A field under its camel-case key, else under the capitalised one.
    static QVariant field(const QVariantMap& room, const QString& camel_key);
    static qint64 whole_field(const QVariantMap& room, const QString& camel_key, qint64 def);

    RoomCard(const LocalizationManager& lang, AudioManager* audio, QObject* parent = nullptr);

    Q_INVOKABLE void setup(const QVariantMap& room);
    Q_INVOKABLE void reset_button_state();
    // The press of JoinBtn: one request, then the button waits in its joining state.
    Q_INVOKABLE void press_join();

    QString room_id() const { return _room_id; }
    QString invite_code() const { return _invite_code; }
    QString name_text() const { return _name_text; }
    QString players_text() const { return _players_text; }
    QString bots_text() const { return _bots_text; }
    QString ping_text() const { return _ping_text; }
    bool lock_visible() const { return _lock_visible; }
    QString image_source() const { return _image_source; }
    QColor border_color() const { return _border_color; }
    bool join_enabled() const { return _join_enabled; }
    QString join_text() const { return _join_text; }
    QString zone() const { return _zone; }

Q_SIGNALS:
    void join_requested(const QString& room_id, const QString& invite_code);
    void changed();

private:
    const LocalizationManager& _lang;
    QPointer<AudioManager> _audio;
    QString _room_id;
    QString _invite_code;
    QString _name_text;
    QString _players_text;
    QString _bots_text;
    QString _ping_text;
    bool _lock_visible = false;
    QString _zone;
    QString _image_source;
    QColor _border_color;
    bool _join_enabled = true;
    QString _join_text;
};

} // namespace gw
