/*
 * Runs the lobby's shared state. _on_open checks the services, prepares the parts, subscribes to
 * service signals through _listen and then starts the requests; leave() cuts those subscriptions
 * again. The signals lead to update methods that read the services afresh, store display strings
 * and emit a change signal for the layout. The header, online and language updates return early
 * until _open is set, which is what lets them use the services unchecked. The modal layers are
 * wired once, in the constructor, to refresh the blocking state and close the user dropdown.
 */
#include "lobby/MainMenu.h"
#include "ui/TextMap.h"

#include "audio/AudioManager.h"
#include "core/Clock.h"
#include "core/JsonRead.h"
#include "fish/FishManager.h"
#include "lobby/CodeModal.h"
#include "lobby/CreateRoomModal.h"
#include "lobby/GoogleLinkForm.h"
#include "lobby/JoinFailure.h"
#include "lobby/LoadingOverlay.h"
#include "lobby/MarketTab.h"
#include "lobby/NicknameEditor.h"
#include "lobby/NotificationCentre.h"
#include "lobby/ProfileMenu.h"
#include "lobby/RoomsTab.h"
#include "localization/LocalizationManager.h"
#include "network/NetworkManager.h"
#include "platform/NativePlugin.h"
#include "ui/AssetImages.h"
#include "ui/GoogleSignInOffer.h"

#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace gw {

// The parts receive the lobby while it is still being built, so their constructors can keep the
// reference but must not use members that are set up later. The help modal is missing from both
// lists below because the layout hands it over afterwards; set_help_modal() wires it.
MainMenu::MainMenu(QObject* parent)
    : ScreenController(parent)
    , _clock(&Clock::system())
    , _plugins(&NativePluginHost::instance())
    , _rooms(new RoomsTab(*this))
    , _market(new MarketTab(*this))
    , _profile(new ProfileMenu(*this))
    , _notifications(new NotificationCentre(*this))
    , _create_modal(new CreateRoomModal(*this))
    , _code_modal(new CodeModal(*this))
    , _nick_editor(new NicknameEditor(*this))
    , _google_form(new GoogleLinkForm(*this))
    , _loading(new LoadingOverlay(this))
    , _logout_confirm(new LogoutConfirm(*this))
    , _sign_in_again(new SignInAgainCard(*this))
    , _gate(new ParentalGate(this)) {
    // Any layer that shows or hides may change whether the lists can move.
    for (QObject* layer : std::initializer_list<QObject*>{_create_modal, _code_modal, _nick_editor,
                                                          _google_form, _profile, _logout_confirm,
                                                          _sign_in_again, _gate, _loading}) {
        // The layers share no base class with this signal, so it is connected by name. A layer
        // added here must have a changed() signal without arguments, and a mismatch shows only at
        // run time.
        connect(layer, SIGNAL(changed()), this, SIGNAL(blocking_changed()));
    }
    // The notification centre is no blocking layer, but it too covers the dropdown.
    for (QObject* layer : std::initializer_list<QObject*>{
             _create_modal, _code_modal, _nick_editor, _google_form, _logout_confirm,
             _sign_in_again, _gate, _loading, _notifications}) {
        // The profile menu is left out of this list: it is the dropdown itself and would close as
        // soon as it opened.
        connect(layer, SIGNAL(changed()), this, SLOT(_on_layer_changed()));
    }
}

void MainMenu::set_help_modal(HelpLegalModal* modal) {
    // Cuts the link to the previous modal first, so that one can no longer close the dropdown. On
    // the first call the handle is empty and nothing happens.
    disconnect(_help_visibility);
    _help_modal = modal;
    if (modal) {
        _help_visibility = connect(modal, &HelpLegalModal::visible_changed, this, [this] {
            Q_EMIT blocking_changed();
            if (help_visible()) {
                _profile->_close_user_dropdown();
            }
        });
    }
    Q_EMIT services_changed();
}

