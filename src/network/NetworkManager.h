#pragma once

#include "core/Clock.h"
#include "core/Rng.h"
#include "network/GameTick.h"
#include "network/PlayerSession.h"
#include "network/RealtimeLink.h"
#include "network/TickFolder.h"
#include "network/WebApi.h"

#include <QByteArrayView>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QVector3D>
#include <functional>
#include <vector>

namespace gw {

class CredentialStore;
class NativePluginHost;

// The global network service: the player session (SessionFields), the room and resume state
// (RoomState) and the realtime link. The fields are public, as every screen reads them directly;
// only the operations below change them. The work is done by small pieces (PlayerSession,
// RealtimeLink, the message decoders) that this facade wires together.
class NetworkManager : public QObject,
                       public SessionFields,
                       public RoomState,
                       private RealtimeLink::Host {
    Q_OBJECT
    Q_PROPERTY(QString nickname MEMBER nickname NOTIFY session_changed)
    Q_PROPERTY(QString player_id MEMBER player_id NOTIFY session_changed)
    Q_PROPERTY(QString auth_provider MEMBER auth_provider NOTIFY session_changed)
    Q_PROPERTY(QString user_email MEMBER user_email NOTIFY session_changed)
    Q_PROPERTY(bool dnd_mode MEMBER dnd_mode NOTIFY session_changed)
    Q_PROPERTY(qint64 player_level MEMBER player_level NOTIFY session_changed)
    Q_PROPERTY(qint64 player_xp MEMBER player_xp NOTIFY session_changed)
    Q_PROPERTY(qint64 total_fish_eaten MEMBER total_fish_eaten NOTIFY session_changed)
    Q_PROPERTY(qint64 highest_score MEMBER highest_score NOTIFY session_changed)
    Q_PROPERTY(bool is_reconnecting MEMBER is_reconnecting NOTIFY reconnecting_state_changed)

public:
    static constexpr int DEFAULT_PORT = 5010;
    // A join or quick match that hears neither room_joined nor join_error in this much frame
    // time gives up: its request leaves the send queue and room_join_failed carries
    // JOIN_TIMED_OUT, so no screen waits for an answer that is not coming.
    static constexpr double JOIN_TIME_LIMIT_S = 12.0;
    static constexpr QLatin1StringView JOIN_TIMED_OUT{
        "The server did not answer the join in time."};
    // The game server's host fixed in the build; the app may override it from its settings.
    static QString default_server_host();

    explicit NetworkManager(CredentialStore& credentials, Clock& clock = Clock::system(),
                            QObject* parent = nullptr);
    ~NetworkManager() override;

    QString server_host = default_server_host();
    int server_http_port = DEFAULT_PORT;
    int server_ws_port = DEFAULT_PORT;
    double join_time_limit_s = JOIN_TIME_LIMIT_S;
    // Invite codes of the private rooms this player created in this run, by room id. The
    // server keeps a room's code to itself; these fill the creator's own room records, so the
    // lobby can show the code to share and rejoin with it.
    QHash<QString, QString> created_room_codes;

    // The active fish identifier belongs to the fish catalogue; until it installs its hooks the
    // service keeps its own ("clownfish").
    void set_active_fish_hooks(std::function<QString()> get,
                               std::function<void(const QString&)> set);
    QString active_fish_id() const;
    // The realtime identity; screens that adopt the server's id (the lobby on room_joined, the
    // match controller's own-fish fallback) set it here so that bindings hear of the change.
    void set_player_id(const QString& id);

    // Session.
    bool load_session();
    void save_session();
    void clear_session();
    void set_dnd_mode(bool enabled);
    // The nickname rule, missing identifiers and provider "guest" of a guest sign-in; saves.
    void make_local_guest_identity(const QString& custom_nick);
    void report_match_progress(qint64 score_gained, qint64 kills_gained, qint64 best_score,
                               bool match_completed = false);

    // Realtime link.
    void process(double dt);
    void connect_websocket();
    void disconnect_websocket();
    bool is_connected_to_server() const;
    void update_resume_state(const QVector3D& pos, qint64 sc, double cur_hp);
    void join_room(const QString& room_id, const QString& invite_code = {});
    void quick_match();
    void leave_room();
    // A join or quick match was sent and has had no answer yet.
    bool is_joining() const { return _join_waited_s >= 0.0; }
    // Room records with the codes of the rooms this player created filled in.
    QVariantList with_created_codes(QVariantList rooms) const;

    void send_ws_auth();
    void send_ws_rejoin();
    void send_respawn();
    void send_eat_school(qint64 count);
    void send_input(qint64 seq, double mx, double my, double angle, bool boost, double mz = 0.0);

    // Web API and account operations (WebApi does the work). A callback runs only while its
    // context object exists; pass the screen that asked.
    using ResultCallback = WebApi::ResultCallback;
    using OkCallback = WebApi::OkCallback;
    using RoomsCallback = WebApi::RoomsCallback;
    using ListCallback = WebApi::ListCallback;

    // The last online count from the server; never below 1.
    qint64 online_players_count = 1;

    void guest_login(const QString& custom_nick = {});
    void login_with_firebase_google(const QString& id_token, const QString& preferred_nick,
                                    QObject* context, ResultCallback callback);
    void set_nickname(const QString& new_nickname, QObject* context = nullptr,
                      OkCallback callback = {});
    void fetch_user_profile(QObject* context = nullptr, ResultCallback callback = {});
    // The online count; `done` (when given) hears whether the server answered at all.
    void fetch_online_count(QObject* context = nullptr, OkCallback done = {});
    void fetch_rooms(QObject* context, RoomsCallback callback);
    void create_room(const QString& room_name, qint64 max_players = 12, qint64 bot_count = 8,
                     const QString& invite_code = {}, QObject* context = nullptr,
                     ResultCallback callback = {});
    void fetch_notifications_http(QObject* context, ListCallback callback, qint64 limit = 15);
    void register_fcm_token_http(const QString& token);
    // Clears the session, drops the link, signs the plugin out where it can, and asks for the
    // sign-in screen.
    void logout();
    // Start-up, after load_session: the notification permission and the push token (Android).
    void setup_push_notifications();
    // The server refuses the stored sign-in (after session_expired, until a sign-in succeeds).
    bool sign_in_expired() const;
    // True once per refused sign-in: the first screen that asks tells the player.
    bool take_expired_notice();

    void set_active_fish_id(const QString& fish_id);
    // The fish catalogue's unlock rules and list fetch, run after merges.
    void set_fish_catalogue_hooks(std::function<void()> apply_rules,
                                  std::function<void()> fetch_list);
    // Where the native plugin is looked up (the process-wide host by default).
    void set_plugin_host(NativePluginHost& plugins);
    WebApi& web_api() { return *_web; }
    // The request helper for other services' endpoints (the fish catalogue's).
    HttpClient& http() { return _web->http(); }

    // Operating-system notices.
    void notify_close_request();
    void notify_background();
    void notify_resume();

    // What the link does with a frame as it arrives (a tick is folded at once), with the other
    // frames in the frame step, and at the end of its receive loop (emit the folded tick).
    // Public so that tools can drive the handler.
    bool take_tick_frame(QByteArrayView utf8) override;
    void handle_frame(QByteArrayView utf8) override;
    void finish_frame_ticks() override;
    // Ticks folded and waiting for the next step.
    qint64 pending_tick_count() const { return _frame_ticks.tick_count(); }

    const RealtimeLink& link() const { return _link; }
    const LinkStats& link_stats() const { return _link.stats(); }
    qint64 ticks_received() const { return _ticks_received; }
    qint64 ticks_delivered() const { return _ticks_delivered; }
    QString ws_url() const { return _link.url(); }

Q_SIGNALS:
    void connected_to_server();
    void connection_closed();
    void reconnecting_state_changed(bool is_reconnecting);
    void game_tick_received(const gw::GameTick& tick);
    void room_joined(const QString& room_id, const QString& player_id, const QString& fish_id);
    void room_join_failed(const QString& err_msg);
    void rooms_updated(const QVariantList& rooms);
    void notification_received(const QVariantMap& notif_data);
    // After the session fields were loaded, saved or cleared.
    void session_changed();
    void auth_completed(const QVariantMap& result);
    void player_stats_updated();
    void online_count_updated(qint64 count);
    void notification_action_triggered(const QString& action, const QString& room_id);
    // The server answered 401 to a request of the stored identity (a lost or expired token):
    // its progress no longer syncs. Sent once per identity; the lobby can offer to sign in.
    void session_expired();
    // The screen to show next, by layout path; the app's screen manager loads it.
    void screen_change_requested(const QString& path);

private:
    // RealtimeLink::Host
    QString link_host() const override { return server_host; }
    int link_port() const override { return server_ws_port; }
    QByteArray auth_message() const override;
    QByteArray rejoin_message() const override;
    QByteArray leave_message() const override;
    bool has_frame_ticks() const override { return !_frame_ticks.empty(); }
    void discard_frame_ticks() override { _frame_ticks.clear(); }

    void _reset_resume_for_join();
    void _start_join_wait(const QByteArray& request);
    void _count_join_wait(double dt);
    void _end_join_wait() { _join_waited_s = -1.0; }

    Clock& _clock;
    PlayerSession _session;
    RealtimeLink _link;
    Rng _rng = Rng::from_entropy();
    TickFolder _frame_ticks;
    qint64 _ticks_received = 0;
    qint64 _ticks_delivered = 0;
    WebApi* _web = nullptr;
    // Frame time since the unanswered join was sent; negative when none waits.
    double _join_waited_s = -1.0;
    QByteArray _join_request;
};

} // namespace gw
