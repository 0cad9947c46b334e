/*
 * Converts colours to and from JSON through the free functions that nlohmann::json finds by
 * argument-dependent lookup.
 */
#include "platform/engine/color_json.h"

#include "platform/json/json_fields.h"

namespace engine {

void from_json(const nlohmann::json& j, Color& color) {
    // Read aside first, so a channel that throws leaves `color` unchanged.
    Color read;
    json::ReadMember(j, "r", read.r, json::Required);
    json::ReadMember(j, "g", read.g, json::Required);
    json::ReadMember(j, "b", read.b, json::Required);
    json::ReadMember(j, "a", read.a, json::Required);
    color = read;
}

void to_json(nlohmann::json& j, const Color& color) {
    j = nlohmann::json{{"r", color.r}, {"g", color.g}, {"b", color.b}, {"a", color.a}};
}

}  // namespace engine
