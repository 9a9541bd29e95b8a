#pragma once

#include "core/Rng.h"
#include "platform/DesktopGoogleSignIn.h"
#include "platform/NativePlugin.h"
#include "ui/ParentalGate.h"
#include "ui/ScreenController.h"
#include "ui/ToyStyles.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace gw {

// The sign-in screen. A returning player sees a welcome card and goes on to the lobby; a new
// player picks one of three starter fish (locked ones can be inspected), types or rolls a
// nickname and plays as a guest or signs in with Google (the native plugin where one exists,
// else a small form that runs the desktop sign-in in the system browser).
class AuthScreen : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY texts_changed)
    Q_PROPERTY(QVariantList starters READ starters NOTIFY starters_changed)
    Q_PROPERTY(QString preview_fish_id READ preview_fish_id NOTIFY preview_changed)
    Q_PROPERTY(QString inspected_fish_id READ inspected_fish_id NOTIFY preview_changed)
    Q_PROPERTY(QString pick_hint READ pick_hint NOTIFY texts_changed)
    Q_PROPERTY(QString nickname READ nickname WRITE set_nickname NOTIFY nickname_changed)
    Q_PROPERTY(QString guest_button_text READ guest_button_text NOTIFY texts_changed)
    Q_PROPERTY(bool guest_enabled READ guest_enabled NOTIFY guest_enabled_changed)
    Q_PROPERTY(QString status_text READ status_text NOTIFY status_changed)
    Q_PROPERTY(QColor status_color READ status_color NOTIFY status_changed)
    Q_PROPERTY(QString sound_icon READ sound_icon NOTIFY sound_icon_changed)
    Q_PROPERTY(bool proceeding READ proceeding NOTIFY proceeding_changed)
    Q_PROPERTY(bool welcome_visible READ welcome_visible NOTIFY welcome_changed)
    Q_PROPERTY(QString welcome_text READ welcome_text NOTIFY welcome_changed)
    // The Google form, built on first use.
    Q_PROPERTY(bool google_form_built READ google_form_built NOTIFY google_form_changed)
    Q_PROPERTY(bool google_form_visible READ google_form_visible NOTIFY google_form_changed)
    Q_PROPERTY(
        QString google_email READ google_email WRITE set_google_email NOTIFY google_form_changed)
    Q_PROPERTY(
        QString google_nick READ google_nick WRITE set_google_nick NOTIFY google_form_changed)
    Q_PROPERTY(QString google_message READ google_message NOTIFY google_form_changed)
    Q_PROPERTY(QColor google_message_color READ google_message_color NOTIFY google_form_changed)
    Q_PROPERTY(bool google_continue_enabled READ google_continue_enabled NOTIFY google_form_changed)
    // The Google button: a white pill with a light-blue border.
    Q_PROPERTY(gw::ButtonStyle google_button_style READ google_button_style CONSTANT)
    // The OAuth web client id of the game's Google project, for the plugin.
    Q_PROPERTY(QString web_client_id MEMBER _web_client_id NOTIFY services_changed)
    // Whether this build offers Google sign-in at all; without it the Google button is left out.
    Q_PROPERTY(bool google_available READ google_available NOTIFY services_changed)
    // What the last check of the server found: the badge under the panel.
    Q_PROPERTY(QString server_text READ server_text NOTIFY server_changed)
    Q_PROPERTY(int server_state READ server_state NOTIFY server_changed)
    // The grown-up check before the browser opens for Google.
    Q_PROPERTY(gw::ParentalGate* gate READ gate CONSTANT)

