/*
 * Reads a whole asset file into memory and turns a failed step into an asset that carries the
 * reason. Load joins the path, checks the file, opens it and reads it, in that order, and the
 * first step to fail returns through Unreadable. In both outcomes the name is the relative path as
 * the caller gave it.
 */
#include "data/localization/text_asset.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "platform/engine/paths.h"

namespace data {

TextAsset::TextAsset(std::string name, std::string text) : name_(std::move(name)), text_(std::move(text)) {}

std::shared_ptr<TextAsset> TextAsset::Unreadable(std::string name, std::string reason) {
    auto asset = std::make_shared<TextAsset>(std::move(name), std::string());
    asset->readError_ = std::move(reason);
    return asset;
}

std::shared_ptr<TextAsset> TextAsset::Load(std::string_view relativePath) {
    std::string file;
    try {
        file = engine::Paths::Join(engine::Paths::ReadOnlyAssetsFolder(), relativePath);
    } catch (const std::exception& error) {
        return Unreadable(std::string(relativePath), error.what());
    }
    // With an error code the check does not throw, and a folder is refused as well.
    std::error_code status;
    if (!std::filesystem::is_regular_file(file, status))
        return Unreadable(std::string(relativePath), "there is no file " + file);
    // Binary mode keeps the bytes and line ends as they are in the file.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Unreadable(std::string(relativePath), "the file " + file + " cannot be opened: " + std::strerror(errno));
    std::ostringstream text;
    // An empty file sets the fail flag on `text`, not on `in`, so it gives a readable asset with
    // empty text.
    text << in.rdbuf();
    if (in.bad())
        return Unreadable(std::string(relativePath), "the file " + file + " could not be read");
    return std::make_shared<TextAsset>(std::string(relativePath), std::move(text).str());
}

}  // namespace data