// changed() also comes when a layer hides or only its texts change, so the sender's visible
// property decides. Called other than through a signal, sender() is null and nothing happens.
void MainMenu::_on_layer_changed() {
    QObject* layer = sender();
    if (layer && layer->property("visible").toBool()) {
        _profile->_close_user_dropdown();
    }
}

MainMenu::~MainMenu() {
    leave();
}

void MainMenu::click() const {
    if (audio()) {
        audio()->play_sound(QStringLiteral("click"));
    }
}

// Needs the language service; callers that may run before it is set check for it first.
QString MainMenu::_text(const char* key) const {
    return lang()->t(QString::fromLatin1(key));
}

void MainMenu::_on_open() {
    if (!network() || !fish() || !lang() || !audio()) {
        qWarning().noquote() << QStringLiteral(
            "[MainMenu] Services missing; the lobby stays closed");
        return;
    }
    // Set before the calls below, since _apply_language() and the header and online updates do
    // nothing while it is false.
    _open = true;
    // Styling lives in the layout; what the controller builds are the run-time layers.
    _market->drop_notice();
    _loading->build(_text("loading_rooms_title"), _text("loading_rooms_sub"));
    _select_tab(0);
    _market->_select_market_category(QStringLiteral("all"));
    _apply_language();
    // Deferred to the next pass of the event loop, after this method has finished.
    QTimer::singleShot(0, this, &MainMenu::_adjust_responsive_layout);
    _connect_services();
    _gate->set_lang(lang());
    _gate->set_audio(audio());
    _notifications->_load_seen_notif_ids();

    // The requests start only after _connect_services(), so that their answers find the handlers
    // in place.
    network()->connect_websocket();
    network()->fetch_online_count();
    network()->fetch_user_profile(this, {});
    _notifications->fetch();
    QTimer::singleShot(0, _notifications, &NotificationCentre::_check_launch_notification_action);

    _rooms->open();
    // Fills the grid from what is known now; fish_list_updated fills it again once the fetch
    // brings a list.
    _market->_populate_fish_cards();
    fish()->fetch_fish_list();
    _rooms->_refresh_rooms(false);
    // A refusal heard while the player was elsewhere (in a match) is told here.
    _sign_in_again->show_if_expired();
    Q_EMIT lobby_opened();
}

template <typename Sender, typename Signal, typename Slot>
void MainMenu::_listen(Sender* sender, Signal signal, Slot slot) {
    // Keeps the handle so that leave() can cut exactly these connections and spare the ones made
    // in the constructor.
    _connections.append(connect(sender, signal, this, slot));
}

// Each call adds a whole new set of connections, so leave() has to run before the lobby is opened
// again, or every signal would be handled twice.
void MainMenu::_connect_services() {
    _listen(lang(), &LocalizationManager::language_changed, [this] {
        // Dropped before the texts are redone, because _apply_language() makes the layout read the
        // market's notice again.
        _market->drop_notice();
        _apply_language();
    });
    _listen(audio(), &AudioManager::mute_changed, [this] {
        Q_EMIT sound_changed();
        _profile->_update_dropdown_texts();
    });
    _listen(network(), &NetworkManager::room_joined,
            [this](const QString& room, const QString& player, const QString& fish) {
                _rooms->_on_room_joined(room, player, fish);
            });
    _listen(network(), &NetworkManager::room_join_failed,
            [this](const QString& message) { _on_room_join_failed(message); });
    _listen(network(), &NetworkManager::session_expired,
            [this] { _sign_in_again->show_if_expired(); });
    _listen(network(), &NetworkManager::rooms_updated,
            [this](const QVariantList& rooms) { _rooms->_on_rooms_pushed(rooms); });
    // Rooms are asked for again on each new connection, besides the lists the server pushes.
    _listen(network(), &NetworkManager::connected_to_server, [this] {
        _update_online_ui();
        _rooms->_refresh_rooms(false);
    });
    _listen(network(), &NetworkManager::connection_closed, [this] { _update_online_ui(); });
    _listen(network(), &NetworkManager::online_count_updated, [this] { _update_online_ui(); });
    _listen(network(), &NetworkManager::player_stats_updated, [this] { _update_header(); });
    _listen(network(), &NetworkManager::notification_received,
            [this](const QVariantMap& n) { _notifications->_on_server_notification_received(n); });
    _listen(network(), &NetworkManager::notification_action_triggered,
            [this](const QString& action, const QString& room) {
                _notifications->_on_push_notification_action(action, room);
            });
    _listen(fish(), &FishManager::fish_list_updated, [this] { _market->_populate_fish_cards(); });
    _listen(fish(), &FishManager::active_fish_changed, [this] { _update_header(); });
}

