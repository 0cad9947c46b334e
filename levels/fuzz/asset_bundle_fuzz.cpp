// Feeds arbitrary bytes to the bundle reader. Every input either opens as a bundle whose directory keeps the
// reader's promises (names that stay inside, unique file names, sizes within the limits) and whose assets read
// whole or fail with AssetBundleError, or fails to open with AssetBundleError; anything else is a fault.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "contracts/levels/asset_bundle_config.h"
#include "levels/bundles/asset_bundle.h"
#include "levels/bundles/asset_names.h"
#include "levels/bundles/sprite_atlas_asset.h"
#include "platform/engine/graphics.h"
#include "platform/json/json_fields.h"
#include "platform/json/json_text.h"

namespace {

void Expect(bool holds) {
    if (!holds)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    levels::BundleLimits limits;
    limits.MaxEntries = 64;
    limits.MaxEntryBytes = 1 << 20;
    limits.MaxTotalBytes = 4 << 20;
    std::unique_ptr<levels::AssetBundle> bundle;
    try {
        bundle =
            levels::AssetBundle::LoadFromMemory(std::string(reinterpret_cast<const char*>(data), size), "fuzz", limits);
    } catch (const levels::AssetBundleError&) {
        return 0;
    }
    Expect(bundle->Name().empty() || levels::AssetNames::IsValidBundleKey(bundle->Name()));
    const auto& names = bundle->GetAllAssetNames();
    Expect(names.size() <= limits.MaxEntries);
    std::set<std::string> fileNames;
    std::uint64_t total = 0;
    for (const std::string& name : names) {
        Expect(!levels::AssetBundle::EntryPathProblem(name, limits).has_value());
        Expect(fileNames.insert(name.substr(name.rfind('/') + 1)).second);
        Expect(bundle->FindAsset(name) == name);
        try {
            const std::string bytes = bundle->LoadBytes(name);
            Expect(bytes.size() <= limits.MaxEntryBytes);
            total += bytes.size();
        } catch (const levels::AssetBundleError&) {
        }
    }
    Expect(total <= limits.MaxTotalBytes);

    // What the game reads of a bundle: the version file and the atlas.
    try {
        levels::AssetBundleConfig config;
        json::ReadValue(json::ParseText(bundle->LoadBytes(levels::AssetNames::BundleConfigName)), config);
    } catch (const levels::AssetBundleError&) {
    } catch (const json::SyntaxError&) {
    } catch (const json::FieldError&) {
    }
    try {
        const auto atlas = levels::SpriteAtlasAsset::Load(*bundle);
        Expect(atlas == nullptr || atlas->Texture() != nullptr);
    } catch (const levels::AssetBundleError&) {
    }
    bundle->Unload();
    return 0;
}
