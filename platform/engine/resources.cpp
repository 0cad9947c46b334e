/*
 * Turns a resource name into a loaded picture: the name is first checked as plain text, then
 * joined to the resource folder, and the decoder runs only when a regular file stands at that
 * path.
 */
#include "platform/engine/resources.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/engine/graphics.h"
#include "platform/engine/paths.h"
#include "platform/engine/png_file.h"

namespace engine {

namespace {

// Folders inside the resources are written with '/'; every part must name a file or folder below it.
bool NamesAResource(std::string_view name) {
    // The view is given its length of 2, because a plain literal would end at the NUL and leave
    // only the backslash to look for.
    if (name.find_first_of(std::string_view("\\\0", 2)) != name.npos)
        return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = name.find('/', start);
        const std::string_view part = name.substr(start, end == name.npos ? name.npos : end - start);
        // "Stone/" gives the parts "Stone" and "", so it fails here, as does an empty name on its
        // first part.
        if (part.empty() || part == "." || part == "..")
            return false;
        if (end == name.npos)
            return true;
        start = end + 1;
    }
}

}  // namespace

std::shared_ptr<Texture2D> Resources::LoadTexture(std::string_view name) {
    if (!NamesAResource(name))
        return nullptr;
    const std::string folder = Paths::Join(Paths::ReadOnlyAssetsFolder(), std::string(Folder));
    const std::string path = Paths::Join(folder, std::string(name) + ".png");
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return nullptr;
    return PngFile::Read(path);
}

}  // namespace engine
