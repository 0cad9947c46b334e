/*
 * Opens a zip archive from a file or from memory as a read-only bundle of assets and checks its
 * whole directory before handing it out. Both loaders check the size, open the archive through
 * libzip and then read the directory, where one bad entry refuses the entire bundle. Lookups
 * afterwards use the list built there, while loading an asset's bytes goes back to the archive and
 * holds the data to the size and checksum recorded for it. Unloading closes the archive but leaves
 * the list, so names can still be found when bytes can no longer be loaded.
 */
#include "levels/bundles/asset_bundle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <set>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "levels/bundles/asset_names.h"
#include "platform/engine/log.h"

namespace levels {

namespace {

// The text belongs to the error object, so it is copied before zip_error_fini releases it. The
// error is spent after this call.
std::string ZipErrorText(zip_error_t& error) {
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Why a name may not be an entry's path, or nothing when it may.
std::optional<std::string> NameProblem(std::string_view name, std::uint64_t maxBytes) {
    if (name.empty())
        return std::string("has an empty name");
    if (name.size() > maxBytes)
        return fmt::format("has a name longer than {} bytes", maxBytes);
    for (const char c : name) {
        const bool allowed =
            (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '/';
        if (!allowed) {
            if (c >= 'A' && c <= 'Z')
                return std::string("has a name that is not lower case");
            return std::string("has a name with a character other than a-z, 0-9, '-', '_', '.' and '/'");
        }
    }
    if (name.front() == '/')
        return std::string("has an absolute path");
    std::size_t start = 0;
    // Walks the parts between slashes. "ui/icon.png" gives "ui" and "icon.png"; "ui//icon.png" and
    // "ui/" are refused because a part is empty. After the last part `start` is one past the size,
    // which ends the loop.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty())
            return std::string("has an empty part in its path");
        if (part == "." || part == "..")
            return std::string("has a path that leaves the bundle");
        start = end + 1;
    }
    return std::nullopt;
}

// "ui/icons/star.png" gives "star.png"; a path without a slash is returned whole.
std::string FileNameOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::optional<std::string> AssetBundle::EntryPathProblem(std::string_view path, const BundleLimits& limits) {
    return NameProblem(path, limits.MaxNameBytes);
}

// The base class is built first, so `source` is still whole for the message when it is later moved
// into the member.
AssetBundleError::AssetBundleError(std::string source, const std::string& problem)
    : std::runtime_error(fmt::format("The bundle \"{}\" cannot be read: {}", engine::Printable(source), problem)),
      source_(std::move(source)) {}

std::unique_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, const BundleLimits& limits) {
    // c_str() would end at the NUL, and a different path from the one given would be opened.
    if (path.find('\0') != std::string::npos)
        throw AssetBundleError(path, "the path holds a NUL character");
    // No link is followed: a bundle is a file of its folder.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        throw AssetBundleError(path, std::system_category().message(errno));
    struct stat info {};
    // The checks ask the open descriptor and not the path, so they concern the very file that will
    // be read.
    if (::fstat(fd, &info) != 0) {
        // Kept aside because close may change errno.
        const int error = errno;
        ::close(fd);
        throw AssetBundleError(path, std::system_category().message(error));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        throw AssetBundleError(path, "it is not a regular file");
    }
    if (info.st_size == 0) {
        ::close(fd);
        throw AssetBundleError(path, "the file is empty");
    }
    if (static_cast<std::uint64_t>(info.st_size) > limits.MaxArchiveBytes) {
        ::close(fd);
        throw AssetBundleError(path, fmt::format("it is larger than {} bytes", limits.MaxArchiveBytes));
    }
    // On success the stream takes over the descriptor, and closing the stream closes it too; on
    // failure it must still be closed by hand.
    FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        const int error = errno;
        ::close(fd);
        throw AssetBundleError(path, std::system_category().message(error));
    }
    zip_error_t error;
    zip_error_init(&error);
    // The source owns the stream from here on, also when it cannot be made.
    zip_source_t* source = zip_source_filep_create(file, 0, -1, &error);
    if (source == nullptr) {
        std::fclose(file);
        throw AssetBundleError(path, ZipErrorText(error));
    }
    // ZIP_CHECKCONS asks libzip for stricter consistency checks. On success the archive takes over
    // the source; on failure the source still belongs to this function and is freed below.
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr) {
        zip_source_free(source);
        throw AssetBundleError(path, ZipErrorText(error));
    }
    zip_error_fini(&error);
    std::unique_ptr<AssetBundle> bundle(new AssetBundle(archive, path, {}));
    // If this throws, the unique_ptr destroys the bundle.
    bundle->ReadDirectory(limits);
    return bundle;
}

