#pragma once

#include "fish/FishMarketFile.h"
#include "fish/FishRules.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

namespace gw {

class AdManager;
class Clock;
class LocalizationManager;
class NetworkManager;
struct HttpReply;

// The global fish catalogue: which fish the player may swim as, and the active one. It starts
// from the built-in catalogue and the local market file, takes the server's list when it can,
// and keeps watched ads and one-week unlocks working offline. It is the network service's
// provider of the active fish id, so the session and the realtime messages carry it.
class FishManager : public QObject {
    Q_OBJECT
    // Its own notify signal: the rules' fallback to the clownfish changes the id without
    // active_fish_changed, yet a binding must still see it.
    Q_PROPERTY(QString active_fish_id READ active_fish_id NOTIFY active_fish_id_changed)
    Q_PROPERTY(bool is_loading READ is_loading NOTIFY loading_changed)

public:
    static constexpr qint64 WEEK_SECONDS = FishRules::WEEK_SECONDS;

    using ResultCallback = std::function<void(bool success, const QString& message)>;

    // Loads the market file, takes the built-in list and applies the rules to the session's
    // active fish and level, which the network service has loaded before.
    FishManager(NetworkManager& network, AdManager& ads, const LocalizationManager& lang,
                Clock& clock, QObject* parent = nullptr);
    ~FishManager() override;

    const QJsonArray& fish_list() const { return _fish_list; }
    QString active_fish_id() const { return _active_fish_id; }
    bool is_loading() const { return _is_loading; }
    const LocalUnlocks& local_unlocks() const { return _local; }

    // Refreshes the catalogue from the server; a call during a fetch is dropped.
    void fetch_fish_list();
    // Watches one rewarded ad toward a one-week unlock. The callback runs only while context
    // (if given) exists; the ad is recorded either way.
    void unlock_fish_with_ad(const QString& target_fish_id, QObject* context,
                             ResultCallback callback);
    void select_fish(const QString& target_fish_id, QObject* context, ResultCallback callback);

    // The first entry with that id, or an empty object.
    QJsonObject get_fish_by_id(const QString& fid) const;
    QJsonObject get_active_fish_data() const;

    // Makes the fish active here only (no save, no server request) and marks it in the list.
    void set_active_fish(const QString& fish_id);
    // Marks the active entry of the list and tells listeners about the list and the choice.
    void _mark_fish_active();
    // Applies expiry and the unlock rules; the sign-in merge calls it too.
    void _enforce_local_rules_and_expiry();

Q_SIGNALS:
    void fish_list_updated();
    void active_fish_changed(const QString& new_fish_id);
    // Every change of active_fish_id, announced or silent.
    void active_fish_id_changed();
    void loading_changed();

private:
    // Replaces the list and remembers what its source said about one-week unlocks.
    void _set_list(const QJsonArray& list);
    void _adopt_server_active_fish();
    void _set_active(const QString& fish_id);
    void _mark_active_entry();
    // A caller's callback, dropped when the caller's context object is gone.
    struct Answer {
        QPointer<QObject> context;
        bool has_context = false;
        ResultCallback callback;
        void operator()(bool success, const QString& message) const;
    };
    static Answer _answer(QObject* context, ResultCallback callback);

    void _post_watch_ad(const QString& target, const Answer& answer, quint64 generation);
    void _on_watch_ad_reply(const QString& target, const QJsonObject& reply, const Answer& answer);
    void _count_ad_offline(const QString& target, const Answer& answer);
    void _unlock_for_a_week(const QString& target);
    void _save_market();
    double _now() const;
    quint64 _generation() const;
    QString _localized_name(const QString& fish_id, const QString& fallback) const;

    NetworkManager& _network;
    AdManager& _ads;
    const LocalizationManager& _lang;
    Clock& _clock;

    QJsonArray _fish_list;
    std::vector<SourceWeekState> _source_week;
    QString _active_fish_id = QString::fromLatin1(FishRules::DEFAULT_FISH);
    bool _is_loading = false;
    LocalUnlocks _local;
};

} // namespace gw
