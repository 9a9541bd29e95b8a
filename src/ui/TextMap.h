#pragma once

#include <QVariantMap>
#include <initializer_list>

namespace gw {

class LocalizationManager;

// The texts of a layout part by key, in the current language, as a map the layout reads
// (`texts.create_title`).
class TextMap {
public:
    static QVariantMap of(const LocalizationManager& lang, std::initializer_list<const char*> keys);
};

} // namespace gw
