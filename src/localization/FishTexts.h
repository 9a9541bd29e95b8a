#pragma once

#include <QString>
#include <optional>

namespace gw {

// Names, descriptions and ability lines of the playable fish per language. They are shown as
// they stand and never formatted (the Turkish goldfish ability holds a literal '%').
class FishTexts {
public:
    enum class Field { Name, Desc, Ability };

    static bool has_fish(const QString& fish_id);
    // The text of one field, or nothing when the fish has no block for that language.
    static std::optional<QString> text(const QString& fish_id, const QString& lang_code,
                                       Field field);
};

} // namespace gw
