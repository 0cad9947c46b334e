#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine/graphics.h"

namespace engine {

// A picture file that cannot be read or written; File() is the path (or the name given for bytes in memory).
class ImageFileError : public std::runtime_error {
public:
    ImageFileError(std::string file, const std::string& reason);
    const std::string& File() const { return file_; }

private:
    std::string file_;
};

// Textures are PNG files (libpng). Any PNG colour type and depth reads as 8-bit RGBA; the texture's pixels run
// row by row from the bottom, as the engine keeps them, so the file's top row is the texture's last.
class PngFile {
public:
    // Limits against files that would fill the memory: the file's length and either side of the picture.
    static constexpr std::uint64_t MaxFileBytes = 64ull * 1024 * 1024;
    static constexpr std::uint32_t MaxSide = 8192;

    // Reads the file at `path`; the texture is named after the file (without its extension).
    static std::shared_ptr<Texture2D> Read(const std::string& path);
    // Reads PNG bytes; `name` names the texture and the errors.
    static std::shared_ptr<Texture2D> Decode(std::string_view bytes, const std::string& name);
    // The PNG bytes of a readable texture.
    static std::string Encode(const Texture2D& texture);
    // Writes the texture to `path`, replacing the file only once the whole picture is written and synced to
    // storage (engine::Files::Replace).
    static void Write(const Texture2D& texture, const std::string& path);
};

}  // namespace engine
