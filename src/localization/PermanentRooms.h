#pragma once

#include <QString>
#include <optional>

namespace gw {

// Display names of the server's permanent rooms per language.
class PermanentRooms {
public:
    static bool has_room(const QString& room_id);
    // The room's name in one language, or nothing for an unknown room or language.
    static std::optional<QString> name(const QString& room_id, const QString& lang_code);
};

} // namespace gw
