#pragma once

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/json/json_fields.h"

namespace levels {

// The game's category record: the "data" member of a category in the catalogue file.
struct CategoryConfigurationData {
    std::string Name;  // "name"
    // The category's bundle is downloaded rather than shipped.
    bool RequireDownload = false;  // "rqdl"
    // Place of the category in the level list.
    std::int32_t DisplayOrder = 0;  // "do"
    // Size of the category's bundle as the download offer shows it ("12 MB").
    std::string AssetBundleSize;  // "abs"

    bool operator==(const CategoryConfigurationData&) const = default;

    std::string ToString() const {
        std::ostringstream text;
        text << *this;
        return text.str();
    }

    friend std::ostream& operator<<(std::ostream& out, const CategoryConfigurationData& data) {
        return out << "CategoryConfigurationData(Name: " << data.Name << ", RequireDownload: " << std::boolalpha
                   << data.RequireDownload << ", DisplayOrder: " << data.DisplayOrder
                   << ", AssetBundleSize: " << data.AssetBundleSize << ")";
    }

    friend void from_json(const nlohmann::json& json, CategoryConfigurationData& data) {
        json::ReadMember(json, "name", data.Name, json::NullAsDefault);
        json::ReadMember(json, "rqdl", data.RequireDownload, json::Optional);
        json::ReadMember(json, "do", data.DisplayOrder, json::Optional);
        json::ReadMember(json, "abs", data.AssetBundleSize, json::NullAsDefault);
    }

    template <class BasicJson>
    friend void to_json(BasicJson& json, const CategoryConfigurationData& data) {
        json = BasicJson::object();
        json["name"] = data.Name;
        json["rqdl"] = data.RequireDownload;
        json["do"] = data.DisplayOrder;
        json["abs"] = data.AssetBundleSize;
    }
};

}  // namespace levels