public:
    static constexpr int GOOGLE_NICK_MAX = 24;
    static constexpr int WELCOME_MS = 350;
    static constexpr int LOBBY_DELAY_MS = 320;
    static constexpr const char* LOBBY_SCREEN = "scenes/MainMenu";
    // While the server cannot be reached the badge asks again this often.
    static constexpr int SERVER_RECHECK_MS = 5000;
    enum ServerState { SERVER_CHECKING = 0, SERVER_ONLINE = 1, SERVER_OFFLINE = 2 };
    Q_ENUM(ServerState)
    static const QStringList& starter_ids();
    static const QStringList& nickname_list(const QString& lang);

    // The colouring of a starter button.
    struct StarterLook {
        QColor background, hover, border, text;
        int radius = 16;
    };
    enum class StarterState { Selected, Locked, Open };
    static StarterLook starter_look(StarterState state);
    static ButtonStyle starter_style(StarterState state);
    static ButtonStyle google_button_style();

    explicit AuthScreen(QObject* parent = nullptr);
    ~AuthScreen() override;

    // Where the native plugin is looked up (the process-wide host by default).
    void set_plugin_host(NativePluginHost* host) { _plugins = host; }
    // The desktop sign-in the form runs; the screen makes its own when none is given.
    void set_desktop_sign_in(DesktopGoogleSignIn* sign_in) {
        _desktop = sign_in;
        Q_EMIT services_changed();
    }
    void set_rng_seed(std::uint64_t seed) { _rng.seed(seed); }

    QVariantMap texts() const { return _texts; }
    QVariantList starters() const;
    QString preview_fish_id() const { return _preview_fish_id; }
    QString inspected_fish_id() const { return _inspected; }
    QString pick_hint() const { return _pick_hint; }
    QString nickname() const { return _nickname; }
    void set_nickname(const QString& nickname);
    QString guest_button_text() const { return _guest_text; }
    bool guest_enabled() const { return _guest_enabled; }
    QString status_text() const { return _status; }
    QColor status_color() const { return _status_color; }
    QString sound_icon() const;
    bool proceeding() const { return _proceeding; }
    bool welcome_visible() const { return _welcome; }
    QString welcome_text() const { return _welcome_text; }
    bool google_form_built() const { return _form_built; }
    bool google_form_visible() const { return _form_visible; }
    QString google_email() const { return _form_email; }
    void set_google_email(const QString& email);
    QString google_nick() const { return _form_nick; }
    void set_google_nick(const QString& nick);
    QString google_message() const { return _form_message; }
    QColor google_message_color() const { return _form_message_color; }
    bool google_continue_enabled() const { return _form_continue_enabled; }
    bool google_available() const;
    QString server_text() const;
    int server_state() const { return _server_state; }
    ParentalGate* gate() const { return _gate; }
    // Asks the server once; the badge follows the answer.
    void check_server();

    // Whether the starter counts as unlocked now.
    bool is_starter_unlocked(const QString& fish_id) const;

    Q_INVOKABLE void pick_starter(const QString& fish_id);
    Q_INVOKABLE void roll_nickname();
    Q_INVOKABLE void guest_play();
    Q_INVOKABLE void toggle_sound();
    Q_INVOKABLE void toggle_language();
    Q_INVOKABLE void open_faq();
    Q_INVOKABLE void open_legal();
    Q_INVOKABLE void google_sign_in();
    Q_INVOKABLE void google_cancel();
    Q_INVOKABLE void google_continue();
    // Escape: the grown-up check, then the Google form; false when neither is open.
    Q_INVOKABLE bool press_escape();

Q_SIGNALS:
    void texts_changed();
    void starters_changed();
    void preview_changed();
    void nickname_changed();
    void guest_enabled_changed();
    void status_changed();
    void sound_icon_changed();
    void proceeding_changed();
    void welcome_changed();
    void server_changed();
    void google_form_changed();
    // The form has just been shown: its e-mail field takes the focus.
    void google_form_opened();
    // Open the help and legal modal at that tab.
    void help_requested(int tab);

protected:
    void _on_open() override;

private:
    void _click();
    void _set_texts();
    // A status line from a string key is said again in the new language when it changes; a
    // status of other text (a plugin's error) stays as it is.
    void _set_status_key(const char* key, const QColor& color);
    void _set_status(const QString& text, const QColor& color);
    void _start_desktop_sign_in(const QString& address, const QString& preferred);
    void _google_failed(const QString& detail);
    void _set_guest_enabled(bool enabled);
    void _show_selected(const QString& fish_id);
    void _on_auth_completed();
    void _on_plugin_success(const QString& id_token, const QString& email,
                            const QString& display_name);
    void _on_plugin_failed(const QString& message);
    void _open_google_form();
    void _set_form_message(const QString& text, const QColor& color);
    void _go_to_lobby_after(int ms);
    QString _t(const char* key, const QVariantList& args = {}) const;
    QString _lang_code() const;
    QString _selected_starter() const;
    NativePlugin* _plugin() const;

    NativePluginHost* _plugins = nullptr;
    QPointer<DesktopGoogleSignIn> _desktop;
    QPointer<NativePlugin> _connected_plugin;
    Rng _rng = Rng::from_entropy();
    QString _web_client_id;

    QVariantMap _texts;
    QString _pick_hint;
    QString _inspected;
    QString _preview_fish_id = QStringLiteral("clownfish");
    QString _nickname;
    QString _guest_text;
    bool _guest_enabled = true;
    QString _status;
    QString _status_key;
    QColor _status_color{255, 255, 255};
    int _server_state = SERVER_CHECKING;
    ParentalGate* _gate = nullptr;
    bool _proceeding = false;
    bool _welcome = false;
    QString _welcome_text;

    bool _form_built = false;
    bool _form_visible = false;
    QString _form_email;
    QString _form_nick;
    QString _form_message;
    QColor _form_message_color{255, 255, 255};
    bool _form_continue_enabled = true;
};

} // namespace gw
