// Feeds arbitrary text to the catalogue reader. Every input either becomes a catalogue whose lookup tables and
// rings hold together, or fails with GameConfigurationException; anything else is a fault.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "data/catalogue/game_configuration_json.h"
#include "platform/json/json_fields.h"

namespace {

// Records of the same shapes as the game's: texts, flags and an integer.
struct FuzzLevelData {
    std::string NameSculpture;
    std::string TextureName;
    bool WithUvAndTexture = false;
    bool RequireDownload = false;
    bool operator==(const FuzzLevelData&) const = default;
};
void from_json(const nlohmann::json& json, FuzzLevelData& level) {
    json::ReadMember(json, "namesculpture", level.NameSculpture, json::NullAsDefault);
    json::ReadMember(json, "tex", level.TextureName, json::NullAsDefault);
    json::ReadMember(json, "uvtex", level.WithUvAndTexture, json::Optional);
    json::ReadMember(json, "rqdl", level.RequireDownload, json::Optional);
}

struct FuzzCategoryData {
    std::string Name;
    bool RequireDownload = false;
    std::int32_t DisplayOrder = 0;
    std::string AssetBundleSize;
    bool operator==(const FuzzCategoryData&) const = default;
};
void from_json(const nlohmann::json& json, FuzzCategoryData& category) {
    json::ReadMember(json, "name", category.Name, json::NullAsDefault);
    json::ReadMember(json, "rqdl", category.RequireDownload, json::Optional);
    json::ReadMember(json, "do", category.DisplayOrder, json::Optional);
    json::ReadMember(json, "abs", category.AssetBundleSize, json::NullAsDefault);
}

void Expect(bool holds) {
    if (!holds)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    std::shared_ptr<data::IGameConfiguration<FuzzLevelData, FuzzCategoryData>> configuration;
    try {
        configuration = data::ParseGameConfiguration<FuzzLevelData, FuzzCategoryData>(text, "fuzz.json");
    } catch (const data::GameConfigurationException&) {
        return 0;
    }

    const auto& levels = configuration->LevelConfigurations();
    const auto& categories = configuration->CategoryConfigurations();
    Expect(!levels.empty() && !categories.empty());

    std::size_t listed = 0;
    for (const auto& [id, category] : categories) {
        Expect(!id.empty() && category->Id() == id && category->Index() >= 1);
        Expect(category->NextCategory() != nullptr && category->PreviousCategory() != nullptr);
        Expect(category->LocalizationKeyName() == "Category_" + id + "_Name");
        for (const auto& level : category->Levels())
            Expect(level != nullptr && level->CategoryId() == id);
        listed += category->Levels().size();
    }
    // Every level of the file is in its category's list, repeated ids included.
    Expect(listed >= levels.size());

    for (const auto& [id, level] : levels) {
        Expect(!id.empty() && level->Id() == id && level->LevelIndex() >= 1);
        Expect(categories.contains(level->CategoryId()));
        Expect(level->NextLevel() != nullptr);
    }
    // The ring of levels never breaks.
    auto level = levels.begin()->second;
    for (std::size_t step = 0; step <= listed; ++step) {
        level = level->NextLevel();
        Expect(level != nullptr);
    }
    return 0;
}