// Can run more than once, on close and again on destruction: the list is emptied, so a second call
// finds nothing to cut.
void MainMenu::leave() {
    for (const QMetaObject::Connection& c : std::as_const(_connections)) {
        disconnect(c);
    }
    _connections.clear();
}

// A handle turns false once its connection is gone, for example when the sender was destroyed, so
// only live connections count.
int MainMenu::connection_count() const {
    return int(std::count_if(_connections.begin(), _connections.end(),
                             [](const QMetaObject::Connection& c) { return bool(c); }));
}

void MainMenu::process(double dt) {
    _loading->advance(dt);
}

// Header --------------------------------------------------------------------------------------

QString MainMenu::header_nickname(const QString& nickname, const QString& auth_provider) {
    QString shown = nickname.trimmed();
    // A name of 16 stays whole; one of 17 becomes its first 15 plus three dots, 18 in all. The
    // prefix is not counted.
    if (shown.size() > NICKNAME_SHOWN_MAX) {
        shown = shown.left(NICKNAME_SHOWN_MAX - 1) + QStringLiteral("...");
    }
    const QString prefix =
        auth_provider == QLatin1String("google") ? QStringLiteral("⭐ ") : QStringLiteral("👑 ");
    return prefix + shown;
}

void MainMenu::_update_header() {
    if (!_open) {
        return;
    }
    _nickname_text = header_nickname(network()->nickname, network()->auth_provider);
    // Levels below 1, such as a 0 before the profile arrives, show as LVL 1.
    _level_text = QStringLiteral("LVL %1").arg(std::max<qint64>(1, network()->player_level));
    const QJsonObject entry = fish()->get_active_fish_data();
    _active_fish_id =
        json::read_string(entry, QLatin1StringView("fishId"), fish()->active_fish_id());
    // Covers an entry whose fishId is present but empty.
    if (_active_fish_id.isEmpty()) {
        _active_fish_id = fish()->active_fish_id();
    }
    _active_fish_name =
        lang()->fish_name(_active_fish_id, json::read_string(entry, QLatin1StringView("name"),
                                                             QStringLiteral("Coral Clownfish")));
    // A fish without a picture leaves the previous avatar in place.
    if (const QString image = AssetImages::fish_image(_active_fish_id); !image.isEmpty()) {
        _avatar_source = image;
    }
    Q_EMIT header_changed();
    // The market's hero and the dropdown are updated from here, so they follow the header whenever
    // the fish or the player's stats change.
    _market->update_hero(_active_fish_id, _active_fish_name);
    _profile->_update_dropdown_texts();
}

// Reads the connection state from the service instead of taking it from a signal, so the
// connected, closed and count signals can all lead here. A count below 1 is shown as 1.
void MainMenu::_update_online_ui() {
    if (!_open) {
        return;
    }
    _online_text = lang()->t(QStringLiteral("header_online_players"),
                             {std::max<qint64>(1, network()->online_players_count)});
    _server_connected = network()->is_connected_to_server();
    _status_icon = _server_connected ? QStringLiteral("📶") : QStringLiteral("🔄");
    Q_EMIT online_changed();
}

