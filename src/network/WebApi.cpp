/*
 * Runs the account, room, notification and progress calls over HTTP and writes the results into
 * the NetworkManager it serves, whose signals it emits. A call builds an HttpRequest, sends it and
 * finishes later in a reply lambda. Lambdas that change the session compare the `_generation` they
 * captured with the current one, so an answer to a request made before a logout is not applied.
 * Sign-in replies meet in `_merge_sign_in`, which sets the identity first, then merges figures,
 * saves, and sends the progress reports held back by a 401. Those 401s also reach `_note_reply`,
 * which marks the stored identity as refused until a sign-in or logout clears the mark.
 */
#include "network/WebApi.h"

#include "core/JsonRead.h"
#include "core/Level.h"
#include "network/FieldLimits.h"
#include "network/NetworkManager.h"
#include "network/NotificationInfo.h"
#include "network/RoomInfo.h"
#include "platform/NativePlugin.h"

#include <QDebug>
#include <algorithm>

namespace gw {

namespace {

using json::read_int;
using json::read_string;

// Names of fields read from replies; request bodies spell their keys in place. DEFAULT_FISH at the
// end is a value, not a key.
constexpr auto K_SUCCESS = QLatin1StringView("success");
constexpr auto K_MESSAGE = QLatin1StringView("message");
constexpr auto K_TOKEN = QLatin1StringView("token");
constexpr auto K_USER_ID = QLatin1StringView("userId");
constexpr auto K_NICKNAME = QLatin1StringView("nickname");
constexpr auto K_EMAIL = QLatin1StringView("email");
constexpr auto K_PROVIDER = QLatin1StringView("authProvider");
constexpr auto K_XP = QLatin1StringView("experience");
constexpr auto K_LEVEL = QLatin1StringView("level");
constexpr auto K_EATEN = QLatin1StringView("totalFishEaten");
constexpr auto K_HIGHEST = QLatin1StringView("highestScore");
constexpr auto K_MATCHES = QLatin1StringView("matchesPlayed");
constexpr auto K_FISH = QLatin1StringView("activeFishId");
constexpr auto DEFAULT_FISH = QLatin1StringView("clownfish");

// Runs `f` only while the caller's context exists; a null context means the caller needs no
// guard.
template <typename F>
auto guarded(QObject* context, F f) {
    // A QPointer turns null when its object is destroyed, which looks the same as never having had
    // one. `has_ctx` records which case it was when the guard was made: given and now gone drops
    // the call, never given lets it through.
    return [ctx = QPointer<QObject>(context), has_ctx = context != nullptr,
            f = std::move(f)](auto&&... args) {
        if (has_ctx && !ctx)
            return;
        // Calling an empty std::function throws, and callers may leave the callback out, as the
        // default argument of `fetch_online_count` does.
        if (f)
            f(std::forward<decltype(args)>(args)...);
    };
}

} // namespace

// The manager becomes the Qt parent, which ties this object's life to it; the plain reference
// `_nm` depends on that.
WebApi::WebApi(NetworkManager& nm, NativePluginHost& plugins)
    : QObject(&nm)
    , _nm(nm)
    , _plugins(&plugins)
    , _http(this) {
    // Host and port are read from the manager at each call of the provider, so a changed server
    // address needs no new client.
    _http.set_base_url_provider([this] {
        QUrl url;
        url.setScheme(QStringLiteral("http"));
        url.setHost(_nm.server_host);
        url.setPort(_nm.server_http_port);
        return url;
    });
    _http.set_reply_observer(
        [this](const QString& account, int status) { _note_reply(account, status); });
}

void WebApi::_note_reply(const QString& account, int status) {
    // A 401 counts only for the identity stored now. A late answer for an earlier account fails
    // the comparison with `user_id`, and a repeated one fails the comparison with
    // `_expired_account`: if three requests of one account all come back with 401, the signal goes
    // out once.
    if (status != 401 || account.isEmpty() || account != _nm.user_id || account == _expired_account)
        return;
    // Recorded before the signal, so a slot that asks `sign_in_refused` or `take_expired_notice`
    // straight away already gets the new answer.
    _expired_account = account;
    _expiry_noticed = false;
    qInfo().noquote() << "[NetworkManager] The server no longer accepts this player's sign-in "
                         "(HTTP 401); progress syncs again after signing in";
    Q_EMIT _nm.session_expired();
}

bool WebApi::sign_in_refused() const {
    // Without the empty test, a player with no id would match the empty `_expired_account` and
    // count as refused. Comparing with the current id also ends the refusal as soon as another
    // identity is stored.
    return !_expired_account.isEmpty() && _expired_account == _nm.user_id;
}

bool WebApi::take_expired_notice() {
    if (!sign_in_refused() || _expiry_noticed)
        return false;
    // Asking uses the notice up. `_note_reply` makes it available again when it records another
    // refusal.
    _expiry_noticed = true;
    return true;
}

HttpRequest WebApi::account_request(QByteArray method, QString path, int time_limit_ms,
                                    bool even_when_empty) const {
    HttpRequest r;
    r.method = std::move(method);
    r.path = std::move(path);
    r.time_limit_ms = time_limit_ms;
    if (!_nm.user_id.isEmpty() || even_when_empty)
        r.with_query(QStringLiteral("userId"), _nm.user_id);
    r.bearer_token = _nm.jwt_token;
    // Travels with the request so that `_note_reply` can tell whose sign-in a 401 refused, even if
    // the stored id has changed by then.
    r.account = _nm.user_id;
    return r;
}

void WebApi::set_fish_catalogue_hooks(std::function<void()> apply_rules,
                                      std::function<void()> fetch_list) {
    // Either function may be empty: the places that call the hooks test them first.
    _apply_fish_rules = std::move(apply_rules);
    _fetch_fish_list = std::move(fetch_list);
}

QString WebApi::clean_nickname(const QString& name) {
    QString s = name;
    qsizetype b = 0;
    qsizetype e = s.size();
    // Two indexes close in on the text: "  Ann " has size 6, ends with b = 2 and e = 5, and yields
    // "Ann". In a name of spaces alone b reaches e and the result is empty. Only the plain space
    // is trimmed, not tabs or other white space. Trimming comes before the cut so that leading
    // spaces do not use up the length limit.
    while (b < e && s[b] == QLatin1Char(' '))
        ++b;
    while (e > b && s[e - 1] == QLatin1Char(' '))
        --e;
    s = s.mid(b, e - b);
    return json::cut_text(s, NICKNAME_MAX_CHARS);
}

QString WebApi::player_id_for_user(const QString& user_id) {
    QString compact = user_id;
    // For example "12345678-9abc-def0" becomes "123456789abcdef0" and then "p_123456789a". An id
    // with fewer than ten characters left is used whole.
    compact.remove(QLatin1Char('-'));
    return QStringLiteral("p_") + compact.left(10);
}

void WebApi::_merge_stats(const QJsonObject& r) {
    // The server's figures are taken up to what a player can have reached; the local ones are
    // never lowered.
    const auto merged = [&r](qint64 local, QLatin1StringView key, qint64 lo) {
        // The server's figure is clamped first and then compared. With 500 held locally, a reply
        // of 700 gives 700, one of 300 leaves 500, and one of -5 becomes 0 and also leaves 500.
        // The local value is the fallback for a missing field, so that changes nothing.
        const qint64 server = std::clamp<qint64>(read_int(r, key, local), lo, MAX_STAT);
        return std::max(local, server);
    };
    _nm.matches_played = merged(_nm.matches_played, K_MATCHES, 0);
    _nm.player_xp = merged(_nm.player_xp, K_XP, 0);
    // The level is merged on its own, not worked out from the merged experience. Its range runs
    // from 1 to the level that the largest accepted experience gives.
    _nm.player_level =
        std::max(_nm.player_level, std::clamp<qint64>(read_int(r, K_LEVEL, _nm.player_level), 1,
                                                      level_for_xp(MAX_STAT)));
    _nm.total_fish_eaten = merged(_nm.total_fish_eaten, K_EATEN, 0);
    _nm.highest_score = merged(_nm.highest_score, K_HIGHEST, 0);
}

void WebApi::_take_account_texts(const QJsonObject& r) {
    // A nickname from the server is cleaned as a typed one is; one that cleans to nothing keeps
    // the name the player has.
    if (r.value(K_NICKNAME).isString()) {
        if (const QString name = clean_nickname(r.value(K_NICKNAME).toString()); !name.isEmpty())
            _nm.nickname = name;
    }
    // Unlike the nickname, an empty e-mail in the reply does replace the stored one; a field that
    // is missing or not a string leaves it alone.
    if (r.value(K_EMAIL).isString())
        _nm.user_email = json::cut_text(r.value(K_EMAIL).toString(), FieldLimits::EMAIL_CHARS);
}

void WebApi::_merge_sign_in(const QJsonObject& r) {
    // A reply without an account identifier must not wipe the identity the player already has.
    const QString user_id = read_string(r, K_USER_ID);
    if (!user_id.isEmpty()) {
        // The refusal must be cleared even for the same account: `_note_reply` ignores an account
        // already recorded here, so a later 401 would otherwise go unreported.
        _expired_account.clear();
        _expiry_noticed = false;
        // Token, user id and the player id derived from it change together, so a token from the
        // previous identity is not sent with the new id.
        _nm.jwt_token = read_string(r, K_TOKEN);
        _nm.user_id = user_id;
        _nm.player_id = player_id_for_user(user_id);
    }
    _take_account_texts(r);
    _merge_stats(r);

    QString fish = read_string(r, K_FISH, QString(DEFAULT_FISH));
    if (fish.isEmpty())
        fish = QString(DEFAULT_FISH);
    // The default fish is stored only when no fish is active. A reply that names no fish, or names
    // the default, therefore does not undo the player's present choice, while any other fish in
    // the reply replaces it.
    if (fish != DEFAULT_FISH || _nm.active_fish_id().isEmpty())
        _nm.set_active_fish_id(fish);
    // Called after the figures and the active fish are merged, so the rules work on the new
    // values, and before the save, so that the save follows their changes.
    if (_apply_fish_rules)
        _apply_fish_rules();

    _nm.save_session();
    // A link opened before the reply came signed in without the token; it proves the account now.
    if (!user_id.isEmpty() && _nm.is_connected_to_server())
        _nm.send_ws_auth();
    if (_fetch_fish_list)
        _fetch_fish_list();
    Q_EMIT _nm.player_stats_updated();
    // Comes after the new id and token are stored, because `account_request` copies both into each
    // report it builds.
    if (!user_id.isEmpty())
        _send_unsent_progress();
}

void WebApi::guest_login(const QString& custom_nick) {
    _nm.make_local_guest_identity(custom_nick);
    // The local identity is announced before the server is asked, so a guest can go on without
    // waiting for the network. If the request fails, that identity simply stays.
    Q_EMIT _nm.auth_completed(QVariantMap{{QStringLiteral("success"), true},
                                          {QStringLiteral("nickname"), _nm.nickname},
                                          {QStringLiteral("userId"), _nm.user_id}});
    const HttpRequest r = HttpRequest::post(QStringLiteral("/api/auth/guest-login"),
                                            QJsonObject{{QStringLiteral("nickname"), _nm.nickname}},
                                            GUEST_LOGIN_LIMIT_MS);
    _http.send(r, this, [this, generation = _generation](const HttpReply& reply) {
        if (generation != _generation)
            return;
        if (const auto o = reply.object())
            _merge_sign_in(*o);
    });
}

void WebApi::login_with_firebase_google(const QString& id_token, const QString& preferred_nick,
                                        QObject* context, ResultCallback callback) {
    const HttpRequest r =
        HttpRequest::post(QStringLiteral("/api/auth/firebase-login"),
                          QJsonObject{{QStringLiteral("idToken"), id_token},
                                      {QStringLiteral("preferredNickname"), preferred_nick}},
                          FIREBASE_LOGIN_LIMIT_MS);
    auto done = guarded(context, std::move(callback));
    _http.send(r, this, [this, done, generation = _generation](const HttpReply& reply) {
        const auto o = reply.object();
        // After a logout nothing from the reply is merged, but the caller still hears a failure,
        // so a waiting screen is not left without an answer.
        if (generation != _generation) {
            done(false,
                 QVariantMap{{QStringLiteral("message"), QStringLiteral("Google sign-in failed")}});
            return;
        }
        if (o && json::read_bool(*o, K_SUCCESS)) {
            // Set before the merge because `_merge_sign_in` saves the session; set afterwards, the
            // provider would miss that save.
            _nm.auth_provider = QStringLiteral("google");
            _merge_sign_in(*o);
            const QVariantMap result = o->toVariantMap();
            Q_EMIT _nm.auth_completed(result);
            done(true, result);
            return;
        }
        QString message;
        // The body is parsed directly here, so an error text is found even where `object()` gave
        // nothing. The server's own message comes first; without one, status 0 is reported as no
        // answer and any other status as a failed sign-in.
        if (const auto body = json::parse_object(reply.body))
            message = read_string(*body, K_MESSAGE);
        if (message.isEmpty())
            message = reply.status == 0 ? QStringLiteral("Server unreachable (timeout)")
                                        : QStringLiteral("Google sign-in failed");
        done(false, QVariantMap{{QStringLiteral("message"), message}});
    });
}

void WebApi::set_nickname(const QString& new_nickname, QObject* context, OkCallback callback) {
    const QString name = clean_nickname(new_nickname);
    // The new name is stored, saved and signalled before the server is asked. A failed request
    // does not roll it back; the callback only tells whether the server took it.
    _nm.nickname = name;
    _nm.save_session();
    if (_nm.is_connected_to_server())
        _nm.send_ws_auth();
    Q_EMIT _nm.player_stats_updated();

    auto done = guarded(context, std::move(callback));
    // With no account there is nothing to send, so the callback runs with true before this
    // function returns. Callers must be ready for it to run inside the call as well as later.
    if (_nm.user_id.isEmpty()) {
        done(true);
        return;
    }
    HttpRequest r =
        account_request("POST", QStringLiteral("/api/auth/set-nickname"), ACCOUNT_LIMIT_MS);
    r.body = QJsonObject{{QStringLiteral("nickname"), name}};
    _http.send(r, this, [done](const HttpReply& reply) { done(reply.status == 200); });
}

void WebApi::fetch_user_profile(QObject* context, ResultCallback callback) {
    auto done = guarded(context, std::move(callback));
    // Here too the callback can run before the function returns, this time reporting failure.
    if (_nm.user_id.isEmpty()) {
        done(false, QVariantMap{});
        return;
    }
    const HttpRequest r =
        account_request("GET", QStringLiteral("/api/auth/profile"), ACCOUNT_LIMIT_MS);
    _http.send(r, this, [this, done, generation = _generation](const HttpReply& reply) {
        const auto o = reply.object();
        if (!o || generation != _generation) {
            done(false, QVariantMap{});
            return;
        }
        _take_account_texts(*o);
        if (o->value(K_PROVIDER).isString())
            _nm.auth_provider =
                json::cut_text(o->value(K_PROVIDER).toString(), FieldLimits::PROVIDER_CHARS);
        _merge_stats(*o);
        _nm.save_session();
        Q_EMIT _nm.player_stats_updated();
        done(true, o->toVariantMap());
    });
}

void WebApi::fetch_online_count(QObject* context, OkCallback callback) {
    auto done = guarded(context, std::move(callback));
    _http.send(HttpRequest::get(QStringLiteral("/api/rooms/online-count"), ACCOUNT_LIMIT_MS), this,
               [this, done](const HttpReply& reply) {
                   const auto o = reply.object();
                   if (!o) {
                       done(false);
                       return;
                   }
                   // A missing count reads as 1, and zero or a negative number is raised to 1. A
                   // reply that gives no object leaves the last count in place and emits no
                   // signal.
                   _nm.online_players_count =
                       std::clamp<qint64>(read_int(*o, QLatin1StringView("onlinePlayers"), 1), 1,
                                          FieldLimits::MAX_ONLINE);
                   Q_EMIT _nm.online_count_updated(_nm.online_players_count);
                   done(true);
               });
}

void WebApi::fetch_rooms(QObject* context, RoomsCallback callback) {
    auto done = guarded(context, std::move(callback));
    _http.send(HttpRequest::get(QStringLiteral("/api/rooms"), ROOMS_LIMIT_MS), this,
               [this, done](const HttpReply& reply) {
                   // The callback has no success flag: a failed request is passed on as an empty
                   // list, so the caller cannot tell it from a server without rooms.
                   std::optional<QVariantList> rooms;
                   if (reply.status == 200) {
                       rooms = RoomInfo::list_from_json(reply.body);
                   }
                   done(_nm.with_created_codes(rooms.value_or(QVariantList{})));
               });
}

void WebApi::create_room(const QString& room_name, qint64 max_players, qint64 bot_count,
                         const QString& invite_code, QObject* context, ResultCallback callback) {
    // `requireInviteCode` follows from the code itself: an empty code sends false, any other sends
    // true.
    const QJsonObject body{{QStringLiteral("roomName"), room_name},
                           {QStringLiteral("maxPlayers"), max_players},
                           {QStringLiteral("botCount"), bot_count},
                           {QStringLiteral("requireInviteCode"), !invite_code.isEmpty()},
                           {QStringLiteral("inviteCode"), invite_code}};
    auto done = guarded(context, std::move(callback));
    // The server opens rooms only for a signed-in player.
    HttpRequest r =
        HttpRequest::post(QStringLiteral("/api/rooms/create"), body, CREATE_ROOM_LIMIT_MS);
    // The player is named by the token alone, since this request does not come from
    // `account_request` and has no "userId" in its query. The account is set by hand so that a 401
    // here is still noticed.
    r.bearer_token = _nm.jwt_token;
    r.account = _nm.user_id;
    _http.send(
        r, this, [this, done, invite_code, generation = _generation](const HttpReply& reply) {
            const auto o = reply.object();
            // After a logout the room was asked for by someone else: no link, no join.
            if (!o || generation != _generation) {
                done(false, QVariantMap{});
                return;
            }
            // Cut once, before use, so the join and the key in `created_room_codes` have the same
            // id.
            const QString room_id =
                json::cut_text(read_string(*o, QLatin1StringView("roomId")), FieldLimits::ID_CHARS);
            if (!room_id.isEmpty()) {
                _nm.join_room(room_id, invite_code);
                _nm.created_invite_code = invite_code;
                if (!invite_code.isEmpty())
                    _nm.created_room_codes.insert(room_id, invite_code);
            }
            done(true, o->toVariantMap());
        });
}

void WebApi::fetch_notifications_http(QObject* context, ListCallback callback, qint64 limit) {
    HttpRequest r = HttpRequest::get(QStringLiteral("/api/notifications"), NOTIFICATIONS_LIMIT_MS);
    r.with_query(QStringLiteral("limit"), QString::number(limit));
    auto done = guarded(context, std::move(callback));
    _http.send(r, this, [done, limit](const HttpReply& reply) {
        // Stays unset unless the status is 200, which keeps a failed request (false) apart from a
        // player who has no notifications (true with an empty list).
        std::optional<QVariantList> items;
        if (reply.status == 200)
            items = NotificationInfo::list_from_json(reply.body, limit);
        if (items)
            done(true, *items);
        else
            done(false, QVariantList{});
    });
}

void WebApi::register_fcm_token_http(const QString& token) {
    if (token.isEmpty())
        return;
    // Before any account is known the token is registered under the player id instead of the user
    // id.
    HttpRequest r = HttpRequest::post(
        QStringLiteral("/api/notifications/register-token"),
        QJsonObject{{QStringLiteral("userId"), _nm.user_id.isEmpty() ? _nm.player_id : _nm.user_id},
                    {QStringLiteral("token"), token}},
        NOTIFICATIONS_LIMIT_MS);
    r.bearer_token = _nm.jwt_token;
    _http.send(r, this, [](const HttpReply& reply) {
        qInfo().noquote() << QStringLiteral(
                                 "[NetworkManager] FCM token registered on server, HTTP ") +
                                 QString::number(reply.status);
    });
}

void WebApi::logout() {
    // Replies still under way captured the old number, say 3, and now meet 4, so their lambdas
    // drop them. `_push_token` is not cleared: it belongs to the device, and `after_session_save`
    // registers it again for the next identity.
    ++_generation;
    _expired_account.clear();
    _expiry_noticed = false;
    // What the server refused belongs to the player who logged out.
    _unsent_progress.clear();
    _nm.clear_session();
    _nm.disconnect_websocket();
    // The plugin may be absent or lack this method; the rest of the logout does not depend on it.
    if (NativePlugin* plugin = plugins().get_singleton();
        plugin && plugin->has_method(QString(NativePlugin::SIGN_OUT)))
        plugin->signOut();
    Q_EMIT _nm.screen_change_requested(QString(AUTH_SCREEN));
}

void WebApi::report_progress_to_server(qint64 score_gained, qint64 kills_gained, qint64 best_score,
                                       bool match_completed) {
    // Without an account the report is dropped, not kept for a later sign-in.
    if (_nm.user_id.isEmpty())
        return;
    _send_progress({score_gained, kills_gained, best_score, match_completed});
}

void WebApi::_send_progress(const ProgressReport& report) {
    HttpRequest r = account_request("POST", QStringLiteral("/api/auth/progress"), ACCOUNT_LIMIT_MS);
    r.body = QJsonObject{{QStringLiteral("scoreGained"), report.score_gained},
                         {QStringLiteral("killsGained"), report.kills_gained},
                         {QStringLiteral("bestMatchScore"), report.best_score},
                         {QStringLiteral("matchCompleted"), report.match_completed}};
    _http.send(r, this, [this, report, generation = _generation](const HttpReply& reply) {
        // Tested before the 401 branch, so a report of the player who logged out cannot get back
        // into the list that `logout` emptied.
        if (generation != _generation)
            return;
        // A refused sign-in means the server never counted it: it waits for the next sign-in.
        // Other failures may have been counted, so sending again could count them twice.
        if (reply.status == 401) {
            _keep_unsent(report);
            return;
        }
        const auto o = reply.object();
        if (!o)
            return;
        _merge_stats(*o);
        _nm.save_session();
        if (_fetch_fish_list)
            _fetch_fish_list();
    });
}

void WebApi::_keep_unsent(const ProgressReport& report) {
    if (qsizetype(_unsent_progress.size()) >= MAX_UNSENT_PROGRESS) {
        // Beyond the cap the newest report folds into the last one kept: the gains stay, only
        // the count of finished matches may come out lower. Each gain is clamped per report,
        // so the sums stay far from overflowing.
        ProgressReport& last = _unsent_progress.back();
        // Gains add up while the best score is a peak and keeps the larger value. With 64 reports
        // held, a further one of 100 points and 2 kills turns a last entry of 40 points and 1 kill
        // into 140 and 3.
        last.score_gained += report.score_gained;
        last.kills_gained += report.kills_gained;
        last.best_score = std::max(last.best_score, report.best_score);
        last.match_completed = last.match_completed || report.match_completed;
        return;
    }
    _unsent_progress.push_back(report);
}

void WebApi::_send_unsent_progress() {
    std::vector<ProgressReport> reports;
    // The list is emptied before anything is sent. A report refused again is then appended to a
    // fresh list, not to the one this loop is walking through.
    reports.swap(_unsent_progress);
    for (const ProgressReport& report : reports)
        _send_progress(report);
}

void WebApi::setup_push_notifications(bool on_android) {
    if (!on_android)
        return;
    if (request_permission)
        request_permission(QStringLiteral("android.permission.POST_NOTIFICATIONS"));
    NativePlugin* plugin = plugins().get_singleton();
    if (!plugin)
        return;
    // Both signals are connected before the token is requested, so one delivered at once is not
    // missed. The unique connection keeps a repeated set-up from handling each signal twice; Qt
    // supports it for member functions but not for lambdas.
    connect(plugin, &NativePlugin::fcm_token_received, this, &WebApi::_on_fcm_token,
            Qt::UniqueConnection);
    connect(plugin, &NativePlugin::notification_action_triggered, this,
            &WebApi::_on_plugin_notification_action, Qt::UniqueConnection);
    if (plugin->has_method(QString(NativePlugin::REQUEST_FCM_TOKEN)))
        plugin->requestFcmToken();
}

void WebApi::after_session_save() {
    // The user id may have changed with this save, so a known token is registered again under the
    // current one.
    if (!_push_token.isEmpty()) {
        register_fcm_token_http(_push_token);
        return;
    }
    // The token does not come back from this call; it arrives through `_on_fcm_token`, once
    // `setup_push_notifications` has made the connection.
    if (NativePlugin* plugin = plugins().get_singleton();
        plugin && plugin->has_method(QString(NativePlugin::REQUEST_FCM_TOKEN)))
        plugin->requestFcmToken();
}

void WebApi::_on_fcm_token(const QString& token) {
    if (token.isEmpty())
        return;
    // Remembered before it is sent, so even if this registration fails, the next session save
    // repeats it.
    _push_token = token;
    register_fcm_token_http(token);
}

void WebApi::_on_plugin_notification_action(const QString& action, const QString& room_id) {
    Q_EMIT _nm.notification_action_triggered(action, room_id);
}

} // namespace gw
