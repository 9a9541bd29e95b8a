#pragma once

#include "server/db/AccountStore.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <span>

namespace gw {

struct FishDefinition {
    const char* fish_id;
    const char* name;
    const char* description;
    const char* special_ability;
    const char* rarity;
    bool is_free;
    int unlock_level;
    int required_ads;
    double base_speed;
    double base_size;
    double growth_multiplier;
    double bite_radius;
    const char* sprite_color;
};

// The playable fish and their unlock state for one player.
class FishCatalogue {
public:
    static constexpr qint64 WEEK_SECONDS = 604800;

    static std::span<const FishDefinition> all();
    static const FishDefinition* find(const QString& fish_id);

    // Level (or free) first, then a one-week unlock that has not expired.
    static bool is_unlocked(const FishDefinition& fish, qint64 level, const FishProgress& progress,
                            qint64 now);
    // The active fish, or "clownfish" when that one is not unlocked or not playable.
    static QString valid_active(const QString& active, qint64 level,
                                const QHash<QString, FishProgress>& progress, qint64 now);

    static QJsonObject entry(const FishDefinition& fish, qint64 level, const FishProgress& progress,
                             const QString& active, qint64 now);
    // Every fish in catalogue order, with the active one already checked.
    static QJsonArray entries(qint64 level, const QHash<QString, FishProgress>& progress,
                              const QString& active, qint64 now);
};

} // namespace gw
