#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/paths.h"
#include "platform/engine/testing/temp_folder.h"

namespace engine {

// The persistent data folder set to `folder` (std::nullopt: the default) for the lifetime of a test scope; the
// previous setting comes back after.
class ScopedDataFolder {
public:
    explicit ScopedDataFolder(std::optional<std::string> folder)
        : previous_(Paths::SetPersistentDataFolder(std::move(folder))) {}
    ~ScopedDataFolder() { Paths::SetPersistentDataFolder(previous_); }
    ScopedDataFolder(const ScopedDataFolder&) = delete;
    ScopedDataFolder& operator=(const ScopedDataFolder&) = delete;

private:
    std::optional<std::string> previous_;
};

// The read-only assets folder set to `folder` (std::nullopt: the default) for the lifetime of a test scope; the
// previous setting comes back after.
class ScopedAssetsFolder {
public:
    explicit ScopedAssetsFolder(std::optional<std::string> folder)
        : previous_(Paths::SetReadOnlyAssetsFolder(std::move(folder))) {}
    ~ScopedAssetsFolder() { Paths::SetReadOnlyAssetsFolder(previous_); }
    ScopedAssetsFolder(const ScopedAssetsFolder&) = delete;
    ScopedAssetsFolder& operator=(const ScopedAssetsFolder&) = delete;

private:
    std::optional<std::string> previous_;
};

// A fresh, empty persistent data folder for the lifetime of a test scope; the previous setting comes back after.
class ScopedTempDataFolder {
public:
    ScopedTempDataFolder() : setting_(folder_.Path()) {}

    const std::string& Path() const { return folder_.Path(); }
    std::string WriteFile(std::string_view name, std::string_view contents) const {
        return folder_.WriteFile(name, contents);
    }

private:
    TempFolder folder_;
    ScopedDataFolder setting_;
};

// A fresh read-only assets folder for a test scope, to be filled with fixture files.
class ScopedTempAssetsFolder {
public:
    ScopedTempAssetsFolder() : setting_(folder_.Path()) {}

    const std::string& Path() const { return folder_.Path(); }
    std::string WriteFile(std::string_view name, std::string_view contents) const {
        return folder_.WriteFile(name, contents);
    }

private:
    TempFolder folder_;
    ScopedAssetsFolder setting_;
};

}  // namespace engine
