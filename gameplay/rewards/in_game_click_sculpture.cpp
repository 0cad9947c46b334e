/*
 * Turns a JSON table into the money paid per tap. Remote text is tried first; a parse error or an
 * empty table leads to a warning and the built-in text, and a failure there to a table without
 * rows, whose lookup gives 0.
 */
#include "gameplay/rewards/in_game_click_sculpture.h"

#include <exception>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/remote_config/remote_config_default_values_service.h"
#include "platform/engine/log.h"
#include "platform/json/json_fields.h"
#include "platform/json/json_text.h"

namespace gameplay {

// Members the serialiser would leave at their defaults when absent are read the same way.
void from_json(const nlohmann::json& value, Variant& variant) {
    // A row without maxcl keeps 0, not -1, so it holds only counts up to 0.
    json::ReadMember(value, "mincl", variant.MinCompletedLevel, json::Optional);
    json::ReadMember(value, "maxcl", variant.MaxCompletedLevel, json::Optional);
    json::ReadMember(value, "money", variant.Money, json::Optional);
}

void from_json(const nlohmann::json& value, InGameClickSculptureConfiguration& configuration) {
    json::ReadMember(value, "moneyvariants", configuration.variants, json::NullAsDefault);
}

double InGameClickSculptureConfiguration::GetClickMoneyFromNbCompletedLevel(std::int32_t nbCompletedLevels) const {
    if (variants.empty())
        return 0.0;
    // Rows are tried in table order, so where bounds overlap the earlier row wins. With rows 0 to
    // 4 paying 10 and 5 to -1 paying 20, a count of 4 gives 10 and a count of 5 gives 20.
    for (const Variant& variant : variants) {
        if (variant.MinCompletedLevel <= nbCompletedLevels &&
            (nbCompletedLevels <= variant.MaxCompletedLevel || variant.MaxCompletedLevel == -1))
            return variant.Money;
    }
    // Reached for a count below all rows or in a gap between them as well as above them, so the
    // last row also serves those.
    return variants.back().Money;
}

InGameClickSculptureConfiguration InGameClickSculptureConfiguration::Parse(std::string_view text) {
    InGameClickSculptureConfiguration configuration;
    json::ReadValue(json::ParseText<nlohmann::json>(text), configuration);
    return configuration;
}

InGameClickSculptureConfiguration InGameClickSculptureConfiguration::FromRemoteText(std::string_view remoteText) {
    std::string problem;
    try {
        InGameClickSculptureConfiguration configuration = Parse(remoteText);
        // An empty table parses without an error, so it needs its own test.
        if (!configuration.variants.empty())
            return configuration;
        problem = "it has no rows";
    } catch (const std::exception& error) {
        problem = error.what();
    }
    engine::Log::Warning(fmt::format(
        "InGameClickSculptureController - in_game_click_sculpture_configuration is not usable ({0}); the built-in "
        "table is used",
        problem));
    try {
        return Parse(data::RemoteConfigDefaultValuesService::InGameClickSculptureConfigurationJson);
    } catch (const std::exception&) {
        // Cannot happen with the shipped text; a tap then pays nothing.
        return {};
    }
}

}  // namespace gameplay
