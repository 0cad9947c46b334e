#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/paths.h"
#include "platform/engine/testing/temp_folder.h"

namespace engine {

// A fresh, empty persistent data folder for the lifetime of a test scope; the previous setting comes back after.
class ScopedTempDataFolder {
public:
    ScopedTempDataFolder() : previous_(Paths::SetPersistentDataFolder(folder_.Path())) {}
    ~ScopedTempDataFolder() { Paths::SetPersistentDataFolder(previous_); }
    ScopedTempDataFolder(const ScopedTempDataFolder&) = delete;
    ScopedTempDataFolder& operator=(const ScopedTempDataFolder&) = delete;

    const std::string& Path() const { return folder_.Path(); }
    std::string WriteFile(std::string_view name, std::string_view contents) const {
        return folder_.WriteFile(name, contents);
    }

private:
    TempFolder folder_;
    std::optional<std::string> previous_;
};

// A fresh read-only assets folder for a test scope, to be filled with fixture files.
class ScopedTempAssetsFolder {
public:
    ScopedTempAssetsFolder() : previous_(Paths::SetReadOnlyAssetsFolder(folder_.Path())) {}
    ~ScopedTempAssetsFolder() { Paths::SetReadOnlyAssetsFolder(previous_); }
    ScopedTempAssetsFolder(const ScopedTempAssetsFolder&) = delete;
    ScopedTempAssetsFolder& operator=(const ScopedTempAssetsFolder&) = delete;

    const std::string& Path() const { return folder_.Path(); }
    std::string WriteFile(std::string_view name, std::string_view contents) const {
        return folder_.WriteFile(name, contents);
    }

private:
    TempFolder folder_;
    std::optional<std::string> previous_;
};

}  // namespace engine
