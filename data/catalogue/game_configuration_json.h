#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "data/catalogue/game_configuration.h"
#include "platform/json/json_fields.h"
#include "platform/json/json_text.h"

// The catalogue file "Configuration/gameConfiguration.json" and how its text becomes the catalogue in memory.
// The level and category records are read with their own from_json(const nlohmann::json&, Record&).

namespace data {

inline constexpr std::string_view kGameConfigurationFileName = "Configuration/gameConfiguration.json";

// A catalogue text that cannot become a catalogue. The message names the file and the problem.
class GameConfigurationException : public std::runtime_error {
public:
    GameConfigurationException(std::string_view fileName, std::string_view problem)
        : std::runtime_error(fmt::format("The game configuration {} could not be read: {}", fileName, problem)),
          fileName_(fileName),
          problem_(problem) {}

    const std::string& FileName() const noexcept { return fileName_; }
    const std::string& Problem() const noexcept { return problem_; }

private:
    std::string fileName_;
    std::string problem_;
};

// One level object of the file.
template <class TLevelConfigData>
struct LevelConfigurationJson {
    std::string LevelId;                       // "id"
    std::string CategoryId;                    // "cid"
    bool RequireAdDisplay = false;             // "rad"
    std::int32_t RequiredCompletedLevels = 0;  // "rcl"
    bool Premium = false;                      // "premium"
    TLevelConfigData LevelConfigData{};        // "data"
    bool operator==(const LevelConfigurationJson&) const = default;
};

// One category object of the file.
template <class TCategoryConfigData>
struct CategoryConfigurationJson {
    std::string CategoryId;                    // "id"
    std::int32_t SoftCurrencyCost = 0;         // "softCurrencyCost"
    TCategoryConfigData CategoryConfigData{};  // "data"
    bool operator==(const CategoryConfigurationJson&) const = default;
};

// The root object of the file.
template <class TLevelConfigData, class TCategoryConfigData>
struct GameConfigurationJson {
    std::string Version;                                                                 // "version"
    std::vector<LevelConfigurationJson<TLevelConfigData>> LevelConfigurations;           // "levels"
    std::vector<CategoryConfigurationJson<TCategoryConfigData>> CategoryConfigurations;  // "categories"
    bool operator==(const GameConfigurationJson&) const = default;
};

// Members are matched by name and those nobody asks for are ignored. An absent member, or a null one where the
// member is a text, a list or a record, leaves the field empty; a member of the wrong type is refused.
template <class TLevelConfigData>
void from_json(const nlohmann::json& json, LevelConfigurationJson<TLevelConfigData>& level) {
    json::ReadMember(json, "id", level.LevelId, json::NullAsDefault);
    json::ReadMember(json, "cid", level.CategoryId, json::NullAsDefault);
    json::ReadMember(json, "rad", level.RequireAdDisplay, json::Optional);
    json::ReadMember(json, "rcl", level.RequiredCompletedLevels, json::Optional);
    json::ReadMember(json, "premium", level.Premium, json::Optional);
    json::ReadMember(json, "data", level.LevelConfigData, json::NullAsDefault);
}

template <class TCategoryConfigData>
void from_json(const nlohmann::json& json, CategoryConfigurationJson<TCategoryConfigData>& category) {
    json::ReadMember(json, "id", category.CategoryId, json::NullAsDefault);
    json::ReadMember(json, "softCurrencyCost", category.SoftCurrencyCost, json::Optional);
    json::ReadMember(json, "data", category.CategoryConfigData, json::NullAsDefault);
}

template <class TLevelConfigData, class TCategoryConfigData>
void from_json(const nlohmann::json& json, GameConfigurationJson<TLevelConfigData, TCategoryConfigData>& root) {
    json::ReadMember(json, "version", root.Version, json::NullAsDefault);
    json::ReadMember(json, "levels", root.LevelConfigurations, json::NullAsDefault);
    json::ReadMember(json, "categories", root.CategoryConfigurations, json::NullAsDefault);
}

// Reads the catalogue text into its file records (step 1 of the parse). `fileName` names the file in errors.
template <class TLevelConfigData, class TCategoryConfigData>
GameConfigurationJson<TLevelConfigData, TCategoryConfigData> ReadGameConfigurationJson(std::string_view text,
                                                                                       std::string_view fileName) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        throw GameConfigurationException(fileName, "the file is empty");
    nlohmann::json json;
    try {
        json = json::ParseText(text);
    } catch (const json::SyntaxError& error) {
        throw GameConfigurationException(fileName, fmt::format("the text is not JSON ({})", error.what()));
    }
    if (!json.is_object())
        throw GameConfigurationException(fileName, "the text is " + json::KindOf(json) + ", not a JSON object");
    GameConfigurationJson<TLevelConfigData, TCategoryConfigData> root;
    try {
        from_json(json, root);
    } catch (const json::FieldError& error) {
        throw GameConfigurationException(fileName, error.what());
    } catch (const nlohmann::json::exception& error) {
        // A record that reads its members with the JSON library's own accessors.
        throw GameConfigurationException(fileName, fmt::format("a record could not be read ({})", error.what()));
    }
    return root;
}

