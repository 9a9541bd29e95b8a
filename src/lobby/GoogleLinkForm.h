#pragma once

#include "platform/DesktopGoogleSignIn.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace gw {

class MainMenu;

// The Google-link form of the profile menu, for systems without the native plugin: an address
// and a display name, then Google's sign-in for installed apps in the system browser.
class GoogleLinkForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the lobby")
    Q_PROPERTY(bool built READ built NOTIFY changed)
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    Q_PROPERTY(QString email READ email WRITE set_email NOTIFY changed)
    Q_PROPERTY(QString nick READ nick WRITE set_nick NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QColor message_color READ message_color NOTIFY changed)
    Q_PROPERTY(bool continue_enabled READ continue_enabled NOTIFY changed)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)

public:
    static constexpr int NICK_MAX = 24;

    explicit GoogleLinkForm(MainMenu& menu);
    ~GoogleLinkForm() override;

    // The desktop sign-in the form uses; made on first use unless a test hands one.
    void set_sign_in(DesktopGoogleSignIn* sign_in) { _sign_in = sign_in; }

    void open();
    Q_INVOKABLE void press_cancel();
    Q_INVOKABLE void press_continue();

    bool built() const { return _built; }
    bool visible() const { return _visible; }
    QString email() const { return _email; }
    void set_email(const QString& v);
    QString nick() const { return _nick; }
    void set_nick(const QString& v);
    QString message() const { return _message; }
    QColor message_color() const { return _message_color; }
    bool continue_enabled() const { return _continue_enabled; }
    QVariantMap texts() const { return _texts; }

Q_SIGNALS:
    void changed();
    void focus_requested();

private:
    void _start_sign_in(const QString& address, const QString& preferred);
    void _fail(const QString& message);
    void _on_token(const QString& id_token, const QString& preferred_nick);

    MainMenu& _menu;
    QPointer<DesktopGoogleSignIn> _sign_in;
    bool _built = false;
    bool _visible = false;
    QString _email;
    QString _nick;
    QString _message;
    QColor _message_color;
    bool _continue_enabled = true;
    QVariantMap _texts;
};

} // namespace gw
