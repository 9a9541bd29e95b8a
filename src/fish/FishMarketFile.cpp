/*
 * Converts the local ad progress and one-week unlocks to and from a JSON file with one object for
 * each map, keyed by fish id. Loading checks every entry by itself, so one bad value does not cost
 * the others. Saving builds both objects afresh from the maps.
 */
#include "fish/FishMarketFile.h"

#include "core/JsonRead.h"
#include "core/Storage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace gw {
namespace {

constexpr QLatin1StringView K_PROGRESS{"adProgress"};
constexpr QLatin1StringView K_UNLOCKS{"tempUnlocks"};

} // namespace

LocalUnlocks FishMarketFile::load() {
    LocalUnlocks out;
    const std::optional<QJsonObject> root = Storage::read_object(QString::fromLatin1(FILE_NAME));
    if (!root) {
        return out;
    }
    const QJsonObject progress = json::read_object(*root, K_PROGRESS);
    for (auto it = progress.begin(); it != progress.end(); ++it) {
        if (const std::optional<qint64> n = json::whole(it.value())) {
            out.ad_progress.insert(it.key(), *n);
        }
    }
    const QJsonObject unlocks = json::read_object(*root, K_UNLOCKS);
    for (auto it = unlocks.begin(); it != unlocks.end(); ++it) {
        // An infinite expiry would never pass and a NaN compares false with any time, so only
        // finite numbers are taken.
        if (it.value().isDouble() && std::isfinite(it.value().toDouble())) {
            out.temp_unlocks.insert(it.key(), it.value().toDouble());
        }
    }
    return out;
}

bool FishMarketFile::save(const LocalUnlocks& unlocks) {
    QJsonObject progress;
    for (auto it = unlocks.ad_progress.begin(); it != unlocks.ad_progress.end(); ++it) {
        progress.insert(it.key(), it.value());
    }
    QJsonObject temp;
    for (auto it = unlocks.temp_unlocks.begin(); it != unlocks.temp_unlocks.end(); ++it) {
        temp.insert(it.key(), it.value());
    }
    // Both keys are written even when a map is empty, so entries removed from memory also vanish
    // from the file.
    QJsonObject root;
    root.insert(K_PROGRESS, progress);
    root.insert(K_UNLOCKS, temp);
    return Storage::write(QString::fromLatin1(FILE_NAME),
                          QJsonDocument(root).toJson(QJsonDocument::Compact));
}

} // namespace gw
