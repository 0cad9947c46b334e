#pragma once

#include <nlohmann/json.hpp>

#include "platform/engine/color.h"

namespace engine {

// Colours in data assets are objects of four numbers: {"r": 1, "g": 0.5, "b": 0, "a": 1}. Every channel must be
// given; a missing one, or one that is not a finite single-precision number, raises json::FieldError naming it.
void from_json(const nlohmann::json& j, Color& color);
void to_json(nlohmann::json& j, const Color& color);

}  // namespace engine
