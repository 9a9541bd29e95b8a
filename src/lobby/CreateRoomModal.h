#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace gw {

class MainMenu;
class Rng;

// CreateModal of the rooms page: a room name (typed or random), the number of fish friends
// (bots) and the friends-only switch. Confirming creates a room of 12 players on the server,
// which then joins it.
class CreateRoomModal : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the lobby")
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    Q_PROPERTY(QString room_name READ room_name WRITE set_room_name NOTIFY changed)
    Q_PROPERTY(double bot_value READ bot_value WRITE set_bot_value NOTIFY changed)
    Q_PROPERTY(bool private_checked READ private_checked WRITE set_private_checked NOTIFY changed)
    Q_PROPERTY(QString bot_count_text READ bot_count_text NOTIFY changed)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY texts_changed)

public:
    static constexpr qint64 MAX_PLAYERS = 12;
    static constexpr double START_BOTS = 8;

    explicit CreateRoomModal(MainMenu& menu);

    // "O", "C", "E", "A" or "N" and a whole number 100..999.
    static QString make_invite_code(Rng& rng);

    Q_INVOKABLE void press_open();
    Q_INVOKABLE void press_random();
    Q_INVOKABLE void press_cancel();
    Q_INVOKABLE void _on_confirm_create_room();
    void apply_language();

    bool visible() const { return _visible; }
    QString room_name() const { return _room_name; }
    void set_room_name(const QString& name);
    double bot_value() const { return _bot_value; }
    void set_bot_value(double v);
    bool private_checked() const { return _private; }
    void set_private_checked(bool on);
    QString bot_count_text() const { return _bot_count_text; }
    QVariantMap texts() const { return _texts; }
    // The last code sent with a creation; empty for an open room.
    QString last_invite_code() const { return _last_code; }

Q_SIGNALS:
    void changed();
    void texts_changed();

private:
    QString _reef_name(bool with_hash);

    MainMenu& _menu;
    bool _visible = false;
    QString _room_name;
    double _bot_value = START_BOTS;
    bool _private = false;
    QString _bot_count_text;
    QVariantMap _texts;
    QString _last_code;
};

} // namespace gw
