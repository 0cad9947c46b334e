/*
 * Counts steps toward a player level and converts the record to and from its stored JSON text.
 * Counting stops at the level's total, and reading tolerates absent members but reports a JSON
 * null as no record.
 */
#include "gameplay/player_level/player_current_level.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/json/json_fields.h"
#include "platform/json/json_text.h"

namespace gameplay {

namespace {

using Json = nlohmann::ordered_json;

}  // namespace

// Members the serialiser leaves at their defaults when absent are read the same way.
void from_json(const Json& value, PlayerCurrentLevel& level) {
    // These short keys have to match the ones ToJson writes. An absent member keeps the default
    // from the class.
    json::ReadMember(value, "id", level.id, json::Optional);
    json::ReadMember(value, "ra", level.rewardAmount, json::Optional);
    json::ReadMember(value, "tstp", level.totalSteps, json::Optional);
    json::ReadMember(value, "dcstp", level.displayedCompletedSteps, json::Optional);
    json::ReadMember(value, "cstp", level.completedSteps, json::Optional);
    json::ReadMember(value, "col", level.collected, json::Optional);
}

void PlayerCurrentLevel::Increment(std::int64_t count) {
    std::int64_t sum = 0;
    // On overflow the sum is pinned to the end of the range that the sign of count points to,
    // instead of wrapping round.
    if (__builtin_add_overflow(completedSteps, count, &sum))
        sum = count < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    // Level 1 needs 11 steps: with 9 done, adding 5 gives 14, which is stored as 11.
    completedSteps = std::min(sum, totalSteps);
}

std::string PlayerCurrentLevel::ToJson() const {
    // ordered_json keeps insertion order, so these assignments decide the order of the stored
    // text.
    Json root;
    root["id"] = id;
    root["ra"] = rewardAmount;
    root["tstp"] = totalSteps;
    root["dcstp"] = displayedCompletedSteps;
    root["cstp"] = completedSteps;
    root["col"] = collected;
    return root.dump();
}

framework::Optional<PlayerCurrentLevel> PlayerCurrentLevel::FromJson(std::string_view text) {
    const Json root = json::ParseText<Json>(text);
    if (root.is_null())
        return framework::Optionals::Empty<PlayerCurrentLevel>();
    PlayerCurrentLevel level;
    json::ReadValue(root, level);
    return framework::Optionals::Of(level);
}

}  // namespace gameplay
