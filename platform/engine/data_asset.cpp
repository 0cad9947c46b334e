/*
 * Reads data asset files as JSON and keeps the assets made from them in one cache for the whole
 * process. Failures to open, read or parse a file become a DataAssetError that names the file, and
 * RethrowForFile does the same for errors raised while an asset is built from its JSON. Cached
 * runs the maker it is given only when it finds no entry, and hands out shared pointers to one
 * object per type and file.
 */
#include "platform/engine/data_asset.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

#include <fmt/format.h>

#include "platform/engine/paths.h"
#include "platform/json/json_text.h"

namespace engine {

namespace {

// The library's messages start with a tag such as "[json.exception.type_error.302] ", of no use to a reader.
std::string ReasonOf(const std::exception& error) {
    std::string_view what = error.what();
    if (what.starts_with("[json.exception.")) {
        const std::size_t end = what.find("] ");
        if (end != std::string_view::npos)
            what.remove_prefix(end + 2);
    }
    return std::string(what);
}

// The type is part of the key, so one file read as two types has two entries and an untyped
// pointer is never taken for the wrong type. The mutex guards the map, not the assets in it.
struct Cache {
    std::mutex mutex;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> entries;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

}  // namespace

// The base class is initialised first, so the message is built before the strings are moved into
// the members.
DataAssetError::DataAssetError(std::string file, std::string field, std::string reason)
    : std::runtime_error(field.empty() ? fmt::format("Data asset \"{}\": {}", file, reason)
                                       : fmt::format("Data asset \"{}\", field \"{}\": {}", file, field, reason)),
      file_(std::move(file)),
      field_(std::move(field)),
      reason_(std::move(reason)) {}

std::string DataAssets::FullPath(std::string_view relativePath) {
    return Paths::Join(Paths::ReadOnlyAssetsFolder(), relativePath);
}

nlohmann::json DataAssets::ReadJson(std::string_view relativePath) {
    return ParseFile(FullPath(relativePath));
}

nlohmann::json DataAssets::ParseFile(const std::string& file) {
    std::FILE* stream = std::fopen(file.c_str(), "rb");
    if (stream == nullptr)
        throw DataAssetError(file, "", fmt::format("cannot be opened: {}", std::strerror(errno)));
    std::string text;
    char buffer[8192];
    std::size_t count = 0;
    // fread gives 0 at the end of the file and on an error alike, so the two are told apart after
    // the loop.
    while ((count = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
        text.append(buffer, count);
    // Saved before fclose, which may change errno.
    const int readError = std::ferror(stream) != 0 ? errno : 0;
    std::fclose(stream);
    if (readError != 0)
        throw DataAssetError(file, "", fmt::format("cannot be read: {}", std::strerror(readError)));
    try {
        return json::ParseText(text);
    } catch (const json::SyntaxError& error) {
        throw DataAssetError(file, "", error.what());
    }
}

// Must be called from inside a catch block: the bare throw raises the current exception again, and
// ends the program if there is none. An exception not derived from std::exception passes through
// unchanged.
void DataAssets::RethrowForFile(const std::string& file) {
    try {
        throw;
    } catch (const json::FieldError& error) {
        throw DataAssetError(file, error.Path(), error.Problem());
    } catch (const std::exception& error) {
        throw DataAssetError(file, "", ReasonOf(error));
    }
}

// If `make` throws, nothing is stored and the next call tries again.
std::shared_ptr<void> DataAssets::Cached(std::type_index type, const std::string& file,
                                         const std::function<std::shared_ptr<void>()>& make) {
    Cache& cache = TheCache();
    // One entry per file, however the relative path was spelt.
    auto key = std::make_pair(type, std::filesystem::path(file).lexically_normal().string());
    {
        std::lock_guard lock(cache.mutex);
        const auto it = cache.entries.find(key);
        if (it != cache.entries.end())
            return it->second;
    }
    // Made without the lock: an asset's from_json may load the assets it refers to.
    std::shared_ptr<void> made = make();
    // Another thread may have stored the same asset meanwhile. emplace then keeps the earlier
    // entry, so both callers get that one and the later copy is dropped.
    std::lock_guard lock(cache.mutex);
    return cache.entries.emplace(std::move(key), std::move(made)).first->second;
}

// Drops only the cache's own references: assets still held elsewhere live on, while the next
// request makes a new object.
void DataAssets::ClearCache() {
    Cache& cache = TheCache();
    std::lock_guard lock(cache.mutex);
    cache.entries.clear();
}

}  // namespace engine
