#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace gw {

class MainMenu;

// Said once when the server stops taking the stored sign-in: progress is still counted here
// and reaches the server after signing in again. A guest signs in again under the same nickname
// and fish; a Google player goes through the Google link.
class SignInAgainCard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the lobby")
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    Q_PROPERTY(QString title_text READ title_text NOTIFY changed)
    Q_PROPERTY(QString body_text READ body_text NOTIFY changed)
    Q_PROPERTY(bool sign_in_visible READ sign_in_visible NOTIFY changed)
    Q_PROPERTY(QString sign_in_text READ sign_in_text NOTIFY changed)
    Q_PROPERTY(QString later_text READ later_text NOTIFY changed)

public:
    explicit SignInAgainCard(MainMenu& menu);

    // Shows the card when the service has a refused sign-in not yet told.
    void show_if_expired();
    Q_INVOKABLE void press_sign_in();
    Q_INVOKABLE void press_later();

    bool visible() const { return _visible; }
    QString title_text() const;
    QString body_text() const;
    // A Google player can sign in again only where Google sign-in is offered.
    bool sign_in_visible() const;
    QString sign_in_text() const;
    QString later_text() const;

Q_SIGNALS:
    void changed();

private:
    bool _google() const;
    QString _t(const char* key) const;

    MainMenu& _menu;
    bool _visible = false;
};

} // namespace gw
