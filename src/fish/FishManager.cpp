/*
 * Holds the fish list and the active fish id, and keeps both in line with the unlock rules. A list
 * comes from the built-in catalogue, a fetch or a watch-ad reply; it is bounded and snapshotted,
 * then the rules run over it with the local unlocks and the player's level. A rewarded ad leads to
 * a server request, and a reply without a JSON object makes the ad count locally instead. Requests
 * that change state remember the account generation they began under, and their replies are
 * ignored once it differs. Signals about the list go out after the state they describe is set.
 */
#include "fish/FishManager.h"

#include "ads/AdManager.h"
#include "core/Clock.h"
#include "core/JsonRead.h"
#include "fish/FishCatalogue.h"
#include "fish/FishEntries.h"
#include "localization/LocalizationManager.h"
#include "network/HttpClient.h"
#include "network/NetworkManager.h"

#include <QDebug>
#include <algorithm>

namespace gw {
namespace {

constexpr QLatin1StringView K_ID{"fishId"};
constexpr QLatin1StringView K_NAME{"name"};
constexpr QLatin1StringView K_LEVEL{"unlockLevel"};
constexpr QLatin1StringView K_REQUIRED{"requiredAds"};
constexpr QLatin1StringView K_ADS{"adsWatched"};
constexpr QLatin1StringView K_UNLOCKED{"isUnlocked"};
constexpr QLatin1StringView K_ACTIVE{"isActiveSelection"};
constexpr QLatin1StringView K_ALL_FISH{"allFish"};
constexpr QLatin1StringView K_FISH{"fish"};

// Used when an entry has no requiredAds, since bounding an entry clamps a number that is there but
// does not add a missing one.
constexpr qint64 DEFAULT_REQUIRED_ADS = 8;
// The unlock level of a fish the server's list does not hold: never reached.
constexpr qint64 UNKNOWN_FISH_LEVEL = 999;

QString default_fish() {
    return QString::fromLatin1(FishRules::DEFAULT_FISH);
}

// Linear search that returns -1 when nothing matches. Bounded lists hold each id once and no empty
// id, so a match is unique and an empty fid finds nothing.
qsizetype index_of(const QJsonArray& list, const QString& fid) {
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (json::read_string(list.at(i).toObject(), K_ID) == fid) {
            return i;
        }
    }
    return -1;
}

} // namespace

// A null context pointer can mean that none was given or that the object has since been destroyed.
// has_context tells the two apart: the first still gets its answer, the second does not.
void FishManager::Answer::operator()(bool success, const QString& message) const {
    if (callback && (!has_context || context)) {
        callback(success, message);
    }
}

FishManager::Answer FishManager::_answer(QObject* context, ResultCallback callback) {
    return Answer{context, context != nullptr, std::move(callback)};
}

FishManager::FishManager(NetworkManager& network, AdManager& ads, const LocalizationManager& lang,
                         Clock& clock, QObject* parent)
    : QObject(parent)
    , _network(network)
    , _ads(ads)
    , _lang(lang)
    , _clock(clock) {
    // The session was loaded before the catalogue existed and holds the loaded choice.
    const QString loaded = _network.active_fish_id();
    // An empty id from the session leaves the default fish in place.
    if (!loaded.isEmpty()) {
        _active_fish_id = loaded;
    }
    // The first pair lets the network service read and set the active id held here. A change made
    // through it emits active_fish_id_changed but not active_fish_changed.
    _network.set_active_fish_hooks([this] { return _active_fish_id; },
                                   [this](const QString& id) { _set_active(id); });
    _network.set_fish_catalogue_hooks([this] { _enforce_local_rules_and_expiry(); },
                                      [this] { fetch_fish_list(); });

    // The saved unlocks and the list must both be in place before the rules run, because the rules
    // take both to decide whether the session's fish may stay active.
    _local = FishMarketFile::load();
    _set_list(FishCatalogue::builtin());
    _enforce_local_rules_and_expiry();
}

// The hooks capture this object, so they are cleared before it goes. The network service must
// outlive the manager, as it is still called here.
FishManager::~FishManager() {
    _network.set_active_fish_hooks({}, {});
    _network.set_fish_catalogue_hooks({}, {});
}

