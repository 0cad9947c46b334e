#pragma once

#include <memory>
#include <string_view>

namespace engine {

class Texture2D;

// What the application carries built in: the pictures in the "Resources" folder of the read-only assets.
class Resources {
public:
    static constexpr std::string_view Folder = "Resources";

    // The picture "Resources/<name>.png", or none when there is no such file. The name may go through folders
    // with '/' ("BackgroundsInGame/Fond-01"); a name that is empty, starts or ends with '/', holds an empty
    // part, a "." or ".." part, a backslash or a NUL names no resource and gives none. A file that does not
    // decode raises ImageFileError naming it.
    static std::shared_ptr<Texture2D> LoadTexture(std::string_view name);
};

}  // namespace engine
