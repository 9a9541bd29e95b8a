#pragma once

#include "network/GameTick.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <functional>
#include <simdjson.h>

// Reading records straight from a parsed simdjson document; internal to the network library.
namespace gw::tick_json {

// Strings cut to the identifier limit, numbers in their text form; anything else gives nothing.
std::optional<QString> text_of(simdjson::dom::element e);
// A number cut toward zero and held to the 64-bit range; anything else gives nothing.
std::optional<qint64> whole_of(simdjson::dom::element e);
// A whole number, or a string of ASCII digits that fits 64 bits.
std::optional<qint64> food_id_of(simdjson::dom::element e);

GameTick read_game_tick(simdjson::dom::object data);

// A value in the shape QJsonValue::toVariant gives: integers as qlonglong, other numbers as
// double, null as a null QVariant. For rare messages that keep their whole content.
QVariant to_variant(simdjson::dom::element e);

// Parses JSON text that must hold a list and hands its object entries to `take` in order, as
// variant maps, until `take` returns false. False when the text is no JSON list.
bool read_object_list(QByteArrayView json, const std::function<bool(QVariantMap&&)>& take);

} // namespace gw::tick_json