// Stores the id before emitting, so a listener that reads the property gets the new value. Setting
// the same id again emits nothing.
void FishManager::_set_active(const QString& fish_id) {
    if (_active_fish_id == fish_id) {
        return;
    }
    _active_fish_id = fish_id;
    Q_EMIT active_fish_id_changed();
}

// Callers take this number when an action starts and compare it when the answer comes; a
// difference means the account has logged out in between.
quint64 FishManager::_generation() const {
    return _network.web_api().generation();
}

double FishManager::_now() const {
    return static_cast<double>(_clock.unix_seconds());
}

// The snapshot is taken from the bounded list, not the raw input, so it describes the entries that
// were kept. Assigning the list without it would leave the rules working with the previous
// source's state.
void FishManager::_set_list(const QJsonArray& list) {
    _fish_list = FishEntries::bounded(list);
    _source_week = FishRules::snapshot(_fish_list);
}

void FishManager::_save_market() {
    FishMarketFile::save(_local);
}

QString FishManager::_localized_name(const QString& fish_id, const QString& fallback) const {
    return _lang.fish_name(fish_id, fallback);
}

// Both steps use one reading of the clock, so an unlock cannot count as live in one and expired in
// the other. The file is rewritten only when expire returns true. The id that apply returns goes
// through _set_active, which makes a fallback silent except for the property's own signal.
void FishManager::_enforce_local_rules_and_expiry() {
    const double now = _now();
    if (FishRules::expire(_local, now)) {
        _save_market();
    }
    _set_active(FishRules::apply(_fish_list, _source_week, _local, _network.player_level, now,
                                 _active_fish_id));
}

QJsonObject FishManager::get_fish_by_id(const QString& fid) const {
    const qsizetype i = index_of(_fish_list, fid);
    return i < 0 ? QJsonObject() : _fish_list.at(i).toObject();
}

QJsonObject FishManager::get_active_fish_data() const {
    return get_fish_by_id(_active_fish_id);
}

// Fetching ----------------------------------------------------------------------------------

void FishManager::fetch_fish_list() {
    if (_is_loading) {
        return;
    }
    _is_loading = true;
    Q_EMIT loading_changed();

    // The account's requests carry its token: the server answers an account only to its owner.
    const HttpRequest request = _network.web_api().account_request(
        "GET", QStringLiteral("/api/fish"), WebApi::FISH_LIMIT_MS);
    // The generation is captured when the request is sent. The loading flag is cleared before the
    // generation check, so a reply for a former account still ends the loading state and allows
    // the next fetch.
    _network.http().send(request, this, [this, generation = _generation()](const HttpReply& reply) {
        _is_loading = false;
        Q_EMIT loading_changed();
        // A list for the account that logged out must not set the next player's fish.
        if (generation != _generation()) {
            return;
        }
        const std::optional<QJsonArray> list = reply.array();
        // Without an array in the reply the present list stays, but the rules still run and
        // fish_list_updated is still sent. Adopting the server's choice comes after the list is
        // replaced, as it reads the new entries' active flags.
        if (list) {
            _set_list(*list);
            _adopt_server_active_fish();
        }
        _enforce_local_rules_and_expiry();
        if (list) {
            // Announced after the rules, so listeners never see a choice the rules undo.
            Q_EMIT active_fish_changed(_active_fish_id);
        }
        Q_EMIT fish_list_updated();
        if (list) {
            qInfo().noquote() << QStringLiteral("[FishManager] Fish list updated from server. "
                                                "Count: %1")
                                     .arg(_fish_list.size());
        }
    });
}

// Settles the server's choice against the local one. A server choice other than the default fish
// wins; a default gives way to a local fish that has a live one-week unlock or whose level the
// player has reached. For example, with tiger_shark active locally at unlock level 18 and the
// server naming the clownfish, a level 20 player keeps the shark, while a level 12 player without
// a live unlock gets the clownfish.
void FishManager::_adopt_server_active_fish() {
    QString server_choice = default_fish();
    for (const QJsonValue& v : std::as_const(_fish_list)) {
        const QJsonObject e = v.toObject();
        if (json::read_bool(e, K_ACTIVE)) {
            // The first flagged entry decides, and a list with no flag counts as a choice of the
            // default fish.
            server_choice = json::read_string(e, K_ID);
            break;
        }
    }
    const QString local = _active_fish_id;
    bool keep_local = false;
    if (local != default_fish()) {
        const qsizetype i = index_of(_fish_list, local);
        // An entry without an unlock level counts as level 1, as the rules read it.
        const qint64 level =
            i < 0 ? UNKNOWN_FISH_LEVEL : json::read_int(_fish_list.at(i).toObject(), K_LEVEL, 1);
        keep_local =
            FishRules::has_live_unlock(_local, local, _now()) || _network.player_level >= level;
    }
    if (server_choice != default_fish()) {
        _set_active(server_choice);
    } else {
        _set_active(keep_local ? local : default_fish());
    }
}