std::unique_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::string bytes, std::string source,
                                                         const BundleLimits& limits) {
    if (bytes.empty())
        throw AssetBundleError(source, "the file is empty");
    if (bytes.size() > limits.MaxArchiveBytes)
        throw AssetBundleError(source, fmt::format("it is larger than {} bytes", limits.MaxArchiveBytes));
    // The bundle object keeps the bytes; libzip reads them where they are.
    std::unique_ptr<AssetBundle> bundle(new AssetBundle(nullptr, std::move(source), std::move(bytes)));
    zip_error_t error;
    zip_error_init(&error);
    // The final 0 tells libzip not to free the buffer, and libzip makes no copy of it. The bytes
    // are therefore moved into the bundle first: moving a string can change where its data lies.
    zip_source_t* zipSource = zip_source_buffer_create(bundle->keptBytes_.data(), bundle->keptBytes_.size(), 0, &error);
    if (zipSource == nullptr)
        throw AssetBundleError(bundle->source_, ZipErrorText(error));
    zip_t* archive = zip_open_from_source(zipSource, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr) {
        zip_source_free(zipSource);
        throw AssetBundleError(bundle->source_, ZipErrorText(error));
    }
    zip_error_fini(&error);
    // Until here archive_ is null, so a bundle dropped by an earlier throw has nothing to close.
    bundle->archive_ = archive;
    bundle->ReadDirectory(limits);
    return bundle;
}

AssetBundle::AssetBundle(zip* archive, std::string source, std::string keptBytes)
    : archive_(archive), source_(std::move(source)), keptBytes_(std::move(keptBytes)) {}

AssetBundle::~AssetBundle() {
    Unload();
}

// Closes without writing anything back. The pointer is cleared in the same step, so a repeated
// call, or the destructor after it, does nothing.
void AssetBundle::Unload() {
    if (archive_ != nullptr)
        zip_discard(std::exchange(archive_, nullptr));
}

void AssetBundle::ReadDirectory(const BundleLimits& limits) {
    // Closes the archive and throws, so the code after a call to `fail` may rely on the check
    // having passed. Messages that use zip_strerror are built before the call, while the archive
    // is still open.
    const auto fail = [&](const std::string& problem) {
        Unload();
        throw AssetBundleError(source_, problem);
    };

    int commentLength = 0;
    // The archive comment serves as the bundle's name. Without a comment, name_ is left as it was;
    // with an invalid one, the bundle is refused.
    const char* comment = zip_get_archive_comment(archive_, &commentLength, ZIP_FL_ENC_RAW);
    if (comment != nullptr && commentLength > 0) {
        std::string name(comment, static_cast<std::size_t>(commentLength));
        if (!AssetNames::IsValidBundleKey(name))
            fail("its name (the archive comment) is not a bundle key of letters, digits, '-' and '_'");
        name_ = std::move(name);
    }

    const zip_int64_t count = zip_get_num_entries(archive_, 0);
    if (count < 0)
        fail("its directory cannot be read");
    if (static_cast<std::uint64_t>(count) > limits.MaxEntries)
        fail(fmt::format("it has {} entries, more than {}", count, limits.MaxEntries));

    // Find also accepts a bare file name, so file names must be unique across folders:
    // "a/star.png" and "b/star.png" cannot share a bundle.
    std::set<std::string> fileNames;
    std::uint64_t total = 0;
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive_, index, ZIP_FL_ENC_RAW, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
            !(stat.valid & ZIP_STAT_SIZE)) {
            fail(fmt::format("entry {} cannot be read: {}", index, zip_strerror(archive_)));
        }
        std::string path = stat.name;
        // Messages show at most the first 64 bytes of a name, made printable, since the name has
        // not been checked yet.
        const std::string shown = engine::Printable(path.substr(0, 64));
        const auto entryFault = [&](const std::string& problem) {
            fail(fmt::format("entry {} (\"{}\") {}", index, shown, problem));
        };

        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive_, index, 0, &system, &attributes) != 0)
            entryFault("has attributes that cannot be read");
        bool directory = !path.empty() && path.back() == '/';
        if (system == ZIP_OPSYS_UNIX) {
            // Unix archives keep the file mode in the upper 16 bits. Attributes of 0xA1FF0000 give
            // the mode 0xA1FF, whose type bits 0xA000 mean a symbolic link. A type of zero means
            // none was recorded, and the entry is taken as a file.
            const std::uint32_t type = (attributes >> 16) & S_IFMT;
            if (type == S_IFLNK)
                entryFault("is a symbolic link");
            if (type == S_IFDIR) {
                directory = true;
            } else if (type != 0 && type != S_IFREG) {
                entryFault("is not a plain file");
            }
        } else if (system == ZIP_OPSYS_DOS && (attributes & 0x10u) != 0) {
            // Bit 0x10 is the DOS directory attribute.
            directory = true;
        }
        if (directory) {
            // A folder entry, as zip tools write them: no data, nothing to list.
            if (path.empty() || path.back() != '/' || stat.size != 0)
                entryFault("is a folder that holds data");
            // NameProblem refuses an empty last part, so "ui/icons/" is checked as "ui/icons". A
            // lone "/" becomes empty and is refused.
            path.pop_back();
            if (const auto problem = NameProblem(path, limits.MaxNameBytes))
                entryFault(*problem);
            // Folders count towards MaxEntries but are not listed as assets.
            continue;
        }
        if (const auto problem = NameProblem(path, limits.MaxNameBytes))
            entryFault(*problem);
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            entryFault("is encrypted");
        if (!(stat.valid & ZIP_STAT_COMP_METHOD) ||
            (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE)) {
            entryFault("is compressed by a method other than store or deflate");
        }
        // These are the sizes the directory states; LoadBytes later checks that the data really
        // has that length.
        if (stat.size > limits.MaxEntryBytes)
            entryFault(fmt::format("is larger than {} bytes", limits.MaxEntryBytes));
        total += stat.size;
        if (total > limits.MaxTotalBytes)
            fail(fmt::format("its entries hold more than {} bytes together", limits.MaxTotalBytes));
        if (!fileNames.insert(FileNameOf(path)).second)
            entryFault("has the file name of an earlier entry");
        names_.push_back(path);
        // The index is the entry's place in the archive, which differs from its place in entries_
        // once a folder has been skipped.
        entries_.push_back(Entry{path, index, stat.size});
    }
}

