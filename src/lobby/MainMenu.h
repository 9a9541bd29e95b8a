#pragma once

#include "audio/AudioManager.h"
#include "core/Rng.h"
#include "fish/FishManager.h"
#include "lobby/CodeModal.h"
#include "lobby/CreateRoomModal.h"
#include "lobby/GoogleLinkForm.h"
#include "lobby/LoadingOverlay.h"
#include "lobby/LogoutConfirm.h"
#include "lobby/MarketTab.h"
#include "lobby/NicknameEditor.h"
#include "lobby/NotificationCentre.h"
#include "lobby/ProfileMenu.h"
#include "lobby/RoomsTab.h"
#include "lobby/SignInAgainCard.h"
#include "localization/LocalizationManager.h"
#include "network/NetworkManager.h"
#include "ui/HelpLegalModal.h"
#include "ui/ParentalGate.h"
#include "ui/ScreenController.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace gw {

class Clock;
class NativePluginHost;

// The lobby: header, tabs and their pages, and the modal layers. This shell owns what Parts of
// the lobby share (header, online badge, tab choice, loading overlay, margins, the lists' drag
// guard, texts on a change of language); the pages, menu and modals are objects of their own.
// The layout scenes/lobby/MainMenu.qml creates it, hands it the services and binds to it; it opens
// when the layout is complete and leaves (disconnecting everything) when it is hidden or gone.
class MainMenu : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    // The help and legal modal of the layout (its controller): opened by tab, a blocking layer.
    Q_PROPERTY(
        gw::HelpLegalModal* help_modal READ help_modal WRITE set_help_modal NOTIFY services_changed)
    Q_PROPERTY(bool mobile MEMBER _mobile NOTIFY services_changed)
    Q_PROPERTY(QString google_web_client_id MEMBER _google_web_client_id NOTIFY services_changed)

    Q_PROPERTY(gw::RoomsTab* rooms READ rooms CONSTANT)
    Q_PROPERTY(gw::MarketTab* market READ market CONSTANT)
    Q_PROPERTY(gw::ProfileMenu* profile READ profile CONSTANT)
    Q_PROPERTY(gw::NotificationCentre* notifications READ notifications CONSTANT)
    Q_PROPERTY(gw::CreateRoomModal* create_modal READ create_modal CONSTANT)
    Q_PROPERTY(gw::CodeModal* code_modal READ code_modal CONSTANT)
    Q_PROPERTY(gw::NicknameEditor* nick_editor READ nick_editor CONSTANT)
    Q_PROPERTY(gw::GoogleLinkForm* google_form READ google_form CONSTANT)
    Q_PROPERTY(gw::LoadingOverlay* loading READ loading CONSTANT)
    Q_PROPERTY(gw::LogoutConfirm* logout_confirm READ logout_confirm CONSTANT)
    Q_PROPERTY(gw::SignInAgainCard* sign_in_again READ sign_in_again CONSTANT)
    // The grown-up check before the browser opens for Google.
    Q_PROPERTY(gw::ParentalGate* gate READ gate CONSTANT)
    // Whether Google sign-in is offered at all in this build.
    Q_PROPERTY(bool google_available READ google_available NOTIFY services_changed)
    // A short line over the lobby, e.g. why a join did not work; it goes by itself.
    Q_PROPERTY(QString notice_text READ notice_text NOTIFY notice_changed)
    Q_PROPERTY(bool notice_visible READ notice_visible NOTIFY notice_changed)

    Q_PROPERTY(bool is_open READ is_open NOTIFY lobby_opened)
    Q_PROPERTY(bool blocking READ _is_any_blocking_modal_open NOTIFY blocking_changed)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY texts_changed)
    Q_PROPERTY(int current_tab READ current_tab NOTIFY tab_changed)
    Q_PROPERTY(QString nickname_text READ nickname_text NOTIFY header_changed)
    Q_PROPERTY(QString level_text READ level_text NOTIFY header_changed)
    Q_PROPERTY(QString active_fish_name READ active_fish_name NOTIFY header_changed)
    Q_PROPERTY(QString active_fish_id READ active_fish_id NOTIFY header_changed)
    Q_PROPERTY(QString avatar_source READ avatar_source NOTIFY header_changed)
    Q_PROPERTY(QString sound_text READ sound_text NOTIFY sound_changed)
    Q_PROPERTY(bool muted READ muted NOTIFY sound_changed)
    Q_PROPERTY(QString online_text READ online_text NOTIFY online_changed)
    Q_PROPERTY(QString status_icon READ status_icon NOTIFY online_changed)
    Q_PROPERTY(bool server_connected READ server_connected NOTIFY online_changed)
    Q_PROPERTY(int side_margin READ side_margin NOTIFY margin_changed)

