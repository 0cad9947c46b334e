/*
 * Decides where the program keeps its writable data and where it finds its read-only assets, and
 * joins names to a folder. Each folder comes from the program's own setting if there is one,
 * otherwise from the environment, and failing that from the system. The settings share one mutex
 * and are normalised before they are stored. Join works on the text alone and does not consult the
 * file system.
 */
#include "platform/engine/paths.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/engine/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kAppFolderName = "tessaroon";

struct Settings {
    std::mutex mutex;
    std::optional<std::string> persistentData;
    std::optional<std::string> readOnlyAssets;
};

// A local static is built on first use, and the language makes that safe across threads, so the
// settings are ready even for code that runs during static initialisation.
Settings& TheSettings() {
    static Settings settings;
    return settings;
}

// Absolute, without "." parts or a trailing separator, so that joined paths read cleanly.
std::string Normalize(const std::string& folder) {
    // A relative folder is resolved against the current directory now, so a later change of
    // directory does not move a stored setting. "/data/./x/" becomes "/data/x", while "/" keeps
    // its only slash.
    std::string normal = fs::absolute(fs::path(folder)).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

// Swaps in the new setting and returns the old one; an empty optional removes the setting and
// brings the default back. Normalising comes before the lock, since it needs no shared state and
// may throw, in which case the old setting stays.
std::optional<std::string> Replace(std::optional<std::string>& slot, std::optional<std::string> folder) {
    if (folder)
        folder = Normalize(*folder);
    std::lock_guard lock(TheSettings().mutex);
    return std::exchange(slot, std::move(folder));
}

// The copy is made while the lock is held, so the caller's string is not affected by a later
// Replace.
std::optional<std::string> Setting(const std::optional<std::string>& slot) {
    std::lock_guard lock(TheSettings().mutex);
    return slot;
}

std::optional<std::string> AbsoluteEnvironmentFolder(const char* name) {
    const char* value = std::getenv(name);
    // A relative value counts as unset, and so does an empty one, whose first character is the
    // terminating NUL.
    if (value == nullptr || *value != '/')
        return std::nullopt;
    return std::string(value);
}

std::string HomeFolder() {
    if (auto home = AbsoluteEnvironmentFolder("HOME"))
        return *home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry and then leaves found null, so both are
    // tested.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        // pw_dir points into buffer; the conversion to std::string copies it before buffer is
        // destroyed.
        return found->pw_dir;
    }
    throw std::runtime_error("No folder for the persistent data: neither XDG_DATA_HOME nor HOME is set");
}

[[noreturn]] void Refuse(std::string_view folder, std::string_view name, std::string_view reason) {
    throw PathRefusedError(
        fmt::format("Refused path \"{}\" inside \"{}\": {}", Printable(name), Printable(folder), reason));
}

}  // namespace

std::string Paths::DefaultPersistentDataFolder() {
    // With XDG_DATA_HOME set to "/srv/data" the result is "/srv/data/tessaroon".
    if (auto dataHome = AbsoluteEnvironmentFolder("XDG_DATA_HOME")) {
        return Normalize(*dataHome + "/" + std::string(kAppFolderName));
    }
    return Normalize(HomeFolder() + "/.local/share/" + std::string(kAppFolderName));
}

std::string Paths::PersistentDataFolder() {
    const std::optional<std::string> setting = Setting(TheSettings().persistentData);
    const std::string folder = setting ? *setting : DefaultPersistentDataFolder();
    // Checked at every call, so a folder removed while the program runs comes back.
    std::error_code error;
    // A folder that already exists is not an error here.
    fs::create_directories(folder, error);
    if (error) {
        throw std::runtime_error(
            fmt::format("Cannot create the persistent data folder \"{}\": {}", folder, error.message()));
    }
    return folder;
}

std::optional<std::string> Paths::SetPersistentDataFolder(std::optional<std::string> folder) {
    return Replace(TheSettings().persistentData, std::move(folder));
}

std::string Paths::DefaultReadOnlyAssetsFolder() {
    // Unlike XDG_DATA_HOME, a relative value is accepted and made absolute by Normalize.
    const char* fromEnvironment = std::getenv("TESS_CONTENT_DIR");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0')
        return Normalize(fromEnvironment);
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    // An executable "/opt/app/run" gives "/opt/app/content". If the link cannot be read, the
    // current directory stands in for the executable's folder.
    const fs::path beside = error ? fs::current_path() : executable.parent_path();
    return Normalize((beside / "content").string());
}

std::string Paths::ReadOnlyAssetsFolder() {
    std::optional<std::string> setting = Setting(TheSettings().readOnlyAssets);
    return setting ? std::move(*setting) : DefaultReadOnlyAssetsFolder();
}

std::optional<std::string> Paths::SetReadOnlyAssetsFolder(std::optional<std::string> folder) {
    return Replace(TheSettings().readOnlyAssets, std::move(folder));
}

std::string Paths::Join(std::string_view folder, std::string_view name) {
    if (folder.empty())
        Refuse(folder, name, "no folder was given");
    if (name.empty())
        Refuse(folder, name, "the name is empty");
    if (name.front() == '/')
        Refuse(folder, name, "an absolute path is not a name inside the folder");
    if (name.find('\0') != std::string_view::npos)
        Refuse(folder, name, "NUL characters are not allowed");
    if (name.find('\\') != std::string_view::npos)
        Refuse(folder, name, "backslashes are not allowed");
    bool namesSomething = false;
    std::size_t start = 0;
    // With <=, the empty part after a trailing slash is visited too; after the last part start is
    // size + 1 and the loop ends. Whole parts are compared, so "a/../b" is refused while "a..b"
    // passes.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos)
            end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part == "..")
            Refuse(folder, name, "\"..\" would leave the folder");
        if (!part.empty() && part != ".")
            namesSomething = true;
        start = end + 1;
    }
    // Names such as "." or "./" have only empty and dot parts and end here.
    if (!namesSomething)
        Refuse(folder, name, "the name is the folder itself");

    std::string joined(folder);
    // The folder is known not to be empty, so back() is valid; the test avoids a double slash
    // after a folder such as "/".
    if (joined.back() != '/')
        joined += '/';
    joined += name;
    return joined;
}

}  // namespace engine
