/*
 * Maps a permanent room's id to its English or Turkish name by scanning a small constant table,
 * with an empty optional when the id or the language has no match.
 */
#include "localization/PermanentRooms.h"

#include <array>

namespace gw {
namespace {

struct RoomRow {
    const char* id;
    const char* en;
    const char* tr;
};

// Ids are matched whole, in exact case. name("perm_wreck", "tr") takes the second row and gives
// "Batık Gemi Derinlikleri".
constexpr std::array<RoomRow, 4> PERM_ROOMS{{
    {"perm_coral", "Coral Reef", "Mercan Kayalığı"},
    {"perm_wreck", "Sunken Ship Depths", "Batık Gemi Derinlikleri"},
    {"perm_trench", "Great Ocean Trench", "Büyük Okyanus Çukuru"},
    {"perm_lagoon", "Tropical Lagoon", "Tropik Lagün"},
}};

const RoomRow* find(const QString& room_id) {
    for (const RoomRow& row : PERM_ROOMS) {
        if (room_id == QLatin1String(row.id)) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

bool PermanentRooms::has_room(const QString& room_id) {
    return find(room_id) != nullptr;
}

std::optional<QString> PermanentRooms::name(const QString& room_id, const QString& lang_code) {
    const RoomRow* row = find(room_id);
    if (row == nullptr) {
        return std::nullopt;
    }
    if (lang_code == QLatin1String("en")) {
        return QString::fromUtf8(row->en);
    }
    if (lang_code == QLatin1String("tr")) {
        return QString::fromUtf8(row->tr);
    }
    return std::nullopt;
}

} // namespace gw