QString MainMenu::sound_text() const {
    if (!lang()) {
        return {};
    }
    return _text(muted() ? "header_sound_off" : "header_sound_on");
}

// Without an audio service the sound counts as on.
bool MainMenu::muted() const {
    return audio() && audio()->is_muted();
}

// Buttons ------------------------------------------------------------------------------------

void MainMenu::press_sound() {
    // Toggled first, so the click is played under the new setting.
    audio()->toggle_mute();
    click();
}

void MainMenu::press_bell() {
    _notifications->_open_notifications_modal();
}

void MainMenu::press_faq() {
    click();
    open_help(0);
}

void MainMenu::press_tab(int index) {
    click();
    _select_tab(index);
}

void MainMenu::press_active_fish() {
    click();
    _select_tab(1);
}

// Any index other than 1 means the rooms tab: 2 or -1 gives 0. It makes no sound, so code can
// switch tabs silently while the press methods add the click.
void MainMenu::_select_tab(int index) {
    _tab = index == 1 ? 1 : 0;
    Q_EMIT tab_changed();
}

void MainMenu::open_help(int tab) {
    if (_help_modal) {
        _help_modal->open(tab);
    }
}

bool MainMenu::help_visible() const {
    return _help_modal && _help_modal->visible();
}

void MainMenu::_go_to_arena() {
    _request_screen(QString::fromLatin1(ARENA_SCREEN));
}

// The rooms page hears of every failure. The reason then goes to one place only: the code modal if
// it is open and waiting for an answer, otherwise the notice. "Room is full" contains "full", so
// the notice shows the text of join_failed_full.
void MainMenu::_on_room_join_failed(const QString& message) {
    _rooms->_on_room_join_failed(message);
    if (_code_modal->visible() && _code_modal->waiting()) {
        _code_modal->show_failure(message);
        return;
    }
    show_notice(lang()->t(QLatin1String(JoinFailure::text_key(JoinFailure::kind_of(message)))));
}

void MainMenu::show_notice(const QString& text) {
    _notice_text = text;
    // The serial ties each timer to its own notice. With one notice at 0 ms and another at 3000
    // ms, the first timer fires at 4500 ms, finds a newer serial and leaves the text; the second
    // hides it at 7500 ms.
    const quint64 serial = ++_notice_serial;
    Q_EMIT notice_changed();
    QTimer::singleShot(NOTICE_MS, this, [this, serial] {
        if (serial == _notice_serial) {
            hide_notice();
        }
    });
}

void MainMenu::hide_notice() {
    // An empty text is the hidden state. A timer that fires after the notice was closed by hand
    // stops here and emits nothing.
    if (_notice_text.isEmpty()) {
        return;
    }
    _notice_text.clear();
    Q_EMIT notice_changed();
}

bool MainMenu::google_available() const {
    return GoogleSignInOffer::available(*_plugins, _google_web_client_id);
}

// One press closes at most one layer. A new layer needs its branch at the place where the layout
// stacks it.
bool MainMenu::press_escape() {
    // Topmost first, in the order the layout stacks the layers. The loading overlay plays out
    // on its own and takes no key.
    if (_gate->visible()) {
        _gate->press_cancel();
    } else if (_loading->visible()) {
        // Stops here instead of going further down, so a layer hidden beneath the overlay is not
        // closed unseen.
        return false;
    } else if (_google_form->visible()) {
        _google_form->press_cancel();
    } else if (_sign_in_again->visible()) {
        _sign_in_again->press_later();
    } else if (_logout_confirm->visible()) {
        _logout_confirm->press_cancel();
    } else if (_notifications->visible()) {
        _notifications->press_close();
    } else if (_profile->visible()) {
        _profile->_close_user_dropdown();
    } else if (help_visible()) {
        // The help modal has a gate of its own on top of it, so that one goes first and the modal
        // stays for the next press.
        if (_help_modal->gate()->visible()) {
            _help_modal->gate()->press_cancel();
        } else {
            _help_modal->close();
        }
    } else if (_nick_editor->visible()) {
        _nick_editor->press_cancel();
    } else if (_code_modal->visible()) {
        _code_modal->press_cancel();
    } else if (_create_modal->visible()) {
        _create_modal->press_cancel();
    } else {
        return false;
    }
    return true;
}