namespace detail {

// The catalogue's rules on ids: every id present and unique among its kind, every level's category in the file.
// A repeated id would leave the earlier entry out of the links made afterwards (a level without a next level,
// a ring that never comes back round), so the file is refused instead.
template <class TLevelConfigData, class TCategoryConfigData>
void CheckIds(const GameConfigurationJson<TLevelConfigData, TCategoryConfigData>& json, std::string_view fileName) {
    std::unordered_map<std::string, std::size_t> categories;
    for (std::size_t i = 0; i < json.CategoryConfigurations.size(); ++i) {
        const std::string& id = json.CategoryConfigurations[i].CategoryId;
        if (id.empty())
            throw GameConfigurationException(fileName, fmt::format("categories[{}] has no id", i));
        const auto [first, added] = categories.try_emplace(id, i);
        if (!added) {
            throw GameConfigurationException(
                fileName, fmt::format("categories[{}] repeats the id \"{}\" of categories[{}]", i, id, first->second));
        }
    }
    std::unordered_map<std::string, std::size_t> levels;
    for (std::size_t i = 0; i < json.LevelConfigurations.size(); ++i) {
        const auto& level = json.LevelConfigurations[i];
        if (level.LevelId.empty())
            throw GameConfigurationException(fileName, fmt::format("levels[{}] has no id", i));
        const auto [first, added] = levels.try_emplace(level.LevelId, i);
        if (!added) {
            throw GameConfigurationException(fileName, fmt::format("levels[{}] repeats the id \"{}\" of levels[{}]", i,
                                                                   level.LevelId, first->second));
        }
        if (!categories.contains(level.CategoryId)) {
            throw GameConfigurationException(
                fileName, fmt::format("levels[{}] (id \"{}\") names the category \"{}\", which is not in the file", i,
                                      level.LevelId, level.CategoryId));
        }
    }
}

}  // namespace detail

// Builds the catalogue with its lookup tables and ring links from the file records (steps 2 to 7 of the parse).
// A catalogue needs at least one category and one level, ids that are present and unique, and a category of the
// file for every level; otherwise this fails and there is no catalogue.
template <class TLevelConfigData, class TCategoryConfigData>
std::shared_ptr<IGameConfiguration<TLevelConfigData, TCategoryConfigData>> BuildGameConfiguration(
    const GameConfigurationJson<TLevelConfigData, TCategoryConfigData>& json, std::string_view fileName) {
    using Configuration = GameConfiguration<TLevelConfigData, TCategoryConfigData>;
    using Level = LevelConfiguration<TLevelConfigData>;
    using Category = CategoryConfiguration<TLevelConfigData, TCategoryConfigData>;

    if (json.CategoryConfigurations.empty())
        throw GameConfigurationException(fileName, "it has no categories");
    if (json.LevelConfigurations.empty())
        throw GameConfigurationException(fileName, "it has no levels");
    detail::CheckIds(json, fileName);

    typename Configuration::LevelDictionary levels;
    typename Configuration::CategoryDictionary categories;
    levels.reserve(json.LevelConfigurations.size());
    categories.reserve(json.CategoryConfigurations.size());
    // The same entries as the category dictionary, as the class that takes levels.
    OrderedDictionary<std::string, std::shared_ptr<Category>> buildingCategories;
    buildingCategories.reserve(json.CategoryConfigurations.size());

    std::int32_t index = 1;
    std::string previousId;
    std::string firstId;
    for (const auto& entry : json.CategoryConfigurations) {
        auto category =
            std::make_shared<Category>(index, entry.CategoryId, entry.SoftCurrencyCost, entry.CategoryConfigData);
        buildingCategories.Set(entry.CategoryId, category);
        categories.Set(entry.CategoryId, category);
        if (!previousId.empty()) {
            const auto& previous = buildingCategories.at(previousId);
            previous->SetNextCategory(category);
            category->SetPreviousCategory(previous);
        }
        previousId = entry.CategoryId;
        if (firstId.empty())
            firstId = entry.CategoryId;
        ++index;
    }
    {
        const auto& last = buildingCategories.at(previousId);
        const auto& first = buildingCategories.at(firstId);
        last->SetNextCategory(first);
        first->SetPreviousCategory(last);
    }

    index = 1;
    previousId.clear();
    firstId.clear();
    for (const auto& entry : json.LevelConfigurations) {
        auto level = std::make_shared<Level>(index, entry.LevelId, entry.CategoryId, entry.LevelConfigData,
                                             entry.RequireAdDisplay, entry.RequiredCompletedLevels, entry.Premium);
        levels.Set(entry.LevelId, level);
        if (!previousId.empty())
            levels.at(previousId)->SetNextLevel(level);
        previousId = entry.LevelId;
        if (firstId.empty())
            firstId = entry.LevelId;
        buildingCategories.at(entry.CategoryId)->AddLevel(level);
        ++index;
    }
    levels.at(previousId)->SetNextLevel(levels.at(firstId));

    return std::make_shared<Configuration>(json.Version, std::move(levels), std::move(categories));
}

// The whole parse: the catalogue text into the catalogue. Fails with GameConfigurationException naming
// `fileName` and the problem.
template <class TLevelConfigData, class TCategoryConfigData>
std::shared_ptr<IGameConfiguration<TLevelConfigData, TCategoryConfigData>> ParseGameConfiguration(
    std::string_view text, std::string_view fileName) {
    return BuildGameConfiguration(ReadGameConfigurationJson<TLevelConfigData, TCategoryConfigData>(text, fileName),
                                  fileName);
}

}  // namespace data