public:
    static constexpr qint64 RECENT_DRAG_MS = 220;
    static constexpr int NARROW_MARGIN = 20;
    static constexpr int WIDE_MARGIN = 28;
    static constexpr double WIDE_ASPECT = 1.85;
    static constexpr int NICKNAME_SHOWN_MAX = 16;
    static constexpr const char* ARENA_SCREEN = "scenes/ArenaGame";
    static constexpr int NOTICE_MS = 4500;

    explicit MainMenu(QObject* parent = nullptr);
    ~MainMenu() override;

    HelpLegalModal* help_modal() const { return _help_modal; }
    void set_help_modal(HelpLegalModal* modal);
    void set_clock(Clock& clock) { _clock = &clock; }
    void set_plugin_host(NativePluginHost& plugins) { _plugins = &plugins; }
    void set_rng_seed(std::uint64_t seed) { _rng.seed(seed); }

    // Disconnects everything it connected; also run when the screen closes or is destroyed.
    void leave();
    // One frame: the spinner turns while the overlay is shown.
    Q_INVOKABLE void process(double dt);

    // Presses of the shell's buttons.
    Q_INVOKABLE void press_sound();
    Q_INVOKABLE void press_bell();
    Q_INVOKABLE void press_faq();
    Q_INVOKABLE void press_tab(int index);
    Q_INVOKABLE void press_active_fish();
    // Escape: the topmost layer that can be closed closes; false when there is none.
    Q_INVOKABLE bool press_escape();
    Q_INVOKABLE void hide_notice();
    // The visible screen area changed.
    Q_INVOKABLE void set_screen_size(double width, double height);
    // Pointer bookkeeping of the lists' drags: when the last drag ended, and whether the layout
    // has the lobby in its screen tree.
    Q_INVOKABLE void note_scroll_drag_ended();
    Q_INVOKABLE void set_in_tree(bool in_tree);

    // Shared operations of the lobby's parts.
    void _update_header();
    void _update_online_ui();
    Q_INVOKABLE void _select_tab(int index);
    void _show_refresh_loading(const QString& title, const QString& subtitle,
                               std::function<void()> on_finish);
    Q_INVOKABLE bool _is_scroll_drag_recent() const;
    Q_INVOKABLE bool _is_any_blocking_modal_open() const;
    void _apply_language();
    void _adjust_responsive_layout();
    void open_help(int tab);
    bool help_visible() const;
    void click() const;
    // The realtime link said a room is ours: on to the arena.
    void _go_to_arena();
    // A join failed: the buttons come back, and the code modal (when it sent the join) or the
    // lobby's notice says why.
    void _on_room_join_failed(const QString& message);
    void show_notice(const QString& text);
    bool google_available() const;

    Clock& clock() const { return *_clock; }
    Rng& rng() { return _rng; }
    NativePluginHost& plugins() const { return *_plugins; }
    bool mobile() const { return _mobile; }
    QString google_web_client_id() const { return _google_web_client_id; }

    RoomsTab* rooms() const { return _rooms; }
    MarketTab* market() const { return _market; }
    ProfileMenu* profile() const { return _profile; }
    NotificationCentre* notifications() const { return _notifications; }
    CreateRoomModal* create_modal() const { return _create_modal; }
    CodeModal* code_modal() const { return _code_modal; }
    NicknameEditor* nick_editor() const { return _nick_editor; }
    GoogleLinkForm* google_form() const { return _google_form; }
    LoadingOverlay* loading() const { return _loading; }
    LogoutConfirm* logout_confirm() const { return _logout_confirm; }
    SignInAgainCard* sign_in_again() const { return _sign_in_again; }
    ParentalGate* gate() const { return _gate; }
    QString notice_text() const { return _notice_text; }
    bool notice_visible() const { return !_notice_text.isEmpty(); }

    bool is_open() const { return _open; }
    QVariantMap texts() const { return _texts; }
    int current_tab() const { return _tab; }
    QString nickname_text() const { return _nickname_text; }
    QString level_text() const { return _level_text; }
    QString active_fish_name() const { return _active_fish_name; }
    QString active_fish_id() const { return _active_fish_id; }
    QString avatar_source() const { return _avatar_source; }
    QString sound_text() const;
    bool muted() const;
    QString online_text() const { return _online_text; }
    QString status_icon() const { return _status_icon; }
    bool server_connected() const { return _server_connected; }
    int side_margin() const { return _side_margin; }
    int connection_count() const;

    // The shown nickname: trimmed, cut to 15 + "..." beyond 16, with the provider's prefix.
    static QString header_nickname(const QString& nickname, const QString& auth_provider);
    static int margin_for(double width, double height);

