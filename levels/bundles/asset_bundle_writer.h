#pragma once

#include <string>
#include <utility>
#include <vector>

namespace levels {

// Makes the bytes of a bundle the reader accepts: a zip archive named by its archive comment, each asset a
// deflated entry with a lower-case path, a fixed time stamp and plain-file permissions, in the order added.
// std::invalid_argument for a name or path the reader would refuse.
class AssetBundleWriter {
public:
    explicit AssetBundleWriter(std::string name);

    // Adds an asset; a path or file name given twice is refused.
    void Add(const std::string& path, std::string bytes);
    const std::vector<std::pair<std::string, std::string>>& Entries() const { return entries_; }

    // The archive's bytes; std::invalid_argument without entries, std::runtime_error when libzip fails.
    std::string Finish() const;

private:
    std::string name_;
    std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace levels