// Watching an ad ----------------------------------------------------------------------------

void FishManager::unlock_fish_with_ad(const QString& target_fish_id, QObject* context,
                                      ResultCallback callback) {
    const QJsonObject entry = get_fish_by_id(target_fish_id);
    const qint64 watched = json::read_int(entry, K_ADS, 0);
    const qint64 required = json::read_int(entry, K_REQUIRED, DEFAULT_REQUIRED_ADS);
    // The title counts the ad about to be shown: with 2 of 7 watched it is given 3 and 7.
    const QString title = _lang.t(QStringLiteral("ad_modal_ctx"), {watched + 1, required});

    // Wrapped before the ad starts, so the context is tracked while the ad plays and while the
    // request runs.
    const Answer answer = _answer(context, std::move(callback));
    // The ad is answered to the catalogue itself: a watched ad counts even when the screen
    // that asked has gone.
    _ads.show_rewarded_ad(
        this,
        [this, target_fish_id, answer, generation = _generation()](bool granted) {
            if (!granted) {
                answer(false, _lang.t(QStringLiteral("ad_dismissed")));
                return;
            }
            _post_watch_ad(target_fish_id, answer, generation);
        },
        title);
}

// The generation comes from the moment the ad was started, not from here, so a logout during the
// ad is noticed before anything is sent, and one during the request when the reply arrives.
void FishManager::_post_watch_ad(const QString& target, const Answer& answer, quint64 generation) {
    // The ad was watched by the account that logged out: it unlocks nothing for the next.
    if (generation != _generation()) {
        answer(false, QString());
        return;
    }
    HttpRequest request = _network.web_api().account_request(
        "POST", QStringLiteral("/api/fish/watch-ad"), WebApi::FISH_LIMIT_MS, true);
    request.body = QJsonObject{{QString(K_ID), target}};
    _network.http().send(request, this, [this, target, answer, generation](const HttpReply& reply) {
        // The ad was watched by the account that logged out: it unlocks nothing for the next.
        if (generation != _generation()) {
            answer(false, QString());
            return;
        }
        if (const std::optional<QJsonObject> body = reply.object()) {
            _on_watch_ad_reply(target, *body, answer);
        } else {
            _count_ad_offline(target, answer);
        }
    });
}

// Clears the progress so that the next unlock counts from zero, and sets the expiry to a week from
// now, replacing an earlier expiry instead of adding to it. Saving is left to the caller.
void FishManager::_unlock_for_a_week(const QString& target) {
    _local.ad_progress.insert(target, 0);
    _local.temp_unlocks.insert(target, _now() + static_cast<double>(WEEK_SECONDS));
}

// Takes the full list first, if the reply has one, then records the target's result in the local
// unlocks. That record must be made before the rules run below, since they work from it.
void FishManager::_on_watch_ad_reply(const QString& target, const QJsonObject& reply,
                                     const Answer& answer) {
    const QJsonValue all = reply.value(K_ALL_FISH);
    if (all.isArray()) {
        _set_list(all.toArray());
    }
    QString message;
    const QJsonValue fish_value = reply.value(K_FISH);
    if (fish_value.isObject()) {
        const QJsonObject fish = FishEntries::bounded_entry(fish_value.toObject());
        if (json::read_bool(fish, K_UNLOCKED)) {
            _unlock_for_a_week(target);
            _save_market();
            _set_active(target);
            Q_EMIT active_fish_changed(_active_fish_id);
            message = _lang.t(QStringLiteral("msg_unlocked_week"), {_localized_name(target, {})});
        } else {
            const qint64 w = json::read_int(fish, K_ADS, 0);
            // At least one ad is required even if the entry says 0. Without requiredAds, the
            // watched count is only bounded by 99, so it can pass the default: 10 watched against
            // 8 gives -2, shown as 0 remaining.
            const qint64 r =
                std::max<qint64>(1, json::read_int(fish, K_REQUIRED, DEFAULT_REQUIRED_ADS));
            _local.ad_progress.insert(target, w);
            _save_market();
            message =
                _lang.t(QStringLiteral("msg_ad_progress"), {w, r, std::max<qint64>(0, r - w)});
        }
    }
    _enforce_local_rules_and_expiry();
    Q_EMIT fish_list_updated();
    answer(true, message);
}

