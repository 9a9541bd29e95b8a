#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace gw {

class MainMenu;

// The check before logging out. A guest's progress lives only on this device and under a guest
// account nobody can sign in to again, so the card says what goes and, where Google sign-in is
// offered, leads to keeping it with Google instead. A Google player is only asked to confirm.
class LogoutConfirm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the lobby")
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    Q_PROPERTY(QString title_text READ title_text NOTIFY changed)
    Q_PROPERTY(QString body_text READ body_text NOTIFY changed)
    Q_PROPERTY(bool keep_visible READ keep_visible NOTIFY changed)
    Q_PROPERTY(QString keep_text READ keep_text NOTIFY changed)
    Q_PROPERTY(QString cancel_text READ cancel_text NOTIFY changed)
    Q_PROPERTY(QString confirm_text READ confirm_text NOTIFY changed)

public:
    explicit LogoutConfirm(MainMenu& menu);

    void open();
    Q_INVOKABLE void press_cancel();
    Q_INVOKABLE void press_confirm();
    // Keep the guest's progress: the Google link instead of logging out.
    Q_INVOKABLE void press_keep();

    bool visible() const { return _visible; }
    bool guest() const;
    QString title_text() const;
    QString body_text() const;
    bool keep_visible() const;
    QString keep_text() const;
    QString cancel_text() const;
    QString confirm_text() const;

Q_SIGNALS:
    void changed();

private:
    QString _t(const char* key) const;

    MainMenu& _menu;
    bool _visible = false;
};

} // namespace gw
