#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace gw {

class MainMenu;

// CodeModal of the rooms page: join a friend's room by its invite code, typed for any room or
// for the locked room whose card was pressed. The modal stays open until the server answers, so
// a code that opens nothing keeps it open with a line saying why.
class CodeModal : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the lobby")
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    Q_PROPERTY(QString code READ code WRITE set_code NOTIFY changed)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY texts_changed)
    Q_PROPERTY(QString room_line READ room_line NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool waiting READ waiting NOTIFY changed)
    Q_PROPERTY(QString confirm_text READ confirm_text NOTIFY changed)

public:
    static constexpr int PASTED_MAX = 6;

    explicit CodeModal(MainMenu& menu);

    // What a paste puts in the field: trimmed, upper case, the first 6 characters; nothing for
    // an empty clipboard.
    static QString pasted_code(const QString& clipboard);

    Q_INVOKABLE void press_open();
    // A locked room's card: the code goes to that room.
    void open_for_room(const QString& room_id, const QString& room_name);
    Q_INVOKABLE void press_paste();
    Q_INVOKABLE void press_cancel();
    Q_INVOKABLE void _on_confirm_code();
    // The join it sent failed: the modal stays open and says why.
    void show_failure(const QString& server_message);
    void apply_language();

    bool visible() const { return _visible; }
    QString code() const { return _code; }
    void set_code(const QString& code);
    QVariantMap texts() const { return _texts; }
    QString room_id() const { return _room_id; }
    QString room_line() const;
    QString message() const { return _message; }
    bool waiting() const { return _waiting; }
    QString confirm_text() const;

Q_SIGNALS:
    void changed();
    void texts_changed();

private:
    void _show(const QString& room_id, const QString& room_name);

    MainMenu& _menu;
    bool _visible = false;
    QString _code;
    QVariantMap _texts;
    QString _room_id;
    QString _room_name;
    QString _message;
    QString _failure_key;
    bool _waiting = false;
};

} // namespace gw
