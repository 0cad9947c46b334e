#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/color.h"
#include "platform/engine/graphics.h"
#include "platform/engine/scene_object.h"

namespace carving {

// The mold and sculpture colours of the levels with one texture name.
struct SculptColor {
    // Not read by the game; set in code when a scene wants the texture at hand.
    std::shared_ptr<engine::Texture2D> Texture;
    std::string TextureName;
    engine::Color phase1;
    engine::Color phase2;

    bool operator==(const SculptColor&) const = default;
};

// The carving's tuning, one asset for the whole game. The data fields come from the settings file; the avatar
// models are scene objects, made and set in code by the scene that owns the avatars, and are not in the file.
struct SuperMeshShaperFromIndependentMeshSettings {
    // The settings file in the read-only assets folder.
    static constexpr std::string_view AssetPath = "carving/superMeshShaperSettings.json";

    // Limits the file is checked against.
    static constexpr int MinResolution = 1;
    static constexpr int MaxResolution = 20;

    float sculptStrength = 0.0f;
    float sculptRadius = 0.0f;
    std::shared_ptr<engine::SceneObject> ParticleSystemModel;
    std::shared_ptr<engine::SceneObject> ParticleSystemDetailedModel;
    std::shared_ptr<engine::SceneObject> PicPicFirstPhaseModel;
    std::shared_ptr<engine::SceneObject> PicPicSecondPhaseModel;
    std::shared_ptr<engine::SceneObject> BuffThirdPhaseModel;
    std::shared_ptr<engine::SceneObject> ParticleSystemPiecesModel;
    std::vector<engine::Color> CyclePicPicColors;
    std::vector<engine::Color> CycleBuffColors;
    bool randomPolishing = false;
    int resolution = 8;
    float waitSecondsBeforeInGameStart = 0.5f;
    std::vector<SculptColor> colors;
    SculptColor uvMeshColors;
    std::string textureBasic;
    bool useBakedData = false;
    float autoRotationSpeed = 0.0f;
    float idleTimeBeforeAutoRotation = 0.0f;
    float boostMoneyGainInterval = 0.0f;
    engine::Color BoostMoneyColor;
    engine::Color BoostStrengthColor;
    engine::Color BoostSpeedColor;
    engine::Color BoostMoneyPerPieceColor;

    // The game's shared settings, read from AssetPath on first use (engine::DataAssetError naming the file and
    // the field when the file is missing, malformed or out of its limits).
    static std::shared_ptr<SuperMeshShaperFromIndependentMeshSettings> Load();
    static std::shared_ptr<SuperMeshShaperFromIndependentMeshSettings> Load(std::string_view relativePath);
};

// `TextureName` may be left out (the colours of levels with their own texture need none); the colours may not.
void from_json(const nlohmann::json& j, SculptColor& color);

// Every field of the file except `randomPolishing`, `resolution`, `waitSecondsBeforeInGameStart` and
// `useBakedData`, which keep their defaults when left out, must be present. Checked: `resolution` 1 to 20, both
// colour cycles non-empty, `sculptStrength` a finite number above 0 (phase 1 ends only when every hit moves its
// vertex). A value out of its limits raises json::FieldError naming the field.
void from_json(const nlohmann::json& j, SuperMeshShaperFromIndependentMeshSettings& settings);

}  // namespace carving
