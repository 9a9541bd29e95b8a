/*
 * Declares the dropdown's state as read-only QML properties backed by cached strings, flags and a
 * level span. The getters return these cached values and ask no manager, so what is shown changes
 * only when the update method refills them or the visible flag changes. One shared signal
 * announces every property, which lets a single emission renew the whole menu. Presses come in
 * from QML as invokable methods.
 */
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace gw {

// A forward declaration is enough, since the header holds the menu only by reference.
class MainMenu;

// The profile dropdown under UserProfileCard: the stats card with the level span bar, and the
// items edit, busy status, language, sound, FAQ, terms, Google link and log out.
class ProfileMenu : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the lobby")
    Q_PROPERTY(bool built READ built NOTIFY changed)
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
    Q_PROPERTY(QString arrow READ arrow NOTIFY changed)
    Q_PROPERTY(QString level_line READ level_line NOTIFY changed)
    Q_PROPERTY(QString provider_line READ provider_line NOTIFY changed)
    Q_PROPERTY(QString stats_line READ stats_line NOTIFY changed)
    Q_PROPERTY(double bar_value READ bar_value NOTIFY changed)
    Q_PROPERTY(double bar_maximum READ bar_maximum NOTIFY changed)
    Q_PROPERTY(QString next_line READ next_line NOTIFY changed)
    Q_PROPERTY(QString edit_text READ edit_text NOTIFY changed)
    Q_PROPERTY(QString status_text READ status_text NOTIFY changed)
    Q_PROPERTY(QString lang_text READ lang_text NOTIFY changed)
    Q_PROPERTY(QString sound_text READ sound_text NOTIFY changed)
    Q_PROPERTY(bool sound_muted READ sound_muted NOTIFY changed)
    Q_PROPERTY(QString faq_text READ faq_text NOTIFY changed)
    Q_PROPERTY(QString terms_text READ terms_text NOTIFY changed)
    Q_PROPERTY(QString google_text READ google_text NOTIFY changed)
    Q_PROPERTY(bool google_enabled READ google_enabled NOTIFY changed)
    // Left out where this build offers no Google sign-in (an account already linked still shows).
    Q_PROPERTY(bool google_visible READ google_visible NOTIFY changed)
    Q_PROPERTY(QString logout_text READ logout_text NOTIFY changed)

public:
    // The stats card's span of the current level for a stored level and experience.
    struct LevelSpan {
        // At least 1 when filled by level_span, even if the stored level is lower.
        qint64 level = 1;
        qint64 value = 0;   // experience into the level, held to 0..span
        qint64 maximum = 1; // span of the level
        qint64 needed = 0;  // experience still needed for the next level, never below 0
    };
    // Static and free of side effects on the menu, so the level arithmetic can be used without a
    // ProfileMenu.
    static LevelSpan level_span(qint64 stored_level, qint64 xp);

    // The menu becomes the QObject parent and so deletes this object; it must not be owned
    // elsewhere as well.
    explicit ProfileMenu(MainMenu& menu);
    ~ProfileMenu() override;

    // A tap on UserProfileCard.
    Q_INVOKABLE void _toggle_user_dropdown();
    // Does nothing when already closed, so callers need not check first.
    Q_INVOKABLE void _close_user_dropdown();
    // Sets only the built flag and the hidden state. It has to run before texts can be updated.
    void _build_user_dropdown();
    // Call after a change of account data, language, busy status or mute state; the cached lines
    // do not follow these by themselves.
    void _update_dropdown_texts();

    // Edit, FAQ, terms, Google and log out close the dropdown; status, language and sound leave it
    // open, so their new state can be seen in place.
    Q_INVOKABLE void press_edit();
    Q_INVOKABLE void press_status();
    Q_INVOKABLE void press_language();
    Q_INVOKABLE void press_sound();
    Q_INVOKABLE void press_faq();
    Q_INVOKABLE void press_terms();
    Q_INVOKABLE void press_google();
    Q_INVOKABLE void press_logout();

    void _open_google_link_modal();
    // Connected directly to the plugin's login_success signal, so the parameters must stay
    // compatible with that signal in type and order.
    void _on_native_google_link_success(const QString& id_token, const QString& email,
                                        const QString& display_name);

    bool built() const { return _built; }
    bool visible() const { return _visible; }
    // Derived from the visible flag, with no field of its own; each change of that flag must
    // therefore emit changed().
    QString arrow() const { return _visible ? QStringLiteral("▲") : QStringLiteral("▼"); }
    QString level_line() const { return _level_line; }
    QString provider_line() const { return _provider_line; }
    QString stats_line() const { return _stats_line; }
    // Converted for the QML bar; whole numbers stay exact in a double up to 2^53.
    double bar_value() const { return double(_span.value); }
    double bar_maximum() const { return double(_span.maximum); }
    QString next_line() const { return _next_line; }
    QString edit_text() const { return _edit_text; }
    QString status_text() const { return _status_text; }
    QString lang_text() const { return _lang_text; }
    QString sound_text() const { return _sound_text; }
    bool sound_muted() const { return _sound_muted; }
    QString faq_text() const { return _faq_text; }
    QString terms_text() const { return _terms_text; }
    QString google_text() const { return _google_text; }
    bool google_enabled() const { return _google_enabled; }
    bool google_visible() const { return _google_visible; }
    QString logout_text() const { return _logout_text; }

Q_SIGNALS:
    // Emit after the fields are set, since bindings read the getters again during the emission.
    void changed();

private:
    MainMenu& _menu;
    bool _built = false;
    bool _visible = false;
    // The default of 0 out of 1 draws an empty bar until the first update.
    LevelSpan _span;
    // This line and the text fields below stay empty until the first update after building.
    QString _level_line;
    QString _provider_line;
    QString _stats_line;
    QString _next_line;
    QString _edit_text;
    QString _status_text;
    QString _lang_text;
    QString _sound_text;
    // Taken in the same update as the sound text, so flag and label agree.
    bool _sound_muted = false;
    QString _faq_text;
    QString _terms_text;
    QString _google_text;
    bool _google_enabled = true;
    bool _google_visible = true;
    QString _logout_text;
    // Handle of the single login connection; empty until the first native sign-in, which is how a
    // repeat is recognised.
    QMetaObject::Connection _plugin_login;
};

} // namespace gw
