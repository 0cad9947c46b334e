#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// The naming rules that tie a level's records to the assets of its category's bundle, and the checks on names
// that come from outside (catalogue ids, bundle keys) before they become a file name or a part of an address.

namespace levels {

// A category id or bundle key that cannot name a bundle file or address.
class BundleKeyError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct AssetNames {
    AssetNames() = delete;

    // The name of the platform folder bundles are kept under, a constant of the build ("Android").
    static const std::string& PlatformFolder();

    // ASCII letters lowered; every other byte kept.
    static std::string ToLower(std::string_view text);

    // True for a non-empty text of ASCII letters, digits, '-' and '_' only.
    static bool IsValidBundleKey(std::string_view key);
    // The key itself; BundleKeyError naming what is wrong otherwise.
    static const std::string& CheckBundleKey(const std::string& key);
    // The bundle key of a category: its id in lower case, checked.
    static std::string BundleKeyOfCategory(std::string_view categoryId);

    // The baked carving data of a sculpture: the name with its extension replaced by ".asset", or ".asset"
    // appended when it has none ("Statue.mesh" -> "Statue.asset").
    static std::string BakedDataName(std::string_view nameSculpture);
    // What a texture's asset path must contain: "tex-", the lower-case sculpture name without its extension,
    // and "." ("Statue.mesh" -> "tex-statue.").
    static std::string TextureMarker(std::string_view nameSculpture);
    // The preview's sprite: the preview name up to its first "." ("statue.preview.png" -> "statue").
    static std::string PreviewSpriteName(std::string_view namePreview);
    // An asset's base name: the part after the last "/" and before the last "." of that part; the whole part
    // when it has no ".".
    static std::string BaseName(std::string_view assetPath);

    // The file name of a bundle of the persistent data folder: key + ".bundle".
    static std::string BundleFileName(std::string_view key);

    static constexpr std::string_view AtlasName = "atlas";
    static constexpr std::string_view BundleConfigName = "bundleconfig.json";
    static constexpr std::string_view BundleExtension = ".bundle";
};

}  // namespace levels
