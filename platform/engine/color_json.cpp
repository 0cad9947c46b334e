#include "platform/engine/color_json.h"

#include "platform/engine/data_asset.h"

namespace engine {

void from_json(const nlohmann::json& j, Color& color) {
    Color read;
    ReadField(j, "r", read.r);
    ReadField(j, "g", read.g);
    ReadField(j, "b", read.b);
    ReadField(j, "a", read.a);
    color = read;
}

void to_json(nlohmann::json& j, const Color& color) {
    j = nlohmann::json{{"r", color.r}, {"g", color.g}, {"b", color.b}, {"a", color.a}};
}

}  // namespace engine