// Tries the full path first, then the bare file name. Stored paths are lower case, so lowering the
// wanted name is enough to ignore case: "Star.PNG" finds "ui/star.png". The result points into
// entries_, and null means no match.
const AssetBundle::Entry* AssetBundle::Find(std::string_view name) const {
    const std::string wanted = AssetNames::ToLower(name);
    for (const Entry& entry : entries_) {
        if (entry.path == wanted)
            return &entry;
    }
    for (const Entry& entry : entries_) {
        if (FileNameOf(entry.path) == wanted)
            return &entry;
    }
    return nullptr;
}

std::optional<std::string> AssetBundle::FindAsset(std::string_view name) const {
    const Entry* entry = Find(name);
    return entry == nullptr ? std::nullopt : std::optional<std::string>(entry->path);
}

// Reads the whole asset or throws; a partial result is not returned. An unknown name is reported
// as such even when the bundle is unloaded.
std::string AssetBundle::LoadBytes(std::string_view name) const {
    const Entry* entry = Find(name);
    if (entry == nullptr)
        throw AssetBundleError(source_, fmt::format("it holds no asset \"{}\"", engine::Printable(name)));
    if (archive_ == nullptr)
        throw AssetBundleError(source_, "it is unloaded");
    // Builds the error without throwing it, so each caller can close the file first.
    const auto fault = [&](const std::string& problem) {
        return AssetBundleError(source_, fmt::format("the asset \"{}\" {}", entry->path, problem));
    };
    zip_file_t* file = zip_fopen_index(archive_, entry->index, 0);
    if (file == nullptr)
        throw fault(fmt::format("cannot be opened: {}", zip_strerror(archive_)));
    std::string bytes(static_cast<std::size_t>(entry->size), '\0');
    std::uint64_t done = 0;
    while (done < entry->size) {
        // One read may return less than was asked for, so the loop goes on from where the last one
        // ended.
        const zip_int64_t read = zip_fread(file, bytes.data() + done, entry->size - done);
        if (read < 0) {
            // The text is copied before zip_fclose, which frees the file that holds it.
            std::string problem = zip_file_strerror(file);
            zip_fclose(file);
            throw fault("is damaged: " + problem);
        }
        // The data ended early; the comparison of `done` with the size below reports it.
        if (read == 0)
            break;
        done += static_cast<std::uint64_t>(read);
    }
    // Anything beyond the size the directory gives, or a checksum that does not match, is damage.
    char extra = 0;
    // Reading one byte past the stated size should return 0. For an asset of size zero the loop
    // does not run, and this is its sole read.
    const zip_int64_t beyond = done == entry->size ? zip_fread(file, &extra, 1) : 0;
    std::string problem = beyond < 0 ? zip_file_strerror(file) : std::string();
    // The file is closed before any of the checks below can throw, so none of them leaks it.
    const int closed = zip_fclose(file);
    if (done != entry->size)
        throw fault("is shorter than its directory entry says");
    if (beyond > 0)
        throw fault("is longer than its directory entry says");
    if (beyond < 0)
        throw fault("is damaged: " + problem);
    if (closed != 0) {
        // zip_fclose returns a bare error code, which is wrapped in an error object to get its
        // text.
        zip_error_t error;
        zip_error_init_with_code(&error, closed);
        throw fault("is damaged: " + ZipErrorText(error));
    }
    return bytes;
}

}  // namespace levels