// Counts the ad on this device. The entry's own adsWatched is the base, and the saved progress is
// used only when the entry has none. With 7 required, a base of 5 becomes 6 and leaves 1 to go,
// while a base of 6 reaches 7 and unlocks the fish.
void FishManager::_count_ad_offline(const QString& target, const Answer& answer) {
    QString message;
    const qsizetype i = index_of(_fish_list, target);
    if (i >= 0) {
        QJsonObject entry = _fish_list.at(i).toObject();
        const qint64 required =
            std::max<qint64>(1, json::read_int(entry, K_REQUIRED, DEFAULT_REQUIRED_ADS));
        const qint64 watched =
            json::read_int(entry, K_ADS, _local.ad_progress.value(target, 0)) + 1;
        if (watched >= required) {
            _unlock_for_a_week(target);
            _set_active(target);
            Q_EMIT active_fish_changed(_active_fish_id);
            message = _lang.t(QStringLiteral("msg_unlocked_week"),
                              {_localized_name(target, json::read_string(entry, K_NAME))});
        } else {
            _local.ad_progress.insert(target, watched);
            entry.insert(K_ADS, watched);
            // The entry was a copy, so the new count reaches the list only by storing it back. The
            // next offline ad reads it from there.
            _fish_list[i] = entry;
            message =
                _lang.t(QStringLiteral("msg_ad_progress"), {watched, required, required - watched});
        }
    }
    _save_market();
    _enforce_local_rules_and_expiry();
    Q_EMIT fish_list_updated();
    answer(true, message);
}

// Selecting ---------------------------------------------------------------------------------

void FishManager::_mark_active_entry() {
    for (qsizetype k = 0; k < _fish_list.size(); ++k) {
        QJsonObject e = _fish_list.at(k).toObject();
        e.insert(K_ACTIVE, json::read_string(e, K_ID) == _active_fish_id);
        _fish_list[k] = e;
    }
}

void FishManager::_mark_fish_active() {
    _mark_active_entry();
    Q_EMIT fish_list_updated();
    Q_EMIT active_fish_changed(_active_fish_id);
}

void FishManager::set_active_fish(const QString& fish_id) {
    _set_active(fish_id);
    _mark_fish_active();
}

void FishManager::select_fish(const QString& target_fish_id, QObject* context,
                              ResultCallback callback) {
    const Answer answer = _answer(context, std::move(callback));
    // Run first so that a one-week unlock which has just expired is no longer read as unlocked in
    // the check below.
    _enforce_local_rules_and_expiry();

    const qsizetype i = index_of(_fish_list, target_fish_id);
    if (i >= 0 && !json::read_bool(_fish_list.at(i).toObject(), K_UNLOCKED)) {
        answer(false, _lang.t(QStringLiteral("msg_fish_locked")));
        return;
    }

    // The id must be set before the session is saved and the realtime sign-in is sent, as both
    // carry the active fish that the network service gets from here.
    _set_active(target_fish_id);
    _mark_active_entry();
    Q_EMIT fish_list_updated();
    _network.save_session();
    if (_network.is_connected_to_server()) {
        _network.send_ws_auth();
    }
    Q_EMIT active_fish_changed(_active_fish_id);
    answer(true, _lang.t(QStringLiteral("msg_fish_selected")));

    // The caller has already had its answer, and this reply is ignored: the choice holds locally
    // whatever the server says, until a later fetch compares the two. Without a user id nothing is
    // sent.
    if (!_network.user_id.isEmpty()) {
        HttpRequest request = _network.web_api().account_request(
            "POST", QStringLiteral("/api/fish/select"), WebApi::FISH_LIMIT_MS);
        request.body = QJsonObject{{QString(K_ID), target_fish_id}};
        _network.http().send(request, this, [](const HttpReply&) {});
    }
}

} // namespace gw
