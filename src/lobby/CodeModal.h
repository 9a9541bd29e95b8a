#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace gw {

class MainMenu;

// CodeModal of the rooms page: join a friend's room by its invite code.
class CodeModal : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the lobby")
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    Q_PROPERTY(QString code READ code WRITE set_code NOTIFY changed)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY texts_changed)

public:
    static constexpr int PASTED_MAX = 6;

    explicit CodeModal(MainMenu& menu);

    // What a paste puts in the field: trimmed, upper case, the first 6 characters; nothing for
    // an empty clipboard.
    static QString pasted_code(const QString& clipboard);

    Q_INVOKABLE void press_open();
    Q_INVOKABLE void press_paste();
    Q_INVOKABLE void press_cancel();
    Q_INVOKABLE void _on_confirm_code();
    void apply_language();

    bool visible() const { return _visible; }
    QString code() const { return _code; }
    void set_code(const QString& code);
    QVariantMap texts() const { return _texts; }

Q_SIGNALS:
    void changed();
    void texts_changed();

private:
    MainMenu& _menu;
    bool _visible = false;
    QString _code;
    QVariantMap _texts;
};

} // namespace gw
