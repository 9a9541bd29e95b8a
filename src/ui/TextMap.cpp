/*
 * Looks up each key and returns a snapshot, which must be built again after a language change.
 */
#include "ui/TextMap.h"

#include "localization/LocalizationManager.h"

namespace gw {

QVariantMap TextMap::of(const LocalizationManager& lang, std::initializer_list<const char*> keys) {
    QVariantMap out;
    for (const char* key : keys) {
        const QString k = QString::fromLatin1(key);
        out.insert(k, lang.t(k));
    }
    return out;
}

} // namespace gw
