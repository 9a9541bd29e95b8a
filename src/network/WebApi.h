#pragma once

#include "network/FieldLimits.h"
#include "network/HttpClient.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace gw {

class NetworkManager;
class NativePluginHost;

// The HTTP half of NetworkManager: the account operations on the game server's API, push-token
// registration and logout. It reads and changes the session fields of the manager it serves and
// emits that manager's signals. Service-side effects (merges, saves, joins) happen whenever a
// valid reply arrives; a caller's callback runs only while its context object still exists.
class WebApi : public QObject {
    Q_OBJECT

public:
    using ResultCallback = std::function<void(bool success, const QVariantMap& reply)>;
    using OkCallback = std::function<void(bool ok)>;
    using RoomsCallback = std::function<void(const QVariantList& rooms)>;
    using ListCallback = std::function<void(bool success, const QVariantList& items)>;

    // Time limits of the endpoints (0: none).
    static constexpr int GUEST_LOGIN_LIMIT_MS = 5000;
    static constexpr int FIREBASE_LOGIN_LIMIT_MS = 12000;
    static constexpr int ACCOUNT_LIMIT_MS = 5000;
    static constexpr int ROOMS_LIMIT_MS = 0;
    // A creation that never answers would leave the lobby waiting for good.
    static constexpr int CREATE_ROOM_LIMIT_MS = 10000;
    static constexpr int NOTIFICATIONS_LIMIT_MS = 8000;
    static constexpr int FISH_LIMIT_MS = 5000;
    static constexpr int NICKNAME_MAX_CHARS = FieldLimits::NICKNAME_CHARS;
    // The most of any progress figure a reply is taken for.
    static constexpr qint64 MAX_STAT = FieldLimits::MAX_COUNT;
    static constexpr QLatin1StringView AUTH_SCREEN{"scenes/AuthScreen"};

    WebApi(NetworkManager& nm, NativePluginHost& plugins);

    HttpClient& http() { return _http; }
    // Grows at every logout; a reply to a request made under an older value belongs to the
    // account that logged out.
    quint64 generation() const { return _generation; }
    // Where the native plugin is looked up; the process-wide host unless a test hands its own.
    NativePluginHost& plugins() const { return *_plugins; }
    void set_plugin_host(NativePluginHost& plugins) { _plugins = &plugins; }

    // A request that names the account: "userId" in the query (only when known, unless
    // `even_when_empty`) and the session token as Bearer when one is held. The fish catalogue
    // builds its requests with this.
    HttpRequest account_request(QByteArray method, QString path, int time_limit_ms,
                                bool even_when_empty = false) const;

    // What the fish catalogue does after a merge: apply its unlock rules and expiry, and fetch
    // its list again. Both are optional until the catalogue exists.
    void set_fish_catalogue_hooks(std::function<void()> apply_rules,
                                  std::function<void()> fetch_list);

    void guest_login(const QString& custom_nick);
    void login_with_firebase_google(const QString& id_token, const QString& preferred_nick,
                                    QObject* context, ResultCallback callback);
    void set_nickname(const QString& new_nickname, QObject* context, OkCallback callback);
    void fetch_user_profile(QObject* context, ResultCallback callback);
    void fetch_online_count(QObject* context = nullptr, OkCallback done = {});
    void fetch_rooms(QObject* context, RoomsCallback callback);
    void create_room(const QString& room_name, qint64 max_players, qint64 bot_count,
                     const QString& invite_code, QObject* context, ResultCallback callback);
    void fetch_notifications_http(QObject* context, ListCallback callback, qint64 limit);
    void register_fcm_token_http(const QString& token);
    void logout();

    // The server half of a progress report, with the gains already clamped.
    void report_progress_to_server(qint64 score_gained, qint64 kills_gained, qint64 best_score,
                                   bool match_completed);

    // The server refuses the stored identity's sign-in (a 401 was seen for it and no sign-in
    // has succeeded since).
    bool sign_in_refused() const;
    // True the first time it is asked after a refusal; a screen that hears it tells the player.
    bool take_expired_notice();
    // Progress reports the server refused with 401, kept to send once the player is signed in.
    qsizetype unsent_progress_count() const { return qsizetype(_unsent_progress.size()); }
    static constexpr int MAX_UNSENT_PROGRESS = 64;

    // Start-up push set-up; does anything only where `on_android` holds.
    void setup_push_notifications(bool on_android);
    // Runs after every session save: registers the remembered token again, or asks the plugin
    // for one while none is known.
    void after_session_save();
    QString remembered_push_token() const { return _push_token; }

    // Nickname rule of set_nickname: spaces trimmed at both ends, then cut to 24 characters
    // (never inside a character).
    static QString clean_nickname(const QString& name);
    // "p_" + the first 10 characters of the user id with every "-" removed.
    static QString player_id_for_user(const QString& user_id);

    // The Android permission request; unset on desktop.
    std::function<void(const QString& permission)> request_permission;

private:
    void _merge_sign_in(const QJsonObject& reply);
    void _merge_stats(const QJsonObject& reply);
    // The nickname (cleaned as a typed one) and the e-mail of a sign-in or profile reply.
    void _take_account_texts(const QJsonObject& reply);
    void _on_fcm_token(const QString& token);
    void _on_plugin_notification_action(const QString& action, const QString& room_id);
    // A 401 to the stored identity: said once on the console and signalled, per identity.
    void _note_reply(const QString& account, int status);
    struct ProgressReport {
        qint64 score_gained = 0;
        qint64 kills_gained = 0;
        qint64 best_score = 0;
        bool match_completed = false;
    };
    void _send_progress(const ProgressReport& report);
    void _keep_unsent(const ProgressReport& report);
    void _send_unsent_progress();

    // Grows at every logout: a sign-in or profile reply to a request made before it belongs to
    // the identity that was logged out and is dropped.
    quint64 _generation = 0;
    // The identity whose 401 was already told.
    QString _expired_account;
    bool _expiry_noticed = false;
    std::vector<ProgressReport> _unsent_progress;
    NetworkManager& _nm;
    NativePluginHost* _plugins;
    HttpClient _http;
    QString _push_token;
    std::function<void()> _apply_fish_rules;
    std::function<void()> _fetch_fish_list;
};

} // namespace gw
