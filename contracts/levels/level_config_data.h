#pragma once

#include <ostream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/json/json_fields.h"

namespace levels {

// The game's level record: the "data" member of a level in the catalogue file.
struct LevelConfigData {
    // File name of the sculpture asset in the category's bundle; its carving data is the asset of the same name
    // with the extension ".asset".
    std::string NameSculpture;  // "namesculpture"
    // Name of the preview picture in the category's atlas; the text before its first "." names the picture.
    std::string NamePreview;  // "namepreview"
    // Not in the file: shown only in the record's text form.
    std::string CategoryId;
    // The sculpture brings its own texture and UVs; the game screen then shows the level's own background.
    bool WithUvAndTexture = false;  // "uvtex"
    // The level's bundle is downloaded rather than shipped.
    bool RequireDownload = false;  // "rqdl"
    // Selects the sculpture colours and, for levels without their own texture, the built-in texture.
    std::string TextureName;  // "tex"
    // Background picture and its tint (an HTML colour), used when WithUvAndTexture is set.
    std::string BackgroundTextureName;  // "bkg"
    std::string BackgroundColorHex;     // "bkgc"

    bool operator==(const LevelConfigData&) const = default;

    std::string ToString() const {
        std::ostringstream text;
        text << *this;
        return text.str();
    }

    friend std::ostream& operator<<(std::ostream& out, const LevelConfigData& data) {
        return out << "LevelConfigData(NameSculpture: " << data.NameSculpture << ", NamePreview: " << data.NamePreview
                   << ", CategoryId: " << data.CategoryId << ", WithUvAndTexture: " << std::boolalpha
                   << data.WithUvAndTexture << ", RequireDownload: " << data.RequireDownload
                   << ", TextureName: " << data.TextureName << ", BackgroundTextureName: " << data.BackgroundTextureName
                   << ", BackgroundColorHex: " << data.BackgroundColorHex << ")";
    }

    friend void from_json(const nlohmann::json& json, LevelConfigData& data) {
        json::ReadMember(json, "namesculpture", data.NameSculpture, json::NullAsDefault);
        json::ReadMember(json, "namepreview", data.NamePreview, json::NullAsDefault);
        json::ReadMember(json, "uvtex", data.WithUvAndTexture, json::Optional);
        json::ReadMember(json, "rqdl", data.RequireDownload, json::Optional);
        json::ReadMember(json, "tex", data.TextureName, json::NullAsDefault);
        json::ReadMember(json, "bkg", data.BackgroundTextureName, json::NullAsDefault);
        json::ReadMember(json, "bkgc", data.BackgroundColorHex, json::NullAsDefault);
    }

    // The file members only, in the file's order.
    template <class BasicJson>
    friend void to_json(BasicJson& json, const LevelConfigData& data) {
        json = BasicJson::object();
        json["namesculpture"] = data.NameSculpture;
        json["namepreview"] = data.NamePreview;
        json["uvtex"] = data.WithUvAndTexture;
        json["rqdl"] = data.RequireDownload;
        json["tex"] = data.TextureName;
        json["bkg"] = data.BackgroundTextureName;
        json["bkgc"] = data.BackgroundColorHex;
    }
};

}  // namespace levels
