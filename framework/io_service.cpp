#include "framework/io_service.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <utility>

#include <fmt/format.h>

#include "platform/engine/log.h"
#include "platform/web/text_decoding.h"

namespace framework {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(int error, const std::string& path, std::string_view action) {
    throw IoException(std::error_code(error, std::generic_category()), path, action);
}

// A NUL would cut the path short at the system call, which would then act on another file.
bool HasNul(const std::string& path) {
    return path.find('\0') != std::string::npos;
}

// Closes the descriptor when the scope ends, whatever happens; Close() reports the close's own failure.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return fd_; }
    // 0, or the errno of a failed close.
    int Close() {
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// Removes the temporary file unless the rename took it.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& Path() const { return path_; }
    void Kept() { path_.clear(); }

private:
    std::string path_;
};

int WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Opens a fresh temporary file beside the target; its name starts with a dot so it stays out of the way.
std::pair<int, std::string> CreateTemporary(const fs::path& target, const std::string& path) {
    static std::atomic<unsigned> counter{0};
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name =
            fmt::format(".{}.tmp-{}-{}", target.filename().string(), static_cast<long>(::getpid()), counter++);
        std::string temporary = (folder / name).string();
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return {fd, std::move(temporary)};
        if (errno != EEXIST)
            Fail(errno, path, "write");
    }
    Fail(EEXIST, path, "write");
}

// Makes a rename in `target`'s folder durable. The rename has happened whatever this says, so a folder that
// cannot be synced is no failure.
void SyncFolderOf(const fs::path& target) {
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Get() >= 0)
        ::fsync(directory.Get());
}

}  // namespace

IoException::IoException(std::error_code code, std::string path, std::string_view action)
    : std::system_error(code, fmt::format("Cannot {} \"{}\"", action, engine::Printable(path))),
      path_(std::move(path)) {}

bool IoService::FileExists(const std::string& path) {
    if (path.empty() || HasNul(path))
        return false;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    return !S_ISDIR(info.st_mode);
}

std::string IoService::ReadFile(const std::string& path) {
    if (HasNul(path))
        Fail(EINVAL, path, "read");
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0)
        Fail(errno, path, "read");
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0)
        Fail(errno, path, "read");
    if (S_ISDIR(info.st_mode))
        Fail(EISDIR, path, "read");
    std::string bytes;
    if (info.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(file.Get(), buffer, sizeof buffer);
        if (count > 0) {
            bytes.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0) {
            break;
        } else if (errno != EINTR) {
            Fail(errno, path, "read");
        }
    }
    file.Close();
    return web::DecodeUnicodeText(bytes);
}

void IoService::WriteDataToFile(const std::string& data, const std::string& path) {
    if (HasNul(path))
        Fail(EINVAL, path, "write");
    if (path.empty())
        Fail(ENOENT, path, "write");
    const fs::path target(path);
    if (!target.has_filename())
        Fail(EISDIR, path, "write");

    auto [fd, temporaryPath] = CreateTemporary(target, path);
    Descriptor file(fd);
    TemporaryFile temporary(std::move(temporaryPath));

    // The replacement keeps the permissions of the file it replaces.
    struct stat previous {};
    if (::stat(path.c_str(), &previous) == 0 && S_ISREG(previous.st_mode)) {
        if (::fchmod(file.Get(), previous.st_mode & 07777) != 0)
            Fail(errno, path, "write");
    }
    if (const int error = WriteAll(file.Get(), data); error != 0)
        Fail(error, path, "write");
    // On storage before the rename, so that a crash leaves either the old text or the whole new one.
    if (::fsync(file.Get()) != 0)
        Fail(errno, path, "write");
    if (const int error = file.Close(); error != 0)
        Fail(error, path, "write");
    if (::rename(temporary.Path().c_str(), path.c_str()) != 0)
        Fail(errno, path, "write");
    temporary.Kept();

    SyncFolderOf(target);
}

void IoService::MoveFile(const std::string& from, const std::string& to) {
    if (HasNul(from) || from.empty())
        Fail(from.empty() ? ENOENT : EINVAL, from, "move");
    if (HasNul(to) || to.empty())
        Fail(to.empty() ? ENOENT : EINVAL, to, "move");
    struct stat info {};
    if (::lstat(from.c_str(), &info) != 0)
        Fail(errno, from, "move");
    if (S_ISDIR(info.st_mode))
        Fail(EISDIR, from, "move");
    if (::rename(from.c_str(), to.c_str()) != 0)
        Fail(errno, from, "move");
    SyncFolderOf(fs::path(to));
}

void IoService::DeleteFile(const std::string& path) {
    if (HasNul(path))
        Fail(EINVAL, path, "delete");
    if (path.empty())
        return;
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        Fail(errno, path, "delete");
}

}  // namespace framework