Q_SIGNALS:
    void lobby_opened();
    void blocking_changed();
    void texts_changed();
    void tab_changed();
    void header_changed();
    void sound_changed();
    void online_changed();
    void margin_changed();
    void notice_changed();
    // Lists fade in (rooms after a manual refresh, the fish grid after the market's).
    void list_fade_requested(const QString& list);

protected:
    void _on_open() override;

private Q_SLOTS:
    // Opening any other layer closes the dropdown first, so it never stays over a modal.
    void _on_layer_changed();

    void _on_close() override { leave(); }

private:
    void _connect_services();
    template <typename Sender, typename Signal, typename Slot>
    void _listen(Sender* sender, Signal signal, Slot slot);
    QString _text(const char* key) const;

    QPointer<HelpLegalModal> _help_modal;
    QMetaObject::Connection _help_visibility;
    Clock* _clock;
    NativePluginHost* _plugins;
    Rng _rng = Rng::from_entropy();
    bool _mobile = false;
    QString _google_web_client_id;

    RoomsTab* _rooms = nullptr;
    MarketTab* _market = nullptr;
    ProfileMenu* _profile = nullptr;
    NotificationCentre* _notifications = nullptr;
    CreateRoomModal* _create_modal = nullptr;
    CodeModal* _code_modal = nullptr;
    NicknameEditor* _nick_editor = nullptr;
    GoogleLinkForm* _google_form = nullptr;
    LoadingOverlay* _loading = nullptr;
    LogoutConfirm* _logout_confirm = nullptr;
    SignInAgainCard* _sign_in_again = nullptr;
    ParentalGate* _gate = nullptr;
    QString _notice_text;
    quint64 _notice_serial = 0;

    QList<QMetaObject::Connection> _connections;
    bool _open = false;
    bool _in_tree = true;
    QVariantMap _texts;
    int _tab = 0;
    QString _nickname_text;
    QString _level_text;
    QString _active_fish_name;
    QString _active_fish_id;
    QString _avatar_source;
    QString _online_text;
    QString _status_icon;
    bool _server_connected = false;
    int _side_margin = NARROW_MARGIN;
    double _screen_w = 0;
    double _screen_h = 0;
    qint64 _last_scroll_drag_time = 0;
};

} // namespace gw
