#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/json/json_fields.h"

namespace levels {

// The text asset "bundleconfig.json" of a category bundle: the catalogue version the bundle was built for.
struct AssetBundleConfig {
    std::string Version;  // "version"

    bool operator==(const AssetBundleConfig&) const = default;

    friend void from_json(const nlohmann::json& json, AssetBundleConfig& config) {
        json::ReadMember(json, "version", config.Version, json::Required);
    }

    friend void to_json(nlohmann::ordered_json& json, const AssetBundleConfig& config) {
        json = nlohmann::ordered_json::object();
        json["version"] = config.Version;
    }
};

}  // namespace levels
