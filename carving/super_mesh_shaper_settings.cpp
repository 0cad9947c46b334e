/*
 * Turns the settings file into the carving's tuning and refuses values the carving cannot work
 * with. Load hands a path to engine::DataAssets, and the JSON read from it reaches the struct
 * through from_json, with nested SculptColor entries going through their own overload. Members are
 * read first and limits checked after, so a missing or mistyped member is reported ahead of a
 * value out of its limits.
 */
#include "carving/super_mesh_shaper_settings.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/engine/color_json.h"
#include "platform/engine/data_asset.h"
#include "platform/json/json_fields.h"

namespace carving {

namespace {

// Throws in every case, so the checks below need no return after a call, and the first one that
// fails decides which field the error names.
[[noreturn]] void Refuse(std::string_view field, const std::string& reason) {
    throw json::FieldError(json::MemberPath(field), reason);
}

}  // namespace

void from_json(const nlohmann::json& j, SculptColor& color) {
    json::ReadMember(j, "TextureName", color.TextureName, json::Optional);
    json::ReadMember(j, "phase1", color.phase1, json::Required);
    json::ReadMember(j, "phase2", color.phase2, json::Required);
}

void from_json(const nlohmann::json& j, SuperMeshShaperFromIndependentMeshSettings& settings) {
    using Settings = SuperMeshShaperFromIndependentMeshSettings;
    json::ReadMember(j, "sculptStrength", settings.sculptStrength, json::Required);
    json::ReadMember(j, "sculptRadius", settings.sculptRadius, json::Required);
    json::ReadMember(j, "CyclePicPicColors", settings.CyclePicPicColors, json::Required);
    json::ReadMember(j, "CycleBuffColors", settings.CycleBuffColors, json::Required);
    json::ReadMember(j, "randomPolishing", settings.randomPolishing, json::Optional);
    // At the top limit 20³ cubes of 8 vertices make 64000, which 16-bit indices can address; 21³
    // cubes would need 74088, past their 65536.
    json::ReadMember(j, "resolution", settings.resolution, json::Optional);
    json::ReadMember(j, "waitSecondsBeforeInGameStart", settings.waitSecondsBeforeInGameStart, json::Optional);
    json::ReadMember(j, "colors", settings.colors, json::Required);
    // Required asks for the object as a whole; inside it the SculptColor overload still lets the
    // texture name be absent.
    json::ReadMember(j, "uvMeshColors", settings.uvMeshColors, json::Required);
    json::ReadMember(j, "textureBasic", settings.textureBasic, json::Required);
    json::ReadMember(j, "useBakedData", settings.useBakedData, json::Optional);
    json::ReadMember(j, "autoRotationSpeed", settings.autoRotationSpeed, json::Required);
    json::ReadMember(j, "idleTimeBeforeAutoRotation", settings.idleTimeBeforeAutoRotation, json::Required);
    json::ReadMember(j, "boostMoneyGainInterval", settings.boostMoneyGainInterval, json::Required);
    json::ReadMember(j, "BoostMoneyColor", settings.BoostMoneyColor, json::Required);
    json::ReadMember(j, "BoostStrengthColor", settings.BoostStrengthColor, json::Required);
    json::ReadMember(j, "BoostSpeedColor", settings.BoostSpeedColor, json::Required);
    json::ReadMember(j, "BoostMoneyPerPieceColor", settings.BoostMoneyPerPieceColor, json::Required);

    // The block has resolution³ cubes of 8 vertices under 16-bit indices; outside 1 to 20 it is empty or too big.
    if (settings.resolution < Settings::MinResolution || settings.resolution > Settings::MaxResolution)
        Refuse("resolution", fmt::format("must be {} to {}", Settings::MinResolution, Settings::MaxResolution));
    // Avatars take their colours in turn from the cycles.
    if (settings.CyclePicPicColors.empty())
        Refuse("CyclePicPicColors", "must hold at least one colour");
    if (settings.CycleBuffColors.empty())
        Refuse("CycleBuffColors", "must hold at least one colour");
    // Infinity is above 0, so the comparison alone would let it through; isfinite stops it, and
    // NaN too. 0.08 passes, 0 and -0.1 do not.
    if (!(std::isfinite(settings.sculptStrength) && settings.sculptStrength > 0.0f))
        Refuse("sculptStrength", "must be a number above 0");
}

std::shared_ptr<SuperMeshShaperFromIndependentMeshSettings> SuperMeshShaperFromIndependentMeshSettings::Load() {
    return Load(AssetPath);
}

// Callers get a pointer to a mutable object that repeated loads of the default path share, so a
// change made through one holder is seen by the others.
std::shared_ptr<SuperMeshShaperFromIndependentMeshSettings> SuperMeshShaperFromIndependentMeshSettings::Load(
    std::string_view relativePath) {
    return engine::DataAssets::Load<SuperMeshShaperFromIndependentMeshSettings>(relativePath);
}

}  // namespace carving
