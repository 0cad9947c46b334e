#include "platform/engine/resources.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/engine/graphics.h"
#include "platform/engine/paths.h"
#include "platform/engine/png_file.h"

namespace engine {

std::shared_ptr<Texture2D> Resources::LoadTexture(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.find_first_of(std::string_view("/\\\0", 3)) != name.npos)
        return nullptr;
    const std::string folder = Paths::Join(Paths::ReadOnlyAssetsFolder(), std::string(Folder));
    const std::string path = Paths::Join(folder, std::string(name) + ".png");
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return nullptr;
    return PngFile::Read(path);
}

}  // namespace engine
