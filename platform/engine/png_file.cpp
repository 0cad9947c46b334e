/*
 * Converts textures to PNG and back with libpng's simplified interface. Reading a file checks its
 * length, loads it whole and passes the bytes to the decoder, which checks the picture's sides
 * before it allocates pixels. Writing encodes the whole picture in memory first and only then
 * replaces the file. Both directions use a negative row stride, so the bottom-up rows of a texture
 * match the top-down rows of a file. Failures reported by libpng or the file system become
 * ImageFileError.
 */
#include "platform/engine/png_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include <fmt/format.h>
#include <png.h>

#include "platform/engine/files.h"

namespace engine {

namespace {

// The simplified libpng interface reports failures in the image record instead of jumping out of our frames.
struct PngImage {
    // libpng needs the record zeroed and its version set before the first call.
    png_image image{};
    PngImage() { image.version = PNG_IMAGE_VERSION; }
    // Runs on every way out, so the throws below need no cleanup of their own; a record that holds
    // nothing is left alone.
    ~PngImage() { png_image_free(&image); }
    // A copy would hold the same libpng state pointer, and both destructors would free it.
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
    std::string Message() const { return image.message[0] != '\0' ? std::string(image.message) : "unknown error"; }
};

}  // namespace

// The base class is initialised before file_, so the message has already used the name when it is
// moved from.
ImageFileError::ImageFileError(std::string file, const std::string& reason)
    : std::runtime_error(fmt::format("Image file \"{}\": {}", file, reason)), file_(std::move(file)) {}

std::shared_ptr<Texture2D> PngFile::Read(const std::string& path) {
    std::error_code error;
    // The error_code overload keeps std::filesystem's own exception from escaping, and the length
    // is known before any buffer is allocated.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        throw ImageFileError(path, "cannot be opened: " + error.message());
    if (size > MaxFileBytes)
        throw ImageFileError(
            path, fmt::format("is {} bytes long, more than the {} bytes a picture may have", size, MaxFileBytes));
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        throw ImageFileError(path, fmt::format("cannot be opened: {}", std::strerror(errno)));
    std::string bytes(static_cast<std::size_t>(size), '\0');
    stream.read(bytes.data(), static_cast<std::streamsize>(size));
    // A file that shrank after it was measured gives fewer bytes and is refused.
    if (stream.gcount() != static_cast<std::streamsize>(size))
        throw ImageFileError(path, "cannot be read to its end");
    // Decoding under the full path makes its errors name the file. The texture is then built again
    // under the short name: "art/tex-small.png" gives "tex-small".
    auto texture = Decode(bytes, path);
    return std::make_shared<Texture2D>(std::filesystem::path(path).stem().string(), texture->Width(), texture->Height(),
                                       texture->Pixels());
}

std::shared_ptr<Texture2D> PngFile::Decode(std::string_view bytes, const std::string& name) {
    if (bytes.size() > MaxFileBytes)
        throw ImageFileError(name, fmt::format("is {} bytes long, more than the {} bytes a picture may have",
                                               bytes.size(), MaxFileBytes));
    PngImage png;
    // This step reads only the header, so a small file that claims a huge picture is refused
    // before its pixels are allocated.
    if (png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size()) == 0)
        throw ImageFileError(name, "is not a valid PNG file: " + png.Message());
    const std::uint32_t width = png.image.width;
    const std::uint32_t height = png.image.height;
    // These bounds also keep the later sums in range: a row is at most 8192 * 4 = 32768 bytes, and
    // the pixels at most 256 MiB.
    if (width == 0 || height == 0 || width > MaxSide || height > MaxSide)
        throw ImageFileError(name, fmt::format("is {} x {} pixels; each side must be 1 to {}", width, height, MaxSide));
    // Set after the header is read, because that call fills in the file's own format; libpng
    // converts to the one given here.
    png.image.format = PNG_FORMAT_RGBA;
    std::vector<Color32> pixels(static_cast<std::size_t>(width) * height);
    // libpng writes four bytes per pixel straight into the vector, so Color32 must have no
    // padding.
    static_assert(sizeof(Color32) == 4);
    // A negative stride fills the rows from the last one up: the texture's bottom row comes first.
    const auto stride = -static_cast<png_int_32>(width * 4);
    if (png_image_finish_read(&png.image, nullptr, pixels.data(), stride, nullptr) == 0)
        throw ImageFileError(name, "is not a valid PNG file: " + png.Message());
    return std::make_shared<Texture2D>(name, static_cast<int>(width), static_cast<int>(height), std::move(pixels));
}

std::string PngFile::Encode(const Texture2D& texture) {
    if (!texture.IsReadable())
        throw ImageFileError(texture.Name(), "has no pixels to write");
    PngImage png;
    png.image.width = static_cast<png_uint_32>(texture.Width());
    png.image.height = static_cast<png_uint_32>(texture.Height());
    png.image.format = PNG_FORMAT_RGBA;
    // The same flip as in Decode: for a width of 3 the stride is -12, and the last texture row
    // becomes the file's top row.
    const auto stride = -static_cast<png_int_32>(texture.Width() * 4);
    png_alloc_size_t size = 0;
    // With a null buffer libpng writes nothing and only stores the needed length in size; the
    // second call fills a buffer of that length.
    if (png_image_write_to_memory(&png.image, nullptr, &size, 0, texture.Pixels().data(), stride, nullptr) == 0)
        throw ImageFileError(texture.Name(), "cannot be written as PNG: " + png.Message());
    std::string bytes(size, '\0');
    if (png_image_write_to_memory(&png.image, bytes.data(), &size, 0, texture.Pixels().data(), stride, nullptr) == 0)
        throw ImageFileError(texture.Name(), "cannot be written as PNG: " + png.Message());
    // The second call sets size to the bytes really written, so the string is cut to that.
    bytes.resize(size);
    return bytes;
}

void PngFile::Write(const Texture2D& texture, const std::string& path) {
    // Encoding comes first, so a texture that cannot be encoded throws before the file at the path
    // is touched.
    const std::string bytes = Encode(texture);
    // Replaced as every other file is: written beside it, synced, then renamed over it.
    if (const std::error_code error = Files::Replace(path, bytes))
        throw ImageFileError(path, "cannot be written: " + error.message());
}

}  // namespace engine
