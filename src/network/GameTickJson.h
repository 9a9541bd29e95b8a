#pragma once

#include "network/GameTick.h"

#include <QString>
#include <simdjson.h>

// Reading tick records straight from a parsed simdjson document; internal to the network library.
namespace gw::tick_json {

// Strings as they are, numbers in their text form; anything else gives nothing.
std::optional<QString> text_of(simdjson::dom::element e);
// A number cut toward zero and held to the 64-bit range; anything else gives nothing.
std::optional<qint64> whole_of(simdjson::dom::element e);
// A whole number, or a string of ASCII digits that fits 64 bits.
std::optional<qint64> food_id_of(simdjson::dom::element e);

GameTick read_game_tick(simdjson::dom::object data);

} // namespace gw::tick_json