// Loading overlay, guards and margins ---------------------------------------------------------

void MainMenu::_show_refresh_loading(const QString& title, const QString& subtitle,
                                     std::function<void()> on_finish) {
    _loading->show(title, subtitle, std::move(on_finish));
}

void MainMenu::note_scroll_drag_ended() {
    _last_scroll_drag_time = _clock->monotonic_ms();
}

// The limit itself is outside: after a drag that ended at 1000 ms this is true at 1219 and false
// at 1220.
bool MainMenu::_is_scroll_drag_recent() const {
    // 0 means no drag has ended yet (a clock that starts near 0 must not count it as recent).
    return _last_scroll_drag_time != 0 &&
           _clock->monotonic_ms() - _last_scroll_drag_time < RECENT_DRAG_MS;
}

// Must match the constructor's first list plus the help modal: a layer tested here but not
// connected there would change the answer without blocking_changed().
bool MainMenu::_is_any_blocking_modal_open() const {
    return _create_modal->visible() || _code_modal->visible() || _nick_editor->visible() ||
           help_visible() || _google_form->visible() || _loading->visible() ||
           _profile->visible() || _logout_confirm->visible() || _sign_in_again->visible() ||
           _gate->visible();
}

// 1280 x 720 gives 1.78 and the narrow margin of 20; 1600 x 720 gives 2.22 and the wide one of 28.
// The height is raised to at least 1 so that 0 cannot divide.
int MainMenu::margin_for(double width, double height) {
    const double aspect = width / std::max(1.0, height);
    return aspect > WIDE_ASPECT ? WIDE_MARGIN : NARROW_MARGIN;
}

void MainMenu::set_screen_size(double width, double height) {
    _screen_w = width;
    _screen_h = height;
    _adjust_responsive_layout();
}

void MainMenu::set_in_tree(bool in_tree) {
    _in_tree = in_tree;
}

void MainMenu::_adjust_responsive_layout() {
    // Until the layout has reported a width, the margin keeps its present value.
    if (!_in_tree || _screen_w <= 0) {
        return;
    }
    const int m = margin_for(_screen_w, _screen_h);
    if (m != _side_margin) {
        _side_margin = m;
        Q_EMIT margin_changed();
    }
}

// Language -----------------------------------------------------------------------------------

void MainMenu::_apply_language() {
    if (!_open) {
        return;
    }
    // The layout finds only the keys listed here in texts, so a new label of the shell has to be
    // added to this list.
    _texts =
        TextMap::of(*lang(), {"header_faq_btn", "header_notif_tooltip", "tab_rooms", "tab_market",
                              "market_badge_new", "rooms_code", "rooms_create", "rooms_search",
                              "rooms_refresh", "rooms_no_match", "market_banner"});
    Q_EMIT texts_changed();
    Q_EMIT sound_changed();
    _notifications->_update_notif_bell_ui();
    // The list's content is rebuilt only while it is on screen; the bell is updated either way.
    if (_notifications->visible()) {
        _notifications->_refresh_notifications_content();
    }
    _create_modal->apply_language();
    _code_modal->apply_language();
    _rooms->apply_language();
    _market->apply_language();
    _nick_editor->apply_language();
    Q_EMIT _market->notice_changed();
    _update_header();
    _update_online_ui();
    _profile->_update_dropdown_texts();
    // Room rows are drawn again from the cached list, so a change of language needs no new request
    // for them.
    _rooms->_display_rooms(_rooms->cache());
    _market->_populate_fish_cards();
}

} // namespace gw
