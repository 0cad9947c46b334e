#pragma once

#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/json/json_fields.h"

// The template's own records, with which it closes the generic catalogue, save, level-flow and level-menu code.

namespace baselode {

// The template's level record: its catalogue entries carry no data of their own; everything the gallery reads
// belongs to the shared level configuration. A "data" object is accepted and its members ignored.
struct LevelConfigData {
    bool operator==(const LevelConfigData&) const = default;

    std::string ToString() const { return "LevelConfigData()"; }

    friend std::ostream& operator<<(std::ostream& out, const LevelConfigData& data) { return out << data.ToString(); }

    template <json::AnyJson BasicJson>
    friend void from_json(const BasicJson& json, LevelConfigData& /*data*/) {
        json::RequireObject(json);
    }

    template <class BasicJson>
    friend void to_json(BasicJson& json, const LevelConfigData& /*data*/) {
        json = BasicJson::object();
    }
};

// The template's category record: empty, like the level record.
struct CategoryConfigurationData {
    bool operator==(const CategoryConfigurationData&) const = default;

    std::string ToString() const { return "CategoryConfigurationData()"; }

    friend std::ostream& operator<<(std::ostream& out, const CategoryConfigurationData& data) {
        return out << data.ToString();
    }

    template <json::AnyJson BasicJson>
    friend void from_json(const BasicJson& json, CategoryConfigurationData& /*data*/) {
        json::RequireObject(json);
    }

    template <class BasicJson>
    friend void to_json(BasicJson& json, const CategoryConfigurationData& /*data*/) {
        json = BasicJson::object();
    }
};

// A level's record in the level-progress save and in a finished game's result is a plain single-precision
// number (the placeholder game's score), so the template's save file has the older per-level shape.
using LevelSaveData = float;
using LevelResultData = float;

}  // namespace baselode
