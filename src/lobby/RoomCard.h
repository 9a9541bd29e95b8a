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
    // False for a room the lobby holds itself and has not heard of from the server.
    Q_PROPERTY(bool live READ live NOTIFY changed)
    Q_PROPERTY(QString offline_text READ offline_text NOTIFY changed)
    // The creator of a private room sees its code to share, with a copy button.
    Q_PROPERTY(bool code_visible READ code_visible NOTIFY changed)
    Q_PROPERTY(QString code_text READ code_text NOTIFY changed)
    Q_PROPERTY(QString copy_text READ copy_text NOTIFY changed)

public:
    // The key a room record of the lobby's own carries; server records never do.
    static constexpr const char* LOCAL_ONLY_KEY = "localOnly";
    static constexpr int COPIED_MS = 1800;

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
    // The press of JoinBtn: one request, then the button waits in its joining state. A locked
    // room whose code the player does not hold asks for the code instead.
    Q_INVOKABLE void press_join();
    // Puts the room's code on the clipboard.
    Q_INVOKABLE void press_copy_code();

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
    bool live() const { return _live; }
    QString offline_text() const;
    bool code_visible() const { return _lock_visible && !_invite_code.isEmpty(); }
    QString code_text() const;
    QString copy_text() const;

Q_SIGNALS:
    void join_requested(const QString& room_id, const QString& invite_code);
    void code_requested(const QString& room_id, const QString& room_name);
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
    bool _live = true;
    bool _copied = false;
};

} // namespace gw
