#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// A path built from outside data that would not stay inside its folder.
class PathRefusedError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The application's two folders and the one safe way to name a file inside a folder.
// Settings are process-wide and guarded, so worker threads may ask for paths too.
class Paths {
public:
    // Where everything that must survive a restart is kept. The setting, or by default
    // $XDG_DATA_HOME/tessaroon (when that is absolute), else ~/.local/share/tessaroon.
    // Created (with its parents) when asked for; raises std::runtime_error when that fails.
    static std::string PersistentDataFolder();
    // Replaces the setting (std::nullopt: back to the default) and returns the previous setting.
    // A relative folder is taken relative to the current working folder.
    static std::optional<std::string> SetPersistentDataFolder(std::optional<std::string> folder);
    static std::string DefaultPersistentDataFolder();

    // The data the program ships, read-only. The setting, else $TESS_CONTENT_DIR, else "content"
    // beside the executable. Never created: a missing folder shows up as missing files.
    static std::string ReadOnlyAssetsFolder();
    static std::optional<std::string> SetReadOnlyAssetsFolder(std::optional<std::string> folder);
    static std::string DefaultReadOnlyAssetsFolder();

    // `folder` joined with `name`, a relative name of "/"-separated parts ("Configuration/game.json").
    // Raises PathRefusedError for an empty name, an absolute name, a ".." part, a backslash, a NUL
    // character, or a name that is the folder itself. The check is on the text only: links inside
    // the folder are followed, as the program itself created them.
    static std::string Join(std::string_view folder, std::string_view name);
};

}  // namespace engine
