/*
 * Collects named assets in memory and turns them into a zip archive with libzip. The constructor
 * and Add do all the checking of names and paths, so Finish works on entries already known to be
 * acceptable and only has to refuse an empty list. Finish builds the archive in a memory buffer,
 * closes it, which is when libzip compresses the data, and then reads the buffer back as a string.
 * It changes no member, so it can be called again or after further calls to Add.
 */
#include "levels/bundles/asset_bundle_writer.h"

#include <sys/stat.h>
#include <zip.h>

#include <ctime>
#include <stdexcept>

#include <fmt/format.h>

#include "levels/bundles/asset_bundle.h"
#include "levels/bundles/asset_names.h"
#include "platform/engine/log.h"

namespace levels {

namespace {

// 2020-01-01 00:00:00 UTC: the same time stamp in every build, so that a bundle depends only on its content.
constexpr std::time_t kEntryTime = 1577836800;

// For failures before an archive exists. The text is copied first because zip_error_fini releases
// the storage it may point to.
[[noreturn]] void Fail(const std::string& what, zip_error_t& error) {
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw std::runtime_error(fmt::format("The bundle cannot be written: {}: {}", what, text));
}

}  // namespace

AssetBundleWriter::AssetBundleWriter(std::string name) : name_(std::move(name)) {
    // Checks the member, since the parameter has already been moved from. The check also caps the
    // name at 128 characters, so the 16-bit length cast in Finish loses nothing.
    if (!AssetNames::IsValidBundleKey(name_))
        throw std::invalid_argument(
            fmt::format("\"{}\" cannot name a bundle: a bundle key holds only letters, digits, '-' and '_'",
                        engine::Printable(name_)));
}

void AssetBundleWriter::Add(const std::string& path, std::string bytes) {
    if (const auto problem = AssetBundle::EntryPathProblem(path))
        throw std::invalid_argument(
            fmt::format("\"{}\" cannot be an entry of a bundle: it {}", engine::Printable(path), *problem));
    // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole path is the file
    // name; "a/vase.obj" gives "vase.obj".
    const auto fileName = [](const std::string& p) { return p.substr(p.rfind('/') + 1); };
    // Comparing file names also catches a path given twice. The scan covers all earlier entries,
    // so the cost of adding grows with their number.
    for (const auto& [earlier, ignored] : entries_) {
        if (fileName(earlier) == fileName(path))
            throw std::invalid_argument(fmt::format("\"{}\" cannot be an entry of a bundle: \"{}\" has its file name",
                                                    engine::Printable(path), earlier));
    }
    // Stored only after every check has passed, so a throw above leaves the writer unchanged.
    entries_.emplace_back(path, std::move(bytes));
}

std::string AssetBundleWriter::Finish() const {
    // libzip writes nothing at all for an archive without entries.
    if (entries_.empty())
        throw std::invalid_argument("A bundle holds at least one entry");
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (target == nullptr)
        Fail("no buffer", error);
    // Kept after the archive closes, to read the result from.
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        zip_source_free(target);
        Fail("cannot start an archive", error);
    }
    // For failures while the archive is open; it always throws, so callers need no return after
    // it. The message is copied before zip_discard frees the archive that owns it, and
    // zip_source_free then drops the reference kept above.
    const auto abandon = [&](const std::string& what) {
        const std::string text = zip_strerror(archive);
        zip_discard(archive);
        zip_source_free(target);
        throw std::runtime_error(fmt::format("The bundle cannot be written: {}: {}", what, text));
    };
    if (zip_set_archive_comment(archive, name_.data(), static_cast<zip_uint16_t>(name_.size())) != 0)
        abandon("cannot name it");
    for (const auto& [path, bytes] : entries_) {
        // The bytes are borrowed from entries_, not copied, and must stay in place until zip_close
        // has read them.
        zip_source_t* data = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        if (data == nullptr)
            abandon("cannot take " + path);
        const zip_int64_t index = zip_file_add(archive, path.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // libzip takes over the data source only when the add succeeds, so after a failure it
            // is freed here.
            zip_source_free(data);
            abandon("cannot add " + path);
        }
        const auto entry = static_cast<zip_uint64_t>(index);
        // Level 9 is deflate's strongest. The mode is cast to unsigned before the shift because
        // 0x81A4 << 16 does not fit a signed 32-bit int.
        if (zip_set_file_compression(archive, entry, ZIP_CM_DEFLATE, 9) != 0 ||
            zip_file_set_mtime(archive, entry, kEntryTime, 0) != 0 ||
            zip_file_set_external_attributes(archive, entry, 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFREG | 0644) << 16) != 0) {
            abandon("cannot describe " + path);
        }
    }
    // A failed close leaves the archive open, so abandon may still discard it. After a successful
    // close the archive is gone and abandon must not be called.
    if (zip_close(archive) != 0)
        abandon("cannot finish it");

    // Read the archive back out of the buffer.
    std::string result;
    bool opened = zip_source_open(target) == 0;
    // Stays at -1 if opening or seeking fails, which makes the read below count as failed.
    zip_int64_t size = -1;
    if (opened && zip_source_seek(target, 0, SEEK_END) == 0)
        size = zip_source_tell(target);
    // The comma expression sizes the string before libzip writes into it. A short read counts as a
    // failure too.
    const bool read = size >= 0 && zip_source_seek(target, 0, SEEK_SET) == 0 &&
                      (result.resize(static_cast<std::size_t>(size)),
                       zip_source_read(target, result.data(), static_cast<zip_uint64_t>(size)) == size);
    // Taken before the source is closed and freed, since the error belongs to it.
    const std::string problem = read ? std::string() : zip_error_strerror(zip_source_error(target));
    if (opened)
        zip_source_close(target);
    zip_source_free(target);
    if (!read)
        throw std::runtime_error("The bundle cannot be written: cannot read it back: " + problem);
    return result;
}

}  // namespace levels
