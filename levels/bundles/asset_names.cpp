/*
 * Derives asset and bundle file names from sculpture, preview and category names, and decides
 * which keys may name a bundle. The functions are plain text transformations without shared state.
 * Keys pass through CheckBundleKey, which throws with a reason, or IsValidBundleKey, which only
 * answers yes or no; the functions that derive asset names check nothing.
 */
#include "levels/bundles/asset_names.h"

#include <fmt/format.h>

#include "platform/engine/application.h"
#include "platform/engine/log.h"

namespace levels {

namespace {

// The extension starts at the last "." of the last path part.
std::size_t ExtensionStart(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    // A dot before the last slash belongs to a folder: "v1.2/statue" has no extension. The npos
    // returned then makes the callers' substr(0, npos) keep the whole name.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::string_view::npos;
    return dot;
}

}  // namespace

const std::string& AssetNames::PlatformFolder() {
    return engine::Application::PlatformName();
}

std::string AssetNames::ToLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        // Compares ranges instead of calling tolower, so the result does not depend on the locale
        // and the bytes of multi-byte characters stay intact.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

bool AssetNames::IsValidBundleKey(std::string_view key) {
    if (key.empty() || key.size() > 128)
        return false;
    for (const char c : key) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '-' && c != '_')
            return false;
    }
    return true;
}

// Empty and overlong keys are tested first to get their own messages, and an overlong key is
// quoted only by its first 32 characters. The result refers to the argument, so it must not
// outlive it.
const std::string& AssetNames::CheckBundleKey(const std::string& key) {
    if (key.empty())
        throw BundleKeyError("A bundle key must not be empty");
    if (key.size() > 128)
        throw BundleKeyError(fmt::format("The bundle key \"{}...\" is longer than 128 characters",
                                         engine::Printable(key.substr(0, 32))));
    if (!IsValidBundleKey(key)) {
        throw BundleKeyError(
            fmt::format("The bundle key \"{}\" may hold only letters, digits, '-' and '_'", engine::Printable(key)));
    }
    return key;
}

std::string AssetNames::BundleKeyOfCategory(std::string_view categoryId) {
    // Lowered before the check, so "Animals" and "animals" lead to the same key.
    std::string key = ToLower(categoryId);
    CheckBundleKey(key);
    return key;
}

std::string AssetNames::BakedDataName(std::string_view nameSculpture) {
    const std::size_t dot = ExtensionStart(nameSculpture);
    return std::string(nameSculpture.substr(0, dot)) + ".asset";
}

std::string AssetNames::TextureMarker(std::string_view nameSculpture) {
    const std::size_t dot = ExtensionStart(nameSculpture);
    // The closing dot ends the name: "tex-statue." does not match "tex-statue2.png". Folders in
    // the name are kept, so "a/Statue.mesh" gives "tex-a/statue.".
    return "tex-" + ToLower(nameSculpture.substr(0, dot)) + ".";
}

std::string AssetNames::PreviewSpriteName(std::string_view namePreview) {
    return std::string(namePreview.substr(0, namePreview.find('.')));
}

std::string AssetNames::BaseName(std::string_view assetPath) {
    const std::size_t slash = assetPath.rfind('/');
    const std::string_view file = slash == std::string_view::npos ? assetPath : assetPath.substr(slash + 1);
    // The dot is sought in the file part alone, so dots in folder names do not matter:
    // "v1.2/statue.obj" gives "statue". A name whose only dot comes first, such as ".obj", gives
    // an empty text.
    return std::string(file.substr(0, file.rfind('.')));
}

// The key is used as it is, so a caller with an outside key has to check it first.
std::string AssetNames::BundleFileName(std::string_view key) {
    return std::string(key) + std::string(BundleExtension);
}

}  // namespace levels
