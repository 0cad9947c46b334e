#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace levels {

// A bundle that cannot be read, or an asset it cannot give. Source() names the bundle (its path, or what the
// bytes came from); the message never quotes the bundle's data.
class AssetBundleError : public std::runtime_error {
public:
    AssetBundleError(std::string source, const std::string& problem);
    const std::string& Source() const noexcept { return source_; }

private:
    std::string source_;
};

// What a bundle may hold at most, against files made to exhaust the memory or the disk.
struct BundleLimits {
    std::uint64_t MaxArchiveBytes = 256ull * 1024 * 1024;
    std::uint64_t MaxEntries = 4096;
    // Uncompressed, per entry and for all entries together.
    std::uint64_t MaxEntryBytes = 64ull * 1024 * 1024;
    std::uint64_t MaxTotalBytes = 512ull * 1024 * 1024;
    std::uint64_t MaxNameBytes = 255;
};

// A category bundle: a zip archive (libzip) whose archive comment is the bundle's name and whose entries are the
// assets, named by lower-case paths ("sculptures/vase.obj"). Opening checks the whole directory before anything
// is read: the limits above, names of lower-case letters, digits, '-', '_', '.' and '/' that stay inside the
// bundle (no leading "/", no "." or ".." part, no empty part), file names unique in the bundle, plain files only
// (directory entries are skipped; links, devices and pipes refuse the bundle), no encryption, stored or deflated
// data. Reading an entry checks its size and checksum.
//
// Assets are found by their path or by their file name (the part after the last "/"), in lower case. The bundle
// stays open until Unload or its destruction; what was loaded from it lives on.
class AssetBundle {
public:
    // AssetBundleError when the file is missing, unreadable, not a regular file, or not a valid bundle.
    static std::unique_ptr<AssetBundle> LoadFromFile(const std::string& path, const BundleLimits& limits = {});
    // The same checks on bytes in memory; `source` names them in errors.
    static std::unique_ptr<AssetBundle> LoadFromMemory(std::string bytes, std::string source,
                                                       const BundleLimits& limits = {});

    ~AssetBundle();
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    // The archive comment: the bundle key it was built for ("" when it has none).
    const std::string& Name() const { return name_; }
    const std::string& Source() const { return source_; }
    // Every asset's path, in the archive's order.
    const std::vector<std::string>& GetAllAssetNames() const { return names_; }

    // The path of the asset named `name` (a path or a file name, any case), if the bundle holds it.
    std::optional<std::string> FindAsset(std::string_view name) const;
    bool Contains(std::string_view name) const { return FindAsset(name).has_value(); }
    // The asset's bytes; AssetBundleError when the bundle does not hold it, is unloaded, or the data is damaged.
    std::string LoadBytes(std::string_view name) const;

    // Why `path` cannot name an entry, or nothing when it can.
    static std::optional<std::string> EntryPathProblem(std::string_view path, const BundleLimits& limits = {});

    // Closes the archive; later loads fail.
    void Unload();
    bool IsLoaded() const { return archive_ != nullptr; }

private:
    struct Entry {
        std::string path;
        std::uint64_t index = 0;
        std::uint64_t size = 0;
    };

    AssetBundle(zip* archive, std::string source, std::string keptBytes);
    void ReadDirectory(const BundleLimits& limits);
    const Entry* Find(std::string_view name) const;

    zip* archive_ = nullptr;
    std::string source_;
    // The archive's bytes when it was opened from memory; libzip reads them in place.
    std::string keptBytes_;
    std::string name_;
    std::vector<std::string> names_;
    std::vector<Entry> entries_;
};

}  // namespace levels
