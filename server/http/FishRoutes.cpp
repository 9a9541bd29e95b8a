/*
 * Serves the fish list and the two actions that change a player's fish: counting a watched ad and
 * choosing the active one. The list is answered directly from the account store, while both
 * actions are handed to _write as lambdas that get the stores to work on. Each action first passes
 * through the same reading step, which either yields a ready refusal or a filled FishCall. Unlock
 * rules and JSON entries come from FishCatalogue, and the clock is read once per request so that
 * one reply uses one moment throughout.
 */
#include "server/db/AccountStore.h"
#include "server/db/DatabaseWriter.h"
#include "server/http/FishCatalogue.h"
#include "server/http/HttpApi.h"
#include "server/http/HttpReplies.h"

#include "core/JsonRead.h"

#include <QHttpServer>

namespace gw {

using http::ApiCall;

QHttpServerResponse HttpApi::_fish_list(const QHttpServerRequest& request) {
    const qint64 now = _clock.unix_seconds();
    const ApiCall call = ApiCall::of(request);
    const QString user_id = call.query_value(QStringLiteral("userId"));
    // Answered before the ownership check, as nothing here belongs to an account. At level 1 with
    // no progress only the clownfish is open, since the other fish start at level 5.
    if (user_id.isEmpty()) {
        // Without an account: the catalogue as a new player sees it.
        return QHttpServerResponse(FishCatalogue::entries(1, {}, QStringLiteral("clownfish"), now));
    }
    // Ownership comes before the lookup, so a refused caller gets that refusal and not the answer
    // about an unknown account.
    if (auto refusal = http::refuse_unless_owner(call, _accounts, user_id)) {
        return std::move(*refusal);
    }
    const auto account = _accounts.find(user_id);
    if (!account) {
        return http::error(http::Status::NotFound, QStringLiteral("Unknown account."));
    }
    return QHttpServerResponse(FishCatalogue::entries(
        account->level(), _accounts.fish_progress(user_id), account->active_fish_id, now));
}

namespace {

// What watch-ad and select both need: the caller owns the account, the body names a known fish.
struct FishCall {
    QString user_id;
    // Points into the catalogue's static table, so it is not owned and needs no release.
    const FishDefinition* fish = nullptr;
    // Filled last, so it holds a value only when the whole read succeeded.
    std::optional<AccountRecord> account;
};

// Answers the reply to send when the call is refused, or nullopt when every field of the call is
// filled. After a refusal the call may be half filled and must not be used.
std::optional<QHttpServerResponse> read_fish_call(const ApiCall& request,
                                                  const AccountStore& accounts, FishCall& call) {
    call.user_id = request.query_value(QStringLiteral("userId"));
    if (auto refusal = http::refuse_unless_owner(request, accounts, call.user_id)) {
        return refusal;
    }
    const auto body = request.body_object();
    // A body that cannot be read leaves the fish null and so gets the same 404 as an unknown id.
    call.fish =
        body ? FishCatalogue::find(json::read_string(*body, QLatin1StringView("fishId"))) : nullptr;
    if (call.fish == nullptr) {
        return http::error(http::Status::NotFound, QStringLiteral("Unknown fish."));
    }
    call.account = accounts.find(call.user_id);
    if (!call.account) {
        return http::error(http::Status::NotFound, QStringLiteral("Unknown account."));
    }
    return std::nullopt;
}

// The two writes run on the writer's thread with its stores.

QHttpServerResponse watch_ad(AccountStore& accounts, const ApiCall& request, qint64 now) {
    FishCall call;
    if (auto refusal = read_fish_call(request, accounts, call)) {
        return std::move(*refusal);
    }
    const QString& user_id = call.user_id;
    const FishDefinition* fish = call.fish;
    auto& account = call.account;
    const QString fish_id = QString::fromLatin1(fish->fish_id);
    // A local copy that is updated after the write below, so the reply shows the new state without
    // reading the store again.
    QHash<QString, FishProgress> progress = accounts.fish_progress(user_id);
    FishProgress p = progress.value(fish_id);
    const qint64 level = account->level();
    // Ads count only toward a fish that is not available yet.
    if (!FishCatalogue::is_unlocked(*fish, level, p, now)) {
        // The store gets the number of ads this fish needs and the length of the unlock, for
        // tiger_shark 8 ads and 604800 seconds, and answers the updated progress.
        const auto counted = accounts.count_ad(user_id, fish_id, fish->required_ads, now,
                                               FishCatalogue::WEEK_SECONDS);
        if (!counted) {
            return http::error(http::Status::InternalServerError,
                               QStringLiteral("The ad could not be counted."));
        }
        // Must precede the expiry test below, which would otherwise look at the progress from
        // before this ad.
        p = *counted;
        // The ad that unlocks the fish makes it the active one.
        if (p.unlock_expires_at > now && accounts.set_active_fish(user_id, fish_id)) {
            // Changed only once the store has saved it. If that save fails, the ad still counts
            // and the reply keeps showing the earlier active fish.
            account->active_fish_id = fish_id;
        }
        // Without this the full list in the reply would still show the old ad count, while the
        // single entry showed the new one.
        progress.insert(fish_id, p);
    }
    // The saved choice may be a fish whose week has run out; the reply then names the clownfish,
    // but the stored choice is left alone.
    const QString active =
        FishCatalogue::valid_active(account->active_fish_id, level, progress, now);
    return QHttpServerResponse(QJsonObject{
        {QStringLiteral("success"), true},
        {QStringLiteral("fish"), FishCatalogue::entry(*fish, level, p, active, now)},
        {QStringLiteral("allFish"), FishCatalogue::entries(level, progress, active, now)},
    });
}

// Saves the choice only for a fish that is open at this moment, by level or by a live week.
// Choosing the fish that is already active goes through the same save and succeeds.
QHttpServerResponse select_fish(AccountStore& accounts, const ApiCall& request, qint64 now) {
    FishCall call;
    if (auto refusal = read_fish_call(request, accounts, call)) {
        return std::move(*refusal);
    }
    const QString& user_id = call.user_id;
    const FishDefinition* fish = call.fish;
    const auto& account = call.account;
    const QString fish_id = QString::fromLatin1(fish->fish_id);
    // Progress is read from the store given to this write, so an unlock saved by an earlier write
    // is seen.
    if (!FishCatalogue::is_unlocked(*fish, account->level(),
                                    accounts.fish_progress(user_id).value(fish_id), now)) {
        return http::error(http::Status::Forbidden, QStringLiteral("This fish is locked."));
    }
    if (!accounts.set_active_fish(user_id, fish_id)) {
        return http::error(http::Status::InternalServerError,
                           QStringLiteral("The choice could not be saved."));
    }
    return QHttpServerResponse(
        QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("activeFishId"), fish_id}});
}

} // namespace

void HttpApi::_register_fish_routes(QHttpServer& http) {
    using Method = QHttpServerRequest::Method;
    http.route(QStringLiteral("/api/fish"), Method::Get,
               [this](const QHttpServerRequest& r) { return _fish_list(r); });
    http.route(QStringLiteral("/api/fish/watch-ad"), Method::Post,
               [this](const QHttpServerRequest& r) {
                   // The call and the time are captured by value, because the lambda runs on the
                   // writer's thread and must not lean on the request reference. Time spent
                   // waiting there does not count against an unlock.
                   return _write(
                       [call = ApiCall::of(r), now = _clock.unix_seconds()](
                           AccountStore& a, NotificationStore&) { return watch_ad(a, call, now); });
               });
    http.route(QStringLiteral("/api/fish/select"), Method::Post,
               [this](const QHttpServerRequest& r) {
                   // Same capture by value as for watch-ad, for the same reason.
                   return _write([call = ApiCall::of(r), now = _clock.unix_seconds()](
                                     AccountStore& a, NotificationStore&) {
                       return select_fish(a, call, now);
                   });
               });
}

} // namespace gw
