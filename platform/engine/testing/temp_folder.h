#pragma once

#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "platform/engine/paths.h"

namespace engine {

// A fresh folder under the system's temporary folder, removed with everything in it at the end of the scope.
class TempFolder {
public:
    TempFolder() {
        namespace fs = std::filesystem;
        std::string pattern =
            (fs::absolute(fs::temp_directory_path()) / "tessaroon-XXXXXX").lexically_normal().string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error(
                fmt::format("Cannot create a temporary folder from \"{}\": {}", pattern, std::strerror(errno)));
        }
        path_ = std::move(pattern);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    // Writes `contents` to the file `name` inside the folder, making its subfolders; returns the full path.
    // A fixture helper: the file is written in place, not replaced atomically.
    std::string WriteFile(std::string_view name, std::string_view contents) const {
        const std::string file = Paths::Join(path_, name);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::FILE* stream = std::fopen(file.c_str(), "wb");
        if (stream == nullptr) {
            throw std::runtime_error(fmt::format("Cannot write \"{}\": {}", file, std::strerror(errno)));
        }
        const bool written = std::fwrite(contents.data(), 1, contents.size(), stream) == contents.size();
        const bool closed = std::fclose(stream) == 0;
        if (!written || !closed)
            throw std::runtime_error(fmt::format("Cannot write \"{}\"", file));
        return file;
    }

private:
    std::string path_;
};

}  // namespace engine
