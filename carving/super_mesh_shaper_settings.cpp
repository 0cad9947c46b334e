#include "carving/super_mesh_shaper_settings.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/engine/color_json.h"
#include "platform/engine/data_asset.h"

namespace carving {

namespace {

[[noreturn]] void Refuse(std::string_view field, const std::string& reason) {
    throw engine::JsonFieldError("/" + std::string(field), reason);
}

}  // namespace

void from_json(const nlohmann::json& j, SculptColor& color) {
    engine::ReadOptionalField(j, "TextureName", color.TextureName);
    engine::ReadField(j, "phase1", color.phase1);
    engine::ReadField(j, "phase2", color.phase2);
}

void from_json(const nlohmann::json& j, SuperMeshShaperFromIndependentMeshSettings& settings) {
    using Settings = SuperMeshShaperFromIndependentMeshSettings;
    engine::ReadField(j, "sculptStrength", settings.sculptStrength);
    engine::ReadField(j, "sculptRadius", settings.sculptRadius);
    engine::ReadField(j, "CyclePicPicColors", settings.CyclePicPicColors);
    engine::ReadField(j, "CycleBuffColors", settings.CycleBuffColors);
    engine::ReadOptionalField(j, "randomPolishing", settings.randomPolishing);
    engine::ReadOptionalField(j, "resolution", settings.resolution);
    engine::ReadOptionalField(j, "waitSecondsBeforeInGameStart", settings.waitSecondsBeforeInGameStart);
    engine::ReadField(j, "colors", settings.colors);
    engine::ReadField(j, "uvMeshColors", settings.uvMeshColors);
    engine::ReadField(j, "textureBasic", settings.textureBasic);
    engine::ReadOptionalField(j, "useBakedData", settings.useBakedData);
    engine::ReadField(j, "autoRotationSpeed", settings.autoRotationSpeed);
    engine::ReadField(j, "idleTimeBeforeAutoRotation", settings.idleTimeBeforeAutoRotation);
    engine::ReadField(j, "boostMoneyGainInterval", settings.boostMoneyGainInterval);
    engine::ReadField(j, "BoostMoneyColor", settings.BoostMoneyColor);
    engine::ReadField(j, "BoostStrengthColor", settings.BoostStrengthColor);
    engine::ReadField(j, "BoostSpeedColor", settings.BoostSpeedColor);
    engine::ReadField(j, "BoostMoneyPerPieceColor", settings.BoostMoneyPerPieceColor);

    // The block has resolution³ cubes of 8 vertices under 16-bit indices; outside 1 to 20 it is empty or too big.
    if (settings.resolution < Settings::MinResolution || settings.resolution > Settings::MaxResolution)
        Refuse("resolution", fmt::format("must be {} to {}, but is {}", Settings::MinResolution,
                                         Settings::MaxResolution, settings.resolution));
    // Avatars take their colours in turn from the cycles.
    if (settings.CyclePicPicColors.empty())
        Refuse("CyclePicPicColors", "must hold at least one colour");
    if (settings.CycleBuffColors.empty())
        Refuse("CycleBuffColors", "must hold at least one colour");
    if (!(std::isfinite(settings.sculptStrength) && settings.sculptStrength > 0.0f))
        Refuse("sculptStrength", fmt::format("must be a number above 0, but is {}", settings.sculptStrength));
}

std::shared_ptr<SuperMeshShaperFromIndependentMeshSettings> SuperMeshShaperFromIndependentMeshSettings::Load() {
    return Load(AssetPath);
}

std::shared_ptr<SuperMeshShaperFromIndependentMeshSettings> SuperMeshShaperFromIndependentMeshSettings::Load(
    std::string_view relativePath) {
    return engine::DataAssets::Load<SuperMeshShaperFromIndependentMeshSettings>(relativePath);
}

}  // namespace carving
